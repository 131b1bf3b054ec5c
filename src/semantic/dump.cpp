/*
 * Writes the semantic tables as lines of text whose order does not follow hash order. One Dumper
 * walks the builder once: the indexed tables go out by position, while entries of hash maps are
 * first formatted, then sorted. Each section appends to one shared string, which run hands over at
 * the end. Ids are printed so that lines can be matched with one another: s, d, t and r numbers
 * are table positions, scope numbers are raw ids, and "-" stands for none.
 */
#include "semantic/dump.h"

#include <absl/strings/str_cat.h>
#include <absl/strings/str_format.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace zarn::semantic {
namespace {

using ast::NodeId;

// Indexed by the numeric value of the scope kind, so the order must follow the enumerators. The
// assertion below compares only the counts; two swapped names would still compile and mislabel
// scopes.
constexpr std::string_view kScopeKindNames[] = {
    "Root",
    "Module",
    "Function",
    "Block",
    "With",
    "Class",
    "ClassDecorator",
    "StaticBlock",
    "TsModuleBlock",
    "TypeParametersView",
    "ReturnAnnotationView",
    "ParametersView",
    "ConditionalExtendsView",
    "InferView",
    "FunctionBody",
};
static_assert(std::size(kScopeKindNames) == kScopeKindCount);

// These three are also indexed by enumerator value, so a new or moved enumerator needs the same
// change here.
constexpr std::string_view kMeaningNames[] = {"value", "type", "namespace", "typeof", "any"};
constexpr std::string_view kLinkKindNames[] = {"namespace", "ambient", "module", "enum"};
constexpr std::string_view kChainNames[] = {"single", "chain", "unresolved", "global"};

// The text goes in unescaped, so a quote or line break in a name appears as it is.
std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  out.append(text);
  out.push_back('\'');
  return out;
}

// Holds references to the builder and its tables, so both must outlive it.
class Dumper {
 public:
  explicit Dumper(const SemanticBuilder& builder) : builder_(builder), tables_(builder.tables) {}

  std::string run() {
    for (uint32_t i = 0; i < builder_.scopes.size(); ++i) scope(ScopeId::of_index(i));
    for (uint32_t i = 0; i < tables_.symbols.size(); ++i) symbol(SymbolId::of_index(i));
    for (uint32_t i = 0; i < tables_.declarations.size(); ++i) declaration(i);
    for (uint32_t i = 0; i < tables_.references.size(); ++i) reference(i);
    // Node links are indexed by the node's own index, so the loop counter serves directly as the
    // id.
    for (uint32_t i = 0; i < tables_.node_links.size(); ++i) link(NodeId{i});
    for (uint32_t i = 0; i < tables_.member_tables.size(); ++i) member_table(i);
    for (const MemberLinkRange& range : tables_.member_link_ranges) link_range(range);
    hidden_names();
    declaration_meanings();
    if (tables_.module_context) module(*tables_.module_context);
    // A member is not moved implicitly on return. The move leaves out_ unspecified, so a Dumper is
    // good for one run.
    return std::move(out_);
  }

 private:
  std::string node(NodeId id) const {
    if (!id) return "-";
    // An id past the end of the tree prints as, say, "#57?" instead of being looked up, so that a
    // damaged table can still be dumped.
    if (id.index >= builder_.ast.nodes.size()) return absl::StrFormat("#%u?", id.index);
    return absl::StrFormat("%s@%u", std::string(ast::fmt_node_kind(builder_.ast.kind(id))),
                           builder_.ast.span(id).start);
  }
  // The id overloads are static so that the captureless lambdas passed to entries can call them.
  static std::string id(SymbolId symbol) {
    return symbol ? absl::StrFormat("s%u", symbol.index()) : "-";
  }
  static std::string id(DeclarationId declaration) {
    return declaration ? absl::StrFormat("d%u", declaration.index()) : "-";
  }
  static std::string id(MemberTableId table) {
    return table ? absl::StrFormat("t%u", table.index()) : "-";
  }
  std::string text(ast::StrId name) const {
    return quoted(builder_.ast.strings.string_pool_get(name));
  }

  // A map's entries sorted by name, so that the dump does not depend on hashing.
  template <typename Map, typename Format>
  std::string entries(const Map& map, Format format) const {
    // The names are views into the map's keys, so the map must stay unchanged until the text is
    // built.
    std::vector<std::pair<std::string_view, std::string>> items;
    for (const auto& [name, value] : map) items.emplace_back(name.text, format(value));
    std::sort(items.begin(), items.end());
    std::string text;
    // Each item brings its own leading space, as in " a=s0 b=s3", so callers append the result
    // straight after a heading and an empty map adds nothing.
    for (const auto& [name, value] : items) text.append(" ").append(name).append("=").append(value);
    return text;
  }

  void scope(ScopeId scope_id) {
    const Scope& scope = builder_.scope(scope_id);
    absl::StrAppendFormat(&out_, "scope %u %s parent %u var %u body %u strict %u argb %u owner %s",
                          scope_id.raw,
                          std::string(kScopeKindNames[static_cast<uint8_t>(scope.kind)]),
                          scope.parent.raw, scope.var_scope.raw, scope.body.raw, scope.strict,
                          scope.arguments_boundary, node(scope.owner));
    // Scopes may outnumber the binding maps; a scope without one prints only its own fields.
    if (scope_id.index() < tables_.binding_maps.size()) {
      const auto& bindings = tables_.binding_map(scope_id);
      if (!bindings.empty()) {
        absl::StrAppend(&out_, " |", entries(bindings, [](SymbolId s) { return id(s); }));
      }
      const auto& hoisted = tables_.hoisted_var_map(scope_id);
      if (!hoisted.empty()) {
        absl::StrAppend(&out_, " | hoisted",
                        entries(hoisted, [](DeclarationId d) { return id(d); }));
      }
    }
    out_ += '\n';
  }

  void symbol(SymbolId symbol_id) {
    const Symbol& symbol = tables_.symbol(symbol_id);
    absl::StrAppendFormat(&out_, "symbol %s %s 0x%x %s", id(symbol_id), text(symbol.name),
                          symbol.flags, id(symbol.first_declaration));
    // Uses find because a symbol may have no entry here, in which case the line ends with its
    // first declaration.
    const auto further = tables_.further_declarations.find(symbol_id);
    if (further != tables_.further_declarations.end()) {
      for (const DeclarationId d : further->second) absl::StrAppend(&out_, " ", id(d));
    }
    out_ += '\n';
  }

  void declaration(uint32_t index) {
    const Declaration& declaration = tables_.declarations[index];
    // The flags are those of this one declaration; the symbol's line shows the symbol's own flags.
    absl::StrAppendFormat(&out_, "decl d%u %s scope %u %s 0x%x\n", index, id(declaration.symbol),
                          declaration.scope.raw, node(declaration.node), declaration.flags);
  }

  void reference(uint32_t index) {
    const Reference& reference = tables_.references[index];
    absl::StrAppendFormat(&out_, "ref r%u %s scope %u %s %s flags %u resolved %s\n", index,
                          text(reference.name), reference.scope.raw, node(reference.node),
                          std::string(kMeaningNames[static_cast<uint8_t>(reference.meaning)]),
                          reference.flags, id(reference.resolved));
  }

  void link(NodeId node_id) {
    const NodeSemanticLink& link = tables_.link(node_id);
    // link.id is a bare number whose meaning depends on the tag. Symbol and reference ids are
    // rebuilt to print their table positions, matching the s and r lines, while a scope id stays
    // raw like the scope lines. Unlinked nodes print nothing.
    switch (link.tag) {
      case LinkTag::None: return;
      case LinkTag::Symbol:
        absl::StrAppendFormat(&out_, "link %s -> %s\n", node(node_id), id(SymbolId{link.id}));
        return;
      case LinkTag::Reference:
        absl::StrAppendFormat(&out_, "link %s -> r%u\n", node(node_id),
                              ReferenceId{link.id}.index());
        return;
      case LinkTag::Scope:
        absl::StrAppendFormat(&out_, "link %s -> scope %u\n", node(node_id), link.id);
        return;
    }
  }

  void member_table(uint32_t index) {
    const MemberTable& table = tables_.member_tables[index];
    SymbolId owner;
    // The index leads from symbol to table, so finding the owner takes a scan over it; a table
    // that no symbol maps to prints "-".
    for (const auto& [symbol, table_id] : tables_.member_table_index) {
      if (table_id.index() == index) owner = symbol;
    }
    absl::StrAppendFormat(&out_, "table t%u of %s", index, id(owner));
    absl::StrAppend(&out_, entries(table.members, [](const MemberEntry& entry) {
      // The first "pub" number holds the possible public meanings, the second the certain ones.
      return absl::StrFormat("%s/pub 0x%x 0x%x/vis %u/priv 0x%x/plain %u", id(entry.symbol),
                             entry.possible_public_meanings, entry.certain_public_meanings,
                             entry.visibility, entry.private_meanings,
                             entry.plain_public_declaration);
    }));
    if (!table.public_entries.empty()) {
      absl::StrAppend(&out_, " | public", entries(table.public_entries, [&](const PublicEntry& e) {
        return absl::StrFormat("%s/%s/mark %u/%s%s",
                               std::string(kChainNames[static_cast<uint32_t>(e.chain.tag)]),
                               e.chain.tag == ChainTag::SingleTarget ? id(e.chain.symbol) : "-",
                               e.mark, node(e.specifier_node), e.type_only ? "/type" : "");
      }));
    }
    out_ += '\n';
  }

  void link_range(const MemberLinkRange& range) {
    absl::StrAppendFormat(&out_, "links scope %u:", range.scope.raw);
    for (uint32_t i = range.first; i < range.first + range.count; ++i) {
      // An index past the end prints "?" and the loop goes on, so the number of items still equals
      // the range's count. With 4 links, a range of first 3 and count 2 prints link 3 and then
      // "?".
      if (i >= tables_.member_links.size()) {
        out_ += " ?";
        continue;
      }
      const MemberLink& link = tables_.member_links[i];
      absl::StrAppendFormat(&out_, " %s %s", id(link.table),
                            std::string(kLinkKindNames[static_cast<uint8_t>(link.kind)]));
    }
    out_ += '\n';
  }

  // Sorted by scope and name, so that the lines do not depend on hashing.
  void hidden_names() {
    std::vector<std::string> lines;
    for (const auto& [key, symbol] : tables_.hidden_names) {
      lines.push_back(
          absl::StrFormat("hidden scope %u %s %s\n", key.scope.raw, text(key.name), id(symbol)));
    }
    append_sorted(lines);
  }

  void declaration_meanings() {
    std::vector<std::string> lines;
    for (const auto& [key, meaning] : tables_.declaration_meanings) {
      std::string line = absl::StrFormat("meaning scope %u %s %s function %u value %u",
                                         key.scope.raw, quoted(key.name.text), id(meaning.symbol),
                                         meaning.is_function, meaning.has_value);
      // The default's node and flags are printed only when one was declared; the line break is
      // therefore added afterwards.
      if (meaning.default_declared) {
        line +=
            absl::StrFormat(" default %s 0x%x", node(meaning.default_node), meaning.default_flags);
      }
      lines.push_back(line + "\n");
    }
    append_sorted(lines);
  }

  void append_sorted(std::vector<std::string>& lines) {
    // Whole lines are compared as text, so the order is repeatable but not numeric: "scope 10"
    // comes before "scope 2". Each line must carry its own line break, as none is added here.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) out_ += line;
  }

  void module(const ModuleContext& module) {
    constexpr std::string_view kKinds[] = {"value", "function", "none"};
    absl::StrAppendFormat(
        &out_, "module %s %s implicit %u default %s %s %s\n", id(module.module_symbol),
        id(module.member_table), module.implicit_exports, id(module.default_export_symbol),
        module.has_default_export_name ? quoted(module.default_export_name) : std::string("-"),
        std::string(kKinds[static_cast<uint8_t>(module.default_export_kind)]));
  }

  const SemanticBuilder& builder_;
  const SemanticTables& tables_;
  std::string out_;
};

}  // namespace

std::string dump_semantic_tables(const SemanticBuilder& builder) { return Dumper(builder).run(); }

}  // namespace zarn::semantic
