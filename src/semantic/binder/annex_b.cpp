// Block functions of sloppy code that are also bound in their var scope, as web browsers have
// always done: `{ function f() {} }` makes a `var f` in the enclosing function, unless that var
// would clash with a lexical declaration of `f` on the way from the var scope down to the block.
//
// The clash test counts, per (var scope, name), the lexical declarations of the scopes entered so
// far on the way down the scope tree, which is walked with an explicit stack. A candidate is
// hoistable when the only ones counted are the plain function declarations of its own block.

#include <absl/container/flat_hash_map.h>

#include <string_view>
#include <vector>

#include "allocator/failure.h"
#include "semantic/binder/binder.h"
#include "semantic/declare.h"

namespace zarn::semantic {
namespace {

using namespace symbol_flags;

// Lexical declarations that keep a var of the same name out of their var scope.
constexpr SymbolFlags kBlockerFlags = 0x8807a;
// The flags that an existing binding keeps when the hoisted var merges into it: such a symbol is
// already a value binding that a var must not turn into a plain var.
constexpr SymbolFlags kKeepsItsKind = 0x8007a;

// What one scope holds that the walk needs.
struct AnnexBBlock {
  // Indices into the table of candidates rather than copies, because the verdicts in hoistable_
  // run parallel to that table.
  std::vector<uint32_t> candidates;
  // One entry per blocking declaration, so a name declared twice stands here twice and counts
  // twice in the walk.
  std::vector<std::string_view> blockers;
  // How many of the blockers of each name are plain functions: the share of the count that a
  // candidate of this block may discount.
  NameMap<uint64_t> plain_functions;
};

// An entry stays on the stack while its subtree is walked. It is met first with `entering` set, to
// add the scope's names, and again with it cleared, to take them back.
struct WalkEntry {
  ScopeId scope;
  bool entering;
};

// Async functions and generators fail this test. They still count as blockers, but never as a
// share that a candidate may discount.
bool is_plain_function(SymbolFlags flags) {
  return (flags & kFunction) && !(flags & kAsyncOrGenerator);
}

using ScopedNameMap = absl::flat_hash_map<ScopedName, uint64_t, ScopedNameHash>;

// Gathers per scope what can be hoisted and what blocks it, settles every verdict, and only then
// changes the tables. Thanks to that split, a var hoisted for one candidate cannot sway the
// verdict on another.
class Hoister {
 public:
  explicit Hoister(SemanticBuilder& builder) : builder_(builder), tables_(builder.tables) {}

  void run() {
    if (tables_.binding_maps.size() < builder_.scope_count()) {
      ensure_scope_maps(tables_, builder_.scope_count());
    }
    group_candidates();
    collect_blockers();
    decide();
    // Marks where the appended declarations start. When every candidate was turned down, nothing
    // was appended and all stored ids stay valid without renumbering.
    const uint32_t declarations_before = tables_.declarations.size();
    hoist();
    if (tables_.declarations.size() != declarations_before) renumber(declarations_before);
  }

 private:
  const Scope& scope(ScopeId id) const {
    if (!id || id.index() >= builder_.scope_count()) fatal("index out of bounds");
    return builder_.scope(id);
  }

  ast::StrId name_of(ast::NodeId node) const {
    return builder_.ast.get<ast::payload::BindingIdentifier>(node).name;
  }

  void group_candidates() {
    const auto& candidates = tables_.annex_b_candidates;
    for (uint32_t i = 0; i < candidates.size(); ++i) {
      blocks_[candidates[i].block].candidates.push_back(i);
    }
  }

  // A destructured catch parameter blocks, as in `catch ({ f })`. A plain `catch (f)` does not
  // block on that ground and goes on to the flag tests below.
  bool is_blocker(const Declaration& declaration) const {
    const SymbolFlags flags = declaration.flags;
    if (flags & kCatchParameter) {
      const ast::NodeId owner = scope(declaration.scope).owner;
      if (builder_.ast.kind(owner) != ast::NodeKind::CatchClause) {
        fatal("internal error: entered unreachable code: catch variables belong to a catch scope");
      }
      const ast::NodeId parameter = builder_.ast.get<ast::payload::CatchClause>(owner).parameter;
      if (parameter && builder_.ast.kind(parameter) != ast::NodeKind::BindingIdentifier) {
        return true;
      }
    }
    if (flags & kBlockerFlags) return true;
    // A function declared directly in a var scope behaves like a var there and clashes with none;
    // one in a nested block is lexical and blocks.
    return (flags & kFunction) && !has_own_var_scope(scope(declaration.scope).kind);
  }

  void collect_blockers() {
    for (const Declaration& declaration : tables_.declarations) {
      if (!is_blocker(declaration)) continue;
      const std::string_view name = builder_.text(tables_.symbol(declaration.symbol).name);
      AnnexBBlock& block = blocks_[declaration.scope];
      block.blockers.push_back(name);
      if (is_plain_function(declaration.flags)) ++block.plain_functions[Name::of(name)];
    }
  }

  void decide() {
    const uint32_t count = builder_.scope_count();
    // Child lists threaded through two arrays that hold raw scope ids, where 0 ends a list and a
    // raw id is the index plus one. Running downwards and prepending leaves them ascending: for
    // children at indices 3 and 5, first_child becomes 6, then next_sibling[3] becomes 6 and
    // first_child 4.
    std::vector<uint32_t> first_child(count, 0);
    std::vector<uint32_t> next_sibling(count, 0);
    for (uint32_t i = count; i-- > 0;) {
      const ScopeId parent = builder_.scopes[i].parent;
      if (!parent) continue;
      // Called only for its bounds check, before the parent's index subscripts the arrays.
      scope(parent);
      next_sibling[i] = first_child[parent.index()];
      first_child[parent.index()] = ScopeId::of_index(i).raw;
    }
    hoistable_.assign(tables_.annex_b_candidates.size(), 0);
    // Keyed by var scope as well as name, so what an outer function declares never counts against
    // a block in an inner one.
    ScopedNameMap active;
    std::vector<WalkEntry> stack{{kRootScope, true}};
    while (!stack.empty()) {
      const WalkEntry entry = stack.back();
      const ScopeId var_scope = scope(entry.scope).var_scope;
      const auto found = blocks_.find(entry.scope);
      if (found != blocks_.end()) {
        const AnnexBBlock& block = found->second;
        // All names of a scope are added before its candidates are judged, so a candidate sees its
        // own block and the enclosing scopes that share its var scope. Leaving the scope takes
        // back exactly what entering added, which keeps siblings apart.
        for (const std::string_view name : block.blockers) {
          const ScopedName key{var_scope, Name::of(name)};
          if (entry.entering) {
            ++active[key];
            continue;
          }
          const auto counted = active.find(key);
          if (counted == active.end()) fatal("active lexical blocker");
          if (--counted->second == 0) active.erase(counted);
        }
        if (entry.entering) decide_block(block, var_scope, active);
      }
      if (!entry.entering) {
        stack.pop_back();
        continue;
      }
      // Must come before the pushes, which may move the stack's storage; `entry` is a copy for the
      // same reason.
      stack.back().entering = false;
      for (uint32_t child = first_child[entry.scope.index()]; child;
           child = next_sibling[child - 1]) {
        stack.push_back({ScopeId{child}, true});
      }
    }
  }

  // Compares everything counted for the name with what the block's own plain functions added. A
  // lone `{ function f() {} }` gives 1 against 1 and is hoistable; with a `let f` in a block
  // around it, 2 against 1 is not. Two plain functions `f` in one block give 2 against 2 and both
  // pass.
  void decide_block(const AnnexBBlock& block, ScopeId var_scope, const ScopedNameMap& active) {
    for (const uint32_t index : block.candidates) {
      const ast::NodeId node = tables_.annex_b_candidates[index].name;
      const Name name = Name::of(builder_.text(name_of(node)));
      uint64_t own = 0;
      const NodeSemanticLink link = tables_.link(node);
      // For the function of an if clause `own` stays 0, so it is hoistable only when no blocker of
      // its name is counted at all.
      if (!(link.tag == LinkTag::Symbol &&
            (tables_.symbol(SymbolId{link.id}).flags & kIfClauseFunction))) {
        const auto counted = block.plain_functions.find(name);
        if (counted != block.plain_functions.end()) own = counted->second;
      }
      const auto found = active.find(ScopedName{var_scope, name});
      const uint64_t blocking = found == active.end() ? 0 : found->second;
      hoistable_[index] = blocking == own;
    }
  }

  // The symbol that a hoisted var of `name` in `var_scope` merges into, if any.
  SymbolId existing_binding(ScopeId var_scope, const Name& name) const {
    SymbolId existing;
    // A recorded value meaning wins over the binding map, which is asked only when there is none.
    const auto meaning = tables_.declaration_meanings.find(ScopedName{var_scope, name});
    if (meaning != tables_.declaration_meanings.end() && meaning->second.has_value) {
      existing = meaning->second.symbol;
    } else {
      const auto& bindings = tables_.binding_map(var_scope);
      const auto found = bindings.find(name);
      if (found != bindings.end()) existing = found->second;
    }
    // A hidden symbol cannot take the var. Answering none makes hoist() create a new symbol and
    // put it in the hidden one's place in the map.
    if (existing && (tables_.symbol(existing).flags & kHiddenName)) return {};
    return existing;
  }

  // Parameters live in the scope around the function body. In `function g(f) { { function f() {} }
  // }` the parameter keeps the name and no var is made.
  bool shadows_parameter(ScopeId var_scope, const Name& name) const {
    const Scope& var = scope(var_scope);
    if (var.kind != ScopeKind::FunctionBody || !var.parent) return false;
    if (var.parent.index() >= tables_.binding_maps.size()) return false;
    const auto& bindings = tables_.binding_map(var.parent);
    const auto found = bindings.find(name);
    return found != bindings.end() && (tables_.symbol(found->second).flags & kParameter);
  }

  void hoist() {
    const auto& candidates = tables_.annex_b_candidates;
    for (uint32_t index = 0; index < candidates.size(); ++index) {
      if (!hoistable_[index]) continue;
      const AnnexBCandidate candidate = candidates[index];
      const ScopeId var_scope = scope(candidate.block).var_scope;
      const ast::StrId name_id = name_of(candidate.name);
      const Name name = Name::of(builder_.text(name_id));
      if (shadows_parameter(var_scope, name)) continue;
      const SymbolId existing = existing_binding(var_scope, name);
      // Inside a function this name already means the arguments object, so no new var is made for
      // it there. Merging into an existing binding is still allowed.
      if (!existing && name.text == "arguments" && var_scope != kRootScope) continue;
      if (tables_.declarations.size() == UINT32_MAX)
        limit_exceeded("length exceeds index type range");
      // The id is taken before the declaration is pushed further down, so that a new symbol can
      // refer to it. Nothing in between may append another declaration.
      const DeclarationId declaration = DeclarationId::of_index(tables_.declarations.size());
      SymbolId target = existing;
      if (existing) {
        SymbolFlags& flags = tables_.symbol(existing).flags;
        if (!(flags & kKeepsItsKind)) {
          flags = (flags | kVarLike) & ~kAmbient;
          if (flags & kFunction) flags &= ~kConstEnumOnlyNamespace;
        }
        // The order within this list is provisional, as renumber() rebuilds every such list in
        // source order.
        std::vector<DeclarationId>& further = tables_.further_declarations[existing];
        if (further.empty()) further.reserve(1);
        further.push_back(declaration);
      } else {
        // The new symbol takes over the name id of the hidden symbol it displaces, copied before
        // the push, which may move the symbols.
        ast::StrId symbol_name = name_id;
        const auto& bindings = tables_.binding_map(var_scope);
        const auto hidden = bindings.find(name);
        if (hidden != bindings.end()) {
          const Symbol& displaced = tables_.symbol(hidden->second);
          if ((displaced.flags & kHiddenName) && displaced.first_declaration) {
            symbol_name = displaced.name;
          }
        }
        if (tables_.symbols.size() == UINT32_MAX) limit_exceeded("length exceeds index type range");
        target = SymbolId::of_index(tables_.symbols.size());
        tables_.symbols.push({declaration, symbol_name, kVarLike});
      }
      tables_.declarations.push({target, var_scope, candidate.name, kVarLike});
      index_symbol_by_scope_name(tables_, target);
      const NodeSemanticLink link = tables_.link(candidate.name);
      if (link.tag != LinkTag::Symbol) fatal("function name is bound");
      // Joins the block function's own symbol with the var's, so that both ids fall into one set.
      union_symbols(tables_.symbol_union_find, SymbolId{link.id}, target);
      if (!existing) tables_.binding_map(var_scope).insert_or_assign(name, target);
    }
    hoistable_.clear();
    tables_.annex_b_candidates.clear();
  }

  // Moves each appended declaration directly after the declaration of its function's name, so
  // that declarations stay in source order, and rewrites every stored declaration id.
  void renumber(uint32_t original_count) {
    // A hoisted declaration carries the same name node as the block function it comes from, and
    // that node ties the two together. With three declarations, `f` at index 1 and its var
    // appended at 3, the order becomes 0, 1, 3, 2, so old index 3 maps to 2 and old 2 to 3.
    absl::flat_hash_map<uint32_t, std::vector<uint32_t>> appended_after_node;
    for (uint32_t i = original_count; i < tables_.declarations.size(); ++i) {
      appended_after_node[tables_.declarations[i].node.index].push_back(i);
    }
    const uint32_t total = tables_.declarations.size();
    std::vector<uint32_t> order;
    order.reserve(total);
    for (uint32_t i = 0; i < original_count; ++i) {
      order.push_back(i);
      const auto found = appended_after_node.find(tables_.declarations[i].node.index);
      if (found == appended_after_node.end()) continue;
      order.insert(order.end(), found->second.begin(), found->second.end());
      // Erased once placed, so a second declaration on the same node cannot insert it again.
      appended_after_node.erase(found);
    }
    // An appended declaration whose node has no original declaration would be missing from the
    // order and lose its id.
    if (order.size() != total) fatal("index out of bounds");
    std::vector<uint32_t> new_index(total);
    std::vector<Declaration> moved(total);
    for (uint32_t position = 0; position < total; ++position) {
      new_index[order[position]] = position;
      moved[position] = tables_.declarations[order[position]];
    }
    for (uint32_t position = 0; position < total; ++position) {
      tables_.declarations[position] = moved[position];
    }
    const auto renamed = [&](DeclarationId id) {
      return id ? DeclarationId::of_index(checked_element(new_index, id.index())) : id;
    };
    for (Symbol& symbol : tables_.symbols)
      symbol.first_declaration = renamed(symbol.first_declaration);
    // The lists are rebuilt, not renamed, because a hoisted var can now precede the symbol's
    // former first declaration. In `{ function f() {} } var f;` the var made from the block moves
    // ahead of `var f` and becomes the first one.
    for (auto& [symbol, list] : tables_.further_declarations) list.clear();
    std::vector<uint8_t> seen(tables_.symbols.size(), 0);
    for (uint32_t position = 0; position < total; ++position) {
      const SymbolId symbol = tables_.declarations[position].symbol;
      uint8_t& was_seen = checked_element(seen, symbol.index());
      if (!was_seen) {
        was_seen = 1;
        tables_.symbol(symbol).first_declaration = DeclarationId::of_index(position);
      } else {
        tables_.further_declarations[symbol].push_back(DeclarationId::of_index(position));
      }
    }
    for (auto& map : tables_.hoisted_var_maps) {
      for (auto& [name, id] : map) id = renamed(id);
    }
  }

  SemanticBuilder& builder_;
  SemanticTables& tables_;
  absl::flat_hash_map<ScopeId, AnnexBBlock> blocks_;
  std::vector<uint8_t> hoistable_;
};

}  // namespace

void hoist_block_functions(SemanticBuilder& builder) {
  if (builder.tables.annex_b_candidates.empty()) return;
  Hoister(builder).run();
}

}  // namespace zarn::semantic
