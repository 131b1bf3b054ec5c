// The state of one semantic pass over a finished Ast, and the steps that every visitor shares:
// entering and leaving nodes, pushing and popping scopes, saving the binding context.
//
// A pass runs: construct the builder, enter the Program, visit its directives and statements,
// enter and leave its hashbang, finish_semantic_builder (when any check is on), leave the Program.

#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "allocator/arena.h"
#include "allocator/arena_vec.h"
#include "allocator/stack_guard.h"
#include "ast/ast.h"
#include "ast/diagnostic.h"
#include "semantic/tables.h"

namespace zarn::semantic {

enum class Check : uint8_t {
#define ZARN_CHECK(Name, bit) Name = bit,
#include "semantic/checks.def"
#undef ZARN_CHECK
};

// Which early-error checks run, one bit per Check.
struct CheckOptions {
  uint64_t bits = 0;

  constexpr bool any() const { return bits != 0; }
  constexpr bool has(Check check) const { return (bits >> static_cast<uint8_t>(check)) & 1; }
};

// Every check on: the value that parseSync and transformSync use.
inline constexpr CheckOptions kAllChecks{0
#define ZARN_CHECK(Name, bit) | uint64_t{1} << bit
#include "semantic/checks.def"
#undef ZARN_CHECK
};
static_assert(kAllChecks.bits == 0x1FFFFFFF9FFFF);

struct SemanticBuilder {
  // Throws LimitError when the Ast has too many nodes for the link table. The Ast's source type
  // must be resolved (never Unambiguous).
  SemanticBuilder(const ast::Ast& ast, allocator::Arena& arena, CheckOptions check_options);
  SemanticBuilder(const SemanticBuilder&) = delete;
  SemanticBuilder& operator=(const SemanticBuilder&) = delete;

  Scope& scope(ScopeId id) { return scopes[id.index()]; }
  const Scope& scope(ScopeId id) const { return scopes[id.index()]; }
  uint32_t scope_count() const { return scopes.size(); }
  std::string_view text(ast::StrId id) const { return ast.strings.string_pool_get(id); }

  // ExportSpecifiers of local export lists in JavaScript code, checked by finish_semantic_builder.
  std::vector<ast::NodeId> export_checks;
  // In the order found; never sorted.
  std::vector<ast::Diagnostic> diagnostics;
  SemanticTables tables;
  // The ancestors of the node being visited, outermost first, that node last.
  std::vector<ast::NodeId> node_path;
  // The first export of each exported name of the module.
  NameMap<ast::NodeId> exported_names;
  allocator::ArenaVec<Scope> scopes;
  const ast::Ast& ast;
  CheckOptions check_options;
  ScopeId current_scope;
  // The TypeScript namespace or module bodies being walked.
  uint32_t ts_module_depth = 0;
  // The context that the children of the current node take, and that of the current node.
  ReferenceContext child_context;
  ReferenceContext node_context;
  // 1 while the name of a TsModuleDeclaration is walked.
  uint8_t in_namespace_name = 0;
  // The last parameter list whose form was asked whether it may repeat a name, and the answer,
  // so that a long list that repeats names many times is examined once.
  ast::NodeId repeatable_form_list;
  bool repeatable_form = false;
  // The private names of each long class body that a private name was looked up in, made on
  // first use, so that a class with many private members is not scanned at every use.
  absl::flat_hash_map<uint32_t, absl::flat_hash_set<std::string_view>> private_names_by_body;
  // Tells the recursive visitors when the thread's stack is about to run out.
  allocator::StackGuard stack_guard;
};

// Grows the binding and hoisted-var maps to `count` scopes.
void grow_scope_maps(SemanticTables& tables, uint32_t count);

// Grows the binding and hoisted-var maps to `count` scopes; a smaller count changes nothing.
inline void ensure_scope_maps(SemanticTables& tables, uint32_t count) {
  if (count > tables.binding_maps.size()) grow_scope_maps(tables, count);
}

// The end-of-walk check that every name of a local export list is declared at module scope.
void finish_semantic_builder(SemanticBuilder& builder);

// Whether the target of an `export default` exports a value: every form but a declaration.
bool is_export_default_expression(const ast::Ast& ast, ast::NodeId target);

// Whether a statement list exports in a way that a declaration cannot: an export list, an
// `export default` of an expression, `export *` or `export =`. A .d.ts module or an ambient
// namespace without one exports its declarations implicitly.
bool has_explicit_export_form(const ast::Ast& ast, ast::ExtraRange statements);

// Whether a directive's raw text is exactly "use strict"; an escaped spelling is not.
bool is_use_strict(std::string_view directive_text);

// Appends the node to the path; the node takes the context for children.
inline void enter_node(SemanticBuilder& builder, ast::NodeId node) {
  builder.node_path.push_back(node);
  builder.node_context = builder.child_context;
}

inline void leave_node(SemanticBuilder& builder) {
  if (!builder.node_path.empty()) builder.node_path.pop_back();
}

// Pushes a scope for `owner` below the current one and makes it current. The var scope is the
// new scope for kinds that have their own, else the parent's.
ScopeId push_scope(SemanticBuilder& builder, ast::NodeId owner, ScopeKind kind, bool strict,
                   bool arguments_boundary);

// Pushes a view: the current scope's strictness and var scope, no arguments boundary.
ScopeId push_view_scope(SemanticBuilder& builder, ast::NodeId owner, ScopeKind kind);

// Makes the parents of the scopes that `owner` made current again, stopping at a view or at the
// root scope.
void pop_scopes_owned_by(SemanticBuilder& builder, ast::NodeId owner);

// Makes the parent of the current scope current (for views, which owned-scope popping skips).
void pop_scope(SemanticBuilder& builder);

void save_binding_context(SemanticTables& tables);
void restore_binding_context(SemanticTables& tables);

}  // namespace zarn::semantic
