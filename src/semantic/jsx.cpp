// The JSX walk: one value reference for each element name that denotes a component (the opening
// and the closing name each), attribute values, spreads, expression containers and children in
// source order, and the type arguments of an element as types.
//
// Attribute strings are taken as written: JSX has no escapes in them, so the strict-mode octal
// check of string literals does not apply (`<input pattern="(a)\1"/>` is fine in a module).

#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Records the element name as a reference when it denotes a component: not a lower-case or
// dashed plain name (an intrinsic element), not `this` or a member of it, not a namespaced name.
void record_jsx_component_reference(SemanticBuilder& builder, NodeId name) {
  const ast::Ast& ast = builder.ast;
  NodeId innermost = name;
  while (ast.kind(innermost) == NodeKind::JsxMemberExpression) {
    innermost = ast.get<payload::JsxMemberExpression>(innermost).object;
  }
  if (ast.kind(innermost) != NodeKind::JsxIdentifier) return;
  const std::string_view text = name_text(builder, innermost);
  if (innermost == name && !text.empty() &&
      ((text[0] >= 'a' && text[0] <= 'z') || text.find('-') != std::string_view::npos)) {
    return;
  }
  if (text == "this") return;
  const uint8_t flags = binding_context_is_ambient(builder.tables) ? 0 : reference_flags::kRead;
  builder.tables.references.push({.scope = builder.current_scope,
                                  .name = name_id(ast, innermost),
                                  .node = innermost,
                                  .resolved = {},
                                  .meaning = ReferenceMeaning::Value,
                                  .flags = flags});
}

// The name of an opening or closing element: identifiers are passed over, a member chain (which
// the parser builds in a loop) is entered outermost first down to its object in one loop.
void visit_jsx_element_name(SemanticBuilder& builder, NodeId name) {
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(name)) {
    case NodeKind::JsxIdentifier: return;
    case NodeKind::JsxMemberExpression: {
      uint32_t depth = 0;
      for (; ast.kind(name) == NodeKind::JsxMemberExpression; ++depth) {
        enter_node(builder, name);
        name = ast.get<payload::JsxMemberExpression>(name).object;
      }
      if (ast.kind(name) != NodeKind::JsxIdentifier) {
        enter_node(builder, name);
        leave_node(builder);
      }
      for (; depth > 0; --depth) leave_node(builder);
      return;
    }
    default:
      enter_node(builder, name);
      leave_node(builder);
      return;
  }
}

void visit_jsx_expression_container(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  const NodeId expression = builder.ast.get<payload::JsxExpressionContainer>(node).expression;
  if (builder.ast.kind(expression) != NodeKind::JsxEmptyExpression) {
    visit_expression(builder, expression);
  }
  leave_node(builder);
}

void visit_jsx_attribute(SemanticBuilder& builder, NodeId attribute) {
  const ast::Ast& ast = builder.ast;
  enter_node(builder, attribute);
  switch (ast.kind(attribute)) {
    case NodeKind::JsxAttribute: {
      const auto fields = ast.get<payload::JsxAttribute>(attribute);
      if (ast.kind(fields.name) != NodeKind::JsxIdentifier) {
        enter_node(builder, fields.name);
        leave_node(builder);
      }
      if (!fields.value) break;
      switch (ast.kind(fields.value)) {
        case NodeKind::StringLiteral: break;
        case NodeKind::JsxElement: visit_jsx_element(builder, fields.value); break;
        case NodeKind::JsxFragment: visit_jsx_fragment(builder, fields.value); break;
        case NodeKind::JsxExpressionContainer:
          visit_jsx_expression_container(builder, fields.value);
          break;
        default: visit_expression(builder, fields.value); break;
      }
      break;
    }
    case NodeKind::JsxSpreadAttribute:
      visit_expression(builder, ast.get<payload::JsxSpreadAttribute>(attribute).argument);
      break;
    default: visit_expression(builder, attribute); break;
  }
  leave_node(builder);
}

void visit_jsx_child(SemanticBuilder& builder, NodeId child) {
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(child)) {
    case NodeKind::JsxElement: return visit_jsx_element(builder, child);
    case NodeKind::JsxFragment: return visit_jsx_fragment(builder, child);
    case NodeKind::JsxExpressionContainer: return visit_jsx_expression_container(builder, child);
    case NodeKind::JsxText: return;
    case NodeKind::JsxSpreadChild:
      enter_node(builder, child);
      visit_expression(builder, ast.get<payload::JsxSpreadChild>(child).expression);
      leave_node(builder);
      return;
    // No other kind is a child in a tree that parsed.
    default: return visit_expression(builder, child);
  }
}

void visit_jsx_children(SemanticBuilder& builder, ast::ExtraRange children) {
  for (const NodeId child : node_list(builder.ast, children)) {
    builder.node_context = builder.child_context;
    visit_jsx_child(builder, child);
  }
}

}  // namespace

// Recurses once per element nested in another, which the parser's nesting limit bounds.
void visit_jsx_element(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  const auto element = ast.get<payload::JsxElement>(node);
  enter_node(builder, node);
  if (ast.kind(element.opening) == NodeKind::JsxOpeningElement) {
    const auto opening = ast.get<payload::JsxOpeningElement>(element.opening);
    enter_node(builder, element.opening);
    record_jsx_component_reference(builder, opening.name);
    visit_jsx_element_name(builder, opening.name);
    if (opening.type_arguments) visit_type_arguments(builder, opening.type_arguments);
    for (const NodeId attribute : node_list(ast, opening.attributes)) {
      builder.node_context = builder.child_context;
      visit_jsx_attribute(builder, attribute);
    }
    leave_node(builder);
  }
  visit_jsx_children(builder, element.children);
  if (element.closing && ast.kind(element.closing) == NodeKind::JsxClosingElement) {
    const NodeId name = ast.get<payload::JsxClosingElement>(element.closing).name;
    enter_node(builder, element.closing);
    record_jsx_component_reference(builder, name);
    visit_jsx_element_name(builder, name);
    leave_node(builder);
  }
  leave_node(builder);
}

void visit_jsx_fragment(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  enter_node(builder, node);
  // The opening and closing fragments are leaves that record nothing.
  visit_jsx_children(builder, builder.ast.get<payload::JsxFragment>(node).children);
  leave_node(builder);
}

}  // namespace zarn::semantic
