// The aliases of TypeScript: export specifiers without `from` in modules and namespaces, whose
// public names stand for what their local names resolve to, and import-equals declarations
// (`import x = N.M`), whose symbols stand for what the entity name resolves to.

#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "semantic/binder/findings.h"
#include "semantic/binder/member_facts.h"
#include "semantic/builder.h"

namespace zarn::semantic {

// What a symbol can mean, as alias meaning bits (value, type, namespace).
uint8_t flags_meaning(SymbolFlags flags);

// The meaning of a symbol; for an alias, that of its declarations that are not aliases.
uint8_t symbol_meaning_bits(const SemanticTables& tables, SymbolId symbol);

// The resolution of every import-equals alias record of the tables.
class AliasContext {
 public:
  AliasContext(const SemanticBuilder& builder, const ScopeFacts* facts);

  // The meaning of what the symbol stands for. With `found`, a single candidate counts by the
  // symbol found before import aliases were followed.
  uint8_t alias_target_meaning(SymbolId symbol, bool found);

  const AliasResolution& direct_result(uint32_t record) const { return direct_[record]; }
  // The meaning of the record's alias.
  uint8_t alias_meaning(uint32_t record) const;

  // Each symbol that a result stands for, with the type-only mark in force when it is reached.
  struct Candidate {
    SymbolId symbol;
    uint32_t mark = 0;
    ast::NodeId type_only_node;
    // What stays of the chain after this candidate.
    CandidateChain rest;
    uint32_t rest_mark = 0;
    ast::NodeId rest_type_only_node;
  };
  std::vector<Candidate> candidates(const AliasResolution& result, bool with_target = true) const;

 private:
  enum class StepKind : uint8_t { Result, NoTarget, Pending, NotFound, NotApplicable };
  struct Step {
    StepKind kind;
    AliasResolution result{};
    SymbolId pending{};
  };
  enum class SlotState : uint8_t { Unresolved, InProgress, Done };
  struct Slot {
    SlotState state = SlotState::Unresolved;
    AliasResolution direct;
    Step followed{StepKind::NoTarget};
  };
  struct IndexEntry {
    uint32_t index;
    uint32_t first_record;
  };

  static Step result(AliasResolution resolution) { return {StepKind::Result, resolution}; }
  static Step no_target() { return {StepKind::NoTarget}; }

  std::optional<uint32_t> alias_index(SymbolId symbol) const;
  Step classify(SymbolId symbol) const;
  Step resolve_identifier(std::string_view name, ScopeId scope) const;
  Step resolve_target_node(ast::NodeId node, ScopeId scope) const;
  Step resolve_chain(const AliasResolution& from, std::string_view name, bool follow) const;
  Step follow_to_declaration(const AliasResolution& from) const;
  Step resolve_record(uint32_t record) const;
  AliasResolution resolve_with_dependencies(uint32_t record);
  std::vector<uint8_t> accumulate_meanings(bool found) const;

  const SemanticBuilder& builder_;
  const SemanticTables& tables_;
  const ScopeFacts* facts_;
  MemberFacts member_facts_;
  absl::flat_hash_map<SymbolId, IndexEntry> index_;
  std::vector<SymbolId> alias_symbols_;
  std::vector<AliasResolution> direct_;
  std::vector<Slot> slots_;
  std::vector<uint8_t> meanings_;
  std::optional<std::vector<uint8_t>> found_meanings_;
};

// The alias-record step: resolves every import-equals record, reports alias conflicts and
// leaves the narrowed value uses, the public meanings of exported aliases and the import-meaning
// table in the tables.
std::vector<AliasFinding> run_alias_record_step(SemanticBuilder& builder);

// Settles the public entries of the pending export aliases, reports what the aliases show and
// works out the meanings of import aliases.
AliasPassFindings resolve_export_aliases(SemanticBuilder& builder);

}  // namespace zarn::semantic
