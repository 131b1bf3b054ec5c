#include "codegen/source_map.h"

#include "support/gtest_helpers.h"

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

struct Step {
  // Output written before the mapping.
  std::string_view written;
  uint32_t source_position;
  std::string_view name{};
};

std::string mappings(std::initializer_list<Step> steps, std::string_view tail = "") {
  const std::string source = "ab\ncd" + std::string(1000, ' ');
  SourceMapBuilder builder(source);
  std::string out;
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

}  // namespace
}  // namespace zarn::testing
