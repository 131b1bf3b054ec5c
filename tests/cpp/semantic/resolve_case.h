// A source put through the walk, the binder and reference resolution, dumped as one line per
// reference. Every case resolves twice, with the specialised and with the general walk, and the
// two must leave the same tables and products.

#pragma once

#include <string>
#include <string_view>

#include "semantic/binder/resolve.h"
#include "semantic/binder_case.h"

namespace zarn::testing {

class ResolveCase {
 public:
  ResolveCase(std::string_view source, parser::ParseFlags flags) : source_(source) {
    BinderCase general(source, flags);
    const semantic::ResolutionResults general_results =
        semantic::run_reference_resolution(general.builder(), semantic::ResolutionWalk::General);
    BinderCase specialised(source, flags);
    const semantic::ResolutionResults results = semantic::run_reference_resolution(
        specialised.builder(), semantic::ResolutionWalk::Specialised);
    text_ = render(specialised, results);
    EXPECT_EQ(semantic::dump_semantic_tables(specialised.builder()),
              semantic::dump_semantic_tables(general.builder()))
        << source;
    EXPECT_EQ(text_, render(general, general_results)) << source;
  }

  // Per reference: `name@offset meaning -> symbol`, the symbol as its name and the offset of its
  // first declaration, then the flags when they differ from a plain read, the further candidates
  // and what collection gathered. Then per symbol with references, its list.
  const std::string& text() const { return text_; }

 private:
  std::string symbol(const BinderCase& test, semantic::SymbolId id) const {
    if (!id) return "-";
    const semantic::SemanticTables& tables = test.tables();
    const semantic::Symbol& symbol = tables.symbol(id);
    const ast::NodeId node = tables.declaration(symbol.first_declaration).node;
    return std::string(test.ast().strings.string_pool_get(symbol.name)) + "@" +
           std::to_string(test.ast().span(node).start);
  }

  std::string render(const BinderCase& test, const semantic::ResolutionResults& results) const {
    static constexpr std::string_view kMeanings[] = {"value", "type", "namespace", "typeof", "any"};
    const semantic::SemanticTables& tables = test.tables();
    std::string out;
    for (uint32_t i = 0; i < tables.references.size(); ++i) {
      const semantic::Reference& reference = tables.references[i];
      const semantic::ReferenceId id = semantic::ReferenceId::of_index(i);
      out += std::string(test.ast().strings.string_pool_get(reference.name)) + "@" +
             std::to_string(test.ast().span(reference.node).start) + " " +
             std::string(kMeanings[static_cast<uint8_t>(reference.meaning)]) + " -> " +
             symbol(test, reference.resolved);
      if (reference.flags != semantic::reference_flags::kRead) {
        out += " flags " + std::to_string(reference.flags);
      }
      if (const auto found = results.candidates.index.find(id);
          found != results.candidates.index.end()) {
        out += " | also";
        for (uint32_t k = 0; k < found->second.count; ++k) {
          out += " " + symbol(test, results.candidates.symbols[found->second.offset + k]);
        }
      }
      if (const auto found = results.collected.index.find(id);
          found != results.collected.index.end()) {
        out += " | collected";
        for (uint32_t k = 0; k < found->second.count; ++k) {
          const semantic::CollectedCandidate& entry =
              results.collected.entries[found->second.offset + k];
          out += " " + std::to_string(entry.certainty) + ":" + symbol(test, entry.symbol);
        }
      }
      const semantic::NodeSemanticLink link = tables.link(reference.node);
      if (link.tag != semantic::LinkTag::Reference) out += " | no link";
      if (link.tag == semantic::LinkTag::Reference && link.id != id.raw)
        out += " | link r" + std::to_string(semantic::ReferenceId{link.id}.index());
      out += '\n';
    }
    for (uint32_t s = 0; s < results.symbol_ranges.size(); ++s) {
      const semantic::ListRun run = results.symbol_ranges[s];
      if (run.count == 0) continue;
      out += "refs " + symbol(test, semantic::SymbolId::of_index(s)) + ":";
      for (uint32_t k = 0; k < run.count; ++k) {
        out += " r" + std::to_string(results.symbol_reference_ids[run.offset + k].index());
      }
      out += '\n';
    }
    return out;
  }

  std::string_view source_;
  std::string text_;
};

inline std::string resolved(std::string_view source, parser::ParseFlags flags) {
  return ResolveCase(source, flags).text();
}

}  // namespace zarn::testing
