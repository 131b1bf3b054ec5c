// What reference resolution and the alias pass need to know of each scope before they walk scope
// chains, and the test of whether a symbol can stand for what a reference means.

#pragma once

#include <cstdint>
#include <span>

#include "semantic/builder.h"
#include "semantic/tables.h"

namespace zarn::semantic {

// Per scope, at the scope's index: the run of member links it sees, the nearest scope (itself or
// an ancestor) that has member links, and whether it lies inside a type-level view.
struct ScopeLinkRun {
  uint32_t first = 0;
  uint32_t count = 0;
};

struct ScopeViewFacts {
  ScopeId nearest_linked_scope;
  uint8_t in_type_view = 0;
};

struct ScopeFacts {
  std::span<ScopeLinkRun> link_ranges;
  std::span<ScopeViewFacts> view_facts;
};

// Meaning bits of import aliases.
namespace alias_meaning {
inline constexpr uint8_t kValue = 0x1;
inline constexpr uint8_t kType = 0x2;
inline constexpr uint8_t kNamespace = 0x4;
// The target is not settled: it may mean anything.
inline constexpr uint8_t kUnsettled = 0x8;
// A known static member of a function or class: a value.
inline constexpr uint8_t kKnownMember = 0x10;
// A member of a function or class whose member names are not all known: possibly a value.
inline constexpr uint8_t kPossibleMember = 0x20;
}  // namespace alias_meaning

struct ImportMeaning {
  uint8_t known = 0;
  uint8_t bits = 0;
};

// One entry per symbol index; a symbol beyond its end has no entry.
struct ImportMeaningTable {
  std::span<const ImportMeaning> entries;
};

// None when the tables hold no member-link ranges. Lives in the tables' arena. Throws LimitError
// when the scopes are too many to index.
const ScopeFacts* build_scope_facts(const SemanticBuilder& builder);

enum class MeaningAnswer : uint8_t { No, Definite, Partial };

// Whether the symbol can stand for a reference of this meaning, for a symbol met in a scope's
// binding map.
MeaningAnswer symbol_has_meaning(const SemanticTables& tables, const ImportMeaningTable* imports,
                                 SymbolId symbol, ReferenceMeaning meaning);

// The same for a symbol reached through a member table's public entry, where the member bits of
// an alias do not apply.
MeaningAnswer public_symbol_has_meaning(const SemanticTables& tables,
                                        const ImportMeaningTable* imports, SymbolId symbol,
                                        ReferenceMeaning meaning);

// Whether some public entry of a member table names other symbols than its member entry, so that
// resolution must collect several candidates.
bool namespaces_have_divergent_exports(const SemanticTables& tables);

}  // namespace zarn::semantic
