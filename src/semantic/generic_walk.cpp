// The walk of functions and classes, until they have visitors of their own: every node is entered,
// its children are walked in source order, and it is left. Expressions, parameters, decorators,
// types, JSX and the TypeScript declarations met on the way go to their own visitors.
//
// The walk keeps its own stack, so a nesting of the kinds it walks costs no recursion. What opens a
// scope (a function, a class, a static block, an interface, a function signature) is visited by a
// function of its own, which walks the statements inside with visit_statement; a function's
// parameters and a class's name are not declared yet, the type parameters of all of them are.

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

// Fallbacks for the visitors of functions, classes, interfaces, function signatures, private
// names, type parameters, type annotations and parameter lists, until they are written: each walks
// its node's children. The type parameters, and the parameters of the signatures that the type walk
// meets, are declared as their own visitors will declare them.

namespace {

bool has_use_strict(const SemanticBuilder& builder, NodeId body) {
  if (!body || builder.ast.kind(body) != NodeKind::FunctionBody) return false;
  for (const NodeId directive :
       node_list(builder.ast, builder.ast.get<payload::FunctionBody>(body).directives)) {
    if (builder.ast.kind(directive) == NodeKind::Directive &&
        is_use_strict(builder.text(builder.ast.get<payload::Directive>(directive).raw))) {
      return true;
    }
  }
  return false;
}

void visit_child(SemanticBuilder& builder, NodeId node) {
  if (!node) return;
  builder.node_context = builder.child_context;
  visit_expression(builder, node);
}

// Nothing that a construct's own walk meets is declared by the context around it.
void save_undeclaring_context(SemanticTables& tables) {
  save_binding_context(tables);
  tables.binding_context.flags = 0;
  tables.binding_context.excludes = 0;
  tables.binding_context.export_state = ExportState::None;
}

// The signatures of the type walk, whose parameters it declares in the signature's own scope.
bool is_type_signature(NodeKind kind) {
  switch (kind) {
    case NodeKind::TsFunctionType:
    case NodeKind::TsConstructorType:
    case NodeKind::TsMethodSignature:
    case NodeKind::TsCallSignatureDeclaration:
    case NodeKind::TsConstructSignatureDeclaration: return true;
    default: return false;
  }
}

// The owners whose type annotation is a return type, seen from a view of its own.
bool is_function_like(NodeKind kind) {
  switch (kind) {
    case NodeKind::Function:
    case NodeKind::ArrowFunctionExpression:
    case NodeKind::TsFunction:
    case NodeKind::TsFunctionType:
    case NodeKind::TsConstructorType:
    case NodeKind::TsMethodSignature:
    case NodeKind::TsCallSignatureDeclaration:
    case NodeKind::TsConstructSignatureDeclaration:
    case NodeKind::TsIndexSignature: return true;
    default: return false;
  }
}

}  // namespace

[[gnu::noinline]] void visit_function_body(SemanticBuilder& builder, NodeId body) {
  if (builder.ast.kind(body) != NodeKind::FunctionBody) return visit_child(builder, body);
  const auto fields = builder.ast.get<payload::FunctionBody>(body);
  enter_node(builder, body);
  visit_statement_list(builder, fields.directives, fields.statements);
  leave_node(builder);
}

// The parameters of the signatures that the type walk meets are declared; those of functions,
// arrows and function signatures wait for the visitors of functions.
[[gnu::noinline]] void visit_formal_parameters(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(node) != NodeKind::FormalParameters) return visit_child(builder, node);
  const auto list = ast.get<payload::FormalParameters>(node);
  const bool declares =
      !builder.node_path.empty() && is_type_signature(ast.kind(builder.node_path.back()));
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  if (declares && list.parameters.empty() && !list.rest) {
    tables.binding_context.export_state = ExportState::None;
    return leave_node(builder);
  }
  if (!declares) {
    save_undeclaring_context(tables);
  } else {
    save_binding_context(tables);
    BindingContext& context = tables.binding_context;
    context.target = builder.current_scope;
    context.flags = symbol_flags::kParameter | symbol_flags::kVarLike |
                    (context.flags & symbol_flags::kAmbient);
    context.excludes = 0x8007E;
    context.export_state = ExportState::None;
  }
  const bool view = declares && ast::is_typescript(ast.lang);
  if (view) push_view_scope(builder, node, ScopeKind::ParametersView);
  for (const NodeId parameter : node_list(ast, list.parameters)) {
    builder.node_context = builder.child_context;
    visit_parameter(builder, parameter);
  }
  if (list.rest) {
    builder.node_context = builder.child_context;
    enter_node(builder, list.rest);
    visit_rest_parameter(builder, list.rest);
    leave_node(builder);
  }
  if (view) pop_scope(builder);
  restore_binding_context(tables);
  leave_node(builder);
}

[[gnu::noinline]] void visit_function(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const auto function = builder.ast.get<payload::Function>(node);
  const bool strict = current_scope_is_strict(builder) || has_use_strict(builder, function.body);
  push_scope(builder, node, ScopeKind::Function, strict, true);
  enter_node(builder, node);
  save_undeclaring_context(builder.tables);
  visit_child(builder, function.name);
  visit_child(builder, function.type_parameters);
  visit_child(builder, function.this_parameter);
  builder.node_context = builder.child_context;
  visit_formal_parameters(builder, function.parameters);
  visit_child(builder, function.return_type);
  visit_function_body(builder, function.body);
  restore_binding_context(builder.tables);
  leave_node(builder);
  pop_scopes_owned_by(builder, node);
}

[[gnu::noinline]] void visit_class(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const auto fields = builder.ast.get<payload::Class>(node);
  push_scope(builder, node, ScopeKind::Class, true, false);
  enter_node(builder, node);
  save_undeclaring_context(builder.tables);
  for (const NodeId decorator : node_list(builder.ast, fields.decorators)) {
    builder.node_context = builder.child_context;
    visit_decorator(builder, decorator);
  }
  visit_child(builder, fields.name);
  visit_child(builder, fields.type_parameters);
  visit_child(builder, fields.super_class);
  visit_child(builder, fields.super_type_arguments);
  for (const NodeId implements : node_list(builder.ast, fields.implements)) {
    visit_child(builder, implements);
  }
  visit_child(builder, fields.body);
  restore_binding_context(builder.tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void bind_ts_function(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const auto function = builder.ast.get<payload::TsFunction>(node);
  push_scope(builder, node, ScopeKind::Function, current_scope_is_strict(builder), true);
  enter_node(builder, node);
  save_undeclaring_context(builder.tables);
  visit_child(builder, function.name);
  visit_type_parameter_declaration(builder, function.type_parameters);
  visit_child(builder, function.this_parameter);
  visit_child(builder, function.parameters);
  visit_child(builder, function.return_type);
  restore_binding_context(builder.tables);
  leave_node(builder);
  pop_scopes_owned_by(builder, node);
}

[[gnu::noinline]] void bind_interface(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const auto interface = builder.ast.get<payload::TsInterfaceDeclaration>(node);
  push_scope(builder, node, ScopeKind::Block, current_scope_is_strict(builder), false);
  enter_node(builder, node);
  save_undeclaring_context(builder.tables);
  visit_child(builder, interface.name);
  visit_type_parameter_declaration(builder, interface.type_parameters);
  for (const NodeId heritage : node_list(builder.ast, interface.extends)) {
    visit_child(builder, heritage);
  }
  visit_child(builder, interface.body);
  restore_binding_context(builder.tables);
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

void visit_type_parameter_declaration(SemanticBuilder& builder, NodeId node) {
  if (!node) return;
  const ReferenceContext saved = builder.child_context;
  builder.child_context = kTypeContext;
  push_view_scope(builder, node, ScopeKind::TypeParametersView);
  enter_node(builder, node);
  if (builder.ast.kind(node) == NodeKind::TsTypeParameterDeclaration) {
    for (const NodeId parameter : node_list(
             builder.ast, builder.ast.get<payload::TsTypeParameterDeclaration>(node).parameters)) {
      visit_type_parameter(builder, parameter);
    }
  }
  pop_scope(builder);
  leave_node(builder);
  builder.child_context = builder.node_context = saved;
}

void visit_type_parameter(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  if (ast.kind(node) != NodeKind::TsTypeParameter) return visit_expression(builder, node);
  const auto parameter = ast.get<payload::TsTypeParameter>(node);
  const ReferenceContext saved = builder.child_context;
  builder.child_context = kTypeContext;
  enter_node(builder, node);
  SemanticTables& tables = builder.tables;
  save_binding_context(tables);
  const NodeId parent = path_parent(builder);
  const bool infer = parent && ast.kind(parent) == NodeKind::TsInferType;
  // An `infer` name belongs to the conditional type whose extends clause holds it; a listed type
  // parameter to the declaration that its list's view stands in.
  ScopeId target = builder.current_scope;
  if (infer) {
    for (ScopeId scope = builder.current_scope; scope; scope = builder.scope(scope).parent) {
      if (builder.scope(scope).kind == ScopeKind::ConditionalExtendsView) {
        target = builder.scope(scope).parent;
        break;
      }
    }
  } else if (builder.scope(target).kind == ScopeKind::TypeParametersView) {
    target = builder.scope(target).parent;
  }
  tables.binding_context.target = target;
  tables.binding_context.flags = symbol_flags::kTypeParameter;
  tables.binding_context.excludes = 0x801B8;
  tables.binding_context.export_state = ExportState::None;
  const bool named = ast.kind(parameter.name) == NodeKind::BindingIdentifier;
  if (named) declare_binding_identifier(builder, parameter.name);
  if (infer) {
    const ScopeId view = push_view_scope(builder, node, ScopeKind::InferView);
    ensure_scope_maps(tables, builder.scope_count());
    const NodeSemanticLink link = named ? tables.link(parameter.name) : NodeSemanticLink{};
    if (link.tag == LinkTag::Symbol) {
      tables.binding_map(view)[Name::of(name_text(builder, parameter.name))] = SymbolId{link.id};
    }
  }
  if (parameter.constraint) visit_ts_type(builder, parameter.constraint);
  if (parameter.default_type) visit_ts_type(builder, parameter.default_type);
  if (infer) pop_scope(builder);
  restore_binding_context(tables);
  leave_node(builder);
  builder.child_context = builder.node_context = saved;
}

void visit_type_annotation(SemanticBuilder& builder, NodeId node) {
  if (!node) return;
  const ast::Ast& ast = builder.ast;
  const NodeId owner = builder.node_path.empty() ? NodeId{} : builder.node_path.back();
  const bool returns = owner && is_function_like(ast.kind(owner));
  if (returns) push_view_scope(builder, node, ScopeKind::ReturnAnnotationView);
  const ReferenceContext saved = builder.child_context;
  builder.child_context = kTypeContext;
  enter_node(builder, node);
  if (ast.kind(node) == NodeKind::TsTypeAnnotation) {
    visit_ts_type(builder, ast.get<payload::TsTypeAnnotation>(node).type);
  } else {
    visit_ts_type(builder, node);
  }
  if (returns) pop_scope(builder);
  leave_node(builder);
  builder.child_context = builder.node_context = saved;
}

bool private_name_declared(const SemanticBuilder& builder, std::string_view name) {
  const ast::Ast& ast = builder.ast;
  for (size_t i = builder.node_path.size(); i-- > 0;) {
    const NodeId body = builder.node_path[i];
    if (ast.kind(body) != NodeKind::ClassBody) continue;
    for (const NodeId member : node_list(ast, ast.get<payload::ClassBody>(body).members)) {
      NodeId key;
      switch (ast.kind(member)) {
        case NodeKind::MethodDefinition:
          key = ast.get<payload::MethodDefinition>(member).key;
          break;
        case NodeKind::TsMethodDefinition:
          key = ast.get<payload::TsMethodDefinition>(member).key;
          break;
        case NodeKind::PropertyDefinition:
          key = ast.get<payload::PropertyDefinition>(member).key;
          break;
        default: continue;
      }
      if (ast.kind(key) == NodeKind::PrivateIdentifier && name_text(builder, key) == name) {
        return true;
      }
    }
  }
  return false;
}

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
