// Declaring names: finding the symbol a name already denotes where it is declared, merging into it
// or making a new one, and recording the declaration with its side tables. Inserting never fails;
// whether a declaration conflicts is decided apart, by check_redeclaration, whose report is the
// only trace of a conflict.

#pragma once

#include <cstdint>

#include "ast/ast.h"
#include "semantic/builder.h"
#include "semantic/tables.h"

namespace zarn::semantic {

// One declaration to insert: made from the binding context and the name node.
struct DeclarationRequest {
  ScopeId target;
  SymbolFlags flags = 0;
  SymbolFlags excludes = 0;
  ast::StrId name;
  ast::NodeId node;
};

// Where a declaration lands.
enum class DeclarationRoute : uint8_t {
  // The binding map of the target scope.
  Scoped,
  // The default export of a TypeScript module.
  DefaultExport,
  // A type parameter shared by the declarations of one merged symbol.
  SharedTypeParameter,
  // A member of the module's or a namespace's member table.
  Member,
};

// The route that declare_symbol takes for a name under the current binding context, with the
// symbol it would merge into.
struct DeclarationPlan {
  DeclarationRoute route = DeclarationRoute::Scoped;
  ScopeId target;
  // The context flags with the export bits of the route.
  SymbolFlags flags = 0;
  SymbolFlags excludes = 0;
  // The symbol that the target's binding map gives the name, hidden names included.
  SymbolId bound;
  // The same, unless it is a hidden name.
  SymbolId scoped_candidate;
  // The symbol that the declaration merges into, when there is one.
  SymbolId existing;
  // Member route: the table, the declaration scope (0 keeps the target) and the scope whose
  // binding map also receives the name (0 for none).
  MemberTableId table;
  ScopeId scope_override;
  ScopeId binding_scope;
  // SharedTypeParameter route: the symbol whose type parameters these are.
  SymbolId type_parameter_owner;
};

DeclarationPlan plan_declaration(const SemanticBuilder& builder, ast::StrId name);
// The same for a name whose text and hash are at hand.
DeclarationPlan plan_declaration(const SemanticBuilder& builder, const Name& name);

// Declares one name under the current binding context; returns the new declaration.
DeclarationId declare_symbol(SemanticBuilder& builder, ast::StrId name, ast::NodeId node);

// Declares `name_id`, whose text and hash are `name`, along a plan made for it under the current
// binding context with nothing declared since. The scope maps must reach every scope.
DeclarationId declare_planned_symbol(SemanticBuilder& builder, const DeclarationPlan& plan,
                                     ast::StrId name_id, const Name& name, ast::NodeId node);

// The same; the entry point of binding identifiers.
DeclarationId declare_scoped_symbol(SemanticBuilder& builder, ast::StrId name, ast::NodeId node);

// Inserts a TypeScript default-export declaration at module scope. An anonymous one (empty name,
// flags with the export bits) is inserted without linking a node.
DeclarationId insert_symbol(SemanticTables& tables, const ast::Ast& ast,
                            const DeclarationRequest& request, bool link_node);

// Inserts a member declaration into `table`, merging into `existing` when it is not 0.
DeclarationId insert_symbol_in_scope(SemanticTables& tables, const ast::Ast& ast,
                                     MemberTableId table, ScopeId scope_override,
                                     ScopeId binding_scope, const DeclarationRequest& request,
                                     SymbolId existing);
// The same, with the name's text and hash at hand, and `bound`, what the binding map of the
// declaration's scope gives it.
DeclarationId insert_symbol_in_scope(SemanticTables& tables, MemberTableId table,
                                     ScopeId scope_override, ScopeId binding_scope,
                                     const DeclarationRequest& request, const Name& name,
                                     SymbolId bound, SymbolId existing);

void insert_member_entry(SemanticTables& tables, MemberTableId table, Name name, SymbolId symbol,
                         uint8_t visibility, SymbolFlags flags);

// Records what the declaration adds to the meanings of its name in `request.target`.
void record_declaration_meaning(SemanticTables& tables, const ast::Ast& ast,
                                const DeclarationRequest& request, SymbolId symbol);
void record_declaration_meaning(SemanticTables& tables, const DeclarationRequest& request,
                                const Name& name, SymbolId symbol);

// Enters a hidden name in the hidden-name index; other symbols are not indexed.
void index_symbol_by_scope_name(SemanticTables& tables, SymbolId symbol);

// Makes two symbols one runtime binding.
void union_symbols(SymbolUnionFind& union_find, SymbolId a, SymbolId b);

// The root of the symbol's class.
SymbolId find_symbol_root(const SymbolUnionFind& union_find, SymbolId symbol);

// The flags of a symbol after a declaration with `added` merged into it.
SymbolFlags merge_symbol_flags(SymbolFlags existing, SymbolFlags added);

SymbolId lookup_member_symbol(const SemanticTables& tables, MemberTableId table, Name name);

// `given` when it is not 0, else the name's symbol in the scope's binding map, else the symbol of
// its hoisted-var declaration there, else 0.
SymbolId resolve_scope_name(const SemanticTables& tables, SymbolId given, ScopeId scope, Name name);

// In a .d.ts file, or below a node written with `declare`.
bool is_in_ambient_context(const SemanticBuilder& builder);

// What check_redeclaration compares a new declaration with.
struct RedeclarationCheck {
  DeclarationRoute route = DeclarationRoute::Scoped;
  // Member route: the scope whose hoisted-var map is consulted (0 skips that step).
  ScopeId hoist_scope;
  MemberTableId table;
  ScopeId target;
  SymbolFlags flags = 0;
  SymbolFlags excludes = 0;
  ast::StrId name;
  // Where a report points.
  ast::NodeId node;
  // The symbol that the target's binding map gives the name (0 none).
  SymbolId scope_candidate;
  // The symbol that a member table gives it (0 none).
  SymbolId member_candidate;
  // An earlier declaration given by its node and flags.
  bool has_explicit_candidate = false;
  ast::NodeId explicit_node;
  SymbolFlags explicit_flags = 0;
};

// The check that a binding identifier's declaration gets, with the candidates of `plan`.
RedeclarationCheck redeclaration_check_for(const SemanticBuilder& builder,
                                           const DeclarationPlan& plan, ast::StrId name,
                                           ast::NodeId node);
// The same, with the text and hash of `name` at hand.
RedeclarationCheck redeclaration_check_for(const SemanticBuilder& builder,
                                           const DeclarationPlan& plan, ast::StrId name,
                                           const Name& text, ast::NodeId node);

// Reports a conflict of the declaration with what is already declared. Runs only with the
// Redeclaration check on.
void check_redeclaration(SemanticBuilder& builder, const RedeclarationCheck& check);
// The same, with the text and hash of `check.name` at hand.
void check_redeclaration(SemanticBuilder& builder, const RedeclarationCheck& check,
                         const Name& name);

// The TypeScript rule that the declarations of one name in one scope are all exported or all
// local where their meanings overlap.
bool declaration_conflicts(SemanticTables& tables, ScopeId scope, SymbolFlags flags,
                           SymbolId symbol);

// A candidate of check_redeclaration: the whole symbol, its declarations in one scope, or an
// explicit flags and node pair.
struct ConflictCandidate {
  enum class Mode : uint8_t { WholeSymbol, DeclarationsInScope, Explicit };
  Mode mode = Mode::WholeSymbol;
  ScopeId scope;
  ast::NodeId node;
  SymbolFlags flags = 0;
  SymbolId symbol;
};

struct CandidateInfo {
  SymbolFlags flags;
  ast::NodeId node;
};

CandidateInfo conflict_candidate_info(const SemanticTables& tables,
                                      const ConflictCandidate& candidate);
bool class_function_conflict(SemanticTables& tables, const ConflictCandidate& candidate,
                             SymbolFlags flags, SymbolFlags candidate_flags);
bool has_non_ambient_class_declaration(SemanticTables& tables, const ConflictCandidate& candidate);
ast::NodeId first_declaration_node(const SemanticTables& tables, SymbolId symbol);

}  // namespace zarn::semantic
