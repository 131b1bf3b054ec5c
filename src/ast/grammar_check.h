// The grammar of a tree that comes from outside: whether the code printed from it reads back, as
// the same constructs, without a diagnostic.

#pragma once

#include <cstdint>

#include "ast/ast_view.h"

namespace zarn::ast {

// Throws MalformedAst, naming the first node at fault and why, unless:
// - every node stands where the grammar lets its kind stand: statements in statement lists,
//   declarations only where a declaration may be, expressions, patterns, keys and names each in
//   their places, with the counts that the grammar asks for (declarators, default clauses, try
//   handlers, import bindings, accessor parameters, one constructor);
// - every construct is allowed in its context: `await` and `yield` by the function around them,
//   `return`, `new.target`, `super`, `break`, `continue` and labels by their targets, imports and
//   exports and `import.meta` in modules, `using` declarations where they may stand, optional
//   chains outside `new`, tagged templates and assignments, private names inside the classes
//   that declare them, strict code by its rules;
// - every name is an identifier that its place allows, and every text that is printed as stored
//   (spellings of numbers and directives, raw template pieces, regular expressions) reads back as
//   one token of its kind;
// - a parse of the printed code nests no deeper than `max_nesting_depth` levels.
// `view` has passed the structural checks of validate_tree. The walk visits each node as often as
// printing does, with a stack of its own.
void check_grammar(const AstView& view, uint32_t max_nesting_depth);

}  // namespace zarn::ast
