// The validator against Node.js's RegExp, on the generated patterns of node_cases.txt (made by
// make_node_cases.mjs, which says what the list leaves out).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "regex/regex.h"

namespace zarn::regex {
namespace {

TEST(NodeCases, TheValidatorAgreesWithNodeRegExp) {
  std::ifstream cases(ZARN_ROOT "/tests/cpp/regex/node_cases.txt");
  ASSERT_TRUE(cases.is_open());
  size_t count = 0;
  for (std::string line; std::getline(cases, line); ++count) {
    const size_t flags_at = line.find('\t') + 1;
    const size_t pattern_at = line.find('\t', flags_at) + 1;
    ASSERT_GT(pattern_at, flags_at) << line;
    const std::string_view text(line);
    const std::string_view flags = text.substr(flags_at, pattern_at - 1 - flags_at);
    const std::string_view pattern = text.substr(pattern_at);
    EXPECT_EQ(regex_literal_is_valid(pattern, flags), text.starts_with("valid\t"))
        << "/" << pattern << "/" << flags;
  }
  EXPECT_GT(count, 10000u);
}

}  // namespace
}  // namespace zarn::regex
