/*
 * Checks the root and throws the MalformedAst errors of the inline readers.
 */
#include "ast/ast_view.h"

#include <string>

namespace zarn::ast {

NodeId AstView::root() const {
  const NodeId root = sections_.root;
  // Tested first, since kind() would report an absent id as merely out of bounds.
  if (!root) reject("AST has no root");
  if (kind(root) != NodeKind::Program) {
    throw MalformedAst("AST root is not a program: " + std::string(fmt_node_kind(kind(root))) +
                       " != " + std::string(fmt_node_kind(NodeKind::Program)));
  }
  return root;
}

void AstView::misplaced(NodeId id) const {
  // For an unknown kind byte, kind() throws its own error first.
  throw MalformedAst("misplaced " + std::string(fmt_node_kind(kind(id))) + " node");
}

void AstView::reject(const char* text) { throw MalformedAst(text); }

}  // namespace zarn::ast
