// Flags, and the pattern grammar outside character classes: terms, quantifiers, groups, names and
// back references, escapes, and patterns deep or long.

#include "cases.h"

namespace zarn::testing {
namespace {

using regex::regex_literal_is_valid;

TEST(RegexFlags, EachOfTheEightLettersAtMostOnceAndNotBothUAndV) {
  // "gimsuy" and "dgimsvy" cover the eight letters between them; u and v cannot share a row. Flags
  // are taken as written, so an escape that spells i is refused.
  expect_cases(
      [](std::string_view flags) { return regex_literal_is_valid("a", flags) ? "y" : "n"; },
      {
          {"", "y"},
          {"gimsuy", "y"},
          {"dgimsvy", "y"},
          {"yd", "y"},
          {"gg", "n"},
          {"uu", "n"},
          {"uv", "n"},
          {"gvu", "n"},
          {"x", "n"},
          {"G", "n"},
          {"U", "n"},
          {"\xC3\xA9", "n"},
          {"g\\u0069", "n"},
      });
  // A bad flag fails even with a valid pattern, and with a bad one the answer is the same.
  EXPECT_FALSE(regex_literal_is_valid("(", "gg"));
}

TEST(RegexPattern, TermsAndAlternatives) {
  // The row with a NUL gives its length, because a plain literal would end at the NUL and test
  // just "a". Lone ']', '{' and '}' are characters in Annex B alone.
  expect_validity({
      {"", "yyy"},
      {"a", "yyy"},
      {"a|", "yyy"},
      {"|", "yyy"},
      {"()", "yyy"},
      {"(|)", "yyy"},
      {"^a$", "yyy"},
      {".", "yyy"},
      {"\\b\\B", "yyy"},
      {"é😀", "yyy"},
      {std::string_view("a\0b", 3), "yyy"},
      {"(", "nnn"},
      {"(a", "nnn"},
      {")", "nnn"},
      {"a)", "nnn"},
      {"(a))", "nnn"},
      {"(?=a", "nnn"},
      {"]", "ynn"},
      {"}", "ynn"},
      {"{", "ynn"},
      {"a{", "ynn"},
      {"a\u2028", "nnn"},
      {"\\", "nnn"},
  });
}

TEST(RegexPattern, Quantifiers) {
  // Bounds compare by value, whatever their length: "{0001,2}" is 1 to 2 and passes, "{3,00002}"
  // is 3 to 2 and fails. The pair of 20 and 19 nines is out of order too, though the first does
  // not fit in 64 bits; clamping both to a 32-bit maximum would make them equal and let the
  // pattern through. In Annex B a '{' that starts no complete quantifier is a character, but a
  // complete one such as "{1}" still needs something to repeat.
  expect_validity({
      {"a*", "yyy"},
      {"a+?", "yyy"},
      {"a??", "yyy"},
      {"a{1}", "yyy"},
      {"a{1,}", "yyy"},
      {"a{1,2}?", "yyy"},
      {"a{2,1}", "nnn"},
      {"x{2,1}", "nnn"},
      {"a{0001,2}", "yyy"},
      {"a{3,00002}", "nnn"},
      {"a{1234567890123456789012345678901234567890}", "yyy"},
      {"a{9,1234567890123456789012345678901234567890}", "yyy"},
      {"a{99999999999999999999,9999999999999999999}", "nnn"},
      {"a{,2}", "ynn"},
      {"a{1,2", "ynn"},
      {"a{ 1}", "ynn"},
      {"a{a}", "ynn"},
      // A term takes one quantifier.
      {"a**", "nnn"},
      {"a{1}{2}", "nnn"},
      {"a{1}?", "yyy"},
      {"a{1}??", "nnn"},
      {"a{1}{", "ynn"},
      // Nothing to repeat.
      {"*", "nnn"},
      {"+a", "nnn"},
      {"a|?", "nnn"},
      {"(*)", "nnn"},
      {"{1}", "nnn"},
      {"{1,}", "nnn"},
      {"{2,1}", "nnn"},
      {"^*", "nnn"},
      {"$+", "nnn"},
      {"\\b?", "nnn"},
      {"\\B{1}", "nnn"},
      {"^{", "ynn"},
      {"^{1}", "nnn"},
      {"(a)*", "yyy"},
      {"(?:a){2}", "yyy"},
  });
}

TEST(RegexPattern, LookaroundsTakeAQuantifierOnlyAsAnnexBLookaheads) {
  expect_validity({
      {"(?=a)", "yyy"},
      {"(?!a)", "yyy"},
      {"(?<=a)", "yyy"},
      {"(?<!a)", "yyy"},
      {"(?=a)*", "ynn"},
      {"(?!a){2}", "ynn"},
      {"(?=a)?", "ynn"},
      {"(?<=a)*", "nnn"},
      {"(?<!a){1}", "nnn"},
      {"(?<=(?=a)+)", "ynn"},
      {"(?=(a))\\1", "yyy"},
  });
}

TEST(RegexPattern, ModifierGroups) {
  // Only i, m and s may appear, each once across both sides of the '-'. Either side may be empty,
  // but not both: "(?ims-:a)" passes and "(?-:a)" fails.
  expect_validity({
      {"(?i:a)", "yyy"},
      {"(?-i:a)", "yyy"},
      {"(?ims-:a)", "yyy"},
      {"(?i-m:a)", "yyy"},
      {"(?i-ms:a)*", "yyy"},
      {"(?i-i:a)", "nnn"},
      {"(?ii:a)", "nnn"},
      {"(?-mm:a)", "nnn"},
      {"(?-:a)", "nnn"},
      {"(?x:a)", "nnn"},
      {"(?I:a)", "nnn"},
      {"(?i)", "nnn"},
      {"(?i-:a", "nnn"},
      {"(?", "nnn"},
      {"(?)", "nnn"},
  });
}

TEST(RegexPattern, GroupNames) {
  expect_validity({
      {"(?<a>x)", "yyy"},
      {"(?<a>x)+", "yyy"},
      {"(?<$>x)(?<_>y)(?<a1>z)", "yyy"},
      {"(?<é>x)", "yyy"},
      {"(?<a\\u200C>x)", "yyy"},
      {"(?<$\\u0061>.)\\k<$a>", "yyy"},
      {"(?<\\u{1d4d1}>.)", "yyy"},
      {"(?<\\ud835\\udcd1>.)", "yyy"},
      {"(?<𝓑>.)\\k<\\u{1d4d1}>", "yyy"},
      {"(?<\\ud835>.)", "nnn"},
      {"(?<a\\ud835>.)", "nnn"},
      {"(?<\\u{110000}>.)", "nnn"},
      {"(?<\\u200C>.)", "nnn"},
      {"(?<>.)", "nnn"},
      {"(?<1a>.)", "nnn"},
      {"(?<a-b>.)", "nnn"},
      {"(?<a\\x41>.)", "nnn"},
      {"(?<a\\u0020>.)", "nnn"},
      {"(?<a\\u{3E}.)", "nnn"},
      {"(?<a.)", "nnn"},
      {"(?<a>", "nnn"},
  });
}

TEST(RegexPattern, OneNameOnGroupsInDifferentAlternatives) {
  // Two groups may share a name if some disjunction puts them in different alternatives. In the
  // last row the final a is apart from the first one, but follows the one inside the group in the
  // same alternative, so comparing with the first alone would miss the clash.
  expect_validity({
      {"(?<a>x)|(?<a>y)", "yyy"},
      {"(?<a>x)|(?<a>y)|(?<a>z)", "yyy"},
      {"((?<a>x))|(?<a>y)", "yyy"},
      {"(?<a>x)|(?:(?<a>y)|(?<a>z))", "yyy"},
      {"(?:(?<a>x)|(?<b>y))|(?<a>z)(?<b>w)", "yyy"},
      {"(?<a>x)(?<a>y)", "nnn"},
      {"(?<a>.)(?<\\u0061>.)", "nnn"},
      {"(?<a>(?<a>x))", "nnn"},
      {"(?<a>x)(?:|(?<a>y))", "nnn"},
      {"(?:(?<a>x)|y)(?<a>z)", "nnn"},
      {"(?:(?<a>x)|(?<a>y))(?<a>z)", "nnn"},
      {"(?<a>x)|(?<b>y)(?:(?<a>z)|(?<c>w))(?<a>v)", "nnn"},
  });
}

TEST(RegexPattern, NamedBackReferences) {
  // A reference may come before its group, so names can be resolved only once the whole pattern is
  // read. One named group also turns every \k into a reference, and a bare "\k" then fails without
  // flags too.
  expect_validity({
      // Outside Unicode mode, \k is the letter k in a pattern without named groups.
      {"\\k", "ynn"},
      {"\\k<a>", "ynn"},
      {"\\k<", "ynn"},
      {"(?<a>x)\\k<a>", "yyy"},
      {"\\k<a>(?<a>x)", "yyy"},
      {"(?<a>x)|\\k<a>", "yyy"},
      {"(?<a>x)\\k<a>+", "yyy"},
      {"\\k<b>(?<a>x)", "nnn"},
      {"(?<a>x)\\k<b>", "nnn"},
      {"(?<a>x)\\k", "nnn"},
      {"(?<a>x)\\k<a", "nnn"},
      {"(?<a>x)\\k<>", "nnn"},
  });
}

TEST(RegexPattern, DecimalBackReferencesNeedTheirGroupsOnlyInUnicodeMode) {
  const std::string ten_groups = repeat("(a)", 10);
  expect_validity({
      {"(a)\\1", "yyy"},
      {"\\1(a)", "yyy"},
      {"(a)\\2", "ynn"},
      {"\\1", "ynn"},
      {"\\8", "ynn"},
      {"\\99999999999999999999999", "ynn"},
      {"(?<a>x)\\1", "yyy"},
      {"(?<a>x)\\2", "ynn"},
  });
  EXPECT_EQ(validity_by_mode(ten_groups + "\\10"), "yyy");
  // With nine groups the escape must be read as 10 and not as \1 followed by '0', which would be
  // valid with u.
  EXPECT_EQ(validity_by_mode(repeat("(a)", 9) + "\\10"), "ynn");
}

TEST(RegexEscapes, CharacterEscapes) {
  // With u and v, a backslash may stand before syntax characters and '/', but not before other
  // punctuation or letters without a meaning, and \0 may not be followed by a digit. A lone
  // surrogate written as an escape is valid in every mode.
  expect_validity({
      {"\\f\\n\\r\\t\\v", "yyy"},
      {"\\cj\\cJ", "yyy"},
      {"\\0", "yyy"},
      {"\\x41", "yyy"},
      {"\\u0041", "yyy"},
      {"\\u{10FFFF}", "yyy"},
      {"\\u{0000000041}", "yyy"},
      // Annex B reads \u and \x without their digits as letters: this is u{41}.
      {"\\u{41}", "yyy"},
      {"\\uD83D\\uDE00", "yyy"},
      {"\\uD83D", "yyy"},
      {"\\uD83D\\u0041", "yyy"},
      {"\\u{110000}", "ynn"},
      {"\\u{}", "ynn"},
      {"\\u{41", "ynn"},
      {"\\u12", "ynn"},
      {"\\x4g", "ynn"},
      {"\\x", "ynn"},
      {"\\01", "ynn"},
      {"\\00", "ynn"},
      {"\\377", "ynn"},
      {"\\400", "ynn"},
      {"\\c", "ynn"},
      {"\\c1", "ynn"},
      {"\\c_", "ynn"},
      {"\\c*", "ynn"},
      {"\\a", "ynn"},
      {"\\-", "ynn"},
      {"\\_", "ynn"},
      {"\\ ", "ynn"},
      {"\\é", "ynn"},
      {"\\p", "ynn"},
      {"\\/\\^\\$\\\\\\.\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|", "yyy"},
  });
}

TEST(RegexPattern, InvalidUtf8Fails) {
  for (const std::string_view pattern :
       {"a\xE2\x82", "\xFF", "\xC3", "[\xF0\x9F\x98", "\xED\xA0\x80"}) {
    EXPECT_EQ(validity_by_mode(pattern), "nnn") << pattern;
  }
}

TEST(RegexPattern, DeepNestingNeedsNoStack) {
  constexpr size_t kDepth = 1 << 19;
  for (const std::string_view open : {"(", "(?:", "(?=", "(?<a>"}) {
    // The division keeps each pattern near 1 MiB whatever the opening: 1048576 groups for "(" and
    // 209715 for "(?<a>".
    EXPECT_EQ(validity_by_mode(repeat(open, (1 << 20) / open.size())), "nnn") << open;
  }
  EXPECT_EQ(validity_by_mode(repeat("(", kDepth) + repeat(")", kDepth)), "yyy");
  EXPECT_EQ(validity_by_mode(repeat("(?:a|", kDepth) + repeat(")", kDepth)), "yyy");
  EXPECT_EQ(validity_by_mode(repeat("(?<=", kDepth) + repeat(")", kDepth)), "yyy");
}

// A named group is compared with the one before it of the same name without walking the groups
// that enclose either, so that these stay linear.
TEST(RegexPattern, ManyNamesAtDepth) {
  // Walking 60000 enclosing groups for each of 60000 names would take 3.6 billion steps, so a
  // quadratic check shows up as a very slow test.
  constexpr size_t kDepth = 60000;
  std::string names;
  for (size_t i = 0; i < kDepth; ++i) names += "(?<a" + std::to_string(i) + ">)";
  const std::string deep = repeat("(?:", kDepth);
  const std::string shut = repeat(")", kDepth);
  EXPECT_TRUE(regex_literal_is_valid(deep + names + shut, "u"));
  // The same names again in the other alternative of the outermost group, and in the same one.
  EXPECT_TRUE(
      regex_literal_is_valid("(?:" + deep + names + shut + "|" + deep + names + shut + ")", "u"));
  EXPECT_FALSE(
      regex_literal_is_valid("(?:" + deep + names + shut + deep + names + shut + ")", "u"));
  // Each of the 60001 groups has an alternative to itself, so one name repeats without a clash.
  EXPECT_TRUE(regex_literal_is_valid(deep + repeat("(?<a>)|", kDepth) + "(?<a>)" + shut, ""));
  // Here just the last two groups share an alternative; the clash is between neighbours, after
  // 60000 harmless repeats.
  EXPECT_FALSE(
      regex_literal_is_valid(deep + repeat("(?<a>)|", kDepth) + "(?<a>)(?<a>)" + shut, ""));
}

}  // namespace
}  // namespace zarn::testing
