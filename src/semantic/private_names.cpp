// Private names: whether a class around a use declares `#x`. The class bodies on the node path
// are asked, each with all of its members, so a name declared after its use, by a static member
// or by an outer class counts as well. A short body is scanned; a long one keeps a set of its
// names, made when it is first asked.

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

namespace {

// Bodies of up to this many members are scanned at each use.
constexpr uint32_t kScannedMembers = 16;

bool body_declares(SemanticBuilder& builder, NodeId body, std::string_view name) {
  const ast::Ast& ast = builder.ast;
  const ast::ExtraRange members = ast.get<payload::ClassBody>(body).members;
  if (members.size() <= kScannedMembers) {
    for (const NodeId member : node_list(ast, members)) {
      if (class_member_private_name(ast, member) == name) return true;
    }
    return false;
  }
  const auto [entry, inserted] = builder.private_names_by_body.try_emplace(body.index);
  if (inserted) {
    for (const NodeId member : node_list(ast, members)) {
      if (const auto declared = class_member_private_name(ast, member)) {
        entry->second.insert(*declared);
      }
    }
  }
  return entry->second.contains(name);
}

}  // namespace

bool private_name_declared(SemanticBuilder& builder, std::string_view name) {
  for (size_t i = builder.node_path.size(); i-- > 0;) {
    const NodeId node = builder.node_path[i];
    if (builder.ast.kind(node) == NodeKind::ClassBody && body_declares(builder, node, name)) {
      return true;
    }
  }
  return false;
}

}  // namespace zarn::semantic
