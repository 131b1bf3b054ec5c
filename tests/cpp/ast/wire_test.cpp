/*
 * Pins how byte offsets become UTF-16 offsets and how a tree is laid out as bytes. A table is
 * built once from a source, and a cursor over it answers queries in sequence, so the tests vary
 * the order of queries and compare bulk with single translation. The layout test writes a small
 * tree with comments and diagnostics and compares the whole buffer, with its offsets already
 * translated.
 */
#include <optional>
#include <random>

#include "ast/flat_ast.h"
#include "ast/utf8.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// The source must be valid UTF-8, because the optional length is dereferenced without a check.
Utf16OffsetTable table_of(std::string_view source) {
  return build_utf16_offset_table(source, static_cast<uint32_t>(*utf16_length(source)));
}

TEST(Utf16Offsets, EveryOffsetOfSmallSources) {
  // The ASCII prefix, then each offset up to one past the end.
  expect_cases(
      [](std::string_view source) {
        // In "aéb" the bytes 0, 1, 3 and 4 give 0, 1, 2 and 3, and byte 2, inside the é, gives 1.
        // Byte 5 lies past the end and comes back unchanged.
        const Utf16OffsetTable table = table_of(source);
        Utf16OffsetCursor cursor(table);
        std::string text = std::to_string(table.ascii_prefix_len) + ":";
        for (uint32_t i = 0; i <= source.size() + 1; ++i)
          text += std::to_string(cursor.translate(i));
        return text;
      },
      {{"", "0:01"}, {"ab", "2:0123"}, {"aéb", "1:011235"}, {"€", "0:00014"}, {"😀", "0:000125"}});
}

TEST(Utf16Offsets, TheCursorGivesTheSameAnswersInAnyOrder) {
  std::mt19937 random;
  std::string source;
  // Pairs of a byte offset and its UTF-16 offset, one at each piece boundary, summed piece by
  // piece without the table.
  std::vector<std::pair<uint32_t, uint32_t>> boundaries{{0, 0}};
  for (int i = 0; i < 500; ++i) {
    const std::string_view piece =
        std::array{"a", "long stretch of ASCII", "é", "€", "😀"}[random() % 5];
    source += piece;
    boundaries.emplace_back(source.size(), boundaries.back().second + *utf16_length(piece));
  }
  const Utf16OffsetTable table = table_of(source);
  Utf16OffsetCursor cursor(table);
  for (size_t i = 0, at = 0; i < 20000; ++i) {
    // Most steps stay within 12 boundaries, forwards or backwards, while every sixteenth may leap
    // 250. Adding the size before subtracting keeps the unsigned sum from wrapping: from 0, a step
    // of -12 gives 501 - 12 = 489.
    const size_t reach = i % 16 == 0 ? 250 : 12;
    at = (at + boundaries.size() + random() % (2 * reach + 1) - reach) % boundaries.size();
    ASSERT_EQ(cursor.translate(boundaries[at].first), boundaries[at].second);
  }
}

TEST(Utf16Offsets, SpansInBulkTranslateAsEachOffsetAlone) {
  // Pairs of spans that share a run, that straddle runs, that lie past the end, and an odd count.
  std::mt19937 random;
  std::string source;
  for (int i = 0; i < 300; ++i)
    source += std::array{"ab", "some ASCII text", "é", "€", "😀"}[random() % 5];
  const Utf16OffsetTable table = table_of(source);
  std::vector<Span> spans;
  for (uint32_t at = 0; spans.size() < 5001;) {
    // One start in four jumps anywhere and the rest advance by up to six bytes. Starts and ends
    // reach at most two past the source, so no span ends before it starts.
    at = random() % 4 == 0 ? random() % (source.size() + 3)
                           : (at + random() % 7) % (source.size() + 3);
    spans.push_back({at, std::min<uint32_t>(at + random() % 40, source.size() + 2)});
  }
  Utf16OffsetCursor bulk(table);
  std::vector<Span> translated(spans.size());
  bulk.translate_spans(spans, reinterpret_cast<std::byte*>(translated.data()));
  // A cursor of its own, so that the bulk pass cannot influence the answers it is checked against.
  Utf16OffsetCursor single(table);
  for (size_t i = 0; i < spans.size(); ++i)
    ASSERT_EQ(translated[i], single.translate(spans[i])) << i;
}

TEST(FlatAst, EveryByteIsAsLaidOut) {
  constexpr std::string_view kSource = "/*é*/😀;//x";
  allocator::Arena arena;
  Ast ast(arena, kSource, SourceType::CommonJs, Lang::Tsx);
  // Children are pushed before their parents, which need their ids. The spans are in bytes: the
  // name at 6 to 10 must come out as 5 to 7, since é shrinks by one and the emoji by two.
  const NodeId name =
      ast.push({6, 10}, payload::IdentifierReference{ast.strings.intern_string("abcde")});
  const NodeId statements[] = {ast.push({6, 11}, payload::ExpressionStatement{name})};
  ast.root =
      ast.push({0, 14}, payload::Program{.statements = ast.push_extra_data_list(statements)});
  ast.comments.push({0, 6, 6, CommentKind::Block, false});
  ast.comments.push({11, 14, 11, CommentKind::Line, true});
  const Diagnostic diagnostics[] = {
      {.labels{{"L", {2, 4}}, {"", {0, 0}}}, .message = "M", .help = "", .span{10, 11}},
      {.message = "NO", .span{14, 14}},
  };

  // The filler shows up as "aa" in the text below if the writer leaves a byte untouched, padding
  // included.
  std::vector<std::byte> buffer(flat_ast_size(ast, diagnostics), std::byte{0xAA});
  write_flat_ast(ast, diagnostics, table_of(kSource), buffer);
  std::string hex;
  for (const std::byte byte : buffer) {
    hex += {"0123456789abcdef"[static_cast<int>(byte) / 16],
            "0123456789abcdef"[static_cast<int>(byte) % 16]};
  }

  // Words are little-endian, so 0b000000 is 11, the UTF-16 length of the source. The three kind
  // bytes and the five string bytes are each padded with zeros to eight, while the diagnostics are
  // packed without alignment.
  std::string expected =
      "03000000 03000000 05000000 0e000000 02000000 00000000 02000000 02000000 0e000000 02000000"
      "05000000 07000000  05000000 08000000  00000000 0b000000"  // spans
      "0b 28 00 0000000000"                                      // kinds
      "0e000000 13000000 00000000 00000000"                      // payloads
      "00000000 00000000 00000000 00000000"
      "00000000 00000000 ffffffff 01000000"
      "01000000 00000000 01000000"           // extra data
      "6162636465 000000"                    // string store
      "00000000 05000000 00000000 06000000"  // comments
      "08000000 0b000000 0b000000 0e000000"
      "00 07000000 08000000 01000000 4d 01 00000000 02000000"  // diagnostics
      "   02000000 03000000 01000000 4c  00000000 00000000 00000000"
      "00 0b000000 0b000000 02000000 4e4f 00 00000000";
  std::erase(expected, ' ');
  EXPECT_EQ(hex, expected);
}

TEST(FlatAstHeader, TheSourceKindWordHoldsEveryDecidedKindAndNothingElse) {
  EXPECT_EQ(pack_source_kind({SourceType::Script, Lang::Dts}), 17u);
  // The three source types that a parse decides, with each of the five langs, and only they.
  int kinds = 0;
  // Since each accepted word must be rebuilt from its kind, no two words can share a kind, and a
  // count of 15 means that all 3 * 5 combinations are present.
  for (uint32_t word = 0; word < 64; ++word) {
    const std::optional<SourceKind> kind = unpack_source_kind(word);
    if (!kind) continue;
    ++kinds;
    EXPECT_NE(kind->source_type, SourceType::Unambiguous) << word;
    EXPECT_EQ(pack_source_kind(*kind), word);
  }
  EXPECT_EQ(kinds, 15);
  EXPECT_FALSE(unpack_source_kind(0xFFFFFFFF));
}

}  // namespace
}  // namespace zarn::testing
