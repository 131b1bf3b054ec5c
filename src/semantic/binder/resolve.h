// Reference resolution: every reference of the tables gets the symbol its name stands for in the
// scope it is made in, or none for a global, with the lists of references per symbol and, for a
// reference that stayed open between several symbols, the other candidates.
//
// It runs after the binder, only for transformSync with the semantic pass on, and reports no
// diagnostic. A size beyond what the ids can index is a LimitError.

#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <vector>

#include "semantic/builder.h"

namespace zarn::semantic {

// A run of a per-reference or per-symbol list.
struct ListRun {
  uint32_t offset = 0;
  uint32_t count = 0;
};

// The candidates other than the resolved symbol of the references whose resolution stayed open,
// each run sorted by symbol index without duplicates.
struct ReferenceCandidates {
  absl::flat_hash_map<ReferenceId, ListRun> index;
  std::vector<SymbolId> symbols;
};

// What a reference that reached a namespace member through a diverging export may stand for at
// run time.
struct CollectedCandidate {
  // 1 certainly, 2 possibly.
  uint32_t certainty = 0;
  SymbolId symbol;
  bool operator==(const CollectedCandidate&) const = default;
};

struct CollectedCandidates {
  absl::flat_hash_map<ReferenceId, ListRun> index;
  std::vector<CollectedCandidate> entries;
};

struct ResolutionResults {
  // Per symbol index: its run of symbol_reference_ids.
  std::vector<ListRun> symbol_ranges;
  // For each symbol in order, the references that resolved to it or list it as a candidate, in
  // reference order.
  std::vector<ReferenceId> symbol_reference_ids;
  ReferenceCandidates candidates;
  CollectedCandidates collected;
};

// Which walk resolves each reference: the one specialised to what its scope chain can hold, or
// the general one that tests every rule (for tests, which check that both agree).
enum class ResolutionWalk : uint8_t { Specialised, General };

// Writes the resolved symbol and flags of every reference and the node links of references.
// Throws LimitError when the symbols or the list entries are too many to index.
ResolutionResults run_reference_resolution(SemanticBuilder& builder,
                                           ResolutionWalk walk = ResolutionWalk::Specialised);

// The semantic pass of transformSync: the walk, the binder, then reference resolution, whose
// products are dropped. Returns the diagnostics of the walk and the binder, as
// semantic_diagnostics does.
std::vector<ast::Diagnostic> semantic_diagnostics_with_resolution(const ast::Ast& ast,
                                                                  allocator::Arena& arena);

}  // namespace zarn::semantic
