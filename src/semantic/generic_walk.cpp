// The walk of what has no visitor of its own: every node is entered, its children are walked in
// source order, and it is left. Expressions, functions, classes, parameters, decorators, types,
// JSX and the TypeScript declarations met on the way go to their own visitors.
//
// The walk keeps its own stack, so a nesting of the kinds it walks costs no recursion. A static
// block met here is visited by a function of its own, which walks the statements inside with
// visit_statement.

#include <absl/container/inlined_vector.h>

#include <array>
#include <string_view>

#include "ast/node_layout.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::FieldType;
using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Where a node holds a child or a list of children.
struct ChildField {
  uint8_t offset = 0;
  bool in_record = false;
  bool is_list = false;
};

struct ChildFields {
  std::array<ChildField, 8> fields{};
  uint8_t count = 0;
};

struct LayoutField {
  FieldType type = FieldType::Flag;
  bool in_record = false;
  uint8_t offset = 0;
  std::string_view name;
};

#define FIELD(Type, name, byte) LayoutField{FieldType::Type, false, byte, #name},
#define RECORD(Type, name, word) LayoutField{FieldType::Type, true, 4 * (word), #name},
#define ZARN_NODE(Kind, fields) constexpr LayoutField kLayout##Kind[] = {fields LayoutField{}};
#include "ast/nodes.def"
#undef ZARN_NODE
#undef RECORD
#undef FIELD

constexpr std::span<const LayoutField> kLayouts[] = {
#define ZARN_NODE(Kind, fields) {kLayout##Kind, std::size(kLayout##Kind) - 1},
#include "ast/nodes.def"
#undef ZARN_NODE
};

// The fields that a kind's layout lists after one that the source writes before them.
struct SourceOrder {
  NodeKind kind;
  std::array<std::string_view, 2> first;
};
constexpr SourceOrder kSourceOrder[] = {
    {NodeKind::Class, {"decorators"}},
    {NodeKind::MethodDefinition, {"decorators"}},
    {NodeKind::TsMethodDefinition, {"decorators"}},
    {NodeKind::FormalParameter, {"decorators"}},
    {NodeKind::NewExpression, {"callee", "type_arguments"}},
    {NodeKind::JsxElement, {"opening"}},
    {NodeKind::JsxFragment, {"opening"}},
};

constexpr bool is_child(FieldType type) {
  return type == FieldType::Node || type == FieldType::OptionalNode || type == FieldType::List ||
         type == FieldType::SparseList;
}

constexpr ChildField child_field(const LayoutField& field) {
  return {field.offset, field.in_record,
          field.type == FieldType::List || field.type == FieldType::SparseList};
}

constexpr ChildFields children_of(size_t kind) {
  ChildFields children;
  const std::span<const LayoutField> layout = kLayouts[kind];
  std::array<std::string_view, 2> first{};
  for (const SourceOrder& order : kSourceOrder) {
    if (static_cast<size_t>(order.kind) == kind) first = order.first;
  }
  const auto add = [&](const LayoutField& field) {
    if (children.count == children.fields.size()) throw "a kind has more children than room";
    children.fields[children.count++] = child_field(field);
  };
  for (const std::string_view name : first) {
    for (const LayoutField& field : layout) {
      if (!name.empty() && field.name == name) add(field);
    }
  }
  for (const LayoutField& field : layout) {
    const bool moved = field.name == first[0] || (!first[1].empty() && field.name == first[1]);
    if (is_child(field.type) && !moved) add(field);
  }
  return children;
}

constexpr auto kChildren = [] {
  std::array<ChildFields, ast::kNodeKindCount> table{};
  for (size_t kind = 0; kind < table.size(); ++kind) table[kind] = children_of(kind);
  return table;
}();

// The kinds that hold types, or the declarations made of them, where names are not values.
constexpr bool is_type_kind(NodeKind kind) {
  return (kind >= NodeKind::TsTypeAnnotation && kind <= NodeKind::TsIndexSignature) ||
         (kind >= NodeKind::TsInterfaceBody && kind <= NodeKind::TsClassImplements) ||
         kind == NodeKind::TsIndexSignatureParameter;
}

// One node whose children are being walked.
struct Frame {
  const uint32_t* payload = nullptr;
  const uint32_t* record = nullptr;
  uint32_t next_element = 0;
  NodeKind kind{};
  uint8_t next_field = 0;
  uint8_t restores_child_context = 0;
  // The node context that each child starts with.
  ReferenceContext child_node_context;
  ReferenceContext saved_child_context;
};

// The next child of the frame's node, advancing past it; none when all have been walked.
NodeId next_child(const ast::Ast& ast, Frame& frame) {
  const ChildFields& children = kChildren[static_cast<size_t>(frame.kind)];
  while (frame.next_field < children.count) {
    const ChildField field = children.fields[frame.next_field];
    const uint32_t* words = (field.in_record ? frame.record : frame.payload) + field.offset / 4;
    if (!field.is_list) {
      ++frame.next_field;
      if (words[0] != UINT32_MAX) return NodeId{words[0]};
      continue;
    }
    const uint32_t* elements = ast.extra_data.data() + words[0];
    const uint32_t size = words[1] - words[0];
    while (frame.next_element < size) {
      const uint32_t element = elements[frame.next_element++];
      if (element != UINT32_MAX) return NodeId{element};
    }
    ++frame.next_field;
    frame.next_element = 0;
  }
  return {};
}

}  // namespace

namespace {

// Nothing that a construct's own walk meets is declared by the context around it.
void save_undeclaring_context(SemanticTables& tables) {
  save_binding_context(tables);
  tables.binding_context.flags = 0;
  tables.binding_context.excludes = 0;
  tables.binding_context.export_state = ExportState::None;
}

}  // namespace

namespace {

[[gnu::noinline]] void visit_static_block(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  push_scope(builder, node, ScopeKind::StaticBlock, current_scope_is_strict(builder), true);
  enter_node(builder, node);
  save_undeclaring_context(builder.tables);
  for (const NodeId statement :
       node_list(builder.ast, builder.ast.get<payload::StaticBlock>(node).statements)) {
    visit_statement(builder, statement);
  }
  restore_binding_context(builder.tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

// What the walk does with a node of each kind.
enum class Action : uint8_t {
  // Entered, its children walked, left.
  Children,
  // Holds no child and nothing to check: passed over.
  Nothing,
  Reference,
  // Walked by visit_expression.
  Expression,
  FormalParameters,
  Decorator,
  StaticBlock,
  FunctionBody,
  ModuleBlock,
  TsFunction,
  Interface,
  Declaration,
  Type,
  TypeAnnotation,
  TypeMember,
  JsxElement,
  JsxFragment,
};

constexpr auto kActions = [] {
  std::array<Action, ast::kNodeKindCount> actions{};
  for (size_t kind = 0; kind < actions.size(); ++kind) {
    actions[kind] = kChildren[kind].count == 0 ? Action::Nothing : Action::Children;
  }
  const auto set = [&](NodeKind kind, Action action) {
    actions[static_cast<size_t>(kind)] = action;
  };
  for (size_t kind = 0; kind < actions.size(); ++kind) {
    if (has_expression_visitor(static_cast<NodeKind>(kind))) actions[kind] = Action::Expression;
  }
  set(NodeKind::IdentifierReference, Action::Reference);
  set(NodeKind::FormalParameters, Action::FormalParameters);
  set(NodeKind::Decorator, Action::Decorator);
  set(NodeKind::StaticBlock, Action::StaticBlock);
  set(NodeKind::FunctionBody, Action::FunctionBody);
  set(NodeKind::TsModuleBlock, Action::ModuleBlock);
  set(NodeKind::TsFunction, Action::TsFunction);
  set(NodeKind::TsInterfaceDeclaration, Action::Interface);
  for (const NodeKind kind : {NodeKind::TsTypeAliasDeclaration, NodeKind::TsEnumDeclaration,
                              NodeKind::TsModuleDeclaration, NodeKind::TsGlobalDeclaration,
                              NodeKind::TsImportEqualsDeclaration}) {
    set(kind, Action::Declaration);
  }
  // Keywords and other types without children are passed over as before.
  for (size_t kind = static_cast<size_t>(NodeKind::TsAnyKeyword);
       kind <= static_cast<size_t>(NodeKind::TsMappedType); ++kind) {
    if (kChildren[kind].count != 0) actions[kind] = Action::Type;
  }
  set(NodeKind::TsTypeAnnotation, Action::TypeAnnotation);
  for (size_t kind = static_cast<size_t>(NodeKind::TsPropertySignature);
       kind <= static_cast<size_t>(NodeKind::TsIndexSignature); ++kind) {
    actions[kind] = Action::TypeMember;
  }
  set(NodeKind::JsxElement, Action::JsxElement);
  set(NodeKind::JsxFragment, Action::JsxFragment);
  return actions;
}();

constexpr Action action_of(NodeKind kind) { return kActions[static_cast<size_t>(kind)]; }

// Visits a node whose action is not Children.
void visit_special(SemanticBuilder& builder, NodeId node, Action action) {
  switch (action) {
    case Action::Children:
    case Action::Nothing: break;
    case Action::Reference: visit_identifier_reference(builder, node); break;
    case Action::Expression: visit_expression(builder, node); break;
    case Action::FormalParameters: visit_formal_parameters(builder, node); break;
    case Action::Decorator: visit_decorator(builder, node); break;
    case Action::StaticBlock: visit_static_block(builder, node); break;
    case Action::FunctionBody: visit_function_body(builder, node); break;
    case Action::ModuleBlock:
      // Only in a tree that failed to parse does a module block stand on its own.
      save_binding_context(builder.tables);
      enter_ts_module_block(builder, node);
      restore_binding_context(builder.tables);
      break;
    case Action::TsFunction: bind_ts_function(builder, node); break;
    case Action::Interface: bind_interface(builder, node); break;
    case Action::Declaration: bind_declaration(builder, node); break;
    case Action::Type: visit_ts_type(builder, node); break;
    case Action::TypeAnnotation: visit_type_annotation(builder, node); break;
    case Action::TypeMember: visit_type_member(builder, node); break;
    case Action::JsxElement: visit_jsx_element(builder, node); break;
    case Action::JsxFragment: visit_jsx_fragment(builder, node); break;
  }
}

// Enters the node and sets up what its children see.
[[gnu::always_inline]] inline void open_frame(SemanticBuilder& builder, Frame& frame, NodeId node,
                                              NodeKind kind) {
  frame.kind = kind;
  frame.payload = builder.ast.nodes.payload(node).words.data();
  if (ast::record_words(kind) != 0) {
    frame.record = &builder.ast.extra_data[frame.payload[ast::kRecordIndexWord]];
  }
  enter_node(builder, node);
  frame.child_node_context = builder.child_context;
  if (is_type_kind(kind) && builder.child_context.meaning != ReferenceMeaning::Type) [[unlikely]] {
    frame.restores_child_context = 1;
    frame.saved_child_context = builder.child_context;
    builder.child_context = builder.node_context =
        frame.child_node_context = {ReferenceMeaning::Type, 0};
  }
}

void close_frame(SemanticBuilder& builder, const Frame& frame) {
  if (frame.restores_child_context) {
    builder.child_context = builder.node_context = frame.saved_child_context;
  }
  leave_node(builder);
}

}  // namespace

void visit_generic(SemanticBuilder& builder, NodeId root) {
  const ast::Ast& ast = builder.ast;
  const NodeKind root_kind = ast.kind(root);
  if (action_of(root_kind) != Action::Children)
    return visit_special(builder, root, action_of(root_kind));
  absl::InlinedVector<Frame, 4> stack;
  open_frame(builder, stack.emplace_back(), root, root_kind);
  while (!stack.empty()) {
    Frame& top = stack.back();
    const NodeId child = next_child(ast, top);
    if (!child) {
      close_frame(builder, top);
      stack.pop_back();
      continue;
    }
    builder.node_context = top.child_node_context;
    const NodeKind kind = ast.kind(child);
    const Action action = action_of(kind);
    if (action == Action::Children) {
      open_frame(builder, stack.emplace_back(), child, kind);
    } else if (action == Action::Reference) {
      visit_identifier_reference(builder, child);
    } else if (action != Action::Nothing) {
      visit_special(builder, child, action);
    }
  }
}

}  // namespace zarn::semantic
