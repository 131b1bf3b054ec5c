// What the binder and the resolver rely on in the tables a pass leaves, checked after a pass in
// tests: parents before children, ids in range, contiguous member-link runs, placeholder public
// entries for pending aliases, balanced stacks.

#pragma once

#include <string>
#include <vector>

#include "semantic/builder.h"

namespace zarn::semantic {

// One line per broken invariant; empty when all hold. `after_walk` also asks that the walk's
// stacks are back to their start.
std::vector<std::string> check_semantic_invariants(const SemanticBuilder& builder,
                                                   bool after_walk = true);

}  // namespace zarn::semantic
