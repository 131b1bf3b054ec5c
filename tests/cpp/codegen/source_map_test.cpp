#include <ranges>

#include "codegen/codegen.h"
#include "codegen/line_table.h"
#include "codegen/source_map_builder.h"
#include "support/gtest_helpers.h"
#include "support/parsed.h"

namespace zarn::testing {
namespace {

using namespace zarn::codegen;

TEST(LineTable, CountsLinesAndUtf16Columns) {
  // The line and column of every byte offset, with the end.
  expect_cases(
      [](std::string_view source) {
        const LineTable table(source);
        std::string text;
        for (uint32_t offset = 0; offset <= source.size(); ++offset) {
          const auto [line, column] = table.locate(offset, 0);
          text += std::to_string(line) + std::to_string(column) + ' ';
        }
        return text;
      },
      {
          {"", "00 "},
          {"aé=😀", "00 01 02 02 03 05 05 05 05 "},
          {"a\r\nb\rc\n", "00 01 02 10 11 20 21 30 "},
          {"a\u2028b\né", "00 01 02 02 10 11 20 21 21 "},
          {"\n\n\n\n\n\na", "00 10 20 30 40 50 60 61 "},
      });
}

// The table is searched sixty-four bytes at a time: a prefix moves every line break of the rows
// above across the edges of those stretches and into the rest after the last, and only the first
// line's columns may change. The long rows carry a wide line, or a pair, into the next stretch.
TEST(LineTable, FindsLineBreaksWhereverTheyLie) {
  const std::string long_line(70, 'b');
  for (const std::string& source :
       {std::string("aé=😀"), std::string("a\r\nb\rc\n"), std::string("a\u2028b\né"),
        std::string("€\u2029\r\r\n€a"), "é" + long_line + "\nc\n" + long_line + "\nd",
        long_line + "\r\n" + long_line + "é\n" + long_line + "\r"}) {
    const std::string_view row = source;
    const LineTable table(source);
    for (size_t pad = 1; pad <= 140; ++pad) {
      const std::string padded = std::string(pad, 'x') + source;
      const LineTable padded_table(padded);
      for (uint32_t offset = 0; offset <= source.size(); ++offset) {
        const auto [line, column] = table.locate(offset, 0);
        const auto [padded_line, padded_column] = padded_table.locate(offset + pad, 0);
        EXPECT_EQ(padded_line, line) << row << " " << pad << " " << offset;
        EXPECT_EQ(padded_column, column + (line == 0 ? pad : 0))
            << row << " " << pad << " " << offset;
      }
    }
  }
}

// A mapping's hint is the line of the one before it, which may lie any number of lines behind:
// from every hint up to its own line, each offset of lines of assorted lengths, some wide, is
// found where a plain count puts it.
TEST(LineTable, LocatesFromAnyEarlierLine) {
  std::string source;
  for (int line = 0; line < 40; ++line)
    source += std::string(line % 7, 'a') + (line % 5 == 3 ? "é\n" : "\n");
  const LineTable table(source);
  uint32_t line = 0;
  uint32_t column = 0;
  for (uint32_t offset = 0; offset <= source.size(); ++offset) {
    for (uint32_t hint = 0; hint <= line; ++hint) {
      const auto [found_line, found_column] = table.locate(offset, hint);
      EXPECT_EQ(found_line, line) << offset << " " << hint;
      EXPECT_EQ(found_column, column) << offset << " " << hint;
    }
    if (offset == source.size()) break;
    const auto byte = static_cast<uint8_t>(source[offset]);
    if (byte == '\n') {
      ++line;
      column = 0;
    } else if ((byte & 0xC0) != 0x80) {
      // The second byte of "é" lies past its single unit.
      ++column;
    }
  }
}

struct Step {
  // Output written before the mapping.
  std::string_view written;
  uint32_t source_position;
  std::string_view name{};
};

// The mappings and the names; `out` is written first, before anything is mapped.
std::string mappings(std::initializer_list<Step> steps, std::string_view tail = "",
                     std::string out = "") {
  const std::string source = "ab\ncd" + std::string(1000, ' ');
  SourceMapBuilder builder(source);
  for (const Step& step : steps)
    builder.add_mapping(step.source_position, step.name, out += step.written);
  const SourceMap map = std::move(builder).finish(out += tail, "");
  std::string text(map.mappings.view());
  for (const std::string_view name : map.names) text.append(" ").append(name);
  return text;
}

TEST(SourceMapBuilder, SegmentsAreDifferences) {
  EXPECT_EQ(mappings({}, "x\n"), ";");
  EXPECT_EQ(mappings({{"", 1}, {"xy", 4}, {"é😀", 0}}), "AAAC,EACA,GADD");
  EXPECT_EQ(mappings({{"", 1003}}), "AACw+B");
  EXPECT_EQ(mappings({{"", 0, "a"}, {"x", 1, "b"}, {"x", 2}, {"x", 3, "a"}}),
            "AAAAA,CAACC,CAAC,CACFD a b");
}

TEST(SourceMapBuilder, RepeatedRequestsAreDropped) {
  EXPECT_EQ(mappings({{"", 0}, {"", 0, "a"}}), "AAAA");
  EXPECT_EQ(mappings({{"", 0}, {"x", 0}}), "AAAA");
  EXPECT_EQ(mappings({{"", 0}, {"x", 0, "a"}, {"x", 0, "a"}}), "AAAA,CAAAA a");
}

TEST(SourceMapBuilder, AMappingIsContinuedOnTheFollowingLines) {
  EXPECT_EQ(mappings({{"  ", 0}}), "EAAA");
  EXPECT_EQ(mappings({{"", 1}, {"x\n    ", 3}}), "AAAC;AAAA,IACD");
  EXPECT_EQ(mappings({{"", 1}, {"x\r\n\r\u2028", 3}}, "x\nx"), "AAAC;AAAA;AAAA;AACD;");
}

// A column difference in base64 VLQ, as SegmentsAreDifferences shows it written.
std::string vlq(size_t value) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  size_t bits = 2 * value;
  for (; bits >= 32; bits >>= 5) text += kDigits[32 | (bits & 31)];
  return text + kDigits[bits];
}

// The output is searched sixty-four bytes at a time: an unmapped first line of every length moves
// the rows above across the edges of those stretches and into the rest after the last.
TEST(SourceMapBuilder, CountsTheOutputWhereverItsCharactersLie) {
  for (size_t pad = 0; pad <= 140; ++pad) {
    for (const std::string_view end : {"\n", "é😀\r\n", "\u2029"}) {
      const std::string prefix = std::string(pad, 'x') + std::string(end);
      EXPECT_EQ(mappings({{"", 1}, {"xy", 4}, {"é😀", 0}}, "", prefix), ";AAAC,EACA,GADD");
      EXPECT_EQ(mappings({{"", 1}, {"x\r\n\r\u2028", 3}}, "x\nx", prefix), ";AAAC;AAAA;AAAA;AACD;");
      EXPECT_EQ(mappings({{"", 1}, {std::string(pad, 'y') + "é\t", 3}}, "", prefix),
                ";AAAC," + vlq(pad + 2) + "ACD")
          << pad;
    }
  }
}

// A signed difference in base64 VLQ.
std::string signed_vlq(int64_t value) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  uint64_t bits = value < 0 ? -2 * value + 1 : 2 * value;
  for (; bits >= 32; bits >>= 5) text += kDigits[32 | (bits & 31)];
  return text + kDigits[bits];
}

// Mappings are encoded in batches, behind the printer: line breaks, continued mappings and wide
// characters fall on every side of the edges between batches, of which there are several.
TEST(SourceMapBuilder, LinesRunAcrossBatches) {
  const std::string source(100, ' ');
  SourceMapBuilder builder(source);
  std::string out;
  std::string expected;
  int64_t previous_position = 0;
  for (int64_t line = 0; line < 30000; ++line) {
    if (line % 3 == 2) {
      // Left to the mapping before it.
      out += "y\n";
      expected += "AAAA;";
      continue;
    }
    int64_t column = 0;
    if (line % 5 == 0 && line > 0) {
      out += "é";
      column = 1;
      expected += "AAAA,";
    }
    const int64_t position = line % 97;
    builder.add_mapping(static_cast<uint32_t>(position), "", out);
    expected += signed_vlq(column) + "AA" + signed_vlq(position - previous_position) + ";";
    previous_position = position;
    out += "x\n";
  }
  const SourceMap map = std::move(builder).finish(out, "");
  EXPECT_EQ(map.mappings.view(), expected);
}

TEST(SourceMapBuilder, NamesAreNumberedInTheOrderOfTheirFirstUse) {
  // Short names are told apart by their bytes alone; long ones that share their first and last
  // eight bytes by all of them. Thousands of names make the index grow several times.
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    texts.push_back(i % 3 == 0   ? std::to_string(i)
                    : i % 3 == 1 ? "abcdefgh" + std::to_string(i) + "stuvwxyz"
                                 : std::string(i % 17, 'q') + std::to_string(i));
  }
  const std::string source(10, ' ');
  SourceMapBuilder builder(source);
  std::string out;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) builder.add_mapping(round, text, out += "x");
  }
  const SourceMap map = std::move(builder).finish(out, "");
  ASSERT_EQ(map.names.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(map.names[i], texts[i]);
}

// Printed, the blocks take three times their room in the source, so the printer's buffer outgrows
// its storage while mappings wait in a batch: they hold offsets into the output, not addresses.
TEST(SourceMapBuilder, TheOutputMayMoveWhileMappingsWait) {
  constexpr size_t kBlocks = 100'000;
  std::string source;
  for (size_t i = 0; i < kBlocks; ++i) source += "{a}";
  const Parsed parsed(source);
  const codegen::CodegenOutput output =
      codegen::generate_code(parsed.ast().view(), {.source_name = "a.js"});
  ASSERT_GT(output.code.size(), 2 * source.size());
  std::vector<std::string_view> lines;
  for (const auto line : std::views::split(output.source_map->mappings.view(), ';')) {
    lines.emplace_back(line.begin(), line.end());
  }
  ASSERT_EQ(lines.size(), 3 * kBlocks + 1);
  for (size_t i = 2; i < kBlocks; ++i) {
    ASSERT_EQ(lines[3 * i], lines[3]);
    ASSERT_EQ(lines[3 * i + 1], lines[4]);
    ASSERT_EQ(lines[3 * i + 2], lines[5]);
  }
}

}  // namespace
}  // namespace zarn::testing
