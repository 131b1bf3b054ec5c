/*
 * Creates an owner's member table on demand and builds the values that public entries hold, with
 * longer candidate chains linked through arena nodes.
 */
#include "semantic/member_tables.h"

#include "allocator/arena_vec.h"

namespace zarn::semantic {

MemberTableId namespace_member_table(SemanticTables& tables, SymbolId owner) {
  const auto [it, inserted] = tables.member_table_index.try_emplace(owner);
  if (inserted) {
    // Taken before the table is appended, so it is the new table's position: with 3 tables
    // present, the new one gets index 3.
    const uint32_t index =
        allocator::next_index(static_cast<uint32_t>(tables.member_tables.size()));
    tables.member_tables.emplace_back(tables.arena);
    it->second = MemberTableId::of_index(index);
  }
  return it->second;
}

PublicEntry placeholder_public_entry(ast::NodeId specifier, bool type_only) {
  PublicEntry entry;
  entry.chain.tag = ChainTag::Unresolved;
  entry.specifier_node = specifier;
  entry.type_only = type_only;
  return entry;
}

CandidateChain single_target_chain(SymbolId target) {
  return {ChainTag::SingleTarget, target, nullptr};
}

// For A then B, pass A as `symbol` and single_target_chain(B) as `rest`.
CandidateChain chain_of_targets(allocator::Arena& arena, SymbolId symbol, CandidateChain rest,
                                uint32_t rest_mark) {
  auto* node = arena.allocate_array<CandidateChainNode>(1);
  *node = {rest, rest_mark, symbol};
  return {ChainTag::ChainOfTargets, {}, node};
}

}  // namespace zarn::semantic
