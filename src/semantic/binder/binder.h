// The binder: the step that completes the semantic tables after the walk. It hoists the block
// functions that sloppy code also binds in the enclosing function, settles the export and import
// aliases of TypeScript modules and namespaces, and reports what only the whole module shows
// (exports of undeclared names, duplicate and conflicting exports, alias conflicts).
//
// It works in place on the builder and appends its diagnostics after those of the walk. Source
// text never makes it fail; a broken table invariant ends the process, which the builder's
// correct output never reaches.

#pragma once

#include "semantic/builder.h"

namespace zarn::semantic {

// Runs once per builder, after the walk has finished.
void run_binder(SemanticBuilder& builder);

// Gives the hoistable block functions of sloppy code their var bindings and empties the candidate
// list. Part of run_binder; apart for tests.
void hoist_block_functions(SemanticBuilder& builder);

}  // namespace zarn::semantic
