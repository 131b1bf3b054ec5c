// Private names: whether a class around a use declares `#x`. No table is kept; the class bodies
// on the node path are asked, each with all of its members, so a name declared after its use, by
// a static member or by an outer class counts as well.

#include "semantic/walk.h"

namespace zarn::semantic {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

std::optional<std::string_view> class_member_private_name(const ast::Ast& ast, NodeId member) {
  NodeId key;
  switch (ast.kind(member)) {
    case NodeKind::MethodDefinition: key = ast.get<payload::MethodDefinition>(member).key; break;
    case NodeKind::TsMethodDefinition:
      key = ast.get<payload::TsMethodDefinition>(member).key;
      break;
    case NodeKind::PropertyDefinition:
      key = ast.get<payload::PropertyDefinition>(member).key;
      break;
    default: return std::nullopt;
  }
  if (!key || ast.kind(key) != NodeKind::PrivateIdentifier) return std::nullopt;
  return ast.strings.string_pool_get(ast.get<payload::PrivateIdentifier>(key).name);
}

bool private_name_declared(const SemanticBuilder& builder, std::string_view name) {
  const ast::Ast& ast = builder.ast;
  for (size_t i = builder.node_path.size(); i-- > 0;) {
    const NodeId node = builder.node_path[i];
    if (ast.kind(node) != NodeKind::ClassBody) continue;
    for (const NodeId member : node_list(ast, ast.get<payload::ClassBody>(node).members)) {
      if (class_member_private_name(ast, member) == name) return true;
    }
  }
  return false;
}

}  // namespace zarn::semantic
