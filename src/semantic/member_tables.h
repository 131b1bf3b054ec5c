// The member tables of TypeScript namespaces, enums, the source module and global augmentations,
// and the records that their public entries hold.

#pragma once

#include "allocator/arena.h"
#include "semantic/tables.h"

namespace zarn::semantic {

// The table of a namespace-like symbol, made empty on first request.
MemberTableId namespace_member_table(SemanticTables& tables, SymbolId owner);

// The entry that an export specifier enters before the binder knows its target.
PublicEntry placeholder_public_entry(ast::NodeId specifier, bool type_only);

CandidateChain single_target_chain(SymbolId target);

// `symbol` first, then the symbols of `rest`; `rest_mark` is 1 when `rest` was reached through a
// type-only export.
CandidateChain chain_of_targets(allocator::Arena& arena, SymbolId symbol, CandidateChain rest,
                                uint32_t rest_mark);

}  // namespace zarn::semantic
