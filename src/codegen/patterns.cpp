// Destructuring patterns and the targets that declarations bind and assignments write to.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// A value that names a binding or a target, alone or with its default value, can stand for a key
// of the same name.
NodeId named_value(const AstView& ast, NodeId value) {
  if (ast.kind(value) == NodeKind::AssignmentPattern) {
    value = ast.get<payload::AssignmentPattern>(value).target;
  }
  const NodeKind kind = ast.kind(value);
  return kind == NodeKind::IdentifierReference || kind == NodeKind::BindingIdentifier ? value
                                                                                      : NodeId{};
}

}  // namespace

AssignmentTargetClass assignment_target_class(const AstView& ast, NodeId target) {
  const NodeKind kind = ast.kind(target);
  if (kind == NodeKind::IdentifierReference || kind >= NodeKind::MemberExpression) {
    return AssignmentTargetClass::Simple;
  }
  return kind == NodeKind::ArrayPattern ? AssignmentTargetClass::ArrayPattern
                                        : AssignmentTargetClass::ObjectPattern;
}

void Printer::print_binding_target(NodeId target) {
  check_stack();
  if (comments_remain()) print_comments_in_place(ast.span(target).start);
  switch (ast.kind(target)) {
    case NodeKind::BindingIdentifier: return print_identifier(target);
    case NodeKind::AssignmentPattern: {
      const auto pattern = ast.get<payload::AssignmentPattern>(target);
      const ScopedValue allow_in(no_in, false);
      print_binding_target(pattern.target);
      return print_assigned_value("=", pattern.value);
    }
    case NodeKind::BindingRestElement: return print_rest_element(target);
    default: return print_assignment_target(target);
  }
}

void Printer::print_assignment_target(NodeId target) {
  switch (ast.kind(target)) {
    case NodeKind::ArrayPattern: return print_array_assignment_pattern(target);
    case NodeKind::ObjectPattern: return print_object_assignment_pattern(target);
    default: return print_simple_assignment_target(target);
  }
}

void Printer::print_simple_assignment_target(NodeId target) {
  using enum NodeKind;
  const NodeKind kind = ast.kind(target);
  switch (kind) {
    case IdentifierReference: return print_identifier_reference(target);
    case MemberExpression:
    case TsNonNullExpression: return print_chain({target, Precedence::Postfix, 0});
    // Only a tree that did not come from the parser holds the parentheses themselves.
    case ParenthesizedExpression: return print_expression(target);
    default:
      if (kind < MemberExpression) ast.misplaced(target);
      return print_expression(target, Precedence::Postfix);
  }
}

void Printer::print_array_assignment_pattern(NodeId node) {
  const auto pattern = ast.get<payload::ArrayPattern>(node);
  const NodeList elements = ast.list(pattern.elements);
  map_start(node);
  write_bytes("[");
  bool is_first = true;
  for (const NodeId element : elements) {
    if (!std::exchange(is_first, false)) write_comma();
    if (element) print_binding_target(element);
  }
  if (pattern.rest) {
    if (!elements.empty()) write_comma();
    print_rest_element(pattern.rest);
  } else if (!elements.empty() && !elements[elements.size() - 1]) {
    // One trailing comma is ignored, so a hole at the end needs a second.
    write_bytes(",");
  }
  map_last_token(node);
  write_bytes("]");
}

void Printer::print_object_assignment_pattern(NodeId node) {
  const auto pattern = ast.get<payload::ObjectPattern>(node);
  const NodeList properties = ast.list(pattern.properties);
  const bool has_content = !properties.empty() || pattern.rest;
  map_start(node);
  write_bytes("{");
  if (has_content) write_space_unless_minify();
  bool is_first = true;
  for (const NodeId property : properties) {
    if (!std::exchange(is_first, false)) write_comma();
    print_binding_property(property);
  }
  if (pattern.rest) {
    if (!properties.empty()) write_comma();
    print_rest_element(pattern.rest);
  }
  if (has_content) write_space_unless_minify();
  map_last_token(node);
  write_bytes("}");
}

void Printer::print_binding_property(NodeId property) {
  const auto node = ast.get<payload::BindingProperty>(property);
  const NodeId name = !node.computed && ast.kind(node.key) == NodeKind::IdentifierName
                          ? named_value(ast, node.value)
                          : NodeId{};
  const bool same_name = name && ast.ast_string_text(node.key) == ast.ast_string_text(name);
  // Minified, `{a: a}` is written as the `{a}` that means the same.
  if (same_name && name == node.value && options.minify && !node.shorthand) {
    return print_property_key(node.key, false);
  }
  // Shorthand only while the value is still the name of the key: an edited tree may rename it.
  if (!node.shorthand || !same_name) {
    print_property_key(node.key, node.computed);
    write_bytes(":");
    write_space_unless_minify();
  }
  print_binding_target(node.value);
}

void Printer::print_rest_element(NodeId rest) {
  map_start(rest);
  write_bytes("...");
  print_binding_target(ast.get<payload::BindingRestElement>(rest).target);
}

}  // namespace zarn::codegen
