// Binding and assignment patterns, the entries of parameter lists, decorators, identifier
// references and member expressions, with the early errors of single names and member accesses:
// reserved words and `arguments` in references, `await` as an identifier in TypeScript modules,
// parameter properties, `super` property access and private names.
//
// Patterns hand the node context that their parent left them on to their sub-patterns, so every
// name of a target takes the assignment's flags; keys, default values and member properties take
// the context for children.

#include <absl/container/inlined_vector.h>

#include <string_view>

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

// The context of a value named inside a type, as in `typeof x`.
ReferenceContext typeof_value(ReferenceContext context) {
  return {ReferenceMeaning::TypeQueryValue,
          static_cast<uint8_t>(context.flags & ~reference_flags::kValueUse)};
}

// The elements of an array pattern or the properties of an object pattern, then its rest, each
// under the incoming node context.
void visit_pattern_parts(SemanticBuilder& builder, NodeId pattern, ReferenceContext incoming) {
  const ast::Ast& ast = builder.ast;
  NodeId rest;
  if (ast.kind(pattern) == NodeKind::ArrayPattern) {
    const auto array = ast.get<payload::ArrayPattern>(pattern);
    for (const NodeId element : node_list(ast, array.elements)) {
      if (!element) continue;
      builder.node_context = incoming;
      visit_binding_pattern(builder, element);
      builder.node_context = builder.child_context;
    }
    rest = array.rest;
  } else {
    const auto object = ast.get<payload::ObjectPattern>(pattern);
    for (const NodeId property : node_list(ast, object.properties)) {
      builder.node_context = incoming;
      visit_binding_property(builder, property);
      builder.node_context = builder.child_context;
    }
    rest = object.rest;
  }
  if (rest) {
    builder.node_context = incoming;
    visit_binding_pattern(builder, rest);
    builder.node_context = builder.child_context;
  }
}

void visit_aggregate_pattern(SemanticBuilder& builder, NodeId pattern) {
  check_stack(builder);
  const ReferenceContext incoming = builder.node_context;
  enter_node(builder, pattern);
  visit_pattern_parts(builder, pattern, incoming);
  leave_node(builder);
}

void visit_decorators(SemanticBuilder& builder, ast::ExtraRange decorators) {
  for (const NodeId decorator : node_list(builder.ast, decorators)) {
    visit_decorator(builder, decorator);
  }
}

// The name or pattern that a parameter declares.
void declare_parameter_target(SemanticBuilder& builder, NodeId target) {
  switch (builder.ast.kind(target)) {
    case NodeKind::BindingIdentifier: return declare_binding_identifier(builder, target);
    case NodeKind::ArrayPattern: return visit_array_pattern(builder, target);
    case NodeKind::ObjectPattern: return visit_object_pattern(builder, target);
    // A parameter holds nothing else in a tree that parsed.
    default: return visit_binding_pattern(builder, target);
  }
}

void visit_formal_parameter(SemanticBuilder& builder, NodeId node) {
  const auto parameter = builder.ast.get<payload::FormalParameter>(node);
  enter_node(builder, node);
  visit_decorators(builder, parameter.decorators);
  declare_parameter_target(builder, parameter.target);
  if (parameter.type_annotation) {
    builder.node_context = builder.child_context;
    visit_type_annotation(builder, parameter.type_annotation);
  }
  if (parameter.initializer) {
    builder.node_context = builder.child_context;
    visit_expression(builder, parameter.initializer);
  }
  leave_node(builder);
}

// Early errors of `constructor(private x)`: the parameter must be a plain name other than
// `constructor`.
void check_parameter_property(SemanticBuilder& builder, NodeId node, NodeId parameter) {
  if (!builder.check_options.has(Check::ParameterProperty) ||
      builder.ast.kind(parameter) != NodeKind::FormalParameter) {
    return;
  }
  const NodeId target = builder.ast.get<payload::FormalParameter>(parameter).target;
  if (builder.ast.kind(target) != NodeKind::BindingIdentifier) {
    push_semantic_diagnostic(builder, builder.ast.span(node),
                             "A parameter property must use an identifier binding");
  } else if (name_text(builder, target) == "constructor") {
    push_semantic_diagnostic(builder, builder.ast.span(node),
                             "A parameter property cannot be named 'constructor'");
  }
}

// Early error: `super.x` outside the methods, accessors, field initializers and static blocks that
// give `super` a home object. Arrow functions take `super` from the code around them, and so does a
// field's computed key, which is evaluated with the class around it.
bool super_property_allowed(const SemanticBuilder& builder) {
  const ast::Ast& ast = builder.ast;
  const std::vector<NodeId>& path = builder.node_path;
  for (size_t i = path.size(); i-- > 0;) {
    switch (ast.kind(path[i])) {
      case NodeKind::PropertyDefinition:
        if (i + 1 < path.size() &&
            ast.get<payload::PropertyDefinition>(path[i]).value == path[i + 1]) {
          return true;
        }
        break;
      case NodeKind::StaticBlock: return true;
      case NodeKind::Function: {
        if (i == 0) return false;
        const NodeId parent = path[i - 1];
        if (ast.kind(parent) == NodeKind::MethodDefinition) return true;
        if (ast.kind(parent) != NodeKind::ObjectProperty) return false;
        const auto property = ast.get<payload::ObjectProperty>(parent);
        return property.method || property.kind != ast::PropertyKind::Init;
      }
      case NodeKind::Program: return false;
      default: break;
    }
  }
  return false;
}

// Early error: `arguments` in a field's initializer or a static block, which are functions of
// their own without arguments. An arrow function takes `arguments` from around it, so the walk
// passes it; any other function ends the walk.
bool in_class_initializer(const SemanticBuilder& builder) {
  const std::vector<NodeId>& path = builder.node_path;
  for (size_t i = path.size() - 1; i-- > 0;) {
    const NodeId ancestor = path[i];
    switch (builder.ast.kind(ancestor)) {
      case NodeKind::PropertyDefinition:
        if (builder.ast.get<payload::PropertyDefinition>(ancestor).value == path[i + 1]) {
          return true;
        }
        break;
      case NodeKind::StaticBlock: return true;
      case NodeKind::Function: return false;
      default: break;
    }
  }
  return false;
}

}  // namespace

void visit_binding_pattern(SemanticBuilder& builder, NodeId pattern) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(pattern)) {
    case NodeKind::BindingIdentifier: return declare_binding_identifier(builder, pattern);
    case NodeKind::AssignmentPattern: {
      const auto assignment = ast.get<payload::AssignmentPattern>(pattern);
      builder.node_path.push_back(pattern);
      visit_binding_pattern(builder, assignment.target);
      builder.node_context = builder.child_context;
      visit_expression(builder, assignment.value);
      leave_node(builder);
      return;
    }
    case NodeKind::BindingRestElement:
      builder.node_path.push_back(pattern);
      visit_binding_pattern(builder, ast.get<payload::BindingRestElement>(pattern).target);
      leave_node(builder);
      return;
    case NodeKind::ArrayPattern:
    case NodeKind::ObjectPattern: return visit_aggregate_pattern(builder, pattern);
    // Every other kind is an expression written to. A pattern holds no other kind in a tree that
    // parsed; in one that did not, the node is walked as an expression, under the same context.
    default: return visit_assignment_target(builder, pattern);
  }
}

void visit_array_pattern(SemanticBuilder& builder, NodeId pattern) {
  visit_binding_pattern(builder, pattern);
}

void visit_object_pattern(SemanticBuilder& builder, NodeId pattern) {
  visit_binding_pattern(builder, pattern);
}

void visit_binding_property(SemanticBuilder& builder, NodeId property) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(property) != NodeKind::BindingProperty) {
    return visit_binding_pattern(builder, property);
  }
  const auto fields = ast.get<payload::BindingProperty>(property);
  const ReferenceContext incoming = builder.node_context;
  enter_node(builder, property);
  if (ast.kind(fields.key) != NodeKind::IdentifierName) {
    // A computed key inside a type, as in a parameter of a function type, names a value there.
    const ReferenceContext saved = builder.child_context;
    if (fields.computed && is_type_like(incoming.meaning)) {
      builder.child_context = builder.node_context = typeof_value(saved);
    }
    visit_expression(builder, fields.key);
    builder.child_context = builder.node_context = saved;
  }
  builder.node_context = incoming;
  visit_binding_pattern(builder, fields.value);
  builder.node_context = builder.child_context;
  leave_node(builder);
}

void visit_assignment_target(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const ReferenceContext incoming = builder.node_context;
  switch (ast.kind(node)) {
    case NodeKind::IdentifierReference: return visit_identifier_reference(builder, node);
    case NodeKind::TsAsExpression:
    case NodeKind::TsSatisfiesExpression: {
      // Both kinds hold the expression, then the type.
      const auto as = ast.get<payload::TsAsExpression>(node);
      builder.node_path.push_back(node);
      visit_expression(builder, as.expression);
      builder.node_context = builder.child_context;
      if (ast.kind(node) == NodeKind::TsAsExpression) {
        visit_assertion_type(builder, as.type);
      } else {
        visit_ts_type(builder, as.type);
      }
      leave_node(builder);
      return;
    }
    case NodeKind::TsTypeAssertion: {
      const auto assertion = ast.get<payload::TsTypeAssertion>(node);
      builder.node_path.push_back(node);
      builder.node_context = builder.child_context;
      visit_assertion_type(builder, assertion.type);
      builder.node_context = incoming;
      visit_expression(builder, assertion.expression);
      leave_node(builder);
      return;
    }
    case NodeKind::TsNonNullExpression:
      builder.node_path.push_back(node);
      visit_expression(builder, ast.get<payload::TsNonNullExpression>(node).expression);
      leave_node(builder);
      return;
    case NodeKind::MemberExpression: {
      const auto member = ast.get<payload::MemberExpression>(node);
      builder.node_path.push_back(node);
      // Writing `a.b` reads `a`: the object takes the incoming meaning with the flags of a read.
      ReferenceContext object{incoming.meaning, builder.child_context.flags};
      if (is_type_like(object.meaning)) object.flags &= ~reference_flags::kValueUse;
      builder.node_context = object;
      visit_expression(builder, member.object);
      builder.node_context = builder.child_context;
      if (ast.kind(member.property) != NodeKind::IdentifierName) {
        visit_expression(builder, member.property);
      }
      if (builder.check_options.any()) visit_member_expression(builder, node);
      leave_node(builder);
      return;
    }
    default: return visit_expression(builder, node);
  }
}

bool pattern_has_expression(const ast::Ast& ast, NodeId pattern) {
  // A search with a list of its own: the pattern may be nested as deeply as the parser allows.
  absl::InlinedVector<NodeId, 8> pending = {pattern};
  while (!pending.empty()) {
    const NodeId node = pending.back();
    pending.pop_back();
    switch (ast.kind(node)) {
      case NodeKind::AssignmentPattern: return true;
      case NodeKind::BindingRestElement:
        pending.push_back(ast.get<payload::BindingRestElement>(node).target);
        break;
      case NodeKind::ArrayPattern: {
        const auto array = ast.get<payload::ArrayPattern>(node);
        for (const NodeId element : node_list(ast, array.elements)) {
          if (element) pending.push_back(element);
        }
        if (array.rest) pending.push_back(array.rest);
        break;
      }
      case NodeKind::ObjectPattern:
        for (const NodeId property :
             node_list(ast, ast.get<payload::ObjectPattern>(node).properties)) {
          if (ast.kind(property) != NodeKind::BindingProperty) continue;
          const auto fields = ast.get<payload::BindingProperty>(property);
          if (fields.computed) return true;
          pending.push_back(fields.value);
        }
        break;
      default: break;
    }
  }
  return false;
}

void visit_parameter(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  switch (ast.kind(node)) {
    case NodeKind::FormalParameter: return visit_formal_parameter(builder, node);
    case NodeKind::TsParameterProperty: {
      const auto property = ast.get<payload::TsParameterProperty>(node);
      enter_node(builder, node);
      visit_decorators(builder, property.decorators);
      if (ast.kind(property.parameter) == NodeKind::FormalParameter) {
        visit_formal_parameter(builder, property.parameter);
      } else {
        visit_binding_pattern(builder, property.parameter);
      }
      check_parameter_property(builder, node, property.parameter);
      leave_node(builder);
      return;
    }
    default: return visit_binding_pattern(builder, node);
  }
}

void visit_rest_parameter(SemanticBuilder& builder, NodeId node) {
  if (builder.ast.kind(node) != NodeKind::FormalParameterRest) {
    return visit_binding_pattern(builder, node);
  }
  const auto rest = builder.ast.get<payload::FormalParameterRest>(node);
  visit_decorators(builder, rest.decorators);
  declare_parameter_target(builder, rest.target);
  if (rest.type_annotation) {
    builder.node_context = builder.child_context;
    visit_type_annotation(builder, rest.type_annotation);
  }
}

void visit_decorator(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  if (ast.kind(node) != NodeKind::Decorator) return visit_expression(builder, node);
  const ScopeId remembered = builder.current_scope;
  ScopeId class_scope = builder.current_scope;
  while (class_scope && builder.scope(class_scope).kind != ScopeKind::Class) {
    class_scope = builder.scope(class_scope).parent;
  }
  if (class_scope) {
    const NodeId decorated = builder.node_path.empty() ? NodeId{} : builder.node_path.back();
    const bool of_class = decorated && ast.kind(decorated) == NodeKind::Class;
    if (of_class && ast.get<payload::Class>(decorated).is_expression) {
      // The decorators of a class expression see the class's name, in a scope of their own.
      builder.current_scope = class_scope;
      const ScopeId outside = builder.scope(class_scope).parent;
      push_scope(builder, node, ScopeKind::ClassDecorator, builder.scope(outside).strict != 0,
                 false);
    } else if (of_class) {
      // The decorators of a class declaration are evaluated before the class exists.
      builder.current_scope = builder.scope(class_scope).parent;
    } else {
      builder.current_scope = class_scope;
    }
  }
  enter_node(builder, node);
  visit_expression(builder, ast.get<payload::Decorator>(node).expression);
  builder.current_scope = remembered;
  leave_node(builder);
}

void visit_identifier_reference(SemanticBuilder& builder, NodeId node) {
  ReferenceContext context = builder.node_context;
  builder.node_context = builder.child_context;
  if (binding_context_is_ambient(builder.tables)) context.flags &= ~reference_flags::kValueUse;
  const ast::StrId name_range = name_id(builder.ast, node);
  // Written field by field where it lies: a record built aside and copied in costs more.
  Reference& reference = *builder.tables.references.extend(1);
  reference.scope = builder.current_scope;
  reference.name = name_range;
  reference.node = node;
  reference.resolved = {};
  reference.meaning = context.meaning;
  reference.flags = context.flags;
  const CheckOptions checks = builder.check_options;
  if (!checks.has(Check::StrictReservedWord) && !checks.has(Check::ArgumentsInClassInitializer) &&
      !checks.has(Check::AwaitIdentifier)) {
    return;
  }
  // Most names are none of the few that a check looks at.
  const uint32_t length = name_range.end - name_range.start;
  if (length < 3 || length > 10) return;
  const std::string_view name = builder.text(name_range);
  const bool arguments = name == "arguments";
  const bool await = ast::is_typescript(builder.ast.lang) && name == "await";
  if (!arguments && !await && !is_strict_reserved_word(name)) return;
  enter_node(builder, node);
  if (builder.child_context.meaning != ReferenceMeaning::Type) {
    check_strict_reserved_word(builder, name, node, "an identifier");
    if (checks.has(Check::ArgumentsInClassInitializer) && arguments &&
        in_class_initializer(builder)) {
      push_semantic_diagnostic(builder, builder.ast.span(node),
                               "'arguments' is not allowed in class field initializers or static "
                               "blocks");
    }
  }
  if (await) check_await_identifier(builder, node, "'await' cannot be used as an identifier here");
  leave_node(builder);
}

void visit_member_expression(SemanticBuilder& builder, NodeId node) {
  const ast::Ast& ast = builder.ast;
  const auto member = ast.get<payload::MemberExpression>(node);
  const bool on_super = ast.kind(member.object) == NodeKind::Super;
  if (on_super && builder.check_options.has(Check::SuperProperty) &&
      !super_property_allowed(builder)) {
    push_semantic_diagnostic(builder, ast.span(node),
                             "'super' property access is not allowed in this context");
  }
  if (member.computed || ast.kind(member.property) != NodeKind::PrivateIdentifier) return;
  if (on_super) {
    if (builder.check_options.has(Check::SuperProperty)) {
      push_semantic_diagnostic(builder, ast.span(node),
                               "Private fields cannot be accessed on 'super'");
    }
    return;
  }
  if (!builder.check_options.has(Check::UndeclaredPrivateName)) return;
  const std::string_view name = name_text(builder, member.property);
  if (private_name_declared(builder, name)) return;
  push_semantic_diagnostic_owned(
      builder, ast.span(member.property),
      format_with_name("Private field '#{}' must be declared in an enclosing class", name));
}

void check_await_identifier(SemanticBuilder& builder, NodeId node, std::string_view message) {
  const BindingContext& context = builder.tables.binding_context;
  if (!builder.check_options.has(Check::AwaitIdentifier) ||
      builder.child_context.meaning == ReferenceMeaning::Type || context.ambient != 0 ||
      (context.flags & symbol_flags::kAmbient) ||
      builder.ast.source_type != ast::SourceType::Module || builder.node_path.size() < 2) {
    return;
  }
  const ast::Ast& ast = builder.ast;
  bool report = false;
  for (size_t i = builder.node_path.size() - 1; i-- > 0;) {
    const NodeId ancestor = builder.node_path[i];
    bool decided = true;
    switch (ast.kind(ancestor)) {
      case NodeKind::Program: report = true; break;
      case NodeKind::MethodDefinition:
      case NodeKind::PropertyDefinition:
      case NodeKind::StaticBlock:
      case NodeKind::ArrowFunctionExpression:
      case NodeKind::TsMethodDefinition:
      case NodeKind::TsEnumDeclaration:
      case NodeKind::TsModuleDeclaration: break;
      case NodeKind::Function: {
        // A function declaration's own name belongs to the code around it.
        const auto function = ast.get<payload::Function>(ancestor);
        if (!function.is_expression && function.name == node) {
          decided = false;
        } else {
          report = function.is_async;
        }
        break;
      }
      case NodeKind::TsFunction: {
        const auto function = ast.get<payload::TsFunction>(ancestor);
        if (function.name == node) {
          decided = false;
        } else {
          report = function.is_async;
        }
        break;
      }
      default: decided = false; break;
    }
    if (decided) break;
  }
  if (report) push_semantic_diagnostic(builder, ast.span(node), message);
}

}  // namespace zarn::semantic
