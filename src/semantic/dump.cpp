#include "semantic/dump.h"

namespace zarn::semantic {

std::string dump_semantic_tables(const SemanticBuilder&) { return {}; }

}  // namespace zarn::semantic
