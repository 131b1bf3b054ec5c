// Comparing two trees field by field, as the table of node layouts describes them.
//
// Kinds, flags and operators must be equal, children are compared as subtrees and lists element
// by element, texts as text and numbers by their bits. Spans, list positions, record indexes and
// the spellings that printing is free to change (raw texts, a BigInt's separators) are ignored.
// The walk keeps its own stack, so a tree of any depth can be compared.

#pragma once

#include <string>

#include "ast/ast_view.h"

namespace zarn::testing {

// Empty when the trees from the two roots are the same; otherwise the path to the first
// difference and what differs there.
std::string tree_difference(const ast::AstView& left, const ast::AstView& right);

std::string node_difference(const ast::AstView& left, ast::NodeId left_node,
                            const ast::AstView& right, ast::NodeId right_node);

}  // namespace zarn::testing
