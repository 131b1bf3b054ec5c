// The expression walk: the order in which the parts of each expression are visited, the reference
// context that each part sees, the scopes of arrow functions, the `name.member = value` sites of
// TypeScript code, and the early errors of expressions: `#x in obj`, assignments to `eval` and
// `arguments`, duplicate `__proto__`, and where `super()`, `await` and `yield` may stand.
//
// Each kind with children has a function of its own, out of line, so that a level of nesting
// costs the stack one small frame.

#include <optional>
#include <string_view>
#include <vector>

#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

// Meanings under which the value of a name is not used.
bool is_type_like(ReferenceMeaning meaning) {
  return meaning == ReferenceMeaning::Type || meaning == ReferenceMeaning::Namespace ||
         meaning == ReferenceMeaning::TypeQueryValue;
}

bool is_eval_or_arguments(std::string_view name) { return name == "eval" || name == "arguments"; }

// Visits a child under the context for children, which is where a parent leaves it.
void visit_child(SemanticBuilder& builder, NodeId node) {
  builder.node_context = builder.child_context;
  visit_expression(builder, node);
}

void visit_optional_child(SemanticBuilder& builder, NodeId node) {
  if (node) visit_child(builder, node);
}

// An element of an array or an argument of a call: a spread is entered around its argument.
void visit_element(SemanticBuilder& builder, NodeId node) {
  if (builder.ast.kind(node) != NodeKind::SpreadElement) return visit_child(builder, node);
  enter_node(builder, node);
  visit_child(builder, builder.ast.get<payload::SpreadElement>(node).argument);
  leave_node(builder);
}

void visit_arguments(SemanticBuilder& builder, ast::ExtraRange arguments) {
  for (const NodeId argument : node_list(builder.ast, arguments)) visit_element(builder, argument);
}

// A node that holds nothing to walk: entering and leaving it only resets the node context.
void pass_leaf(SemanticBuilder& builder) { builder.node_context = builder.child_context; }

// The quasis of a template hold nothing that the walk records; its substitutions are expressions.
void visit_template_parts(SemanticBuilder& builder, NodeId node) {
  for (const NodeId expression :
       node_list(builder.ast, builder.ast.get<payload::TemplateLiteral>(node).expressions)) {
    visit_child(builder, expression);
  }
}

void visit_template(SemanticBuilder& builder, NodeId node) {
  if (builder.ast.kind(node) != NodeKind::TemplateLiteral) return visit_child(builder, node);
  enter_node(builder, node);
  visit_template_parts(builder, node);
  leave_node(builder);
}

// A literal whose check looks at the path: entered around its check.
template <void (*check)(SemanticBuilder&, NodeId)>
void visit_checked_literal(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  if (builder.check_options.any()) check(builder, node);
  leave_node(builder);
}

// A step of a walk outwards from the path's last node: an ancestor, its index on the path, and
// the entry just inside it.
struct PathStep {
  NodeId node;
  size_t index;
  NodeId from;
};

// Calls `decide` with each ancestor of the path's last node, innermost first, until it returns a
// value; `otherwise` when the path runs out.
template <typename Result, typename Decide>
Result walk_outwards(const SemanticBuilder& builder, Decide decide, Result otherwise) {
  const std::vector<NodeId>& path = builder.node_path;
  for (size_t i = path.size() >= 2 ? path.size() - 1 : 0; i-- > 0;) {
    if (const std::optional<Result> result = decide(PathStep{path[i], i, path[i + 1]})) {
      return *result;
    }
  }
  return otherwise;
}

bool is_initializer_of(const ast::Ast& ast, const PathStep& step) {
  return ast.get<payload::PropertyDefinition>(step.node).value == step.from;
}

// Early error: `#x in obj` names a private field that no enclosing class declares.
void check_private_in(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::UndeclaredPrivateName)) return;
  const auto binary = builder.ast.get<payload::BinaryExpression>(node);
  if (binary.op != ast::BinaryOperator::In ||
      builder.ast.kind(binary.left) != NodeKind::PrivateIdentifier) {
    return;
  }
  const std::string_view name = name_text(builder, binary.left);
  if (private_name_declared(builder, name)) return;
  push_semantic_diagnostic_owned(
      builder, builder.ast.span(binary.left),
      format_with_name("Private field '#{}' must be declared in an enclosing class", name));
}

// Early error: `eval++` and `--arguments` in strict code.
void check_eval_arguments_update(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::AssignmentToEvalOrArguments) ||
      !current_scope_is_strict(builder)) {
    return;
  }
  const NodeId operand = builder.ast.get<payload::UpdateExpression>(node).operand;
  if (builder.ast.kind(operand) != NodeKind::IdentifierReference ||
      !is_eval_or_arguments(name_text(builder, operand))) {
    return;
  }
  push_semantic_diagnostic(builder, builder.ast.span(node),
                           "Cannot assign to 'eval' or 'arguments' in strict mode");
}

// Whether an object member is a `__proto__: value` that sets the prototype; only one may stand in
// an object literal.
bool sets_prototype(const ast::Ast& ast, NodeId member) {
  if (ast.kind(member) != NodeKind::ObjectProperty) return false;
  const auto property = ast.get<payload::ObjectProperty>(member);
  if (property.kind != ast::PropertyKind::Init || property.method || property.shorthand ||
      property.computed) {
    return false;
  }
  const NodeKind key = ast.kind(property.key);
  return (key == NodeKind::IdentifierName || key == NodeKind::StringLiteral) &&
         node_name_text(ast, property.key) == "__proto__";
}

// Early error: an object literal sets `__proto__` twice.
void check_duplicate_proto(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::DuplicateProto)) return;
  const ast::Ast& ast = builder.ast;
  NodeId first;
  for (const NodeId member : node_list(ast, ast.get<payload::ObjectExpression>(node).properties)) {
    if (!sets_prototype(ast, member)) continue;
    if (!first) {
      first = member;
      continue;
    }
    push_semantic_diagnostic(
        builder, ast.span(member), "Duplicate '__proto__' property in object literal",
        {.labels = make_diagnostic_labels({{"first defined here", ast.span(first)}})});
  }
}

// Early error: `super()` outside the constructor of a class with an `extends` clause. Arrow
// functions take `super` from the code around them, so the walk passes them.
void check_super_call(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  if (!builder.check_options.has(Check::SuperCall) ||
      ast.kind(ast.get<payload::CallExpression>(node).callee) != NodeKind::Super) {
    return;
  }
  constexpr std::string_view kUseArrow =
      "Use an arrow function instead of a regular function to inherit the 'super' binding";
  constexpr std::string_view kAddExtends =
      "Add an 'extends' clause to the class or remove the 'super()' call";
  // The help of the error, or none when the call is allowed.
  using Help = std::optional<std::string_view>;
  const std::vector<NodeId>& path = builder.node_path;
  const Help help = walk_outwards<Help>(
      builder,
      [&](const PathStep& step) -> std::optional<Help> {
        switch (ast.kind(step.node)) {
          case NodeKind::Program:
          case NodeKind::StaticBlock: return Help{kUseArrow};
          case NodeKind::PropertyDefinition:
            if (is_initializer_of(ast, step)) return Help{kUseArrow};
            return std::nullopt;
          case NodeKind::Function: {
            const NodeId parent = step.index > 0 ? path[step.index - 1] : NodeId{};
            const bool constructor =
                parent && ast.kind(parent) == NodeKind::MethodDefinition &&
                ast.get<payload::MethodDefinition>(parent).kind == ast::MethodKind::Constructor;
            if (!constructor) return Help{kUseArrow};
            for (size_t i = step.index - 1; i-- > 0;) {
              if (ast.kind(path[i]) != NodeKind::Class) continue;
              if (ast.get<payload::Class>(path[i]).super_class) return Help{};
              return Help{kAddExtends};
            }
            return Help{kUseArrow};
          }
          default: return std::nullopt;
        }
      },
      Help{kUseArrow});
  if (!help) return;
  push_semantic_diagnostic(builder, ast.span(node),
                           "'super()' is only valid in a constructor of a derived class",
                           {.help = std::string(*help)});
}

// What a walk outwards from an `await` or a `yield` found: allowed, or the message to report.
using Placement = std::optional<std::string_view>;

constexpr std::string_view kAwaitOutsideAsync =
    "Await expressions are only allowed within async functions and at the top level of modules";
constexpr std::string_view kYieldOutsideGenerator =
    "A yield expression is only allowed in a generator body";

// Early error: `await` outside an async function and the top level of a module.
void check_await_placement(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::AwaitPlacement)) return;
  const ast::Ast& ast = builder.ast;
  const Placement placement = walk_outwards<Placement>(
      builder,
      [&](const PathStep& step) -> std::optional<Placement> {
        switch (ast.kind(step.node)) {
          case NodeKind::Program:
            if (ast.source_type == ast::SourceType::Module) return Placement{};
            return kAwaitOutsideAsync;
          case NodeKind::PropertyDefinition:
            if (is_initializer_of(ast, step)) return kAwaitOutsideAsync;
            return std::nullopt;
          case NodeKind::StaticBlock:
            return "Cannot use await in class static initialization block";
          case NodeKind::Function:
            if (ast.get<payload::Function>(step.node).is_async) return Placement{};
            return kAwaitOutsideAsync;
          case NodeKind::ArrowFunctionExpression:
            if (ast.get<payload::ArrowFunctionExpression>(step.node).is_async) return Placement{};
            return kAwaitOutsideAsync;
          case NodeKind::FormalParameters:
            return "Await expression is not allowed in formal parameters";
          case NodeKind::TsEnumDeclaration:
          case NodeKind::TsModuleDeclaration:
          case NodeKind::TsModuleBlock: return kAwaitOutsideAsync;
          default: return std::nullopt;
        }
      },
      kAwaitOutsideAsync);
  if (placement) push_semantic_diagnostic(builder, ast.span(node), *placement);
}

// Early error: `yield` outside a generator's body.
void check_yield_placement(SemanticBuilder& builder, NodeId node) {
  if (!builder.check_options.has(Check::YieldPlacement)) return;
  const ast::Ast& ast = builder.ast;
  const Placement placement = walk_outwards<Placement>(
      builder,
      [&](const PathStep& step) -> std::optional<Placement> {
        switch (ast.kind(step.node)) {
          case NodeKind::PropertyDefinition:
            if (is_initializer_of(ast, step)) return kYieldOutsideGenerator;
            return std::nullopt;
          case NodeKind::Program:
          case NodeKind::TsEnumDeclaration:
          case NodeKind::TsModuleDeclaration:
          case NodeKind::TsModuleBlock:
          case NodeKind::StaticBlock:
          case NodeKind::ArrowFunctionExpression: return kYieldOutsideGenerator;
          case NodeKind::Function:
            if (ast.get<payload::Function>(step.node).generator) return Placement{};
            return kYieldOutsideGenerator;
          case NodeKind::FormalParameters:
            return "Yield expression is not allowed in formal parameters";
          default: return std::nullopt;
        }
      },
      kYieldOutsideGenerator);
  if (placement) push_semantic_diagnostic(builder, ast.span(node), *placement);
}

// The kinds whose first child the parser builds in a loop, so that a chain of them may be as long
// as the source: `a + b + c`, `a && b`, `a.b.c`, `f()()`, tagged templates, `a!`, `a as T as U`,
// `f<T>`.
bool is_chain_link(NodeKind kind) {
  switch (kind) {
    case NodeKind::BinaryExpression:
    case NodeKind::LogicalExpression:
    case NodeKind::MemberExpression:
    case NodeKind::CallExpression:
    case NodeKind::TaggedTemplateExpression:
    case NodeKind::TsNonNullExpression:
    case NodeKind::TsAsExpression:
    case NodeKind::TsSatisfiesExpression:
    case NodeKind::TsInstantiationExpression: return true;
    default: return false;
  }
}

// Enters a chain link and sets the node context of its first child, which it returns.
NodeId enter_chain_link(SemanticBuilder& builder, NodeId node, NodeKind kind) {
  const ast::Ast& ast = builder.ast;
  const ReferenceContext incoming = builder.node_context;
  enter_node(builder, node);
  switch (kind) {
    case NodeKind::BinaryExpression: return ast.get<payload::BinaryExpression>(node).left;
    case NodeKind::LogicalExpression: return ast.get<payload::LogicalExpression>(node).left;
    case NodeKind::MemberExpression: {
      // The object of `a.b` is read whatever happens to `a.b`, unless the member names a type or
      // a namespace, where no value is used.
      ReferenceContext object{incoming.meaning, builder.child_context.flags};
      if (is_type_like(object.meaning)) object.flags &= ~reference_flags::kValueUse;
      builder.node_context = object;
      return ast.get<payload::MemberExpression>(node).object;
    }
    case NodeKind::CallExpression: return ast.get<payload::CallExpression>(node).callee;
    case NodeKind::TaggedTemplateExpression:
      return ast.get<payload::TaggedTemplateExpression>(node).tag;
    case NodeKind::TsInstantiationExpression:
      return ast.get<payload::TsInstantiationExpression>(node).expression;
    // These wrap their expression in a type or an assertion, which changes nothing about how the
    // expression is used: `(a as T) = 1` writes `a`.
    case NodeKind::TsNonNullExpression:
      builder.node_context = incoming;
      return ast.get<payload::TsNonNullExpression>(node).expression;
    case NodeKind::TsAsExpression:
      builder.node_context = incoming;
      return ast.get<payload::TsAsExpression>(node).expression;
    case NodeKind::TsSatisfiesExpression:
      builder.node_context = incoming;
      return ast.get<payload::TsSatisfiesExpression>(node).expression;
    default: fatal("a chain link has a first child");
  }
}

// Walks what a chain link holds after its first child, runs its checks and leaves it.
void finish_chain_link(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const bool checks = builder.check_options.any();
  switch (ast.kind(node)) {
    case NodeKind::BinaryExpression:
      visit_child(builder, ast.get<payload::BinaryExpression>(node).right);
      if (checks) check_private_in(builder, node);
      break;
    case NodeKind::LogicalExpression:
      visit_child(builder, ast.get<payload::LogicalExpression>(node).right);
      break;
    case NodeKind::MemberExpression: {
      const NodeId property = ast.get<payload::MemberExpression>(node).property;
      if (ast.kind(property) != NodeKind::IdentifierName) visit_child(builder, property);
      if (checks) visit_member_expression(builder, node);
      break;
    }
    case NodeKind::CallExpression: {
      const auto call = ast.get<payload::CallExpression>(node);
      if (call.type_arguments) visit_type_arguments(builder, call.type_arguments);
      visit_arguments(builder, call.arguments);
      if (checks) check_super_call(builder, node);
      break;
    }
    case NodeKind::TaggedTemplateExpression: {
      const auto tagged = ast.get<payload::TaggedTemplateExpression>(node);
      if (tagged.type_arguments) visit_type_arguments(builder, tagged.type_arguments);
      builder.node_context = builder.child_context;
      visit_template(builder, tagged.quasi);
      break;
    }
    case NodeKind::TsInstantiationExpression: {
      const NodeId arguments = ast.get<payload::TsInstantiationExpression>(node).type_arguments;
      if (ast.kind(arguments) != NodeKind::TsTypeParameterInstantiation) {
        visit_type_arguments(builder, arguments);
        break;
      }
      const ReferenceContext saved_child = builder.child_context;
      const ReferenceContext saved_node = builder.node_context;
      builder.child_context = builder.node_context = kTypeContext;
      enter_node(builder, arguments);
      for (const NodeId type :
           node_list(ast, ast.get<payload::TsTypeParameterInstantiation>(arguments).types)) {
        visit_ts_type(builder, type);
      }
      leave_node(builder);
      builder.child_context = saved_child;
      builder.node_context = saved_node;
      break;
    }
    case NodeKind::TsAsExpression:
      builder.node_context = builder.child_context;
      visit_assertion_type(builder, ast.get<payload::TsAsExpression>(node).type);
      break;
    case NodeKind::TsSatisfiesExpression:
      builder.node_context = builder.child_context;
      visit_ts_type(builder, ast.get<payload::TsSatisfiesExpression>(node).type);
      break;
    default: break;
  }
  leave_node(builder);
}

void visit_expression_node(SemanticBuilder& builder, NodeId node, NodeKind kind);

// A chain of links, however long: each link is entered on the way down its first children, the
// innermost first child is visited, and on the way back up each link walks the rest of what it
// holds. The links are the last entries of the node path meanwhile, so the way back needs no list
// of its own.
[[gnu::noinline]] void visit_chain(SemanticBuilder& builder, NodeId node, NodeKind kind) {
  size_t links = 0;
  do {
    node = enter_chain_link(builder, node, kind);
    kind = builder.ast.kind(node);
    ++links;
  } while (is_chain_link(kind));
  visit_expression_node(builder, node, kind);
  for (; links > 0; --links) finish_chain_link(builder, builder.node_path.back());
}

// Whether an assignment's target is `name.member` (or `name.a.b`, `name["x"]`): a member chain
// without optional links, computed only in its outermost link, on an identifier.
NodeId property_assignment_target(const ast::Ast& ast, NodeId target) {
  target = without_parentheses(ast, target);
  if (ast.kind(target) != NodeKind::MemberExpression) return {};
  NodeId object = target;
  bool outermost = true;
  while (ast.kind(object) == NodeKind::MemberExpression) {
    const auto member = ast.get<payload::MemberExpression>(object);
    if (member.optional || (member.computed && !outermost)) return {};
    outermost = false;
    object = without_parentheses(ast, member.object);
  }
  return ast.kind(object) == NodeKind::IdentifierReference ? target : NodeId{};
}

// Where the code that holds the node at `index` of the path begins: a function, a class, a
// program, an object literal, or a TypeScript declaration or type that holds code of its own.
bool is_property_assignment_container(NodeKind kind) {
  switch (kind) {
    case NodeKind::Program:
    case NodeKind::Class:
    case NodeKind::StaticBlock:
    case NodeKind::Function:
    case NodeKind::ObjectExpression:
    case NodeKind::ArrowFunctionExpression:
    case NodeKind::TsFunction:
    case NodeKind::TsFunctionType:
    case NodeKind::TsConstructorType:
    case NodeKind::TsTypeLiteral:
    case NodeKind::TsMappedType:
    case NodeKind::TsMethodSignature:
    case NodeKind::TsCallSignatureDeclaration:
    case NodeKind::TsConstructSignatureDeclaration:
    case NodeKind::TsIndexSignature:
    case NodeKind::TsTypeAliasDeclaration:
    case NodeKind::TsInterfaceDeclaration:
    case NodeKind::TsEnumDeclaration:
    case NodeKind::TsModuleBlock:
    case NodeKind::JsxOpeningElement: return true;
    default: return false;
  }
}

bool is_block_like(NodeKind kind) {
  switch (kind) {
    case NodeKind::SwitchStatement:
    case NodeKind::ForStatement:
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement:
    case NodeKind::CatchClause:
    case NodeKind::BlockStatement: return true;
    default: return false;
  }
}

// The innermost scope around the walk that the node owns and that is not a view.
ScopeId scope_owned_by(const SemanticBuilder& builder, NodeId owner) {
  for (ScopeId id = builder.current_scope; id; id = builder.scope(id).parent) {
    const Scope& scope = builder.scope(id);
    if (scope.owner == owner && !is_view(scope.kind)) return id;
  }
  return {};
}

// Records `name.member = value`, which TypeScript reads as declaring a member of `name` when
// `name` is a function or a namespace, with the function-level and block scopes where it stands.
void record_property_assignment(SemanticBuilder& builder, NodeId assignment_target) {
  const NodeId target = property_assignment_target(builder.ast, assignment_target);
  if (!target) return;
  const std::vector<NodeId>& path = builder.node_path;
  NodeId block;
  NodeId container;
  // The assignment is the path's last entry.
  for (size_t i = path.size() >= 1 ? path.size() - 1 : 0; i-- > 0;) {
    const NodeKind kind = builder.ast.kind(path[i]);
    if (is_property_assignment_container(kind)) {
      container = path[i];
      break;
    }
    if (!block && is_block_like(kind)) block = path[i];
  }
  const ScopeId function_scope = container ? scope_owned_by(builder, container) : ScopeId{};
  const ScopeId block_scope = block ? scope_owned_by(builder, block) : ScopeId{};
  builder.tables.property_assignment_sites.push_back(
      {target, function_scope, block_scope ? block_scope : function_scope});
}

[[gnu::noinline]] void visit_assignment(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto assignment = ast.get<payload::AssignmentExpression>(node);
  const bool plain = assignment.op == ast::AssignmentOperator::Assign;
  enter_node(builder, node);
  if (plain && ast::is_typescript(ast.lang)) record_property_assignment(builder, assignment.target);
  ReferenceContext target = builder.child_context;
  if (target.flags & reference_flags::kRead) {
    target.flags = plain ? reference_flags::kWrite : reference_flags::kValueUse;
  }
  builder.node_context = target;
  switch (ast.kind(assignment.target)) {
    case NodeKind::ArrayPattern: visit_array_pattern(builder, assignment.target); break;
    case NodeKind::ObjectPattern: visit_object_pattern(builder, assignment.target); break;
    default: visit_assignment_target(builder, assignment.target); break;
  }
  visit_child(builder, assignment.value);
  if (builder.check_options.any() && current_scope_is_strict(builder)) {
    check_eval_arguments_target(builder, assignment.target);
  }
  leave_node(builder);
}

bool body_has_use_strict(const SemanticBuilder& builder, NodeId body) {
  if (builder.ast.kind(body) != NodeKind::FunctionBody) return false;
  for (const NodeId directive :
       node_list(builder.ast, builder.ast.get<payload::FunctionBody>(body).directives)) {
    if (builder.ast.kind(directive) == NodeKind::Directive &&
        is_use_strict(builder.text(builder.ast.get<payload::Directive>(directive).raw))) {
      return true;
    }
  }
  return false;
}

// An arrow function has a scope of its own but takes `this`, `arguments` and `super` from the code
// around it, so its scope is no boundary for `arguments`.
[[gnu::noinline]] void visit_arrow(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto arrow = ast.get<payload::ArrowFunctionExpression>(node);
  const bool strict = body_has_use_strict(builder, arrow.body) || current_scope_is_strict(builder);
  push_scope(builder, node, ScopeKind::Function, strict, false);
  BindingContext& context = builder.tables.binding_context;
  const ExportState export_state = context.export_state;
  context.export_state = ExportState::None;
  enter_node(builder, node);
  if (arrow.type_parameters &&
      ast.kind(arrow.type_parameters) == NodeKind::TsTypeParameterDeclaration) {
    const ReferenceContext saved_child = builder.child_context;
    const ReferenceContext saved_node = builder.node_context;
    builder.child_context = kTypeContext;
    push_view_scope(builder, arrow.type_parameters, ScopeKind::TypeParametersView);
    enter_node(builder, arrow.type_parameters);
    for (const NodeId parameter : node_list(
             ast, ast.get<payload::TsTypeParameterDeclaration>(arrow.type_parameters).parameters)) {
      visit_type_parameter(builder, parameter);
    }
    pop_scope(builder);
    leave_node(builder);
    builder.child_context = saved_child;
    builder.node_context = saved_node;
  }
  builder.node_context = builder.child_context;
  visit_formal_parameters(builder, arrow.parameters);
  if (arrow.return_type) {
    builder.node_context = builder.child_context;
    visit_type_annotation(builder, arrow.return_type);
  }
  builder.node_context = builder.child_context;
  if (ast.kind(arrow.body) == NodeKind::FunctionBody) {
    visit_function_body(builder, arrow.body);
  } else {
    visit_expression(builder, arrow.body);
  }
  builder.tables.binding_context.export_state = export_state;
  pop_scopes_owned_by(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void visit_object(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  enter_node(builder, node);
  for (const NodeId member : node_list(ast, ast.get<payload::ObjectExpression>(node).properties)) {
    if (ast.kind(member) != NodeKind::ObjectProperty) {
      visit_element(builder, member);
      continue;
    }
    const auto property = ast.get<payload::ObjectProperty>(member);
    enter_node(builder, member);
    if (ast.kind(property.key) != NodeKind::IdentifierName) visit_child(builder, property.key);
    visit_child(builder, property.value);
    leave_node(builder);
  }
  if (builder.check_options.any()) check_duplicate_proto(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void visit_array(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  for (const NodeId element :
       node_list(builder.ast, builder.ast.get<payload::ArrayExpression>(node).elements)) {
    if (element) visit_element(builder, element);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_unary(SemanticBuilder& builder, NodeId node) {
  const auto unary = builder.ast.get<payload::UnaryExpression>(node);
  enter_node(builder, node);
  // `delete x` neither reads nor writes the binding `x`.
  if (unary.op == ast::UnaryOperator::Delete) {
    builder.node_context.flags &= ~reference_flags::kValueUse;
  }
  visit_expression(builder, unary.operand);
  if (builder.check_options.any()) check_delete(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void visit_update(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  if (builder.node_context.flags & reference_flags::kRead) {
    builder.node_context.flags = reference_flags::kValueUse;
  }
  visit_assignment_target(builder, builder.ast.get<payload::UpdateExpression>(node).operand);
  if (builder.check_options.any()) check_eval_arguments_update(builder, node);
  leave_node(builder);
}

[[gnu::noinline]] void visit_conditional(SemanticBuilder& builder, NodeId node) {
  const auto conditional = builder.ast.get<payload::ConditionalExpression>(node);
  enter_node(builder, node);
  visit_child(builder, conditional.test);
  visit_child(builder, conditional.consequent);
  visit_child(builder, conditional.alternate);
  leave_node(builder);
}

[[gnu::noinline]] void visit_sequence(SemanticBuilder& builder, NodeId node) {
  enter_node(builder, node);
  for (const NodeId expression :
       node_list(builder.ast, builder.ast.get<payload::SequenceExpression>(node).expressions)) {
    visit_child(builder, expression);
  }
  leave_node(builder);
}

[[gnu::noinline]] void visit_new(SemanticBuilder& builder, NodeId node) {
  const auto expression = builder.ast.get<payload::NewExpression>(node);
  enter_node(builder, node);
  visit_child(builder, expression.callee);
  if (expression.type_arguments) visit_type_arguments(builder, expression.type_arguments);
  visit_arguments(builder, expression.arguments);
  leave_node(builder);
}

// A node that hands the node context it was given on to its one expression: parentheses keep an
// assignment target a target.
[[gnu::noinline]] void visit_parenthesized(SemanticBuilder& builder, NodeId node) {
  const ReferenceContext incoming = builder.node_context;
  enter_node(builder, node);
  builder.node_context = incoming;
  visit_expression(builder, builder.ast.get<payload::ParenthesizedExpression>(node).expression);
  leave_node(builder);
}

[[gnu::noinline]] void visit_type_assertion(SemanticBuilder& builder, NodeId node) {
  const auto assertion = builder.ast.get<payload::TsTypeAssertion>(node);
  const ReferenceContext incoming = builder.node_context;
  enter_node(builder, node);
  visit_assertion_type(builder, assertion.type);
  builder.node_context = incoming;
  visit_expression(builder, assertion.expression);
  leave_node(builder);
}

// A node whose children are walked under the context for children, then checked.
[[gnu::noinline]] void visit_operand_expression(SemanticBuilder& builder, NodeId node,
                                                NodeKind kind) {
  const ast::Ast& ast = builder.ast;
  enter_node(builder, node);
  const bool checks = builder.check_options.any();
  switch (kind) {
    case NodeKind::ChainExpression:
      visit_child(builder, ast.get<payload::ChainExpression>(node).expression);
      break;
    case NodeKind::AwaitExpression:
      visit_child(builder, ast.get<payload::AwaitExpression>(node).argument);
      if (checks) check_await_placement(builder, node);
      break;
    case NodeKind::YieldExpression:
      visit_optional_child(builder, ast.get<payload::YieldExpression>(node).argument);
      if (checks) check_yield_placement(builder, node);
      break;
    case NodeKind::ImportExpression: {
      const auto import = ast.get<payload::ImportExpression>(node);
      visit_child(builder, import.source);
      visit_optional_child(builder, import.options);
      break;
    }
    case NodeKind::TemplateLiteral: visit_template_parts(builder, node); break;
    default: break;
  }
  leave_node(builder);
}

void visit_expression_node(SemanticBuilder& builder, NodeId node, NodeKind kind) {
  switch (kind) {
    case NodeKind::Super:
    case NodeKind::ThisExpression:
    case NodeKind::BigIntLiteral:
    case NodeKind::BooleanLiteral:
    case NodeKind::NullLiteral:
    case NodeKind::PrivateIdentifier:
    case NodeKind::MetaProperty: return pass_leaf(builder);
    case NodeKind::StringLiteral: return visit_string_literal(builder, node);
    case NodeKind::NumericLiteral:
      return visit_checked_literal<check_numeric_literal_strict>(builder, node);
    case NodeKind::RegExpLiteral:
      return visit_checked_literal<validate_regex_literal>(builder, node);
    case NodeKind::IdentifierReference: return visit_identifier_reference(builder, node);
    case NodeKind::ConditionalExpression: return visit_conditional(builder, node);
    case NodeKind::UnaryExpression: return visit_unary(builder, node);
    case NodeKind::UpdateExpression: return visit_update(builder, node);
    case NodeKind::AssignmentExpression: return visit_assignment(builder, node);
    case NodeKind::Class: return visit_class(builder, node);
    case NodeKind::Function: return visit_function(builder, node);
    case NodeKind::ArrayExpression: return visit_array(builder, node);
    case NodeKind::ObjectExpression: return visit_object(builder, node);
    case NodeKind::ParenthesizedExpression: return visit_parenthesized(builder, node);
    case NodeKind::ArrowFunctionExpression: return visit_arrow(builder, node);
    case NodeKind::SequenceExpression: return visit_sequence(builder, node);
    case NodeKind::NewExpression: return visit_new(builder, node);
    case NodeKind::TsTypeAssertion: return visit_type_assertion(builder, node);
    case NodeKind::TemplateLiteral:
    case NodeKind::ChainExpression:
    case NodeKind::AwaitExpression:
    case NodeKind::YieldExpression:
    case NodeKind::ImportExpression: return visit_operand_expression(builder, node, kind);
    case NodeKind::JsxElement: return visit_jsx_element(builder, node);
    case NodeKind::JsxFragment: return visit_jsx_fragment(builder, node);
    default:
      if (is_chain_link(kind)) return visit_chain(builder, node, kind);
      // Declarations and the other kinds that stand where a statement or an expression may in a
      // tree that failed to parse.
      return visit_generic(builder, node);
  }
}

}  // namespace

void visit_expression(SemanticBuilder& builder, NodeId node) {
  check_stack(builder);
  visit_expression_node(builder, node, builder.ast.kind(node));
}

}  // namespace zarn::semantic
