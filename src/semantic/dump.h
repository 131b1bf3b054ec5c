// A text form of the semantic tables, for tests: one line per scope, symbol, declaration,
// reference, node link, member table and member link range, in table order.

#pragma once

#include <string>

#include "semantic/builder.h"

namespace zarn::semantic {

std::string dump_semantic_tables(const SemanticBuilder& builder);

}  // namespace zarn::semantic
