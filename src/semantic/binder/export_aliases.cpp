// Export specifiers without `from` in TypeScript modules and namespaces: each public entry that
// the walk entered unresolved is settled to what its local name resolves to, in dependency order.
// An alias whose local name is the public name of another pending alias waits for that one on an
// explicit stack.

#include <absl/container/flat_hash_map.h>

#include <vector>

#include "allocator/failure.h"
#include "semantic/binder/aliases.h"
#include "semantic/binder/scope_facts.h"

namespace zarn::semantic {

namespace {

using ast::NodeId;

// Names that a lookup in the root scope must not find, even when the binding map leads to them.
constexpr SymbolFlags kHiddenFromLookups =
    symbol_flags::kFunctionExpressionName | symbol_flags::kIfClauseFunction;

// An alias goes from NotVisited to Resolving and then to one of the other four. Single and Chain
// have targets; Unresolved and GlobalOnly are just as final but have none.
enum class AliasState : uint8_t {
  Single,
  Chain,
  NotVisited,
  Resolving,
  Unresolved,
  GlobalOnly,
};

// `found` is the symbol the lookup hit, whereas `chain` holds what remains after an import alias
// was followed. The conflict check needs the former, so the two must not be merged.
struct ExportResult {
  AliasState state = AliasState::NotVisited;
  CandidateChain chain{};
  SymbolId found{};
  uint32_t mark = 0;
  NodeId type_only_node{};
};

// Settles the aliases depth first. Results gather in results_, parallel to the pending list, and
// reach the public entries only once all are final; until then lookups through another alias read
// results_, not the entry.
class ExportAliasResolver {
 public:
  explicit ExportAliasResolver(SemanticBuilder& builder)
      : builder_(builder), tables_(builder.tables) {}

  void run() {
    const auto& aliases = tables_.pending_export_aliases;
    if (aliases.empty()) return;
    ensure_scope_maps(tables_, builder_.scope_count());
    // Built once and kept in the tables, as export_findings hands the same facts to its
    // AliasContext.
    if (!tables_.scope_facts) tables_.scope_facts = build_scope_facts(builder_);
    facts_ = tables_.scope_facts;
    results_.assign(aliases.size(), {});
    std::vector<uint32_t> stack;
    for (uint32_t i = 0; i < aliases.size(); ++i) {
      // A duplicate made no entry of its own, so there is nothing to settle; export_findings only
      // reports it.
      if (aliases[i].duplicate || results_[i].state != AliasState::NotVisited) continue;
      results_[i].state = AliasState::Resolving;
      uint32_t current = i;
      // A waiting alias goes on the stack, and when its dependency is done it is resolved again
      // from the start, this time finding the dependency settled. With `export { a as b, b as c
      // }`, resolving c first pushes c, settles b, then pops c and finishes it.
      for (;;) {
        if (const std::optional<uint32_t> dependency = resolve(current)) {
          stack.push_back(current);
          current = *dependency;
          continue;
        }
        if (stack.empty()) break;
        current = stack.back();
        stack.pop_back();
      }
    }
    for (uint32_t i = 0; i < aliases.size(); ++i) {
      if (aliases[i].duplicate) continue;
      const ExportResult& result = results_[i];
      PublicEntry& entry = public_entry(aliases[i]);
      switch (result.state) {
        case AliasState::Single:
        case AliasState::Chain:
          entry.chain = result.chain;
          entry.found_symbol = result.found;
          entry.mark = result.mark;
          entry.type_only_export_node = result.type_only_node;
          break;
        case AliasState::Unresolved: entry.chain.tag = ChainTag::Unresolved; break;
        case AliasState::GlobalOnly: entry.chain.tag = ChainTag::GlobalOnly; break;
        // Reaching this means an alias was left NotVisited or Resolving, which the loop above
        // rules out.
        default:
          fatal("internal error: entered unreachable code: export alias dependencies are complete");
      }
    }
  }

  PublicEntry& public_entry(const PendingExportAlias& alias) {
    auto& entries = tables_.member_table(alias.table).public_entries;
    const auto found = entries.find(Name::of(alias.exported_name));
    if (found == entries.end()) fatal("a pending namespace export alias has a public entry");
    return found->second;
  }

 private:
  // The target is the symbol behind an import alias, or the symbol itself when there is nothing to
  // follow; `found` keeps the symbol as it was hit.
  ExportResult found_local(SymbolId symbol, std::string_view name) const {
    const SymbolId followed = follow_import_alias(tables_, symbol, name);
    return {AliasState::Single, {ChainTag::SingleTarget, followed ? followed : symbol}, symbol};
  }

  // Settles alias `index`, or answers the alias it must wait for.
  std::optional<uint32_t> resolve(uint32_t index) {
    // Looks outwards from the reference's scope. Each scope is asked for its bindings, then, at
    // the program scope, for the name of the default export, and last for the member tables linked
    // to it. The first hit wins, so inner names shadow outer ones.
    const PendingExportAlias& alias = tables_.pending_export_aliases[index];
    const Reference& reference = checked_element_of(alias.local_reference);
    const std::string_view text = builder_.text(reference.name);
    const Name name = Name::of(text);
    std::optional<ExportResult> outcome;
    std::optional<uint32_t> dependency;
    // Ids below the program scope end the walk, among them the null parent; the root scope has its
    // own rules in in_root_scope().
    for (ScopeId scope = reference.scope; scope.raw >= kProgramScope.raw && !outcome;
         scope = builder_.scope(scope).parent) {
      if (scope.index() >= builder_.scope_count()) fatal("index out of bounds");
      const auto& bindings = tables_.binding_map(scope);
      const auto hit = bindings.find(name);
      if (hit != bindings.end()) {
        outcome = found_local(hit->second, text);
        break;
      }
      const auto& module = tables_.module_context;
      if (scope == kProgramScope && module && module->default_export_symbol &&
          module->has_default_export_name && module->default_export_name == text) {
        outcome = found_local(module->default_export_symbol, text);
        break;
      }
      // Without facts no scope has linked member tables, and only bindings are searched.
      if (!facts_) continue;
      const ScopeLinkRun run = facts_->link_ranges[scope.index()];
      for (uint32_t i = run.first; i < run.first + run.count; ++i) {
        const MemberLink& link = checked_element(tables_.member_links, i);
        const MemberTable& table = tables_.member_table(link.table);
        const auto member = table.members.find(name);
        // Null both when the name is missing and when the member does not count for this kind of
        // link.
        const MemberEntry* counting =
            member != table.members.end() && member_counts(member->second, link.kind)
                ? &member->second
                : nullptr;
        // An enum body offers its members only; public entries are not consulted.
        if (link.kind == MemberLinkKind::EnumBody) {
          if (counting) outcome = found_local(counting->symbol, text);
          if (outcome) break;
          continue;
        }
        const auto entry = table.public_entries.find(name);
        const bool has_entry = entry != table.public_entries.end();
        // In a namespace the public entry is asked first, and a member of the same name goes along
        // as the local side, to be combined with it or to stand in for it.
        if (link.kind == MemberLinkKind::Namespace) {
          if (has_entry) {
            outcome = through_dependency(
                index, entry->second, counting ? counting->symbol : SymbolId{}, text, dependency);
          } else if (counting) {
            outcome = found_local(counting->symbol, text);
          }
        } else if (has_entry) {
          // For the other kinds of link an entry counts only beside a member with exactly one
          // plain public declaration. Otherwise the name is passed over here and the search goes
          // on with the next link.
          if (counting && counting->plain_public_declaration == 1) {
            outcome = through_dependency(index, entry->second, counting->symbol, text, dependency);
          }
        } else if (counting) {
          outcome = found_local(counting->symbol, text);
        }
        if (outcome || dependency) break;
      }
      // Nothing is stored for this alias yet, because the whole lookup is repeated once the
      // dependency is settled.
      if (dependency) return dependency;
    }
    if (!outcome) outcome = in_root_scope(name, text);
    // Applied last, so the alias's own `export type` replaces whatever mark came through a
    // dependency. The outcome is a copy, so the dependency's own result stays as it was.
    if (alias.type_only) {
      outcome->mark = 1;
      outcome->type_only_node = alias.specifier;
    }
    results_[index] = *outcome;
    return std::nullopt;
  }

  const Reference& checked_element_of(ReferenceId id) const {
    if (!id || id.index() >= tables_.references.size()) fatal("index out of bounds");
    return tables_.references[id.index()];
  }

  bool accepted_in_root(SymbolId symbol) const {
    return !(tables_.symbol(symbol).flags & kHiddenFromLookups);
  }

  ExportResult in_root_scope(const Name& name, std::string_view text) const {
    const auto& bindings = tables_.binding_map(kRootScope);
    const auto hit = bindings.find(name);
    SymbolId symbol;
    if (hit != bindings.end()) {
      if (accepted_in_root(hit->second)) {
        symbol = hit->second;
      } else {
        // The map's symbol is hidden from lookups, but another symbol may be recorded under the
        // same scope and name id. It is taken only if it differs and is not itself hidden.
        const auto hidden =
            tables_.hidden_names.find(HiddenNameKey{kRootScope, tables_.symbol(hit->second).name});
        if (hidden != tables_.hidden_names.end() && hidden->second != hit->second &&
            accepted_in_root(hidden->second)) {
          symbol = hidden->second;
        }
      }
    }
    if (!symbol) return {AliasState::Unresolved};
    const DeclarationId first = tables_.symbol(symbol).first_declaration;
    // A name first declared in the root scope is global, not local to the module, so it ends as
    // GlobalOnly without a target. A symbol whose first declaration lies elsewhere, or that has
    // none, counts as an ordinary local.
    if (first && tables_.declaration(first).scope == kRootScope) return {AliasState::GlobalOnly};
    return found_local(symbol, text);
  }

  // Combines another alias's result with an optional local symbol. An empty answer with
  // `dependency` set means that the caller has to wait, so the caller must test both.
  std::optional<ExportResult> through_dependency(uint32_t index, const PublicEntry& entry,
                                                 SymbolId local, std::string_view text,
                                                 std::optional<uint32_t>& dependency) {
    const uint32_t other = alias_of_specifier(entry.specifier_node);
    ExportResult& result = results_[other];
    switch (result.state) {
      case AliasState::NotVisited:
        result.state = AliasState::Resolving;
        dependency = other;
        return std::nullopt;
      // Resolving means a cycle, or an alias that met its own entry. For `export { a as b, b as a
      // }` with neither name declared, the first waits for the second, the second finds the first
      // Resolving and ends Unresolved, and then so does the first. A local symbol breaks the
      // cycle.
      case AliasState::Resolving:
      case AliasState::Unresolved:
        if (local) return found_local(local, text);
        return ExportResult{AliasState::Unresolved};
      case AliasState::GlobalOnly:
        if (local) return found_local(local, text);
        return ExportResult{AliasState::GlobalOnly};
      case AliasState::Single:
      case AliasState::Chain: break;
    }
    (void)index;
    // With no local symbol the dependency's result passes on along with its type-only mark. A
    // single target may itself be an import alias under this name and is followed once more.
    if (!local) {
      if (result.state == AliasState::Chain) return result;
      const SymbolId target = result.chain.symbol;
      const SymbolId followed = follow_import_alias(tables_, target, text);
      return ExportResult{AliasState::Single,
                          {ChainTag::SingleTarget, followed ? followed : target},
                          target,
                          result.mark,
                          result.type_only_node};
    }
    // Both sides lead to one symbol, so a chain would list it twice; the result is the plain
    // local, without the dependency's mark.
    if (result.state == AliasState::Single && result.chain.symbol == local) {
      return found_local(local, text);
    }
    auto [node, inserted] = chain_nodes_.try_emplace(other, nullptr);
    if (inserted) {
      // The node pairs the local symbol with the dependency's chain as the rest. It lives in the
      // arena of the tables because public entries still point to it after the resolver is gone.
      CandidateChainNode* made = tables_.arena.allocate_array<CandidateChainNode>(1);
      *made = {result.chain, result.mark, local, result.type_only_node};
      node->second = made;
    }
    return ExportResult{AliasState::Chain, {ChainTag::ChainOfTargets, {}, node->second}, local};
  }

  uint32_t alias_of_specifier(NodeId specifier) {
    // Filled on first use, since many modules have no alias that depends on another. Duplicates
    // are left out, so a specifier leads to the alias that owns the entry.
    if (specifier_aliases_.empty()) {
      const auto& aliases = tables_.pending_export_aliases;
      for (uint32_t i = 0; i < aliases.size(); ++i) {
        if (!aliases[i].duplicate) specifier_aliases_.try_emplace(aliases[i].specifier.index, i);
      }
    }
    const auto found = specifier_aliases_.find(specifier.index);
    if (found == specifier_aliases_.end()) fatal("no entry found for key");
    return found->second;
  }

  SemanticBuilder& builder_;
  SemanticTables& tables_;
  const ScopeFacts* facts_ = nullptr;
  std::vector<ExportResult> results_;
  absl::flat_hash_map<uint32_t, uint32_t> specifier_aliases_;
  // One chain node per public entry, by the alias that made the entry.
  absl::flat_hash_map<uint32_t, const CandidateChainNode*> chain_nodes_;
};

// Each bit here is also in kAliasCheckBits. A check added to this mask must be added there too, or
// its findings are dropped when it is the only one on.
constexpr uint64_t kExportCheckBits = 0x70080000000;

std::vector<ExportFinding> export_findings(SemanticBuilder& builder) {
  std::vector<ExportFinding> findings;
  SemanticTables& tables = builder.tables;
  if (!(builder.check_options.bits & kExportCheckBits) || tables.pending_export_aliases.empty()) {
    return findings;
  }
  AliasContext context(builder, tables.scope_facts);
  // Keeps the three low bits and folds bit 4 onto bit 0, so that both count as the same meaning:
  // 0x12 becomes 3. Both sides of the conflict test are folded alike.
  const auto folded = [&](SymbolId symbol) {
    const uint8_t meaning = context.alias_target_meaning(symbol, true);
    return static_cast<uint8_t>((meaning & 7) | ((meaning >> 4) & 1));
  };
  for (const PendingExportAlias& alias : tables.pending_export_aliases) {
    if (alias.duplicate) {
      findings.push_back({.kind = ExportFindingKind::Duplicate,
                          .specifier = alias.specifier,
                          .other = alias.existing_export_node});
      continue;
    }
    const MemberTable& table = tables.member_table(alias.table);
    const Name name = Name::of(alias.exported_name);
    const auto entry_found = table.public_entries.find(name);
    if (entry_found == table.public_entries.end()) {
      fatal("a pending namespace export alias has a public entry");
    }
    const PublicEntry& entry = entry_found->second;
    const ast::StrId local_name = tables.references[alias.local_reference.index()].name;
    switch (entry.chain.tag) {
      case ChainTag::SingleTarget:
      case ChainTag::ChainOfTargets: {
        const auto member = table.members.find(name);
        // The table declares nothing of this name itself, so the export has nothing to clash with.
        if (member == table.members.end()) break;
        const SymbolId own = member->second.symbol;
        uint8_t targets = 0;
        if (entry.chain.tag == ChainTag::SingleTarget) {
          targets = folded(entry.found_symbol);
        } else {
          CandidateChain chain = entry.chain;
          // Collects the meanings of every symbol on the chain. The chain may end in a single
          // target, which the loop does not cover and the line after it adds.
          while (chain.tag == ChainTag::ChainOfTargets && chain.node) {
            targets |= folded(chain.node->symbol);
            chain = chain.node->rest;
          }
          if (chain.tag == ChainTag::SingleTarget) targets |= folded(chain.symbol);
        }
        // Sharing a name is allowed while the meanings do not overlap, such as a type beside a
        // value. Folded meanings 3 and 2 share a bit and conflict. A member that is itself an
        // alias conflicts whatever its meaning.
        if ((folded(own) & targets) || (tables.symbol(own).flags & symbol_flags::kAlias)) {
          const DeclarationId first = tables.symbol(own).first_declaration;
          findings.push_back({.kind = ExportFindingKind::Conflict,
                              .specifier = alias.specifier,
                              .other = first ? tables.declaration(first).node : NodeId{}});
        }
        break;
      }
      case ChainTag::Unresolved:
        // An unresolved name in a type-only export is passed over without a finding.
        if (!entry.type_only) {
          findings.push_back({.kind = ExportFindingKind::NotDefined,
                              .specifier = alias.specifier,
                              .name = local_name});
        }
        break;
      case ChainTag::GlobalOnly:
        findings.push_back({.kind = ExportFindingKind::NotLocal,
                            .specifier = alias.specifier,
                            .name = local_name});
        break;
    }
  }
  return findings;
}

}  // namespace

// The resolver must run first, as the findings read the settled entries and the scope facts it
// stores. The alias-record step is not tied to any check, because it also fills tables.
AliasPassFindings resolve_export_aliases(SemanticBuilder& builder) {
  ExportAliasResolver(builder).run();
  AliasPassFindings findings;
  findings.exports = export_findings(builder);
  if (!builder.tables.alias_records.empty()) findings.aliases = run_alias_record_step(builder);
  return findings;
}

}  // namespace zarn::semantic
