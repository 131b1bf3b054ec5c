// The per-scope facts that resolution walks by, and the meaning test of symbols and aliases.

#include <string>

#include "semantic/binder/scope_facts.h"
#include "semantic/binder_case.h"

namespace zarn::testing {
namespace {

using semantic::ImportMeaning;
using semantic::MeaningAnswer;
using semantic::ReferenceMeaning;

// One line per scope: `id kind nearest-linked in-view first+count`.
std::string facts(std::string_view source, parser::ParseFlags flags) {
  BinderCase test(source, flags);
  const semantic::ScopeFacts* facts = semantic::build_scope_facts(test.builder());
  if (!facts) return "none\n";
  std::string out;
  for (uint32_t i = 0; i < test.builder().scope_count(); ++i) {
    const auto& view = facts->view_facts[i];
    const auto& run = facts->link_ranges[i];
    out += std::to_string(i + 1) + " " + std::to_string(view.nearest_linked_scope.raw) + " " +
           std::to_string(view.in_type_view) + " " + std::to_string(run.first) + "+" +
           std::to_string(run.count) + "\n";
  }
  return out;
}

TEST(BinderScopeFacts, FindTheNearestLinkedScopeAndTheTypeViews) {
  EXPECT_EQ(facts("let a = 1; { let b; }", kScript), "none\n");
  EXPECT_EQ(facts("namespace N { export const a = 1; { let b; } }", kTsScript),
            "1 0 0 0+0\n"
            "2 2 0 0+1\n"
            "3 2 0 0+0\n");
  // Only the view and what lies below it are inside a type view; the arrow's body is not.
  EXPECT_EQ(facts("export const f = <T,>(x: T) => { { let y; } };", kTsModule),
            "1 0 0 0+0\n"
            "2 2 0 0+1\n"
            "3 2 0 0+0\n"
            "4 2 1 0+0\n"
            "5 2 1 0+0\n"
            "6 2 0 0+0\n");
}

// The answers for value, type, namespace, value in a type query and any, through a scope and
// through a public entry: `01210 01200`.
std::string answers(semantic::SymbolFlags flags, ImportMeaning entry) {
  allocator::Arena arena;
  semantic::SemanticTables tables(arena);
  tables.symbols.push({{}, {}, flags});
  tables.symbols.push({{}, {}, flags});
  const ImportMeaning entries[] = {entry};
  const semantic::ImportMeaningTable imports{entries};
  std::string out;
  for (const auto has : {semantic::symbol_has_meaning, semantic::public_symbol_has_meaning}) {
    if (!out.empty()) out += ' ';
    for (const auto meaning :
         {ReferenceMeaning::Value, ReferenceMeaning::Type, ReferenceMeaning::Namespace,
          ReferenceMeaning::TypeQueryValue, ReferenceMeaning::Any}) {
      out += std::to_string(
          static_cast<int>(has(tables, &imports, semantic::SymbolId::of_index(0), meaning)));
    }
  }
  // The second symbol lies beyond the table, and no table is the same as no entry.
  for (const semantic::ImportMeaningTable* table :
       {&imports, (const semantic::ImportMeaningTable*)nullptr}) {
    out += ' ';
    for (const auto meaning :
         {ReferenceMeaning::Value, ReferenceMeaning::Type, ReferenceMeaning::Namespace,
          ReferenceMeaning::TypeQueryValue, ReferenceMeaning::Any}) {
      const semantic::SymbolId symbol = semantic::SymbolId::of_index(table ? 1 : 0);
      out += std::to_string(
          static_cast<int>(semantic::symbol_has_meaning(tables, table, symbol, meaning)));
    }
  }
  return out;
}

TEST(BinderScopeFacts, MeaningsOfSymbolsAndAliases) {
  struct Row {
    semantic::SymbolFlags flags;
    ImportMeaning entry;
    std::string_view expected;
  };
  const Row rows[] = {
      // Not aliases: the masks, whatever the entry says.
      {0x2, {1, 0x2}, "10011 10011 10011 10011"},
      {0x80, {1, 0x1}, "01001 01001 01001 01001"},
      {0x10, {0, 0}, "11111 11111 11111 11111"},
      // Aliases without a known entry: the masks.
      {0x800, {0, 0x1}, "11111 11111 11111 11111"},
      {0x1000, {0, 0x1}, "01111 01111 01111 01111"},
      // Aliases with a known entry: its bits.
      {0x800, {1, 0x1}, "10011 10011 11111 11111"},
      {0x800, {1, 0x6}, "01101 01101 11111 11111"},
      {0x800, {1, 0x8}, "22221 22221 11111 11111"},
      {0x1000, {1, 0x8}, "02221 02221 01111 01111"},
      {0x800, {1, 0x10}, "10011 00001 11111 11111"},
      {0x800, {1, 0x20}, "20021 00001 11111 11111"},
      {0x1000, {1, 0x11}, "00011 00011 01111 01111"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(answers(row.flags, row.entry), row.expected)
        << "flags 0x" << std::hex << row.flags << " known " << int(row.entry.known) << " bits 0x"
        << int(row.entry.bits);
  }
}

// A public entry diverges when it leads elsewhere than the member of its name.
TEST(BinderScopeFacts, DivergentPublicEntries) {
  using semantic::ChainTag;
  struct Row {
    ChainTag tag;
    uint32_t chain_symbol;
    uint32_t mark;
    bool member;
    bool expected;
  };
  const Row rows[] = {
      {ChainTag::SingleTarget, 0, 0, true, false},  {ChainTag::SingleTarget, 1, 0, true, true},
      {ChainTag::SingleTarget, 0, 1, false, true},  {ChainTag::SingleTarget, 0, 0, false, false},
      {ChainTag::ChainOfTargets, 0, 0, true, true}, {ChainTag::Unresolved, 1, 1, true, false},
      {ChainTag::GlobalOnly, 1, 1, false, false},
  };
  for (const Row& row : rows) {
    allocator::Arena arena;
    semantic::SemanticTables tables(arena);
    semantic::MemberTable& table = tables.member_tables.emplace_back(arena);
    const semantic::Name name = semantic::Name::of("a");
    if (row.member) table.members[name].symbol = semantic::SymbolId::of_index(0);
    semantic::PublicEntry& entry = table.public_entries[name];
    entry.chain.tag = row.tag;
    entry.chain.symbol = semantic::SymbolId::of_index(row.chain_symbol);
    entry.mark = row.mark;
    EXPECT_EQ(semantic::namespaces_have_divergent_exports(tables), row.expected)
        << "tag " << static_cast<int>(row.tag) << " symbol " << row.chain_symbol << " mark "
        << row.mark << " member " << row.member;
  }
}

}  // namespace
}  // namespace zarn::testing
