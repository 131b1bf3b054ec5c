// Looking names up as members of symbols, for the aliases of TypeScript's `import x = N.M`: in a
// symbol's member table (namespaces, enums, the source module), and in the member names that a
// function or class is known to carry ("prototype", static members of a class, properties
// assigned as `f.x = ...`), so that `import a = f.x` is known to name a value.

#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ast/ast.h"
#include "semantic/binder/scope_facts.h"
#include "semantic/builder.h"
#include "semantic/tables.h"

namespace zarn::semantic {

namespace alias_mark {
inline constexpr uint32_t kPlain = 0;
// Reached through an `export type`.
inline constexpr uint32_t kTypeOnly = 1;
inline constexpr uint32_t kNoTarget = 2;
}  // namespace alias_mark

// What a member lookup or one step of alias resolution found.
struct AliasResolution {
  uint32_t mark = alias_mark::kPlain;
  // With the type-only mark: the export specifier that made it so.
  ast::NodeId type_only_export_node{};
  // The candidates of the public entry that supplied them, as the entry holds them; Unresolved
  // when there are none.
  CandidateChain chain{};
  SymbolId found_symbol{};
  uint32_t chain_mark = 0;
  ast::NodeId chain_type_only_node{};
  // A namespace-like or alias symbol found by name, or a member symbol.
  SymbolId target{};
  uint8_t member_fact = 0;

  static AliasResolution no_target() { return {.mark = alias_mark::kNoTarget}; }
};

namespace member_fact {
// The name is a known member of the function or class.
inline constexpr uint8_t kKnown = 1;
// It is not, but some member of it has a computed name.
inline constexpr uint8_t kPossible = 2;
}  // namespace member_fact

// The member names known of each function and class that alias resolution may look into.
struct MemberNameSet {
  absl::flat_hash_set<std::string> names;
  bool has_computed_members = false;
};

struct MemberFacts {
  absl::flat_hash_map<SymbolId, MemberNameSet> sets;

  void insert(SymbolId symbol, std::string_view name) { sets[symbol].names.emplace(name); }
  void mark_computed(SymbolId symbol) { sets[symbol].has_computed_members = true; }
};

// The static text of a property key, or none: "-1" for `[-1]`, the cooked text of a template
// without substitutions.
std::optional<std::string> static_member_key_text(const ast::Ast& ast, ast::NodeId key,
                                                  bool computed);

// The symbol that an import alias in `symbol`'s scope stands for when the same scope also
// declares a value of that name, or none.
SymbolId follow_import_alias(const SemanticTables& tables, SymbolId symbol, std::string_view name);

// Whether the member entry is seen through a link of this kind.
bool member_counts(const MemberEntry& entry, MemberLinkKind kind);

// The symbol that an entity expression names when seen from the scope: an identifier of that
// very scope, or a member of a function's member table, `f.a.b`. Chains are followed in a loop.
SymbolId resolve_entity_symbol(const SemanticBuilder& builder, const ScopeFacts* facts,
                               ast::NodeId node, ScopeId scope);

// `name` in the member table of `symbol`.
std::optional<AliasResolution> lookup_module_export(const SemanticTables& tables, SymbolId symbol,
                                                    std::string_view name);

// `name` in the member table of `symbol` or among its known member names.
std::optional<AliasResolution> lookup_name_through_module(const SemanticTables& tables,
                                                          const MemberFacts& member_facts,
                                                          SymbolId symbol, std::string_view name);

// The member names of the program's classes and of the functions assigned properties to.
MemberFacts build_member_facts(const SemanticBuilder& builder, const ScopeFacts* facts);

}  // namespace zarn::semantic
