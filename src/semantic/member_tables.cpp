#include "semantic/member_tables.h"

namespace zarn::semantic {

MemberTableId namespace_member_table(SemanticTables&, SymbolId) { return {}; }
PublicEntry placeholder_public_entry(ast::NodeId, bool) { return {}; }
CandidateChain single_target_chain(SymbolId) { return {}; }
CandidateChain chain_of_targets(allocator::Arena&, SymbolId, CandidateChain, uint32_t) {
  return {};
}

}  // namespace zarn::semantic
