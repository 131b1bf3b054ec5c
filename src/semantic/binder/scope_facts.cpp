/*
 * Works out, for each scope, the nearest scope with member links and whether it lies in a
 * type-level view, and decides whether a symbol can stand for what a reference means. The scope
 * facts come from one pass over the scopes in index order, in which a scope takes over what its
 * parent already holds. Both meaning queries share one helper and differ only in whether the
 * member bits of an alias count. A separate scan of the member tables stops at the first entry
 * whose public chain departs from the member itself.
 */
#include "semantic/binder/scope_facts.h"

#include "allocator/failure.h"

namespace zarn::semantic {
namespace {

constexpr uint32_t kMaxScopes = 0x1FFFFFFF;

constexpr SymbolFlags kPureValue = 0x8007F;

constexpr SymbolFlags meaning_mask(ReferenceMeaning meaning) {
  switch (meaning) {
    case ReferenceMeaning::Value: return 0x8087F;
    case ReferenceMeaning::Type: return 0x81BB8;
    case ReferenceMeaning::Namespace: return 0x1C70;
    case ReferenceMeaning::TypeQueryValue: return 0x8187F;
    case ReferenceMeaning::Any: break;
  }
  return 0;
}

// Definite wins over partial: an alias with bits 0xA (type and unsettled) is Definite for Type but
// Partial for Namespace.
MeaningAnswer answer(bool definite, bool partial) {
  return definite ? MeaningAnswer::Definite : partial ? MeaningAnswer::Partial : MeaningAnswer::No;
}

MeaningAnswer has_meaning(const SemanticTables& tables, const ImportMeaningTable* imports,
                          SymbolId symbol, ReferenceMeaning meaning, bool member_bits_apply) {
  using namespace alias_meaning;
  if (symbol.index() >= tables.symbols.size()) fatal("index out of bounds");
  const SymbolFlags flags = tables.symbol(symbol).flags;
  // An alias without a known entry falls through to the test of its own flags, which never answers
  // Partial.
  if ((flags & symbol_flags::kAlias) && imports && symbol.index() < imports->entries.size() &&
      imports->entries[symbol.index()].known) {
    const uint8_t bits = imports->entries[symbol.index()].bits;
    const uint8_t value_bits = member_bits_apply ? kValue | kKnownMember : kValue;
    const uint8_t maybe_bits = member_bits_apply ? kUnsettled | kPossibleMember : kUnsettled;
    const bool is_import = flags & symbol_flags::kImport;
    switch (meaning) {
      case ReferenceMeaning::Value:
        // With bits 0x10 and no pure value flag, an import is Definite when member bits apply and
        // No otherwise; with 0x20 it is Partial or No. An alias that is not an import can be a
        // value only through its flags.
        return answer((flags & kPureValue) || (is_import && (bits & value_bits)),
                      is_import && (bits & maybe_bits));
      case ReferenceMeaning::Type: return answer(bits & kType, bits & kUnsettled);
      case ReferenceMeaning::Namespace: return answer(bits & kNamespace, bits & kUnsettled);
      case ReferenceMeaning::TypeQueryValue: return answer(bits & value_bits, bits & maybe_bits);
      case ReferenceMeaning::Any: return MeaningAnswer::Definite;
    }
  }
  if (meaning == ReferenceMeaning::Any) return MeaningAnswer::Definite;
  return answer(flags & meaning_mask(meaning), false);
}

}  // namespace

const ScopeFacts* build_scope_facts(const SemanticBuilder& builder) {
  const SemanticTables& tables = builder.tables;
  if (tables.member_link_ranges.empty()) return nullptr;
  const uint32_t count = builder.scope_count();
  if (count > kMaxScopes) limit_exceeded("capacity overflow");
  ScopeLinkRun* runs = tables.arena.allocate_array<ScopeLinkRun>(count);
  // Scopes that no range names must read as count 0, since the second loop takes a nonzero count
  // as having links.
  for (uint32_t i = 0; i < count; ++i) runs[i] = {};
  for (const MemberLinkRange& range : tables.member_link_ranges) {
    if (!range.scope || range.scope.index() >= count) fatal("index out of bounds");
    runs[range.scope.index()] = {range.first, range.count};
  }
  ScopeViewFacts* views = tables.arena.allocate_array<ScopeViewFacts>(count);
  for (uint32_t i = 0; i < count; ++i) {
    const Scope& scope = builder.scopes[i];
    ScopeViewFacts inherited;
    if (scope.parent) {
      // A parent must come before its children, or its entry would be read before it is written.
      if (scope.parent.index() >= i) fatal("index out of bounds");
      inherited = views[scope.parent.index()];
    }
    views[i] = {
        .nearest_linked_scope =
            runs[i].count ? ScopeId::of_index(i) : inherited.nearest_linked_scope,
        .in_type_view = static_cast<uint8_t>(is_view(scope.kind) ? 1 : inherited.in_type_view),
    };
  }
  ScopeFacts* facts = tables.arena.allocate_array<ScopeFacts>(1);
  *facts = {std::span(runs, count), std::span(views, count)};
  return facts;
}

MeaningAnswer symbol_has_meaning(const SemanticTables& tables, const ImportMeaningTable* imports,
                                 SymbolId symbol, ReferenceMeaning meaning) {
  return has_meaning(tables, imports, symbol, meaning, true);
}

MeaningAnswer public_symbol_has_meaning(const SemanticTables& tables,
                                        const ImportMeaningTable* imports, SymbolId symbol,
                                        ReferenceMeaning meaning) {
  return has_meaning(tables, imports, symbol, meaning, false);
}

bool namespaces_have_divergent_exports(const SemanticTables& tables) {
  for (const MemberTable& table : tables.member_tables) {
    for (const auto& [name, entry] : table.public_entries) {
      if (entry.chain.tag == ChainTag::Unresolved || entry.chain.tag == ChainTag::GlobalOnly) {
        continue;
      }
      const auto member = table.members.find(name);
      const SymbolId own = member == table.members.end() ? SymbolId{} : member->second.symbol;
      // A public entry with no member symbol of its own diverges only when its mark is 1. With own
      // symbol 5, a chain symbol 7 diverges and a chain symbol 5 does not.
      if (entry.chain.tag == ChainTag::ChainOfTargets || (!own && entry.mark == 1) ||
          (own && own != entry.chain.symbol)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace zarn::semantic
