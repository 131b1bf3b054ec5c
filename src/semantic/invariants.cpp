#include "semantic/invariants.h"

namespace zarn::semantic {

std::vector<std::string> check_semantic_invariants(const SemanticBuilder&, bool) { return {}; }

}  // namespace zarn::semantic
