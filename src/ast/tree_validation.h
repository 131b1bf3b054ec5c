// Checks a tree that comes from outside, such as the sections of a flat AST buffer that JavaScript
// built or edited, before anything walks it.

#pragma once

#include <cstdint>

#include "ast/ast_view.h"

namespace zarn::ast {

// Throws MalformedAst, naming the first problem, unless the tree holds what every reader relies on
// and prints code that reads back without a diagnostic:
// - the root is a Program and every kind, enumeration value and flag is one that exists;
// - every child that a kind requires is present, and no node contains itself, whatever the order
//   of the ids;
// - every list and record lies inside the extra data, and every text inside the source or the
//   store, beginning and ending on character boundaries; a NumericLiteral may have no source text;
// - the source is UTF-8 and the store WTF-8;
// - walking the tree from its root visits a number of nodes near the node count, so that subtrees
//   shared by many parents cannot make printing explode. Sharing a leaf, as an export specifier
//   does with its two names, is fine;
// - each node stands where the grammar lets it stand, in a context that allows it, with names and
//   texts that a source could spell (see grammar_check.h), and nothing nests deeper than
//   `max_nesting_depth` levels as a parse of the printed code would count them.
// Takes time linear in the node count and the extra data, and no stack beyond a constant.
void validate_tree(const AstView& view, uint32_t max_nesting_depth);

}  // namespace zarn::ast
