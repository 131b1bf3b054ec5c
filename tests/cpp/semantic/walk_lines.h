// Short text forms of what a walk recorded, for tables of cases: references, the scopes below the
// program's, and the flags of symbols.

#pragma once

#include <absl/strings/str_format.h>

#include <string>
#include <string_view>

#include "semantic/dump.h"
#include "semantic/walk_case.h"

namespace zarn::testing {

inline std::string_view meaning_word(semantic::ReferenceMeaning meaning) {
  constexpr std::string_view kWords[] = {"value", "type", "namespace", "typeof", "any"};
  return kWords[static_cast<uint8_t>(meaning)];
}

// Each reference in order as `name/meaning/flags`, and `@scope` when `with_scope`.
inline std::string reference_lines(SemanticCase& walk, bool with_scope = false) {
  std::string out;
  for (const semantic::Reference& reference : walk.tables().references) {
    if (!out.empty()) out += ' ';
    out += absl::StrFormat("%s/%s/%u", walk.builder().text(reference.name),
                           meaning_word(reference.meaning), reference.flags);
    if (with_scope) out += absl::StrFormat("@%u", reference.scope.raw);
  }
  return out;
}

// Each scope after the program's as `id kind<parent owner`, then the names it binds.
inline std::string scope_lines(SemanticCase& walk) {
  constexpr std::string_view kKinds[] = {"Root",          "Module",     "Function",    "Block",
                                         "With",          "Class",      "Decor",       "Static",
                                         "TsModuleBlock", "TypeParams", "ReturnView",  "ParamsView",
                                         "ExtendsView",   "InferView",  "FunctionBody"};
  static_assert(std::size(kKinds) == semantic::kScopeKindCount);
  const semantic::SemanticBuilder& builder = walk.builder();
  const uint32_t first = builder.ast.source_type == ast::SourceType::Script ? 1 : 2;
  std::string out;
  for (uint32_t index = first; index < builder.scope_count(); ++index) {
    const semantic::ScopeId id = semantic::ScopeId::of_index(index);
    const semantic::Scope& scope = builder.scope(id);
    out += absl::StrFormat("%u %s<%u %s", id.raw, kKinds[static_cast<uint8_t>(scope.kind)],
                           scope.parent.raw, ast::fmt_node_kind(builder.ast.kind(scope.owner)));
    std::vector<std::string_view> names;
    for (const auto& [name, symbol] : walk.tables().binding_map(id)) names.push_back(name.text);
    std::ranges::sort(names);
    for (const std::string_view name : names) out += absl::StrFormat(" %s", name);
    out += '\n';
  }
  return out;
}

// Each symbol after the source module's as `name flags`, in table order.
inline std::string symbol_lines(SemanticCase& walk) {
  std::string out;
  for (const semantic::Symbol& symbol : walk.tables().symbols) {
    const std::string_view name = walk.builder().text(symbol.name);
    if (name.empty()) continue;
    if (!out.empty()) out += ' ';
    out += absl::StrFormat("%s:0x%x", name, symbol.flags);
  }
  return out;
}

}  // namespace zarn::testing
