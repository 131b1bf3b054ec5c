// Character classes, class-set expressions, class escapes and the property names.

#include <algorithm>
#include <cstdlib>

#include "cases.h"
#include "regex/property_names.h"

namespace zarn::testing {
namespace {

using regex::regex_literal_is_valid;

TEST(RegexClasses, ClassRanges) {
  // The letters stand for no flag, u and v. In "[]a]" the first ']' closes an empty class, which
  // leaves a lone ']' that only Annex B takes as a character. A '-' at the edge of a class is
  // literal without v, but v wants it escaped. A named group anywhere makes \k a reference, so
  // "(?<a>.)[\k]" fails even without flags. "[\p{L}-a]" fails in Annex B for a reason of its own:
  // \p is the letter p there, and the range runs from '}' (0x7D) down to 'a' (0x61).
  expect_validity({
      {"[]", "yyy"},
      {"[^]", "yyy"},
      {"[]a]", "ynn"},
      {"[a-z]", "yyy"},
      {"[a-a]", "yyy"},
      {"[z-a]", "nnn"},
      {"[\\b]", "yyy"},
      {"[\\-]", "yyy"},
      {"[\\0]", "yyy"},
      {"[\\x41-\\u0042]", "yyy"},
      {"[a-]", "yyn"},
      {"[-a]", "yyn"},
      {"[\\w-]", "yyn"},
      {"[a", "nnn"},
      {"[", "nnn"},
      {"[^", "nnn"},
      {"[a-", "nnn"},
      {"[\\", "nnn"},
      {"[\n]", "nnn"},
      // Annex B lets a class escape stand beside a '-'.
      {"[\\d-z]", "ynn"},
      {"[a-\\d]", "ynn"},
      {"[\\s-\\d]", "ynn"},
      // Annex B reads "\c" with a digit or '_', and otherwise a backslash and then 'c'.
      {"[\\c1]", "ynn"},
      {"[\\c_]", "ynn"},
      {"[\\c]", "ynn"},
      {"[\\c*]", "ynn"},
      {"[\\cA]", "yyy"},
      {"[\\1]", "ynn"},
      {"[\\8]", "ynn"},
      {"[\\00]", "ynn"},
      {"[\\k]", "ynn"},
      {"(?<a>.)[\\k]", "nnn"},
      {"[\\p{L}-a]", "nnn"},
  });
}

// Annex B compares the last UTF-16 unit of a range's first character with the first unit of its
// second, whose trail unit then stands alone.
TEST(RegexClasses, AnnexBRangesOfCharactersBeyondTheBmp) {
  expect_validity({
      {"[😀-😁]", "nyy"},
      {"[\\uD83D\\uDE00-\\uD83D\\uDE01]", "nyy"},
      {"[\\u{1F600}-\\u{1F601}]", "nyy"},
      {"[😀-\\uDE00]", "ynn"},
      {"[a-😀-\\uDE00]", "yyn"},
      {"[a-😀-\\uD800]", "nyn"},
      {"[\\d-😀-\\uD800]", "nnn"},
      {"[😀]", "yyy"},
  });
}

TEST(RegexClassSets, Operators) {
  // A class is a union, an intersection or a subtraction, and the operators do not mix at one
  // level. Ranges belong to unions, so "[a-z&&b]" fails while "[[a-z]&&[aeiou]]" passes, its range
  // being wrapped in a class of its own. After an operator comes exactly one operand, which is why
  // "[a&&bc]" fails, and a third '&' cannot start one. A single '&' is an ordinary character.
  expect_validity_with("v", {
                                {"[[a-z]&&[aeiou]]", "y"},
                                {"[\\w--\\d]", "y"},
                                {"[a--b--c]", "y"},
                                {"[a&&b&&c]", "y"},
                                {"[[a]--[b]]", "y"},
                                {"[a&&[b]]", "y"},
                                {"[ab-cd]", "y"},
                                {"[a-z\\d[x]]", "y"},
                                {"[&]", "y"},
                                {"[a&b]", "y"},
                                {"[a-z&&b]", "n"},
                                {"[a-z--b]", "n"},
                                {"[ab-c&&d]", "n"},
                                {"[\\w&&\\d--x]", "n"},
                                {"[a--b&&c]", "n"},
                                {"[a&&b--c]", "n"},
                                {"[a&&&b]", "n"},
                                {"[a&&]", "n"},
                                {"[&&a]", "n"},
                                {"[a--]", "n"},
                                {"[a--b", "n"},
                                {"[a&&bc]", "n"},
                                {"[a-z-b]", "n"},
                                {"[a-[b]]", "n"},
                                {"[z-a]", "n"},
                            });
}

TEST(RegexClassSets, Characters) {
  // Under v the characters ( ) { } / | and '-' need a backslash inside a class. Certain
  // punctuation is free when single but reserved when doubled, so "[!]" passes and "[!!]" does
  // not. Escapes are limited too: "\$" and "\!" are allowed, "\_" is not.
  expect_validity_with("v", {
                                {"[\\(]", "y"},
                                {"[!]", "y"},
                                {"[\\!]", "y"},
                                {"[\\&\\-\\!\\#\\%\\,\\:\\;\\<\\=\\>\\@\\`\\~]", "y"},
                                {"[\\b\\/\\|\\]]", "y"},
                                {"[\\u{1F600}-\\u{1F601}]", "y"},
                                {"[(]", "n"},
                                {"[)]", "n"},
                                {"[{]", "n"},
                                {"[}]", "n"},
                                {"[/]", "n"},
                                {"[|]", "n"},
                                {"[-]", "n"},
                                {"[!!]", "n"},
                                {"[a$$]", "n"},
                                {"[``]", "n"},
                                {"[a-]", "n"},
                                {"[\\$]", "y"},
                                {"[\\_]", "n"},
                                {"[\\d-z]", "n"},
                                {"[a-\\d]", "n"},
                                {"[\\c1]", "n"},
                            });
}

TEST(RegexClassSets, NestedClassesAndStrings) {
  // A negated class must not be able to match a string, that is, anything but exactly one
  // character; the empty string counts, so "[^\q{a|}]" fails, while the surrogate pair in \q is
  // one character and passes. The rule goes by form and not by the resulting set: an intersection
  // is fine if one operand holds single characters, but a subtraction is judged by its first
  // operand. Hence "[^[\p{RGI_Emoji}]--\p{RGI_Emoji}]" fails although nothing would be left in it.
  expect_validity_with("v", {
                                {"[[[[a]]]]", "y"},
                                {"[^[^a]]", "y"},
                                {"[[]]", "y"},
                                {"[\\q{abc|d}]", "y"},
                                {"[\\q{}]", "y"},
                                {"[\\q{a\\|b}]", "y"},
                                {"[^\\q{a|b}]", "y"},
                                {"[^\\q{\\uD83D\\uDE00}]", "y"},
                                {"[\\p{RGI_Emoji}--\\q{x}]", "y"},
                                {"[^\\p{RGI_Emoji}&&a]", "y"},
                                {"[^[\\p{RGI_Emoji}]--\\p{RGI_Emoji}]", "n"},
                                {"[^\\q{abc}]", "n"},
                                {"[^\\q{a|}]", "n"},
                                {"[^\\q{}]", "n"},
                                {"[^\\p{RGI_Emoji}]", "n"},
                                {"[[^\\q{ab}]]", "n"},
                                {"[^[\\p{RGI_Emoji}]]", "n"},
                                {"[^\\p{RGI_Emoji}--\\q{x}]", "n"},
                                {"[^a\\q{ab}]", "n"},
                                {"[\\q{a]", "n"},
                                {"[\\q{a}", "n"},
                                {"[\\q{&&}]", "n"},
                                {"[\\q]", "n"},
                                {"[[a]", "n"},
                                {"\\q{a}", "n"},
                            });
}

TEST(RegexClassSets, DeepNestingNeedsNoStack) {
  // 524288 levels: a validator that used a call frame for each '[' would run out of any usual
  // stack, so the nesting has to be tracked on the heap or in counters.
  constexpr size_t kDepth = 1 << 19;
  EXPECT_FALSE(regex_literal_is_valid(repeat("[", 1 << 20), "v"));
  EXPECT_TRUE(regex_literal_is_valid(repeat("[", kDepth) + repeat("]", kDepth), "v"));
  EXPECT_TRUE(regex_literal_is_valid(repeat("[a&&", kDepth) + "b" + repeat("]", kDepth), "v"));
  // The fault sits in the innermost class, so the answer depends on reading to the bottom and
  // still checking negation there.
  EXPECT_FALSE(regex_literal_is_valid(repeat("[^", kDepth) + "\\q{ab}" + repeat("]", kDepth), "v"));
  // Without v, '[' in a class is a character.
  EXPECT_EQ(validity_by_mode(repeat("[", kDepth) + repeat("]", kDepth)), "yny");
}

TEST(RegexProperties, NamesAndValues) {
  // Names match exactly, with case and underscores. A name alone must be a general category value
  // or a binary property, and a value must belong to the property before '=': Latin is a script,
  // so "\p{gc=Latin}" fails with u and v.
  expect_validity({
      {"\\p{L}", "yyy"},
      {"\\p{Lu}\\P{Lu}", "yyy"},
      {"\\p{gc=L}", "yyy"},
      {"\\p{General_Category=Letter}", "yyy"},
      {"\\p{Script=Latin}", "yyy"},
      {"\\p{scx=Latn}", "yyy"},
      {"\\p{Script_Extensions=Latin}", "yyy"},
      {"\\p{sc=Zzzz}", "yyy"},
      {"\\p{sc=Beria_Erfe}", "yyy"},
      {"\\p{ASCII}", "yyy"},
      {"\\p{Any}", "yyy"},
      {"\\P{Any}", "yyy"},
      {"\\p{space}", "yyy"},
      {"\\p{digit}\\p{punct}\\p{cntrl}", "yyy"},
      {"\\p{L}{2}", "yyy"},
      {"[\\p{L}\\P{sc=Grek}]", "yyy"},
      // Annex B reads these as the letter p and literal characters.
      {"\\p{ascii}", "ynn"},
      {"\\p{Script}", "ynn"},
      {"\\p{L=Letter}", "ynn"},
      {"\\p{gc=Latin}", "ynn"},
      {"\\p{sc=L}", "ynn"},
      {"\\p{sc=latin}", "ynn"},
      {"\\p{gc=}", "ynn"},
      {"\\p{gc_=L}", "ynn"},
      {"\\p{Block=Basic_Latin}", "ynn"},
      {"\\p{}", "ynn"},
      {"\\p{L", "ynn"},
      {"\\p{L }", "ynn"},
      {"\\pL", "ynn"},
      {"\\p{ID_Compat_Math_Start}", "ynn"},
      {"\\p{Emoji_Test}", "ynn"},
      // ECMAScript names White_Space "space" and not WSpace, and the Script values include Hrkt.
      {"\\p{WSpace}", "ynn"},
      {"\\p{sc=Hrkt}\\p{scx=Hrkt}", "yyy"},
      // Properties of strings need the v flag, and cannot be complemented.
      {"\\p{RGI_Emoji}", "yny"},
      {"\\p{Basic_Emoji}", "yny"},
      {"[\\p{RGI_Emoji}]", "yny"},
      {"\\P{RGI_Emoji}", "ynn"},
      {"[^\\p{RGI_Emoji}]", "ynn"},
      {"\\p{sc=RGI_Emoji}", "ynn"},
  });
}

TEST(RegexProperties, TablesAreSortedByBytes) {
  const std::pair<const regex::PropertyNameTable*, size_t> tables[] = {
      {&regex::kGeneralCategoryValues, 80},
      {&regex::kScriptValues, 346},
      {&regex::kBinaryProperties, 98},
      {&regex::kPropertiesOfStrings, 7},
  };
  for (const auto& [table, count] : tables) {
    // This has to stop the test on a mismatch, because the loop below indexes up to the expected
    // count. The counts are pinned: a change in the number of names needs a change here.
    ASSERT_EQ(table->size(), count);
    for (size_t i = 0; i < count; ++i) {
      const std::string name(table->name(i));
      ASSERT_FALSE(name.empty());
      if (i > 0) {
        // Strictly less, so a duplicate name fails as well as a misplaced one.
        EXPECT_LT(table->name(i - 1), name);
      }
      EXPECT_TRUE(table->contains(name)) << name;
      // One byte more than a real name must not match, which catches a lookup that compares
      // prefixes.
      EXPECT_FALSE(table->contains(name + "_")) << name;
    }
  }
}

TEST(RegexProperties, TheGeneratedTablesAreUpToDate) {
  // The exit status is the whole answer, as the output is thrown away. A failed cd, a missing node
  // and a stale table all give a nonzero status, so run the command by hand to tell them apart.
  // ZARN_ROOT must be a string literal, since it is joined to its neighbours at compile time.
  const std::string command =
      "cd '" ZARN_ROOT "' && node tools/gen-regex-properties.mjs --check >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace zarn::testing
