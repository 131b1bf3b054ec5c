/*
 * Resolves each reference to a symbol by walking from its scope outwards, then lists for each
 * symbol the references that name it. run_reference_resolution prepares the scope facts and picks
 * a Resolver form. The resolver takes the references in index order, offers it the bindings and
 * linked members of each scope, and gathers what it accepts: the first becomes the resolution, the
 * rest may become candidates. While doing so it counts uses per symbol, and those counts size the
 * lists, so resolving must be finished before the lists are filled.
 */
#include "semantic/binder/resolve.h"

#include <algorithm>
#include <string_view>

#include "allocator/failure.h"
#include "semantic/binder/scope_facts.h"

namespace zarn::semantic {
namespace {

using namespace symbol_flags;

// More symbols or list entries than these two limits allow end the run through limit_exceeded.
constexpr uint32_t kMaxSymbols = 0x1FFFFFFF;
constexpr uint64_t kMaxListEntries = 0x3FFFFFFF;
// Shares a byte with the values of MemberLinkKind, so no link kind may take the value 255.
constexpr uint8_t kNoSource = 255;

// The view mask of a meaning: the kinds that a type-level view shows only as type parameters.
constexpr SymbolFlags view_mask(ReferenceMeaning meaning) {
  // The value masks leave out kTypeParameter, so from a view under test every class or enum kind
  // is turned away for a value reference, while for a type reference a type parameter can still
  // pass.
  switch (meaning) {
    case ReferenceMeaning::Value:
    case ReferenceMeaning::TypeQueryValue: return kClass | kEnum | kConstEnum | kEnumMember;
    case ReferenceMeaning::Type:
    case ReferenceMeaning::Any:
      return kClass | kEnum | kConstEnum | kEnumMember | kInterface | kTypeAlias | kTypeParameter;
    case ReferenceMeaning::Namespace: return kEnum | kConstEnum;
  }
  return 0;
}

// Any has no bit of its own. member_link accepts it by a separate test, and collect turns it into
// Value before asking.
constexpr uint8_t member_bit(ReferenceMeaning meaning) {
  switch (meaning) {
    case ReferenceMeaning::Value: return member_meaning::kValue;
    case ReferenceMeaning::Type: return member_meaning::kType;
    case ReferenceMeaning::Namespace: return member_meaning::kNamespace;
    case ReferenceMeaning::TypeQueryValue: return member_meaning::kTypeQueryValue;
    case ReferenceMeaning::Any: break;
  }
  return 0;
}

// Any is not type-level, so the rules of the parameters view do not apply to it.
bool is_type_level(ReferenceMeaning meaning) {
  return meaning == ReferenceMeaning::Type || meaning == ReferenceMeaning::Namespace ||
         meaning == ReferenceMeaning::TypeQueryValue;
}

// An accepted symbol, with the member link it came through when that link's public entry
// diverges from its member.
struct Gathered {
  SymbolId symbol;
  // Null for a symbol from a binding map; `source` decides whether it is read.
  MemberTableId table;
  // The MemberLinkKind of the link if its entry diverges, otherwise kNoSource. Any other value
  // than kNoSource makes the reference go through collect.
  uint8_t source = kNoSource;
};

// The resolver in its forms: with or without the import-meaning table, and collecting what
// references reached through diverging exports may stand for or not.
template <bool kImports, bool kCollecting>
class Resolver {
 public:
  // `results.symbol_ranges` must already have one entry per symbol, because resolve counts into it
  // by symbol index.
  Resolver(SemanticBuilder& builder, const ScopeFacts* facts, ResolutionWalk walk,
           ResolutionResults& results)
      : builder_(builder),
        tables_(builder.tables),
        facts_(facts),
        imports_(kImports ? builder.tables.import_meanings : nullptr),
        general_(walk == ResolutionWalk::General),
        results_(results) {}

  void run() {
    const uint32_t count = tables_.references.size();
    for (uint32_t i = 0; i < count; ++i) resolve(ReferenceId::of_index(i));
  }

 private:
  // A null or foreign id stops the program here instead of reading outside the table.
  const Scope& scope(ScopeId id) const {
    if (!id || id.index() >= builder_.scope_count()) fatal("index out of bounds");
    return builder_.scope(id);
  }
  const Symbol& symbol(SymbolId id) const {
    if (!id || id.index() >= tables_.symbols.size()) fatal("index out of bounds");
    return tables_.symbol(id);
  }
  SymbolId binding(ScopeId id, const Name& name) const {
    const auto& map = tables_.binding_map(id);
    const auto found = map.find(name);
    return found == map.end() ? SymbolId{} : found->second;
  }
  const DeclarationMeaning* declaration_meaning(ScopeId id, const Name& name) const {
    const auto found = tables_.declaration_meanings.find(ScopedName{id, name});
    return found == tables_.declaration_meanings.end() ? nullptr : &found->second;
  }

  // The symbol that an import alias of the name in its own scope leads to, or none.
  SymbolId follow_import_alias(SymbolId s, const Name& name) const {
    const DeclarationId first = symbol(s).first_declaration;
    if (!first || first.index() >= tables_.declarations.size()) fatal("index out of bounds");
    const ScopeId d = tables_.declaration(first).scope;
    const DeclarationMeaning* meaning = declaration_meaning(d, name);
    if (!meaning || !meaning->has_value) return {};
    // The meaning belongs to the name in that scope, so it holds for `s` only while the scope
    // binds the name to `s`.
    return binding(d, name) == s ? meaning->symbol : SymbolId{};
  }

  // Asks without the import table, and a partial answer counts as yes.
  bool has_mask(SymbolId s, ReferenceMeaning m) const {
    return symbol_has_meaning(tables_, nullptr, s, m) != MeaningAnswer::No;
  }

  // What a TypeScript module's scope knows of names that its binding map leaves out.
  SymbolId module_fallback(const Name& name, ReferenceMeaning m) const {
    // Value references first try the declared meaning at program scope. The default export's own
    // name comes second and serves references of any meaning, provided its symbol has that
    // meaning.
    if (m == ReferenceMeaning::Value || m == ReferenceMeaning::TypeQueryValue) {
      const DeclarationMeaning* meaning = declaration_meaning(kProgramScope, name);
      if (meaning && meaning->has_value == 1 && meaning->symbol && has_mask(meaning->symbol, m)) {
        return meaning->symbol;
      }
    }
    const ModuleContext& module = *tables_.module_context;
    if (module.default_export_kind != DefaultExportKind::None && module.has_default_export_name &&
        module.default_export_name == name.text && module.default_export_symbol &&
        has_mask(module.default_export_symbol, m)) {
      return module.default_export_symbol;
    }
    return {};
  }

  void record(Gathered candidate) {
    if (!first_.symbol) {
      first_ = candidate;
      return;
    }
    // Two finds from binding maps are the same if their symbols are; for divergent links the table
    // has to agree as well. Repeats among the later finds are kept here and removed by
    // record_candidates or add_collected.
    const bool same = candidate.symbol == first_.symbol && candidate.source == first_.source &&
                      (candidate.source == kNoSource || candidate.table == first_.table);
    if (!same) further_.push_back(candidate);
  }

  // Offers a symbol of a binding map; true when the walk must stop.
  template <bool kViews>
  bool offer(SymbolId s, ScopeKind came_from, bool hiding) {
    const SymbolFlags flags = symbol(s).flags;
    // At the boundary that supplies `arguments`, a function expression's name or a function
    // declared in an if clause does not hide it.
    if (hiding && (flags & (kFunctionExpressionName | kIfClauseFunction))) return false;
    if constexpr (kViews) {
      // The view rules depend on the part of the declaration the walk has just left. Where `test`
      // stays false, the symbol is judged by its meaning alone.
      const bool hidden = flags & kHiddenName;
      bool test = false;
      switch (came_from) {
        case ScopeKind::TypeParametersView:
        case ScopeKind::ReturnAnnotationView: test = !hidden; break;
        case ScopeKind::ParametersView: test = !hidden && is_type_level(meaning_); break;
        case ScopeKind::ConditionalExtendsView:
          // Type parameters are not visible from this view, so the walk looks for the name further
          // out.
          if (flags & kTypeParameter) return false;
          break;
        default: break;
      }
      if (test) {
        // A class found from its own type parameter list is in the mask but is no type parameter,
        // so it is refused and the walk goes on.
        if (flags & view_mask(meaning_)) {
          if (!(flags & kTypeParameter)) return false;
        } else {
          const bool parameter = flags & kParameter;
          if (!parameter && came_from == ScopeKind::ParametersView &&
              (flags & (kVarLike | kBlockScoped))) {
            return false;
          }
          // From the return annotation, a `var x` of the body is refused, while a parameter `x`
          // passes. From the type parameters, a var-like parameter is refused too.
          if ((flags & kVarLike) && !(parameter && came_from != ScopeKind::TypeParametersView)) {
            return false;
          }
        }
      }
    }
    // A definite answer ends the walk. A partial one is recorded and the walk goes on, so that
    // symbols further out can join as candidates.
    const MeaningAnswer answer = symbol_has_meaning(tables_, imports_, s, meaning_);
    if (answer == MeaningAnswer::No) return false;
    record({s, {}, kNoSource});
    if (answer == MeaningAnswer::Partial) partial_ = true;
    return answer == MeaningAnswer::Definite;
  }

  const MemberEntry* member_entry(const MemberTable& table, MemberLinkKind kind,
                                  const Name& name) const {
    const auto found = table.members.find(name);
    if (found == table.members.end()) return nullptr;
    const uint8_t visibility =
        kind == MemberLinkKind::EnumBody ? member_visibility::kPrivate : member_visibility::kPublic;
    // A member that exists but is not visible through this kind of link reads as absent.
    return (found->second.visibility & visibility) ? &found->second : nullptr;
  }
  const PublicEntry* public_entry(const MemberTable& table, MemberLinkKind kind,
                                  const Name& name) const {
    // Enum bodies have no use for public entries, so the entry is reported as absent even if the
    // table has one.
    if (kind == MemberLinkKind::EnumBody || table.public_entries.empty()) return nullptr;
    const auto found = table.public_entries.find(name);
    return found == table.public_entries.end() ? nullptr : &found->second;
  }
  static bool has_candidates(const PublicEntry* entry) {
    return entry && (entry->chain.tag == ChainTag::SingleTarget ||
                     entry->chain.tag == ChainTag::ChainOfTargets);
  }
  // Whether the chain's candidates come through an export that names other symbols than the
  // member.
  static bool diverges(const PublicEntry& entry, const MemberEntry* member) {
    // A list of targets always diverges. A single target does when it is another symbol than the
    // member, or, without a member, when the entry's mark is 1.
    if (entry.chain.tag == ChainTag::ChainOfTargets) return true;
    return member ? member->symbol != entry.chain.symbol : entry.mark == 1;
  }

  // Calls `visit(symbol, mark)` for each symbol of the chain in order until it returns true.
  template <typename Visit>
  void walk_chain(const PublicEntry& entry, Visit visit) const {
    CandidateChain chain = entry.chain;
    uint32_t mark = entry.mark;
    while (true) {
      if (chain.tag == ChainTag::SingleTarget) {
        visit(chain.symbol, mark);
        return;
      }
      if (chain.tag != ChainTag::ChainOfTargets || !chain.node) return;
      const CandidateChainNode& node = *chain.node;
      if (visit(node.symbol, mark)) return;
      // Marks only accumulate. If the entry has mark 0 and the first node a rest mark of 1, the
      // first symbol is visited with 0 and all later ones with 1.
      mark |= node.rest_mark;
      chain = node.rest;
    }
  }

  // The candidates of one member link; true when the walk must stop.
  bool member_link(const MemberLink& link, const Name& name) {
    const MemberTable& table = tables_.member_table(link.table);
    const MemberLinkKind kind = link.kind;
    const MemberEntry* member = member_entry(table, kind, name);
    const PublicEntry* entry = public_entry(table, kind, name);
    // Outside Namespace links, a name with a public entry is taken only through a member with a
    // plain public declaration; otherwise this link offers nothing. collect_from repeats the test.
    if (entry && kind != MemberLinkKind::Namespace &&
        (!member || member->plain_public_declaration != 1)) {
      return false;
    }
    const bool chain = has_candidates(entry);
    if (!chain && !member) return false;
    const bool divergent = chain && diverges(*entry, member);
    // Only divergent finds remember their link; the others are treated like lexical ones from here
    // on.
    const uint8_t source = divergent ? static_cast<uint8_t>(kind) : kNoSource;
    if (member) {
      const bool is_enum = kind == MemberLinkKind::EnumBody;
      const uint8_t certain = is_enum ? member->private_meanings : member->certain_public_meanings;
      const uint8_t possible =
          is_enum ? member->private_meanings : member->possible_public_meanings;
      const uint8_t bit = member_bit(meaning_);
      // Any is satisfied by whatever member there is. For the other meanings a bit that is only
      // possible records the member and lets the search continue into the chain.
      const bool definite = meaning_ == ReferenceMeaning::Any || (certain & bit);
      if (definite || (possible & bit)) {
        record({member->symbol, link.table, source});
        if (!definite) partial_ = true;
        if (definite) return true;
      }
    }
    if (!chain) return false;
    bool stop = false;
    walk_chain(*entry, [&](SymbolId s, uint32_t mark) {
      // A symbol reached with mark 1 cannot serve as a value, but it can still answer a type
      // query.
      if (mark == 1 && meaning_ == ReferenceMeaning::Value) return false;
      const MeaningAnswer answer = public_symbol_has_meaning(tables_, imports_, s, meaning_);
      if (answer == MeaningAnswer::No) return false;
      record({s, link.table, source});
      if (answer == MeaningAnswer::Partial) partial_ = true;
      // walk_chain returns nothing, so the verdict leaves through `stop`. A definite answer ends
      // the chain at once and cannot be overwritten by a later symbol.
      stop = answer == MeaningAnswer::Definite;
      return stop;
    });
    return stop;
  }

  // One scope of the walk; true when the walk must stop. Without kViews no view rule can apply
  // on the chain, without kLinks no scope of the chain has member links.
  template <bool kViews, bool kLinks>
  bool scope_step(ScopeId cur, ScopeKind came_from, const Name& name, bool arguments_rule) {
    // The order here is the order of precedence: the body's names where a view calls for them, the
    // scope's own, the hidden one, the module's fallback, and last the member links.
    const Scope& current = scope(cur);
    const bool hiding = arguments_rule && current.arguments_boundary == 1;
    // Coming from a view of the signature, the body's names are offered first, and offer drops
    // those the view must not see, such as its `var` names.
    if (kViews && current.body &&
        (came_from == ScopeKind::TypeParametersView ||
         came_from == ScopeKind::ReturnAnnotationView ||
         (came_from == ScopeKind::ParametersView && is_type_level(meaning_)))) {
      const SymbolId s = binding(current.body, name);
      if (s && offer<kViews>(s, came_from, hiding)) return true;
    }
    if (const SymbolId s = binding(cur, name)) {
      if (offer<kViews>(s, came_from, hiding)) return true;
      // The binding map holds one symbol per name; a second one of the same name is kept apart. It
      // gets its turn only when the first did not settle the matter, and the comparison with `s`
      // prevents offering one symbol twice.
      if (!tables_.hidden_names.empty()) {
        const auto found = tables_.hidden_names.find(HiddenNameKey{cur, symbol(s).name});
        if (found != tables_.hidden_names.end() && found->second != s &&
            offer<kViews>(found->second, came_from, hiding)) {
          return true;
        }
      }
    }
    if constexpr (kLinks) {
      // A fallback symbol ends the walk at once, before the links of the program scope are tried.
      if (cur == kProgramScope && tables_.module_context) {
        if (const SymbolId s = module_fallback(name, meaning_)) {
          record({s, {}, kNoSource});
          return true;
        }
      }
      if (cur.index() >= facts_->link_ranges.size()) fatal("index out of bounds");
      const ScopeLinkRun run = facts_->link_ranges[cur.index()];
      // Added in 64 bits, since a 32-bit sum of start and count could wrap and pass the test.
      if (uint64_t{run.first} + run.count > tables_.member_links.size()) {
        fatal("index out of bounds");
      }
      for (uint32_t i = 0; i < run.count; ++i) {
        if (member_link(tables_.member_links[run.first + i], name)) return true;
      }
    }
    return false;
  }

  template <bool kViews, bool kLinks>
  void walk(ScopeId start, const Name& name) {
    const bool arguments_rule =
        name.text == "arguments" &&
        (meaning_ == ReferenceMeaning::Value || meaning_ == ReferenceMeaning::TypeQueryValue);
    // A neutral start: none of the view rules reacts to Block, so the first scope is judged
    // without them.
    ScopeKind came_from = ScopeKind::Block;
    ScopeId cur = start;
    while (true) {
      if (scope_step<kViews, kLinks>(cur, came_from, name, arguments_rule)) return;
      const Scope& current = scope(cur);
      // The function provides `arguments` itself, so the name must not be sought further out. The
      // reference stays unresolved if nothing was accepted so far.
      if (arguments_rule && current.arguments_boundary == 1) return;
      came_from = current.kind;
      cur = current.parent;
      if (!cur) return;
    }
  }

  // Whether the final symbol that a reference of any meaning names has a value meaning.
  bool names_value(SymbolId first, const Name& name) const {
    // The alias is followed first, because the symbol behind it decides whether the reference can
    // be a value.
    const SymbolId followed = follow_import_alias(first, name);
    const SymbolId final_symbol = followed ? followed : first;
    const SymbolFlags flags = symbol(final_symbol).flags;
    // A known import entry gives a closer answer than the flags alone. Without one, every import
    // counts as a possible value.
    if ((flags & kAlias) && imports_ && final_symbol.index() < imports_->entries.size() &&
        imports_->entries[final_symbol.index()].known) {
      const uint8_t bits = imports_->entries[final_symbol.index()].bits;
      return (flags & kValue) || ((flags & kImport) && (bits & 0x39));
    }
    return flags & kValueOrImport;
  }

  void resolve(ReferenceId id) {
    Reference& reference = tables_.reference(id);
    meaning_ = reference.meaning;
    const Name name = Name::of(builder_.text(reference.name));
    // The gathering state is shared by the methods and has to be cleared for each reference, or
    // finds of the previous one would leak into this one.
    first_ = {};
    partial_ = false;
    further_.clear();
    // Without facts, or in the general walk, the view rules stay switched on. The facts of the
    // reference's scope otherwise allow a walk with fewer tests.
    bool views = true;
    bool links = facts_ != nullptr;
    if (facts_ && !general_) {
      if (reference.scope.index() >= facts_->view_facts.size()) fatal("index out of bounds");
      const ScopeViewFacts& view = facts_->view_facts[reference.scope.index()];
      views = view.in_type_view != 0;
      links = static_cast<bool>(view.nearest_linked_scope);
    }
    if (!links) {
      views ? walk<true, false>(reference.scope, name) : walk<false, false>(reference.scope, name);
    } else {
      views ? walk<true, true>(reference.scope, name) : walk<false, true>(reference.scope, name);
    }

    bool narrowed = false;
    // One divergent find, first or later, is enough to collect. collect then settles kValueUse
    // itself, so the simpler test below is skipped.
    if (kCollecting && (first_.source != kNoSource || gathered_diverge())) {
      collect(name, id, reference);
      narrowed = true;
    }
    // An unresolved reference of meaning Any keeps its value use, since nothing has shown that the
    // name is only a type.
    if (!narrowed && meaning_ == ReferenceMeaning::Any && first_.symbol &&
        !names_value(first_.symbol, name)) {
      reference.flags &= ~reference_flags::kValueUse;
    }
    reference.resolved = first_.symbol;
    if (!first_.symbol) return;
    ++results_.symbol_ranges[first_.symbol.index()].count;
    // The flag is set even if the list turns out empty, as when the only find was itself partial.
    if (partial_) {
      reference.flags |= reference_flags::kSeveralCandidates;
      record_candidates(id);
    }
  }

  bool gathered_diverge() const {
    return std::ranges::any_of(further_, [](const Gathered& g) { return g.source != kNoSource; });
  }

  void record_candidates(ReferenceId id) {
    symbols_.clear();
    for (const Gathered& g : further_) {
      // The first symbol is already stored as the resolution and counted; listing it again would
      // enter the reference twice under it.
      if (g.symbol != first_.symbol) symbols_.push_back(g.symbol);
    }
    if (symbols_.empty()) return;
    // Sorting puts equal symbols side by side, which std::unique needs. With first 7 and further
    // 9, 4, 9, 7 the list becomes 4, 9.
    std::ranges::sort(symbols_, [](SymbolId a, SymbolId b) { return a.index() < b.index(); });
    symbols_.erase(std::unique(symbols_.begin(), symbols_.end()), symbols_.end());
    ReferenceCandidates& out = results_.candidates;
    out.index[id] = {static_cast<uint32_t>(out.symbols.size()),
                     static_cast<uint32_t>(symbols_.size())};
    for (const SymbolId s : symbols_) {
      out.symbols.push_back(s);
      // Must match the entries made later from the same list, because the count reserves their
      // room.
      ++results_.symbol_ranges[s.index()].count;
    }
  }

  // Appends {certainty, symbol} for what `s` stands for; true when `whence` is a certain match.
  bool add_collected(SymbolId s, uint8_t whence, const Name& name, ReferenceMeaning c,
                     bool partial) {
    const SymbolId followed = follow_import_alias(s, name);
    const SymbolId f = followed ? followed : s;
    const MeaningAnswer answer = symbol_has_meaning(tables_, imports_, f, c);
    if (answer != MeaningAnswer::No) {
      // Any doubt, from the reference as a whole or from this match, lowers the certainty to 2.
      const uint32_t certainty = partial || whence == 2 ? 2 : static_cast<uint32_t>(answer);
      const CollectedCandidate record{certainty, f};
      // Only equal pairs are dropped; one symbol may appear with two different certainties.
      if (std::ranges::find(collected_, record) == collected_.end()) collected_.push_back(record);
    }
    return whence == 1;
  }

  void collect_from(const Gathered& g, const Name& name, ReferenceMeaning c, bool partial) {
    // A find without a divergent link stands for itself and counts as a certain match.
    if (g.source == kNoSource) {
      add_collected(g.symbol, 1, name, c, partial);
      return;
    }
    const MemberTable& table = tables_.member_table(g.table);
    const auto kind = static_cast<MemberLinkKind>(g.source);
    const MemberEntry* member = member_entry(table, kind, name);
    const PublicEntry* entry = public_entry(table, kind, name);
    const bool chain = has_candidates(entry);
    // member_link accepted this find under the same conditions, so failing them now means that the
    // tables changed in between.
    if ((entry && kind != MemberLinkKind::Namespace &&
         (!member || member->plain_public_declaration != 1)) ||
        (!member && !chain)) {
      fatal("the selected member remains in its environment");
    }
    if (member) {
      const bool is_enum = kind == MemberLinkKind::EnumBody;
      const uint8_t certain = is_enum ? member->private_meanings : member->certain_public_meanings;
      const uint8_t possible =
          is_enum ? member->private_meanings : member->possible_public_meanings;
      const uint8_t bit = member_bit(c);
      const uint8_t whence = (certain & bit) ? 1 : (possible & bit) ? 2 : 0;
      // A certain member makes the chain irrelevant. Past this line the chain exists, so `entry`
      // is not null.
      if (add_collected(member->symbol, whence, name, c, partial) || !chain) return;
    }
    walk_chain(*entry, [&](SymbolId h, uint32_t mark) {
      if (mark == 1 && c == ReferenceMeaning::Value) return false;
      const MeaningAnswer answer = public_symbol_has_meaning(tables_, imports_, h, c);
      // The answer is passed on as `whence`, so the numeric values of MeaningAnswer have to agree
      // with 0, 1 and 2 as used there.
      return add_collected(h, static_cast<uint8_t>(answer), name, c, partial);
    });
  }

  void collect(const Name& name, ReferenceId id, Reference& reference) {
    // Except for type queries, what is collected is what the name may stand for as a value, even
    // when the reference itself asked for a type or namespace.
    const ReferenceMeaning c = meaning_ == ReferenceMeaning::TypeQueryValue
                                   ? ReferenceMeaning::TypeQueryValue
                                   : ReferenceMeaning::Value;
    collected_.clear();
    if (first_.symbol) collect_from(first_, name, c, partial_);
    for (const Gathered& g : further_) collect_from(g, name, c, partial_);
    if (meaning_ == ReferenceMeaning::Any && collected_.empty()) {
      reference.flags &= ~reference_flags::kValueUse;
    }
    CollectedCandidates& out = results_.collected;
    // The offset is taken before the entries are appended. A reference with nothing collected
    // still gets an entry, with count 0.
    out.index[id] = {static_cast<uint32_t>(out.entries.size()),
                     static_cast<uint32_t>(collected_.size())};
    out.entries.insert(out.entries.end(), collected_.begin(), collected_.end());
  }

  SemanticBuilder& builder_;
  SemanticTables& tables_;
  const ScopeFacts* facts_;
  const ImportMeaningTable* imports_;
  const bool general_;
  ResolutionResults& results_;
  // The state of the reference being resolved.
  ReferenceMeaning meaning_ = ReferenceMeaning::Value;
  // The nearest accepted symbol, null until there is one.
  Gathered first_;
  // Set once some accepted symbol has the wanted meaning only perhaps.
  bool partial_ = false;
  std::vector<Gathered> further_;
  // Scratch lists kept as members so that their storage is reused from one reference to the next.
  std::vector<SymbolId> symbols_;
  std::vector<CollectedCandidate> collected_;
};

// The resolvers for sources with member links: the collecting form only where some public entry
// diverges from its member.
void resolve_references_with_import_table(SemanticBuilder& builder, const ScopeFacts* facts,
                                          ResolutionWalk walk, ResolutionResults& results) {
  if (namespaces_have_divergent_exports(builder.tables)) {
    Resolver<true, true>(builder, facts, walk, results).run();
  } else {
    Resolver<true, false>(builder, facts, walk, results).run();
  }
}

void resolve_references_without_import_table(SemanticBuilder& builder, const ScopeFacts* facts,
                                             ResolutionWalk walk, ResolutionResults& results) {
  if (namespaces_have_divergent_exports(builder.tables)) {
    Resolver<false, true>(builder, facts, walk, results).run();
  } else {
    Resolver<false, false>(builder, facts, walk, results).run();
  }
}

}  // namespace

ResolutionResults run_reference_resolution(SemanticBuilder& builder, ResolutionWalk walk) {
  SemanticTables& tables = builder.tables;
  ensure_scope_maps(tables, builder.scope_count());
  const ScopeFacts* facts = tables.scope_facts;
  // The prepared facts serve one run; clearing the pointer makes a later run build its own.
  tables.scope_facts = nullptr;
  if (!facts) facts = build_scope_facts(builder);
  const uint32_t symbol_count = tables.symbols.size();
  if (symbol_count > kMaxSymbols) limit_exceeded("capacity overflow");

  ResolutionResults results;
  // Sized before any resolver runs, since they count into it without growing it.
  results.symbol_ranges.resize(symbol_count);
  const bool imports = tables.import_meanings != nullptr;
  if (!facts) {
    // No scope has member links, so no public entry can diverge.
    imports ? Resolver<true, false>(builder, facts, walk, results).run()
            : Resolver<false, false>(builder, facts, walk, results).run();
  } else if (imports) {
    resolve_references_with_import_table(builder, facts, walk, results);
  } else {
    resolve_references_without_import_table(builder, facts, walk, results);
  }

  uint64_t total = 0;
  // Turns counts into offsets: 2, 0, 3 become 0, 2, 2 with a total of 5. The counts go back to
  // zero to serve as fill positions.
  for (ListRun& run : results.symbol_ranges) {
    // Clamped so that the cast cannot wrap; a total that large is rejected just after the loop.
    run.offset = static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
    total += run.count;
    run.count = 0;
  }
  if (total > kMaxListEntries) limit_exceeded("capacity overflow");
  results.symbol_reference_ids.assign(total, ReferenceId{});

  const uint32_t reference_count = tables.references.size();
  const auto enter = [&](SymbolId s, ReferenceId id) {
    ListRun& run = results.symbol_ranges[s.index()];
    // Each entry moves the count up by one, so that after the last one it is again the number
    // resolve had counted.
    results.symbol_reference_ids[run.offset + run.count++] = id;
  };
  // Going by index keeps each symbol's list in ascending order of references, with resolutions and
  // candidates mixed.
  for (uint32_t i = 0; i < reference_count; ++i) {
    const ReferenceId id = ReferenceId::of_index(i);
    const Reference& reference = tables.references[i];
    if (reference.resolved) enter(reference.resolved, id);
    if (results.candidates.index.empty()) continue;
    const auto found = results.candidates.index.find(id);
    if (found == results.candidates.index.end()) continue;
    for (uint32_t k = 0; k < found->second.count; ++k) {
      enter(results.candidates.symbols[found->second.offset + k], id);
    }
  }
  // Unresolved references are linked as well, so their nodes lead to the record that says so.
  for (uint32_t i = 0; i < reference_count; ++i) {
    const ast::NodeId node = tables.references[i].node;
    if (node.index >= tables.node_links.size()) fatal("index out of bounds");
    tables.link(node) = {LinkTag::Reference, ReferenceId::of_index(i).raw};
  }
  return results;
}

}  // namespace zarn::semantic
