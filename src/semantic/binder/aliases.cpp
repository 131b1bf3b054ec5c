// Import-equals aliases: what each record names, in dependency order with an explicit stack, the
// meanings that flow along alias edges, and the record step that reports conflicts, narrows the
// value use of the aliased name and leaves the import meanings for resolution.

#include "semantic/binder/aliases.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <optional>
#include <tuple>

#include "allocator/failure.h"
#include "semantic/binder/scope_facts.h"
#include "semantic/declare.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;
using namespace alias_meaning;

// Settles each import-equals record against the scope maps and member tables, then writes the
// meanings it ends up with back into the semantic tables. AliasContext does the lookups in its
// constructor: they return a Step that holds an answer or is Pending on another alias, and
// resolve_with_dependencies settles that alias in slots_ before it retries. accumulate_meanings
// then spreads meaning bits between aliases that name each other. AliasRecordStep only reads the
// finished context, and run_alias_record_step builds the scope maps and facts first because the
// lookups depend on them.
constexpr SymbolFlags kNamespaceLike = 0x470;
// A meaning with none of these bits cannot be used as a value: 0x02 & 0x39 is 0, while 0x10 & 0x39
// is not. Bits 0x10 and 0x20 are where a member_fact of 1 or 2 lands after its shift by four.
constexpr uint8_t kValueUseMeanings = 0x39;
constexpr uint32_t kMaxImportMeanings = 0x3FFFFFFF;

bool is_alias(SymbolFlags flags) { return flags & symbol_flags::kAlias; }

// The folded meaning of a target: value, type, namespace, and a known member as value.
uint8_t fold(uint8_t meaning) { return (meaning & 7) | ((meaning >> 4) & 1); }

// A symbol's declarations in table order: the first, then the further ones.
std::vector<DeclarationId> declarations_of(const SemanticTables& tables, SymbolId symbol) {
  std::vector<DeclarationId> out;
  if (const DeclarationId first = tables.symbol(symbol).first_declaration) out.push_back(first);
  const auto further = tables.further_declarations.find(symbol);
  if (further != tables.further_declarations.end()) {
    out.insert(out.end(), further->second.begin(), further->second.end());
  }
  return out;
}

bool has_further_declarations(const SemanticTables& tables, SymbolId symbol) {
  const auto further = tables.further_declarations.find(symbol);
  return further != tables.further_declarations.end() && !further->second.empty();
}

// Looks at the declarations rather than at the symbol, since one symbol may have declarations in
// several scopes.
bool symbol_declared_in_scope(const SemanticTables& tables, SymbolId symbol, ScopeId scope) {
  for (const DeclarationId id : declarations_of(tables, symbol)) {
    if (tables.declaration(id).scope == scope) return true;
  }
  return false;
}

struct Overlap {
  NodeId node;
  SymbolFlags flags;
};

// The first declaration of the symbol (in `scope` when given) whose meaning overlaps `meaning`,
// passing over alias declarations and the one made by `skip`.
std::optional<Overlap> overlapping_declaration(const SemanticTables& tables, SymbolId symbol,
                                               uint8_t meaning, NodeId skip, ScopeId scope) {
  for (const DeclarationId id : declarations_of(tables, symbol)) {
    const Declaration& declaration = tables.declaration(id);
    if (scope && declaration.scope != scope) continue;
    if (is_alias(declaration.flags) || declaration.node == skip) continue;
    if (flags_meaning(declaration.flags) & meaning)
      return Overlap{declaration.node, declaration.flags};
  }
  return std::nullopt;
}

// Null both when the name is absent and when the member does not count for this kind of link, so
// callers treat the two alike. The pointer leads into the table's own map.
const MemberEntry* counting_member(const MemberTable& table, const Name& name,
                                   MemberLinkKind kind) {
  const auto found = table.members.find(name);
  if (found == table.members.end() || !member_counts(found->second, kind)) return nullptr;
  return &found->second;
}

}  // namespace

// The masks overlap, so one flag can give several meanings: 0x10 lies in all three and gives
// value, type and namespace, 0x40 gives value and namespace, and 0x400 gives namespace alone.
uint8_t flags_meaning(SymbolFlags flags) {
  uint8_t out = 0;
  if (flags & 0x8007F) out |= kValue;
  if (flags & 0x801B8) out |= kType;
  if (flags & kNamespaceLike) out |= kNamespace;
  return out;
}

// For an alias symbol this counts only what its non-alias declarations add, such as a namespace
// merged with the alias. What the alias gets from its target is added by accumulate_meanings, so a
// plain alias gives 0 here.
uint8_t symbol_meaning_bits(const SemanticTables& tables, SymbolId symbol) {
  const SymbolFlags flags = tables.symbol(symbol).flags;
  if (!is_alias(flags)) return flags_meaning(flags);
  uint8_t out = 0;
  for (const DeclarationId id : declarations_of(tables, symbol)) {
    const SymbolFlags declared = tables.declaration(id).flags;
    if (!is_alias(declared)) out |= flags_meaning(declared);
  }
  return out;
}

// Does all the resolving, so every result can be read once the constructor returns. Aliases are
// numbered by distinct symbol, records by position: for records of A, A and B, alias B has index 1
// but first record 2. slots_ and meanings_ go by the first number, direct_ by the second, and
// mixing them up reads another alias's data.
AliasContext::AliasContext(const SemanticBuilder& builder, const ScopeFacts* facts)
    : builder_(builder), tables_(builder.tables), facts_(facts) {
  const auto& records = tables_.alias_records;
  for (uint32_t i = 0; i < records.size(); ++i) {
    const auto [entry, inserted] =
        index_.try_emplace(records[i].symbol, IndexEntry{uint32_t(alias_symbols_.size()), i});
    if (inserted) alias_symbols_.push_back(records[i].symbol);
  }
  // Without records index_ stays empty too, so alias_index finds nothing and the empty vectors are
  // not indexed. This skips building the member facts.
  if (records.empty()) return;
  member_facts_ = build_member_facts(builder_, facts_);
  for (const SymbolId symbol : alias_symbols_) {
    meanings_.push_back(symbol_meaning_bits(tables_, symbol));
  }
  // The slots must exist before the first resolve_with_dependencies call, which reads and fills
  // them; later records then reuse what earlier ones settled.
  slots_.resize(alias_symbols_.size());
  direct_.reserve(records.size());
  for (uint32_t i = 0; i < records.size(); ++i) direct_.push_back(resolve_with_dependencies(i));
  meanings_ = accumulate_meanings(false);
}

std::optional<uint32_t> AliasContext::alias_index(SymbolId symbol) const {
  const auto found = index_.find(symbol);
  if (found == index_.end()) return std::nullopt;
  return found->second.index;
}

// Flattens a resolution into the symbols it may stand for, in order of preference: the target
// first if asked for, then the links of the chain. Each candidate carries the rest of the chain
// behind it, so that a caller who settles on one can build a resolution that continues from there.
std::vector<AliasContext::Candidate> AliasContext::candidates(const AliasResolution& result,
                                                              bool with_target) const {
  std::vector<Candidate> out;
  if (with_target && result.target) {
    out.push_back({result.target, result.mark, result.type_only_export_node, result.chain,
                   result.chain_mark, result.chain_type_only_node});
  }
  uint32_t mark = result.mark;
  NodeId node = result.type_only_export_node;
  // Marks are OR-ed along the chain, and the node belongs to the first place that brought mark 1.
  // With mark 0 and chain_mark 1 the node becomes the chain's; a later link with rest_mark 1
  // leaves it alone, since mark is 1 by then. The node must therefore be chosen before the mark is
  // merged.
  if (result.chain_mark == 1 && mark != 1) node = result.chain_type_only_node;
  mark |= result.chain_mark;
  CandidateChain chain = result.chain;
  // Chains are finite: each node was made from an alias already settled.
  for (;;) {
    if (chain.tag == ChainTag::SingleTarget) {
      out.push_back({chain.symbol, mark, node, CandidateChain{}, 0, NodeId{}});
      break;
    }
    if (chain.tag != ChainTag::ChainOfTargets || !chain.node) break;
    const CandidateChainNode& link = *chain.node;
    out.push_back({link.symbol, mark, node, link.rest, link.rest_mark, link.rest_type_only_node});
    if (link.rest_mark == 1 && mark != 1) node = link.rest_type_only_node;
    mark |= link.rest_mark;
    chain = link.rest;
  }
  return out;
}

// Tells whether a symbol can stand on the left of a dot. Namespace-like symbols answer for
// themselves, symbols that are neither that nor an alias are NotApplicable so that the search goes
// on, and an alias answers with what its slot holds.
AliasContext::Step AliasContext::classify(SymbolId symbol) const {
  const SymbolFlags flags = tables_.symbol(symbol).flags;
  if (flags & kNamespaceLike) return result({.target = symbol});
  if (!is_alias(flags)) return {StepKind::NotApplicable};
  const std::optional<uint32_t> index = alias_index(symbol);
  // An alias symbol without an import-equals record has no slot, so it cannot be followed here.
  if (!index) return no_target();
  const Slot& slot = slots_[*index];
  switch (slot.state) {
    // The caller hands this up unchanged to resolve_with_dependencies, which settles the named
    // alias and starts the lookup again.
    case SlotState::Unresolved: return {StepKind::Pending, {}, symbol};
    // An alias met again while it is being resolved is part of a cycle. Answering NoTarget rather
    // than Pending is what ends the cycle; Pending would push the same alias again without end.
    case SlotState::InProgress: return no_target();
    case SlotState::Done: return slot.followed;
  }
  return no_target();
}

// Walks from `scope` outwards and, in each scope, asks the scope's own bindings before the member
// links. A name bound to something NotApplicable, such as a plain variable, does not end the walk:
// an outer namespace of that name can still be found.
AliasContext::Step AliasContext::resolve_identifier(std::string_view text, ScopeId scope) const {
  const Name name = Name::of(text);
  for (ScopeId current = scope; current; current = builder_.scope(current).parent) {
    if (current.index() >= builder_.scope_count()) fatal("index out of bounds");
    const auto& bindings = tables_.binding_map(current);
    const auto hit = bindings.find(name);
    if (hit != bindings.end()) {
      const Step step = classify(hit->second);
      if (step.kind == StepKind::Pending) return step;
      // A NoTarget step also ends the walk here: an alias that leads nowhere still hides outer
      // names. The result names the bound symbol itself, and following it is left to the caller.
      if (step.kind != StepKind::NotApplicable) return result({.target = hit->second});
    }
    // Without scope facts there are no link ranges to read, so only the binding maps are searched.
    if (!facts_) continue;
    const ScopeLinkRun run = facts_->link_ranges[current.index()];
    for (uint32_t i = run.first; i < run.first + run.count; ++i) {
      const MemberLink& link = checked_element(tables_.member_links, i);
      const MemberTable& table = tables_.member_table(link.table);
      const MemberEntry* member = counting_member(table, name, link.kind);
      const SymbolId v = member ? member->symbol : SymbolId{};
      const PublicEntry* entry = nullptr;
      if (link.kind != MemberLinkKind::EnumBody) {
        const auto found = table.public_entries.find(name);
        if (found != table.public_entries.end()) entry = &found->second;
      }
      // For these two kinds of link, a name that has a public entry counts only if the member also
      // has a plain public declaration. Otherwise the whole link is passed over, and the next link
      // or the outer scope is tried.
      if (entry &&
          (link.kind == MemberLinkKind::AmbientNamespace ||
           link.kind == MemberLinkKind::SourceModule) &&
          !(member && member->plain_public_declaration == 1)) {
        continue;
      }
      AliasResolution supplied;
      // A public entry with a chain supplies candidates of its own, even without a counting
      // member. If there is neither, the link gives nothing. When both exist, the member becomes
      // the target and the chain stays behind it.
      if (entry && (entry->chain.tag == ChainTag::SingleTarget ||
                    entry->chain.tag == ChainTag::ChainOfTargets)) {
        if (entry->mark == alias_mark::kNoTarget) continue;
        supplied = {.mark = entry->mark,
                    .type_only_export_node = entry->type_only_export_node,
                    .chain = entry->chain,
                    .found_symbol = entry->found_symbol,
                    .chain_mark = entry->mark,
                    .chain_type_only_node = entry->type_only_export_node};
      } else if (!member) {
        continue;
      }
      supplied.target = v;
      // For an enum body `entry` is left null, so a missing member has already led to `continue`
      // and `member` can be read here without a test. The other kinds may arrive with a chain
      // alone, hence the test for them.
      const uint8_t meaning_bits = link.kind == MemberLinkKind::EnumBody
                                       ? member->private_meanings
                                       : (member ? member->possible_public_meanings : 0);
      if (v && (meaning_bits & member_meaning::kNamespace)) {
        const Step step = classify(v);
        if (step.kind == StepKind::Pending) return step;
        if (step.kind != StepKind::NotApplicable) return result(supplied);
      }
      // The chain is tried only after the member itself has failed to qualify. One usable symbol
      // is enough, and the whole supplied resolution is returned, not just that candidate, so
      // later steps still see the full chain.
      for (const Candidate& candidate : candidates(supplied, false)) {
        const Step step = classify(candidate.symbol);
        if (step.kind == StepKind::Pending) return step;
        if (step.kind != StepKind::NotApplicable) return result(supplied);
      }
    }
  }
  return no_target();
}

// Goes from a resolution to the namespace-like declaration behind it. The first candidate that is
// namespace-like or an alias decides, even if it gives NoTarget; others are passed over, and
// NotFound means that no candidate was of either kind.
AliasContext::Step AliasContext::follow_to_declaration(const AliasResolution& from) const {
  for (const Candidate& candidate : candidates(from)) {
    const SymbolFlags flags = tables_.symbol(candidate.symbol).flags;
    if (flags & kNamespaceLike) {
      // When the target itself qualifies, the resolution is kept whole. A symbol further down the
      // chain becomes the new target instead, with the mark gathered on the way to it and only the
      // links after it, and member_fact is reset because it described the former target.
      if (candidate.symbol == from.target) return result(from);
      AliasResolution out = from;
      out.target = candidate.symbol;
      out.mark = candidate.mark;
      out.type_only_export_node = candidate.type_only_node;
      out.chain = candidate.rest;
      out.chain_mark = candidate.rest_mark;
      out.chain_type_only_node = candidate.rest_type_only_node;
      out.member_fact = 0;
      return result(out);
    }
    if (!is_alias(flags)) continue;
    Step step = classify(candidate.symbol);
    if (step.kind == StepKind::Pending || step.kind == StepKind::NoTarget) return step;
    // A type-only mark is never lost on the way: it stays if the followed alias has it, and
    // otherwise the mark of the path to that alias is taken over.
    if (step.kind == StepKind::Result && step.result.mark != alias_mark::kTypeOnly) {
      step.result.mark = candidate.mark;
      step.result.type_only_export_node = candidate.type_only_node;
    }
    return step;
  }
  return {StepKind::NotFound};
}

// Looks up `name` in each candidate of `from`, and behind candidates that are aliases also in what
// those resolve to, depth first. With `follow` a hit must lead on to a namespace-like declaration,
// as needed for a middle name of a dotted path; without it the hit is returned as found.
AliasContext::Step AliasContext::resolve_chain(const AliasResolution& from, std::string_view name,
                                               bool follow) const {
  struct Frame {
    std::vector<Candidate> items;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  stack.push_back({candidates(from)});
  absl::flat_hash_set<SymbolId> visited;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.items.size()) {
      stack.pop_back();
      continue;
    }
    // The candidate is copied and the position advanced before anything is pushed, since push_back
    // may move the frames and leave `top` dangling.
    const Candidate candidate = top.items[top.next++];
    if (std::optional<AliasResolution> hit =
            lookup_name_through_module(tables_, member_facts_, candidate.symbol, name)) {
      if (hit->mark != alias_mark::kTypeOnly) {
        hit->mark = candidate.mark;
        hit->type_only_export_node = candidate.type_only_node;
      }
      if (!follow) return result(*hit);
      const Step step = follow_to_declaration(*hit);
      // NotFound means that the member exists but leads to no namespace, so the search goes on
      // behind this candidate and then with the next ones. Pending and NoTarget do end it.
      if (step.kind != StepKind::NotFound) return step;
    }
    const std::optional<uint32_t> index = alias_index(candidate.symbol);
    // Each alias is opened at most once per call, so aliases that lead to each other cannot keep
    // the stack growing.
    if (!index || !visited.insert(candidate.symbol).second) continue;
    const Slot& slot = slots_[*index];
    if (slot.state == SlotState::Unresolved) return {StepKind::Pending, {}, candidate.symbol};
    if (slot.state == SlotState::InProgress || slot.direct.mark == alias_mark::kNoTarget) continue;
    // Uses the direct result, not the followed one, so that every candidate the alias names is
    // searched and not only the one that following settled on.
    AliasResolution next = slot.direct;
    if (next.mark != alias_mark::kTypeOnly) {
      next.mark = candidate.mark;
      next.type_only_export_node = candidate.type_only_node;
    }
    stack.push_back({candidates(next)});
  }
  return no_target();
}

AliasContext::Step AliasContext::resolve_target_node(NodeId node, ScopeId scope) const {
  const ast::Ast& ast = builder_.ast;
  // The right names of `A.B.C`, outermost first; resolved from the leftmost identifier out.
  std::vector<NodeId> rights;
  while (ast.kind(node) == NodeKind::TsQualifiedName) {
    const auto name = ast.get<payload::TsQualifiedName>(node);
    rights.push_back(name.right);
    node = name.left;
  }
  if (ast.kind(node) != NodeKind::IdentifierReference) return no_target();
  Step step = resolve_identifier(builder_.text(name_id(ast, node)), scope);
  if (step.kind != StepKind::Result) return step;
  step = follow_to_declaration(step.result);
  if (step.kind == StepKind::NotFound) return no_target();
  // For `A.B.C` the loop above collected C, then B. Taking from the back looks up B in A first and
  // then C in that result. A step that is not a Result ends the loop and is returned, so Pending
  // reaches the caller.
  while (step.kind == StepKind::Result && !rights.empty()) {
    const NodeId right = rights.back();
    rights.pop_back();
    step = resolve_chain(step.result, builder_.text(name_id(ast, right)), true);
  }
  return step;
}

// Resolves one record afresh and keeps nothing, which is why it can be repeated after a Pending.
// In `import x = A.B.C` the part `A.B` is followed to a namespace, while C is looked up without
// following, so the result names the member itself.
AliasContext::Step AliasContext::resolve_record(uint32_t index) const {
  const ast::Ast& ast = builder_.ast;
  const AliasRecord& record = checked_element(tables_.alias_records, index);
  const ScopeId scope = tables_.references[record.reference.index()].scope;
  const NodeId target = ast.get<payload::TsImportEqualsDeclaration>(record.node).module_reference;
  if (ast.kind(target) == NodeKind::IdentifierReference) {
    const std::string_view name = builder_.text(name_id(ast, target));
    Step step = resolve_identifier(name, scope);
    if (step.kind != StepKind::Result || !step.result.target) return step;
    const SymbolId local = step.result.target;
    // When the name was itself imported, the symbol behind the import moves into the chain and the
    // target is cleared. found_symbol keeps the local symbol, which the redeclaration check puts
    // back in place of the followed one.
    if (const SymbolId followed = follow_import_alias(tables_, local, name)) {
      step.result.chain = {ChainTag::SingleTarget, followed};
      step.result.found_symbol = local;
      step.result.chain_mark = 0;
      step.result.target = {};
    }
    return step;
  }
  if (ast.kind(target) != NodeKind::TsQualifiedName) return no_target();
  const auto name = ast.get<payload::TsQualifiedName>(target);
  const Step left = resolve_target_node(name.left, scope);
  if (left.kind != StepKind::Result) return left;
  return resolve_chain(left.result, builder_.text(name_id(ast, name.right)), false);
}

// Settles a record without recursion, so long alias chains cannot exhaust the call stack. The top
// of `stack` is worked on until it no longer waits for another alias; an empty stack means the
// requested record itself. Slots only go from Unresolved to InProgress to Done, so each Pending
// uses up one unresolved slot and the retries come to an end.
AliasResolution AliasContext::resolve_with_dependencies(uint32_t record) {
  // The alias indices being resolved for the ones below them.
  std::vector<uint32_t> stack;
  for (;;) {
    const uint32_t current =
        stack.empty() ? record : index_.at(alias_symbols_[stack.back()]).first_record;
    const Step step = resolve_record(current);
    if (step.kind == StepKind::Pending) {
      const std::optional<uint32_t> dependency = alias_index(step.pending);
      if (!dependency) fatal("no entry found for key");
      // Marked before the retry, so that a lookup leading back to this alias sees InProgress and
      // stops instead of asking for it again.
      slots_[*dependency].state = SlotState::InProgress;
      stack.push_back(*dependency);
      continue;
    }
    const AliasResolution direct =
        step.kind == StepKind::Result ? step.result : AliasResolution::no_target();
    // The requested record needs only its direct result. Its slot is not written here; it is
    // filled only if some lookup asks for the alias as a dependency.
    if (stack.empty()) return direct;
    Step followed = no_target();
    if (direct.mark != alias_mark::kNoTarget) {
      followed = follow_to_declaration(direct);
      if (followed.kind == StepKind::Pending) {
        const std::optional<uint32_t> dependency = alias_index(followed.pending);
        if (!dependency) fatal("no entry found for key");
        slots_[*dependency].state = SlotState::InProgress;
        // The retry starts with resolve_record again and reaches this point with the dependency
        // settled.
        stack.push_back(*dependency);
        continue;
      }
      if (followed.kind != StepKind::Result) followed = no_target();
    }
    Slot& slot = slots_[stack.back()];
    stack.pop_back();
    slot = {SlotState::Done, direct, followed};
  }
}

// Computes the meaning of every alias as the union of its own merged declarations and all that its
// records name, directly or through other aliases. With `found`, a name reached through an import
// counts as the local symbol it was found as, not as the symbol behind the import.
std::vector<uint8_t> AliasContext::accumulate_meanings(bool found) const {
  std::vector<uint8_t> meanings(alias_symbols_.size());
  for (uint32_t i = 0; i < alias_symbols_.size(); ++i) {
    meanings[i] = symbol_meaning_bits(tables_, alias_symbols_[i]);
  }
  // Edges (source alias, receiving alias), grouped by source in a compressed row layout.
  std::vector<std::pair<uint32_t, uint32_t>> edges;
  for (uint32_t record = 0; record < direct_.size(); ++record) {
    const AliasResolution& resolution = direct_[record];
    const uint32_t receiver = index_.at(tables_.alias_records[record].symbol).index;
    if (resolution.mark == alias_mark::kNoTarget) {
      // The unsettled bit travels along the edges like any other, so aliases of an unresolved
      // alias become unsettled too.
      meanings[receiver] |= kUnsettled;
      continue;
    }
    meanings[receiver] |= resolution.member_fact << 4;
    std::vector<Candidate> items = candidates(resolution);
    if (found && !resolution.target && !resolution.member_fact &&
        resolution.chain.tag == ChainTag::SingleTarget && !items.empty()) {
      items.back().symbol = resolution.found_symbol;
    }
    for (const Candidate& candidate : items) {
      // A candidate with a slot adds nothing yet, as its meaning may still grow; it becomes an
      // edge. Others are final and are merged at once, those that are aliases without a record as
      // unsettled.
      if (const std::optional<uint32_t> source = alias_index(candidate.symbol)) {
        edges.emplace_back(*source, receiver);
        continue;
      }
      meanings[receiver] |= symbol_meaning_bits(tables_, candidate.symbol);
      if (is_alias(tables_.symbol(candidate.symbol).flags)) meanings[receiver] |= kUnsettled;
    }
  }
  const uint32_t count = alias_symbols_.size();
  // Counts are stored one place to the right, so the prefix sum turns them into start positions.
  // With three aliases and edges (0,2), (0,1) and (2,1), the counts 0,2,0,1 become 0,2,2,3 and
  // receivers is 2,1,1: alias 0 owns places 0 and 1, alias 1 none, alias 2 place 2.
  std::vector<uint32_t> row_start(count + 1, 0);
  for (const auto& [source, receiver] : edges) ++row_start[source + 1];
  for (uint32_t i = 0; i < count; ++i) row_start[i + 1] += row_start[i];
  std::vector<uint32_t> receivers(edges.size());
  // A copy to advance while filling, because row_start itself is still needed by the loop below.
  std::vector<uint32_t> fill(row_start.begin(), row_start.end() - 1);
  for (const auto& [source, receiver] : edges) receivers[fill[source]++] = receiver;
  std::vector<uint32_t> worklist;
  for (uint32_t i = 0; i < count; ++i) {
    if (meanings[i]) worklist.push_back(i);
  }
  while (!worklist.empty()) {
    const uint32_t source = worklist.back();
    worklist.pop_back();
    for (uint32_t e = row_start[source]; e < row_start[source + 1]; ++e) {
      const uint32_t receiver = receivers[e];
      const uint8_t merged = meanings[receiver] | meanings[source];
      // An alias goes back on the list only when it gained a bit. Bits are never removed, so this
      // ends even when aliases form a cycle.
      if (merged == meanings[receiver]) continue;
      meanings[receiver] = merged;
      worklist.push_back(receiver);
    }
  }
  return meanings;
}

// Not const because the `found` variant is computed on first use and then kept. Only the
// redeclaration check asks for it, so the second pass over the edges is saved when that check is
// off.
uint8_t AliasContext::alias_target_meaning(SymbolId symbol, bool found) {
  const SymbolFlags flags = tables_.symbol(symbol).flags;
  if (!is_alias(flags)) return flags_meaning(flags);
  const std::optional<uint32_t> index = alias_index(symbol);
  if (!index) return symbol_meaning_bits(tables_, symbol) | kUnsettled;
  if (!found) return meanings_[*index];
  if (!found_meanings_) found_meanings_ = accumulate_meanings(true);
  return (*found_meanings_)[*index];
}

// Meanings are kept per symbol, so all records of one alias give the same answer, merged
// declarations included.
uint8_t AliasContext::alias_meaning(uint32_t record) const {
  return meanings_[index_.at(tables_.alias_records[record].symbol).index];
}

namespace {

// The record step: conflicts, value-use narrowing, public meanings, the import-meaning table.
class AliasRecordStep {
 public:
  AliasRecordStep(SemanticBuilder& builder, AliasContext& context)
      : builder_(builder), tables_(builder.tables), context_(context) {}

  // Findings depend on the check options, but the table updates below run regardless. Records
  // without a target yield no finding, and their references keep their flags.
  std::vector<AliasFinding> run() {
    std::vector<AliasFinding> findings;
    const auto& records = tables_.alias_records;
    const CheckOptions checks = builder_.check_options;
    const bool redeclarations = checks.has(Check::AliasRedeclaration);
    const bool type_only = checks.has(Check::ImportAliasOfTypeOnlyExport);
    if (redeclarations || type_only) {
      for (uint32_t i = 0; i < records.size(); ++i) {
        const AliasResolution& resolution = context_.direct_result(i);
        if (resolution.mark == alias_mark::kNoTarget) continue;
        const auto declaration =
            builder_.ast.get<payload::TsImportEqualsDeclaration>(records[i].node);
        if (type_only && resolution.mark == alias_mark::kTypeOnly) {
          findings.push_back({.kind = AliasFindingKind::TypeOnlyExport,
                              .alias = declaration.module_reference,
                              .type_only_export = resolution.type_only_export_node});
        }
        if (redeclarations) redeclaration(records[i], resolution, declaration.name, findings);
      }
    }
    std::vector<uint8_t> narrowed(records.size(), 0);
    for (uint32_t i = 0; i < records.size(); ++i) {
      const AliasResolution& resolution = context_.direct_result(i);
      if (resolution.mark == alias_mark::kNoTarget) continue;
      narrowed[i] = use_meaning(i, resolution);
      if (loses_value_use(resolution, narrowed[i])) {
        // Clears the two lowest flag bits, so the reference no longer counts as a use of the
        // name's value.
        tables_.references[records[i].reference.index()].flags &= 0xFC;
      }
    }
    public_meanings(narrowed);
    import_meaning_table();
    return findings;
  }

 private:
  uint8_t use_meaning(uint32_t record, const AliasResolution& resolution) {
    const SymbolId alias = tables_.alias_records[record].symbol;
    // If the symbol has more declarations, its accumulated meaning also holds what those add. The
    // meaning is then rebuilt from this record's own candidates, so that a merged declaration does
    // not pass for a value that the import supplies.
    if (!has_further_declarations(tables_, alias)) return context_.alias_meaning(record);
    uint8_t out = resolution.member_fact << 4;
    for (const AliasContext::Candidate& candidate : context_.candidates(resolution)) {
      out |= context_.alias_target_meaning(candidate.symbol, false);
    }
    return out;
  }

  bool loses_value_use(const AliasResolution& resolution, uint8_t meaning) {
    if (!(meaning & kValueUseMeanings) || resolution.mark == alias_mark::kTypeOnly) return true;
    if (resolution.member_fact || resolution.chain.tag != ChainTag::ChainOfTargets) return false;
    // In a chain of several targets the value must come from the target itself or from a candidate
    // reached with mark 0. A value found only behind a marked link does not keep the value use.
    for (const AliasContext::Candidate& candidate : context_.candidates(resolution)) {
      const bool plain = candidate.symbol == resolution.target || candidate.mark == 0;
      if (plain && (context_.alias_target_meaning(candidate.symbol, false) & kValueUseMeanings)) {
        return false;
      }
    }
    return true;
  }

  void redeclaration(const AliasRecord& record, const AliasResolution& resolution, NodeId name,
                     std::vector<AliasFinding>& findings) {
    uint8_t meaning = resolution.member_fact == member_fact::kKnown ? kValue : 0;
    std::vector<AliasContext::Candidate> items = context_.candidates(resolution);
    if (!resolution.target && !resolution.member_fact &&
        resolution.chain.tag == ChainTag::SingleTarget && !items.empty()) {
      // The conflict is judged by the local symbol the name was found as, matching the `found`
      // meanings asked for below.
      items.back().symbol = resolution.found_symbol;
    }
    for (const AliasContext::Candidate& candidate : items) {
      meaning |= fold(context_.alias_target_meaning(candidate.symbol, true));
    }
    const ScopeId scope = tables_.references[record.reference.index()].scope;
    const Name text = Name::of(builder_.text(name_id(builder_.ast, name)));
    SymbolId competing;
    const ScopeFacts* facts = tables_.scope_facts;
    // The competing symbol is a member of the same name that is distinct from the alias but
    // declared in this very scope. Only the scope's first link is consulted.
    if (facts && facts->link_ranges[scope.index()].count) {
      const MemberLink& link =
          checked_element(tables_.member_links, facts->link_ranges[scope.index()].first);
      const MemberEntry* member =
          counting_member(tables_.member_table(link.table), text, link.kind);
      if (member && member->symbol != record.symbol &&
          symbol_declared_in_scope(tables_, member->symbol, scope)) {
        competing = member->symbol;
      }
    }
    // With no competing symbol and no second declaration there is nothing to conflict with.
    if (!competing && !has_further_declarations(tables_, record.symbol)) return;
    // The alias's own symbol is searched in all its scopes, the competing one only in the scope of
    // the record. The first hit wins, so a record yields at most one redeclaration finding.
    std::optional<Overlap> hit = overlap(record.symbol, meaning, name, ScopeId{});
    if (!hit && competing) hit = overlap(competing, meaning, name, scope);
    if (!hit) return;
    findings.push_back({.kind = AliasFindingKind::Redeclaration,
                        .name = name_id(builder_.ast, name),
                        .redeclared = name,
                        .first = hit->node,
                        .first_flags = hit->flags});
  }

  // Gives the public members that are exported aliases two sets of meanings: `certain` holds what
  // is settled, `possible` also what an unsettled target might turn out to have. If only
  // kUnsettled is set, `possible` gains value, type and namespace while `certain` gains nothing.
  // Must run after the context is built, whose lookups read possible_public_meanings.
  void public_meanings(const std::vector<uint8_t>& narrowed) {
    struct Triple {
      uint8_t possible = 0;
      uint8_t certain = 0;
    };
    absl::flat_hash_map<SymbolId, Triple> triples;
    const auto& records = tables_.alias_records;
    for (uint32_t i = 0; i < records.size(); ++i) {
      const SymbolId alias = records[i].symbol;
      if (!(tables_.symbol(alias).flags & symbol_flags::kExported)) continue;
      auto [entry, inserted] = triples.try_emplace(alias);
      Triple& triple = entry->second;
      // The symbol's other declarations are counted once, with its first record; each further
      // record only adds to both sets.
      if (inserted) {
        uint8_t declared = 0;
        for (const DeclarationId id : declarations_of(tables_, alias)) {
          const SymbolFlags flags = tables_.declaration(id).flags;
          if (flags & 0x81800) continue;
          if (flags & 0x7F) declared |= kValue | kUnsettled;
          if (flags & 0x3B8) declared |= kType;
          if (flags & kNamespaceLike) declared |= kNamespace;
        }
        triple = {declared, declared};
      }
      const bool is_type_only =
          builder_.ast.get<payload::TsImportEqualsDeclaration>(records[i].node).kind ==
          ast::ImportExportKind::Type;
      // A type-only import never contributes kValue, whatever its target is.
      const uint8_t value = is_type_only ? kUnsettled : kValue | kUnsettled;
      const AliasResolution& resolution = context_.direct_result(i);
      if (resolution.mark == alias_mark::kNoTarget) {
        // An unresolved record could mean anything its form allows, so only `possible` grows.
        triple.possible |= 0xE | (is_type_only ? 0 : kValue);
        continue;
      }
      const uint8_t b = narrowed[i];
      if (b & (kValue | kUnsettled)) triple.possible |= value;
      if (b & (kType | kUnsettled)) triple.possible |= kType;
      if (b & (kNamespace | kUnsettled)) triple.possible |= kNamespace;
      triple.certain |= (b & 6) | ((b & kValue) ? value : 0);
    }
    if (triples.empty()) return;
    for (MemberTable& table : tables_.member_tables) {
      for (auto& [name, member] : table.members) {
        if (!(member.visibility & member_visibility::kPublic)) continue;
        const auto found = triples.find(member.symbol);
        if (found == triples.end()) continue;
        member.possible_public_meanings = found->second.possible;
        member.certain_public_meanings = found->second.certain;
      }
    }
  }

  // Builds one entry per symbol, indexed by symbol, so that a reader needs no search. Symbols that
  // are not import-equals aliases keep the empty entry, and several records of one alias write the
  // same value. The array and its table live in the arena of the tables.
  void import_meaning_table() {
    const uint32_t count = tables_.symbols.size();
    // Checked before the allocation, so that an oversized count does not reach the arena.
    if (count > kMaxImportMeanings) limit_exceeded("capacity overflow");
    ImportMeaning* entries = tables_.arena.allocate_array<ImportMeaning>(count);
    for (uint32_t i = 0; i < count; ++i) entries[i] = {};
    const auto& records = tables_.alias_records;
    for (uint32_t i = 0; i < records.size(); ++i) {
      entries[records[i].symbol.index()] = {1, context_.alias_meaning(i)};
    }
    ImportMeaningTable* table = tables_.arena.allocate_array<ImportMeaningTable>(1);
    *table = {std::span<const ImportMeaning>(entries, count)};
    tables_.import_meanings = table;
  }

  // The first overlapping declaration of a symbol per meaning and scope, none skipped: many
  // aliases of one name ask the same question.
  std::optional<Overlap> overlap(SymbolId symbol, uint8_t meaning, NodeId skip, ScopeId scope) {
    const auto [entry, inserted] = overlaps_.try_emplace({symbol, meaning, scope});
    if (inserted)
      entry->second = overlapping_declaration(tables_, symbol, meaning, NodeId{}, scope);
    // The cached answer ignores `skip`. If its node is not the skipped one, it is also the first
    // hit with `skip` applied; only when they coincide is the search repeated, and that answer is
    // not cached because it holds for this `skip` alone.
    if (entry->second && entry->second->node == skip) {
      return overlapping_declaration(tables_, symbol, meaning, skip, scope);
    }
    return entry->second;
  }

  SemanticBuilder& builder_;
  SemanticTables& tables_;
  AliasContext& context_;
  absl::flat_hash_map<std::tuple<SymbolId, uint8_t, ScopeId>, std::optional<Overlap>> overlaps_;
};

}  // namespace

std::vector<AliasFinding> run_alias_record_step(SemanticBuilder& builder) {
  SemanticTables& tables = builder.tables;
  ensure_scope_maps(tables, builder.scope_count());
  // Existing facts are reused, and new ones are stored in the tables because the redeclaration
  // check reads them from there, not from the context.
  if (!tables.scope_facts) tables.scope_facts = build_scope_facts(builder);
  AliasContext context(builder, tables.scope_facts);
  return AliasRecordStep(builder, context).run();
}

}  // namespace zarn::semantic
