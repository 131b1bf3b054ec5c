/*
 * Scans the builder's tables without changing them and collects a message for what does not fit
 * together. The checks run one after another and share only the list of problems, so a fault found
 * by one does not keep the next from running. Several of them skip the rest of an item once an id
 * is bad, because what follows would index with it. The stack checks run only on request, since
 * they describe the state after a finished walk.
 */
#include "semantic/invariants.h"

#include <absl/strings/str_format.h>

#include <vector>

namespace zarn::semantic {
namespace {

using ast::NodeId;

// Holds references to the builder and its tables, so both must outlive it.
class Checker {
 public:
  explicit Checker(const SemanticBuilder& builder) : builder_(builder), tables_(builder.tables) {}

  // No check reads another's result, so their order decides only the order of the messages.
  std::vector<std::string> run(bool after_walk) {
    scopes();
    symbols();
    declarations();
    references();
    links();
    maps();
    member_tables();
    pending_aliases();
    side_lists();
    if (after_walk) stacks();
    return std::move(problems_);
  }

 private:
  // FormatSpec ties the format string to the argument types, so a mismatched literal fails to
  // compile. Formatting happens at once, so temporaries such as std::string(name.text) may be
  // passed.
  template <typename... Args>
  void fail(const absl::FormatSpec<Args...>& format, const Args&... args) {
    problems_.push_back(absl::StrFormat(format, args...));
  }

  // Scope ids count from 1: with 3 scopes, raw values 1 to 3 pass, while 4 and the empty id fail.
  bool scope_ok(ScopeId id) const { return id && id.raw <= builder_.scopes.size(); }
  bool symbol_ok(SymbolId id) const { return id && id.index() < tables_.symbols.size(); }
  bool declaration_ok(DeclarationId id) const {
    return id && id.index() < tables_.declarations.size();
  }
  bool table_ok(MemberTableId id) const { return id && id.index() < tables_.member_tables.size(); }
  bool node_ok(NodeId id) const { return id.index < builder_.ast.nodes.size(); }

  // Parents come before their children, so that walks over the scope table in order see a
  // scope's ancestors first.
  void scopes() {
    const uint32_t count = builder_.scopes.size();
    if (count == 0) return fail("no root scope");
    for (uint32_t i = 0; i < count; ++i) {
      const ScopeId id = ScopeId::of_index(i);
      const Scope& scope = builder_.scope(id);
      // The root has no parent; any other scope needs one with a smaller id, so scope 3 may have
      // parent 1 or 2, but not 0 or 3. The rest is skipped on failure because the tests below read
      // through the parent.
      if (i == 0 ? scope.parent.raw != 0 : !(scope.parent && scope.parent.raw < id.raw)) {
        fail("scope %u has parent %u", id.raw, scope.parent.raw);
        continue;
      }
      if (static_cast<uint8_t>(scope.kind) >= kScopeKindCount) fail("scope %u kind", id.raw);
      const bool own = has_own_var_scope(scope.kind);
      // A scope whose kind owns a var scope must name itself; any other must repeat its parent's.
      // If scope 2 owns one and its child 3 does not, both must hold 2. The root has no parent to
      // copy from, so it must be an owner.
      if (own ? scope.var_scope != id
              : i == 0 || scope.var_scope != builder_.scope(scope.parent).var_scope) {
        fail("scope %u has var scope %u", id.raw, scope.var_scope.raw);
      }
      if (is_view(scope.kind) && scope.strict != builder_.scope(scope.parent).strict) {
        fail("view %u differs in strictness from its parent", id.raw);
      }
      if (scope.body && !(scope.body.raw > id.raw && scope_ok(scope.body))) {
        fail("scope %u has body %u", id.raw, scope.body.raw);
      }
      if (!node_ok(scope.owner)) fail("scope %u owner out of range", id.raw);
    }
  }

  void symbols() {
    for (uint32_t i = 0; i < tables_.symbols.size(); ++i) {
      const SymbolId id = SymbolId::of_index(i);
      const Symbol& symbol = tables_.symbol(id);
      // The link must hold both ways: the symbol names a declaration, and that declaration names
      // the symbol. The range test comes first because the second half indexes with the id.
      if (!declaration_ok(symbol.first_declaration) ||
          tables_.declaration(symbol.first_declaration).symbol != id) {
        fail("symbol s%u has first declaration %u", i, symbol.first_declaration.raw);
      }
    }
    for (const auto& [symbol, list] : tables_.further_declarations) {
      if (!symbol_ok(symbol)) {
        fail("further declarations of a symbol out of range");
        continue;
      }
      // Starting at the first declaration makes the list strictly ascending beyond it, so nothing
      // is listed twice: with the first at index 4, the list 7, 9 passes and 7, 7 fails. The scan
      // stops at the first bad entry.
      uint32_t previous = tables_.symbol(symbol).first_declaration.index();
      for (const DeclarationId declaration : list) {
        if (!declaration_ok(declaration) || tables_.declaration(declaration).symbol != symbol ||
            declaration.index() <= previous) {
          fail("symbol s%u has further declaration %u", symbol.index(), declaration.raw);
          break;
        }
        previous = declaration.index();
      }
    }
  }

  void declarations() {
    for (uint32_t i = 0; i < tables_.declarations.size(); ++i) {
      const Declaration& declaration = tables_.declarations[i];
      // A symbol is required here, whereas a reference may stay unresolved. Whether the symbol
      // lists this declaration in return is not tested.
      if (!symbol_ok(declaration.symbol)) fail("declaration d%u has no symbol", i);
      if (!scope_ok(declaration.scope)) fail("declaration d%u scope out of range", i);
      if (!node_ok(declaration.node)) fail("declaration d%u node out of range", i);
    }
  }

  void references() {
    for (uint32_t i = 0; i < tables_.references.size(); ++i) {
      const Reference& reference = tables_.references[i];
      if (!scope_ok(reference.scope)) fail("reference r%u scope out of range", i);
      if (!node_ok(reference.node)) fail("reference r%u node out of range", i);
      if (reference.resolved && !symbol_ok(reference.resolved)) fail("reference r%u resolved", i);
      // Meanings are compared by number with Any as the greatest accepted, so an enumerator added
      // after Any would be reported.
      if (static_cast<uint8_t>(reference.meaning) > static_cast<uint8_t>(ReferenceMeaning::Any)) {
        fail("reference r%u meaning", i);
      }
    }
  }

  void links() {
    if (tables_.node_links.size() != builder_.ast.nodes.size()) fail("not one link per node");
    for (uint32_t i = 0; i < tables_.node_links.size(); ++i) {
      const NodeSemanticLink& link = tables_.node_links[i];
      // The tag decides which table the id points into. None accepts whatever id is there, and a
      // tag outside the four cases reaches the final return and is reported.
      const bool ok = [&] {
        switch (link.tag) {
          case LinkTag::None: return true;
          case LinkTag::Symbol: return symbol_ok(SymbolId{link.id});
          case LinkTag::Reference: return ReferenceId{link.id}.index() < tables_.references.size();
          case LinkTag::Scope: return scope_ok(ScopeId{link.id});
        }
        return false;
      }();
      if (!ok) fail("node %u has link %u:%u", i, static_cast<uint32_t>(link.tag), link.id);
    }
  }

  void maps() {
    // There may be fewer maps than scopes, but both kinds must match in number because one index
    // serves both below: for 5 scopes, 3 and 3 pass, 3 and 2 fail. Returning keeps the loop from
    // reading past the shorter vector.
    if (tables_.binding_maps.size() > builder_.scopes.size() ||
        tables_.hoisted_var_maps.size() != tables_.binding_maps.size()) {
      fail("%u binding maps and %u hoisted-var maps for %u scopes", tables_.binding_maps.size(),
           tables_.hoisted_var_maps.size(), builder_.scopes.size());
      return;
    }
    for (uint32_t i = 0; i < tables_.binding_maps.size(); ++i) {
      for (const auto& [name, symbol] : tables_.binding_maps[i]) {
        if (!symbol_ok(symbol))
          fail("scope %u binds '%s' out of range", i + 1, std::string(name.text));
      }
      for (const auto& [name, declaration] : tables_.hoisted_var_maps[i]) {
        if (!declaration_ok(declaration))
          fail("scope %u hoists '%s' out of range", i + 1, std::string(name.text));
      }
    }
    for (const auto& [key, symbol] : tables_.hidden_names) {
      if (!scope_ok(key.scope) || !symbol_ok(symbol)) fail("hidden name out of range");
    }
    for (const auto& [scope, owner] : tables_.type_parameter_owners) {
      if (!scope_ok(scope) || !symbol_ok(owner)) fail("type-parameter owner out of range");
    }
    for (const auto& [key, meaning] : tables_.declaration_meanings) {
      if (!scope_ok(key.scope) || !symbol_ok(meaning.symbol))
        fail("declaration meaning out of range");
    }
  }

  // Each scope sees one contiguous run of member links, and no two runs overlap.
  void member_tables() {
    for (const auto& [symbol, table] : tables_.member_table_index) {
      if (!symbol_ok(symbol) || !table_ok(table)) fail("member table index out of range");
    }
    for (uint32_t i = 0; i < tables_.member_tables.size(); ++i) {
      for (const auto& [name, entry] : tables_.member_tables[i].members) {
        if (!symbol_ok(entry.symbol)) fail("member '%s' of t%u out of range", name.text, i);
      }
    }
    for (const MemberLink& link : tables_.member_links) {
      if (!table_ok(link.table)) fail("member link to a table out of range");
    }
    // Indexed by raw scope id, which starts at 1, hence one slot more than there are scopes.
    std::vector<uint8_t> seen_scope(builder_.scopes.size() + 1);
    std::vector<uint8_t> used_link(tables_.member_links.size());
    for (const MemberLinkRange& range : tables_.member_link_ranges) {
      if (!scope_ok(range.scope)) {
        fail("member link range of a scope out of range");
        continue;
      }
      if (seen_scope[range.scope.raw]++)
        fail("scope %u has two member link ranges", range.scope.raw);
      // Added in 64 bits, because in 32 bits a first of 4294967295 and a count of 2 would wrap to
      // 1 and pass. The test must precede the loop, which indexes used_link with the range's
      // positions.
      if (uint64_t{range.first} + range.count > tables_.member_links.size()) {
        fail("member link range of scope %u passes the end", range.scope.raw);
        continue;
      }
      // Marking links finds overlaps without sorting: runs over links 0 to 2 and 2 to 4 both mark
      // link 2, and the second mark is reported. A link in no range goes unreported.
      for (uint32_t i = range.first; i < range.first + range.count; ++i) {
        if (used_link[i]++) fail("member link %u is in two ranges", i);
      }
    }
  }

  // Every pending alias that is not a duplicate has the placeholder entry it made.
  void pending_aliases() {
    for (const PendingExportAlias& alias : tables_.pending_export_aliases) {
      // Without a valid table there is nothing to look the name up in; a bad reference, by
      // contrast, does not stop the lookup.
      if (!table_ok(alias.table)) {
        fail("pending alias '%s' has no member table", std::string(alias.exported_name));
        continue;
      }
      if (alias.local_reference.index() >= tables_.references.size()) {
        fail("pending alias '%s' has no reference", std::string(alias.exported_name));
      }
      const auto& entries = tables_.member_table(alias.table).public_entries;
      const auto it = entries.find(Name::of(std::string(alias.exported_name)));
      // A duplicate alias still needs an entry under its exported name, but that entry may hold
      // another specifier. Otherwise the specifier must be the one that placeholder_public_entry
      // stored.
      if (it == entries.end()) {
        fail("pending alias '%s' has no public entry", std::string(alias.exported_name));
      } else if (!alias.duplicate && it->second.specifier_node != alias.specifier) {
        fail("public entry '%s' is not the alias's", std::string(alias.exported_name));
      }
    }
  }

  void side_lists() {
    for (const AnnexBCandidate& candidate : tables_.annex_b_candidates) {
      if (!scope_ok(candidate.block) || !node_ok(candidate.name)) fail("Annex B candidate");
    }
    for (const AliasRecord& record : tables_.alias_records) {
      if (!symbol_ok(record.symbol) || record.reference.index() >= tables_.references.size() ||
          !node_ok(record.node)) {
        fail("alias record out of range");
      }
    }
    if (tables_.module_context) {
      const ModuleContext& module = *tables_.module_context;
      if (!symbol_ok(module.module_symbol) || !table_ok(module.member_table)) {
        fail("module context out of range");
      }
      // Both sides are true for None without a symbol and false for another kind with one, so they
      // differ only when one is present without the other.
      if ((module.default_export_kind == DefaultExportKind::None) !=
          !module.default_export_symbol) {
        fail("default export kind and symbol disagree");
      }
      if (module.default_export_symbol && !symbol_ok(module.default_export_symbol)) {
        fail("default export symbol out of range");
      }
    }
  }

  // After the walk every stack is back at its start.
  void stacks() {
    if (!builder_.node_path.empty()) fail("node path holds %u nodes", builder_.node_path.size());
    if (!tables_.binding_context_stack.empty()) fail("binding context stack not empty");
    if (!tables_.namespace_contexts.empty()) fail("namespace context stack not empty");
    if (!tables_.enum_owners.empty()) fail("enum owner stack not empty");
    if (builder_.ts_module_depth != 0) fail("module depth %u", builder_.ts_module_depth);
    if (builder_.in_namespace_name != 0) fail("still in a namespace name");
    // A script must end in the root, scope 1, and any other source type in scope 2.
    const uint32_t program_scope = builder_.ast.source_type == ast::SourceType::Script ? 1 : 2;
    if (builder_.current_scope.raw != program_scope) {
      fail("current scope %u, not %u", builder_.current_scope.raw, program_scope);
    }
    // Only ambient depends on the source: it starts set for Dts and clear otherwise. The rest must
    // equal a default BindingContext.
    BindingContext start;
    start.ambient = builder_.ast.lang == ast::Lang::Dts;
    if (!(tables_.binding_context == start)) fail("binding context not restored");
    if (!(builder_.child_context == ReferenceContext{})) fail("child context not restored");
  }

  const SemanticBuilder& builder_;
  const SemanticTables& tables_;
  std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> check_semantic_invariants(const SemanticBuilder& builder,
                                                   bool after_walk) {
  return Checker(builder).run(after_walk);
}

}  // namespace zarn::semantic
