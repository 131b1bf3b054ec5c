// Checks a tree that comes from outside, such as the sections of a flat AST buffer that JavaScript
// built or edited, before anything walks it.

#pragma once

#include "ast/ast_view.h"

namespace zarn::ast {

// Throws MalformedAst, naming the first problem, unless the tree holds what every reader relies on
// and what a parse always gives:
// - the root is a Program and every kind, enumeration value and flag is one that exists;
// - every child that a kind requires is present, and every child's id is lower than its parent's,
//   so that the tree has no cycle;
// - every list and record lies inside the extra data, and every text inside the source or the
//   store, beginning and ending on character boundaries;
// - the source is UTF-8 and the store WTF-8, and no number is NaN;
// - walking the tree from its root visits a number of nodes near the node count, so that subtrees
//   shared by many parents cannot make printing explode. Sharing a leaf, as an export specifier
//   does with its two names, is fine.
// Takes time linear in the node count and the extra data.
void validate_tree(const AstView& view);

}  // namespace zarn::ast
