// Variable declarations, and the targets that declarations bind and assignments write to.

#include "codegen/printer.h"

namespace zarn::codegen {

void Printer::print_variable_declaration(NodeId declaration) {
  const auto node = ast.get<payload::VariableDeclaration>(declaration);
  map_start(declaration);
  write_bytes_if(node.declare, "declare ");
  write_bytes(text_of(node.kind));
  write_space_unless_minify();
  bool is_first = true;
  for (const NodeId declarator : ast.list(node.declarators)) {
    if (!std::exchange(is_first, false)) write_comma();
    print_variable_declarator(declarator);
  }
}

void Printer::print_variable_declarator(NodeId declarator) {
  const auto node = ast.get<payload::VariableDeclarator>(declarator);
  print_binding_target(node.target);
  if (node.definite) write_operator(OperatorTokenClass::NonNull, "!");
  reject_if_present(node.type_annotation);
  if (node.initializer) print_assigned_value("=", node.initializer);
}

void Printer::print_binding_target(NodeId target) {
  ast.kind(target) == NodeKind::BindingIdentifier ? print_identifier(target)
                                                  : print_assignment_target(target);
}

void Printer::print_assignment_target(NodeId target) {
  using enum NodeKind;
  switch (ast.kind(target)) {
    case IdentifierReference: return print_identifier_reference(target);
    case MemberExpression:
    case TsNonNullExpression: return print_chain({target, Level::Postfix, 0});
    case ArrayPattern:
    case ObjectPattern:
    case TsAsExpression:
    case TsSatisfiesExpression:
    case TsTypeAssertion: unsupported(target);
    default: ast.misplaced(target);
  }
}

}  // namespace zarn::codegen
