// Declaring binding identifiers, with the early errors of binding names.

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
void hoist_var_name(SemanticBuilder& builder, DeclarationId id, const Name& key) {
  SemanticTables& tables = builder.tables;
  const Declaration declaration = tables.declaration(id);
  constexpr SymbolFlags kVarKinds =
      symbol_flags::kVarLike | symbol_flags::kParameter | symbol_flags::kCatchParameter;
  if (declaration.scope == builder.current_scope ||
      (declaration.flags & kVarKinds) != symbol_flags::kVarLike) {
    return;
  }
  for (ScopeId scope = builder.current_scope; scope && scope != declaration.scope;
       scope = builder.scope(scope).parent) {
    tables.hoisted_var_map(scope).try_emplace(key, id);
    const ast::NodeId owner = builder.scope(scope).owner;
    if (!owner || builder.ast.kind(owner) != NodeKind::CatchClause) continue;
    // A `var` of the catch parameter's own name is the same binding inside the catch body.
    const BindingMap& bindings = tables.binding_map(scope);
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
  const bool redeclaration = builder.check_options.has(Check::Redeclaration);
  // The name is hashed once, and planned once: nothing that runs before its declaration declares.
  Name key;
  DeclarationPlan plan;
  if (context.flags != 0) {
    key = Name::of(name);
    plan = plan_declaration(builder, key);
  }
  if (checks_names(builder.check_options)) {
    enter_node(builder, node);
    if (context.flags != 0) {
      check_binding_name(builder, node, name);
      if (redeclaration) {
        check_redeclaration(builder, redeclaration_check_for(builder, plan, name_range, key, node),
                            key);
      }
      if (context.export_state == ExportState::Export) check_duplicate_export(builder, name, node);
    }
    if (ast::is_typescript(builder.ast.lang) && name == "await") {
      check_await_identifier(builder, node, "'await' cannot be used as a binding identifier here");
    }
    leave_node(builder);
  }
  if (context.flags == 0) return;
  const DeclarationId id = declare_planned_symbol(builder, plan, name_range, key, node);
  if (id) hoist_var_name(builder, id, key);
}

}  // namespace zarn::semantic
