// Declaring binding identifiers, walking the patterns that hold them, and the identifier
// references of assignment targets, with the early errors of single names.

#include <absl/container/inlined_vector.h>

#include <string>

#include "semantic/declare.h"
#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

bool is_eval_or_arguments(std::string_view name) { return name == "eval" || name == "arguments"; }

bool checks_names(CheckOptions options) {
  return options.has(Check::StrictReservedWord) || options.has(Check::EvalOrArgumentsBinding) ||
         options.has(Check::LetLexicalName) || options.has(Check::Redeclaration) ||
         options.has(Check::DuplicateExport) || options.has(Check::AwaitIdentifier);
}

// Meanings under which the value of a member's object is not used.
bool is_type_like(ReferenceMeaning meaning) {
  return meaning == ReferenceMeaning::Type || meaning == ReferenceMeaning::Namespace ||
         meaning == ReferenceMeaning::TypeQueryValue;
}

ReferenceContext typeof_value(ReferenceContext context) {
  return {ReferenceMeaning::TypeQueryValue,
          static_cast<uint8_t>(context.flags & ~reference_flags::kValueUse)};
}

// The early errors of a binding name, in the order of their checks.
void check_binding_name(SemanticBuilder& builder, NodeId node, std::string_view name) {
  const BindingContext& context = builder.tables.binding_context;
  bool reserved_word_checked = false;
  if (builder.child_context.meaning != ReferenceMeaning::Type &&
      !(context.flags & symbol_flags::kAmbient) && current_scope_is_strict(builder)) {
    check_strict_reserved_word(builder, name, node, "a binding identifier");
    reserved_word_checked = true;
    if (builder.check_options.has(Check::EvalOrArgumentsBinding) && is_eval_or_arguments(name)) {
      push_semantic_diagnostic_owned(
          builder, builder.ast.span(node),
          format_with_name("'{}' is not allowed as a binding identifier in strict mode", name));
    }
  }
  if (builder.check_options.has(Check::LetLexicalName) &&
      (context.flags & symbol_flags::kBlockScoped) && name == "let" &&
      !(reserved_word_checked && builder.check_options.has(Check::StrictReservedWord))) {
    push_semantic_diagnostic(builder, builder.ast.span(node),
                             "'let' is not allowed as a variable name in a lexical declaration");
  }
}

// A `var` declared in a block is also entered in every scope between the block and its var scope,
// where a later lexical declaration of the name conflicts with it.
void hoist_var_name(SemanticBuilder& builder, DeclarationId id, std::string_view name) {
  SemanticTables& tables = builder.tables;
  const Declaration declaration = tables.declaration(id);
  constexpr SymbolFlags kVarKinds =
      symbol_flags::kVarLike | symbol_flags::kParameter | symbol_flags::kCatchParameter;
  if (declaration.scope == builder.current_scope ||
      (declaration.flags & kVarKinds) != symbol_flags::kVarLike) {
    return;
  }
  const Name key = Name::of(name);
  for (ScopeId scope = builder.current_scope; scope && scope != declaration.scope;
       scope = builder.scope(scope).parent) {
    tables.hoisted_var_map(scope).try_emplace(key, id);
    const ast::NodeId owner = builder.scope(scope).owner;
    if (!owner || builder.ast.kind(owner) != NodeKind::CatchClause) continue;
    // A `var` of the catch parameter's own name is the same binding inside the catch body.
    const NameMap<SymbolId>& bindings = tables.binding_map(scope);
    const auto found = bindings.find(key);
    if (found != bindings.end() &&
        (tables.symbol(found->second).flags & symbol_flags::kCatchParameter)) {
      union_symbols(tables.symbol_union_find, found->second, declaration.symbol);
    }
  }
}

}  // namespace

void declare_binding_identifier(SemanticBuilder& builder, NodeId node) {
  const ast::StrId name_range = name_id(builder.ast, node);
  const std::string_view name = builder.text(name_range);
  const BindingContext& context = builder.tables.binding_context;
  // The maps of every scope exist before a check or a declaration looks at them.
  ensure_scope_maps(builder.tables, builder.scope_count());
  if (checks_names(builder.check_options)) {
    enter_node(builder, node);
    if (context.flags != 0) {
      check_binding_name(builder, node, name);
      if (builder.check_options.has(Check::Redeclaration)) {
        const DeclarationPlan plan = plan_declaration(builder, name_range);
        check_redeclaration(builder, redeclaration_check_for(builder, plan, name_range, node));
      }
      if (context.export_state == ExportState::Export) check_duplicate_export(builder, name, node);
    }
    if (ast::is_typescript(builder.ast.lang) && name == "await") {
      check_await_identifier(builder, node, "'await' cannot be used as a binding identifier here");
    }
    leave_node(builder);
  }
  if (context.flags == 0) return;
  const DeclarationId id = builder.check_options.has(Check::Redeclaration)
                               ? declare_symbol(builder, name_range, node)
                               : declare_scoped_symbol(builder, name_range, node);
  if (id) hoist_var_name(builder, id, name);
}

void visit_binding_pattern(SemanticBuilder& builder, NodeId pattern) {
  check_stack(builder);
  const ast::Ast& ast = builder.ast;
  const NodeKind kind = ast.kind(pattern);
  switch (kind) {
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
    case NodeKind::ObjectPattern: {
      const ReferenceContext incoming = builder.node_context;
      enter_node(builder, pattern);
      NodeId rest;
      if (kind == NodeKind::ArrayPattern) {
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
      leave_node(builder);
      return;
    }
    default:
      // Expressions are written to; any other kind stands in a pattern only in a tree that failed
      // to parse, and is walked as it is.
      if (kind <= NodeKind::IdentifierReference || kind >= NodeKind::MemberExpression) {
        return visit_assignment_target(builder, pattern);
      }
      return visit_expression(builder, pattern);
  }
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
      visit_expression(builder, as.type);
      leave_node(builder);
      return;
    }
    case NodeKind::TsTypeAssertion: {
      const auto assertion = ast.get<payload::TsTypeAssertion>(node);
      builder.node_path.push_back(node);
      builder.node_context = builder.child_context;
      visit_expression(builder, assertion.type);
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
      ReferenceContext object = incoming;
      if (is_type_like(object.meaning)) object.flags &= ~reference_flags::kValueUse;
      builder.node_context = object;
      visit_expression(builder, member.object);
      builder.node_context = builder.child_context;
      if (ast.kind(member.property) != NodeKind::IdentifierName) {
        visit_expression(builder, member.property);
      }
      leave_node(builder);
      return;
    }
    default: return visit_expression(builder, node);
  }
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
    if (checks.has(Check::ArgumentsInClassInitializer) && arguments) {
      // A field's initializer and a static block are functions of their own, without arguments.
      for (size_t i = builder.node_path.size() - 1; i-- > 0;) {
        const NodeId ancestor = builder.node_path[i];
        const NodeKind kind = builder.ast.kind(ancestor);
        const bool in_initializer = kind == NodeKind::PropertyDefinition &&
                                    builder.ast.get<payload::PropertyDefinition>(ancestor).value ==
                                        builder.node_path[i + 1];
        if (in_initializer || kind == NodeKind::StaticBlock) {
          push_semantic_diagnostic(builder, builder.ast.span(node),
                                   "'arguments' is not allowed in class field initializers or "
                                   "static blocks");
          break;
        }
        if (kind == NodeKind::Function) break;
      }
    }
  }
  if (await) check_await_identifier(builder, node, "'await' cannot be used as an identifier here");
  leave_node(builder);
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
