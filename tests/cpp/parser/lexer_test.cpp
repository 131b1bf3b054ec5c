/*
 * Scans short sources and compares the result, mostly as a one-line text dump, with what each row
 * expects. In a dump a token is written as its kind and its start and end byte offsets, followed
 * by marks such as `^` for a line break before it, `=` for a number's value, `\=` for text decoded
 * from escapes and `\!` for a template with an invalid escape. An error closes the dump with its
 * number and span. Tables pin down single rules, and the tests at the end run random and real
 * sources through both ways of scanning, looking only for disagreement.
 */
#include <cmath>
#include <random>

#include "parser/lexer/keywords.h"
#include "parser/lexer/literal_values.h"
#include "support/gtest_helpers.h"
#include "support/token_dump.h"

namespace zarn::testing {
namespace {

using namespace zarn::parser;
using namespace std::literals;

// Every row is scanned with and without the fast step.
void expect_tokens(std::initializer_list<Case> cases, LexOptions options = {}) {
  // Offsets in the rows count UTF-8 bytes, not characters, so `é` advances them by two and `€` by
  // three.
  expect_cases([&](std::string_view source) { return dump_tokens(source, options); }, cases);
}

// The leading name puts each text where an operator may follow, so `/` scans as a division and not
// as the start of a regular expression. It also fixes the token at index 1 and offset 2: `===`
// must span 2 to 5. The empty follower makes the text end exactly where the source ends.
TEST(Lexer, EveryFixedTextScansAsItsKind) {
  for (size_t kind = 0; kind < kTokenKindCount; ++kind) {
    const std::string text(kTokenTexts[kind]);
    if (text.empty()) continue;
    for (const char* after : {"", " ", "("}) {
      const Token expected{kTokenWords[kind], {2, 2 + static_cast<uint32_t>(text.size())}};
      EXPECT_EQ(lex_both_ways("a " + text + after).tokens.at(1), expected) << text;
    }
  }
}

// The longest match wins from the left, so `>>>>=` gives `>>>` and then `>=`. The exception is
// `?.` before a digit: `a?.1:2` has to stay a conditional whose first branch is `.1`.
TEST(Lexer, Punctuators) {
  expect_tokens({
      {"a+++b", "Ident@0-1 PlusPlus@1-3 Plus@3-4 Ident@4-5"},
      {">>>>=", "GtGtGt@0-3 GtEq@3-5"},
      {"====>", "EqEqEq@0-3 Arrow@3-5"},
      {"a?.b", "Ident@0-1 QuestionDot@1-3 Ident@3-4"},
      {"a?.1:2", "Ident@0-1 Question@1-2 Decimal@2-4=0.1 Colon@4-5 Decimal@5-6=2"},
      {"..", "Dot@0-1 Dot@1-2"},
      {"....5", "Ellipsis@0-3 Decimal@3-5=0.5"},
  });
}

// These names differ from a keyword by letter case, a missing end or extra characters. A lookup
// that compared only a prefix or ignored the length would take some of them for keywords.
TEST(Lexer, NearMissesAreNotKeywords) {
  for (const char* name :
       {"i", "If", "iff", "ins", "instanceo", "constructors", "constructor_______"}) {
    // The lookup is tested alone as well as through the scanner, so a failure shows which of the
    // two went wrong.
    EXPECT_EQ(keyword_lookup(name), word_of(TokenKind::Ident)) << name;
    EXPECT_EQ(lex_both_ways(name).tokens.at(0).kind(), TokenKind::Ident) << name;
  }
}

TEST(Lexer, Names) {
  expect_tokens({
      {"$_a0 abcdefghijklmnopq", "Ident@0-4 Ident@5-22"},
      {R"(\u0069f \u{69}\u{66})", R"(If@0-7\=if If@8-20\=if)"},
      {R"(i\u0066x a\u0030)", R"(Ident@0-8\=ifx Ident@9-16\=a0)"},
      {R"(\u{0000000041}\u{10400})", R"(Ident@0-23\=A𐐀)"},
      {"ifé ª a·\u200C", "Ident@0-4 Ident@5-7 Ident@8-14"},
      {"a\u00A0b\u0085c\uFEFFd", "Ident@0-1 Ident@3-4 Ident@6-7 Ident@10-11"},
      {R"(#x #if #\u0061)", R"(PrivateName@0-2 PrivateName@3-6 PrivateName@7-14\=#a)"},
      {"#", "error 4@1-1"},
      {"#1", "error 4@1-2"},
      {"·", "error 4@0-2"},
      {"a€", "Ident@0-1 error 4@1-4"},
      {"a \x01", "Ident@0-1 error 4@2-3"},
      {"a\0b"sv, "Ident@0-1 error 4@1-2"},
      {R"(\u0030a)", "error 4@1-2"},
      {R"(\uD801\uDC00)", "error 4@1-2"},
      {R"(a\u002Db)", "error 5@2-3"},
      {R"(a\x)", "error 7@2-3"},
      {R"(a\)", "error 7@2-2"},
      {R"(a\u00)", "error 7@2-3"},
      {R"(\u{110000})", "error 7@1-2"},
      {"\xFF", "error 18@0-1"},
      {"a\xC3", "error 18@1-2"},
  });
}

// A leading zero means octal only while all digits are below 8: `017` is 15, but `08` is 8 and
// `09.5e1` is 95. An octal of that form takes no fraction, so `017.5` splits into 15 and 0.5.
// Likewise `0b12` ends before the 2 and a new number starts, whereas a name directly after a
// number, as in `3in`, is an error.
TEST(Lexer, Numbers) {
  expect_tokens({
      {"0 12 1_000", "Decimal@0-1=0 Decimal@2-4=12 Decimal@5-10=1000"},
      {"1. 1.e3 .5E-1", "Decimal@0-2=1 Decimal@3-7=1000 Decimal@8-13=0.05"},
      {"0X1f 0o17 0B1_1", "Hex@0-4=31 Octal@5-9=15 Binary@10-15=3"},
      {"00 017 08 09.5e1", "Octal@0-2=0 Octal@3-6=15 Decimal@7-9=8 Decimal@10-16=95"},
      {"017.5", "Octal@0-3=15 Decimal@3-5=0.5"},
      {"0b12", "Binary@0-3=1 Decimal@3-4=2"},
      {"1..a", "Decimal@0-2=1 Dot@2-3 Ident@3-4"},
      {"0n 1_0n 0x1Fn 0b1n", "BigInt@0-2 BigInt@3-7 BigInt@8-13 BigInt@14-18"},
      {"0o8", "error 10@2-3"},
      {"0b", "error 11@2-2"},
      {"0xg", "error 12@2-3"},
      {"1e+", "error 13@3-3"},
      {"1_", "error 14@1-2"},
      {"1_.5", "error 14@1-2"},
      {"0x_1", "error 14@2-3"},
      {"1._5", "error 14@2-3"},
      {"1e_5", "error 14@2-3"},
      {"1__0", "error 15@2-3"},
      {"1.n", "error 16@2-3"},
      {"1e3n", "error 16@3-4"},
      {"3in", "error 17@1-2"},
      {"0_1", "error 17@1-2"},
      {"08n", "error 17@2-3"},
      {"017e1", "error 17@3-4"},
      {R"(1\u0061)", "error 17@1-2"},
  });
}

// The decimal 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
// 2^53. A nonzero digit far behind the point must still tip it up to 2^53 + 2. The long hex rows
// ask the same of bits beyond the 53 that a double keeps: one set bit at the very end decides the
// rounding. Huge exponents must give infinity or zero and not wrap around.
TEST(Lexer, NumberValuesAreCorrectlyRounded) {
  const std::string zeros(400, '0');
  const std::pair<std::string, double> cases[] = {
      {"9007199254740993", 0x1p53},
      {"9007199254740993.0000000000000000001", 0x1p53 + 2},
      {"1.7976931348623158e308", 0x1.fffffffffffffp1023},
      {"1.7976931348623159e308", INFINITY},
      {"2.4703282292062328e-324", 0x1p-1074},
      {"2.4703282292062327e-324", 0},
      {"1e400", INFINITY},
      {"1e-400", 0},
      {"0e999", 0},
      {"1e99999999999999999999999", INFINITY},
      {"1_0e-99999999999999999999999", 0},
      {"1" + zeros + "e-50", INFINITY},
      {"0." + zeros + "1e50", 0},
      {"0x1FFFFFFFFFFFFF", 0x1p53 - 1},
      {"0x3FFFFFFFFFFFFF", 0x1p54},
      {"0x20000000000001", 0x1p53},
      {"0x20000000000003", 0x1p53 + 4},
      {"0x20000000000001_0000000000", 0x1p93},
      {"0x20000000000001_0000000001", 0x1.0000000000001p93},
      {"0400000000000000001000001", 0x1.0000000000001p71},
      {"0x" + zeros + "1", 1},
      {"0b1" + std::string(1023, '0'), 0x1p1023},
      {"0x" + std::string(256, 'F'), INFINITY},
      {"0x" + std::string(300, 'F'), INFINITY},
  };
  for (const auto& [text, value] : cases) {
    // The scanned kind is passed along because the same digits mean different values in octal and
    // decimal. The comparison is exact, with no tolerance, since one unit in the last place is
    // what these rows test.
    EXPECT_EQ(numeric_literal_value(lex_source(text).tokens.at(0).kind(), text), value) << text;
  }
}

// An octal escape stops before its value would pass 255, so `\400` is `\40`, a space, followed by
// `0`, and `\1234` is `S` followed by `4`. A surrogate pair becomes one character, while a lone
// half is kept as three bytes. A backslash before a line end drops both, with CR LF counting as
// one line end. Unescaped, LF and CR leave the string unterminated, but U+2028 is allowed.
TEST(Lexer, Strings) {
  expect_tokens({
      {R"('a"''b' "0123456789abcdefg")", "Str@0-4 Str@4-7 Str@8-27"},
      {"'\u2028\0'"sv, "Str@0-6"},
      {R"('\'\\\b\f\n\r\t\v\q\é')", "Str@0-23\\='\\\b\f\n\r\t\vqé"},
      {"'a\\\nb\\\r\nc\\\rd\\\u2029e'", R"(Str@0-18\=abcde)"},
      {R"('\xe9\u20AC\u{1F600}\uD83D\uDE00')", R"(Str@0-33\=é€😀😀)"},
      {R"('\uD83D')", "Str@0-8\\=\xED\xA0\xBD"},
      {R"('\101\400\8\1234')", R"(Str@0-17\=A 08S4)"},
      // Escapes on both sides of a sixteen-byte block, as the fast step steps over them.
      {R"('0123456789abcde\'0123456789abcdef\\')",
       R"(Str@0-37\=0123456789abcde'0123456789abcdef\)"},
      {R"('\08')",
       "Str@0-5\\=\0"
       "8"sv},
      {"'a", "error 0@2-2"},
      {"'a\nb'", "error 0@2-3"},
      {"'a\rb'", "error 0@2-3"},
      {R"('a\)", "error 0@3-3"},
      {R"('\')", "error 0@3-3"},
      {R"('\u{}')", "error 7@2-3"},
      {R"('\u{1')", "error 7@2-3"},
      {R"('\x4')", "error 8@2-3"},
  });
}

// Braces inside a substitution have to be counted, so that in `${{}}` the first `}` is plain and
// the second resumes the template. An invalid escape only marks the token, since a tagged template
// may contain it. CR and CR LF become LF in the decoded text.
TEST(Lexer, Templates) {
  expect_tokens({
      {"`a$b\n`", "NoSubstitutionTemplate@0-6"},
      {"`a${b}c${{}}d`",
       "TemplateHead@0-4 Ident@4-5 TemplateMiddle@5-9 LBrace@9-10 RBrace@10-11 TemplateTail@11-14"},
      {R"(`\`\${\0`)", "NoSubstitutionTemplate@0-9\\=`${\0"sv},
      {"`a\r\nb\r`", "NoSubstitutionTemplate@0-7\\=a\nb\n"},
      {R"(`\x` `\u{` `\01` `\8`)",
       R"(NoSubstitutionTemplate@0-4\! NoSubstitutionTemplate@5-10\! )"
       R"(NoSubstitutionTemplate@11-16\! NoSubstitutionTemplate@17-21\!)"},
      {"\n`\\1${a\n}`", R"(TemplateHead@1-6^\! Ident@6-7 TemplateTail@8-10)"},
      {"`a", "error 1@2-2"},
      {"`${a}\\", "TemplateHead@0-3 Ident@3-4 error 1@6-6"},
  });
}

// A `/` inside a class does not end the expression, and a backslash does not let it run over a
// line end. After the flags an operator is expected again, so the next `/` divides.
TEST(Lexer, RegularExpressions) {
  expect_tokens({
      {"/ab[/]c/gi/2", "RegExp@0-10 Slash@10-11 Decimal@11-12=2"},
      {R"(/=\/[\]/]\\/ a)", "RegExp@0-12 Ident@13-14"},
      {"/€/é", "RegExp@0-7"},
      {"/[/", "error 2@3-3"},
      {"/a\\", "error 2@3-3"},
      {"/a\\\n/", "error 3@3-4"},
      {"/a\u2028/", "error 3@2-5"},
      {R"(/a/\x)", "error 7@4-5"},
  });
}

// A block comment counts as a line break only if it contains a line end, which may be U+2028 or
// U+2029. `#!` opens a comment at offset 0 only.
TEST(Lexer, LineBreaks) {
  expect_tokens({
      {"a\n\t\tb \nc\r\nd\u2028e  f",
       "Ident@0-1 Ident@4-5^ Ident@7-8^ Ident@10-11^ Ident@14-15^ Ident@17-18"},
      {"a/*\n*/b/* */c/*\u2029*/d//\ne",
       "Ident@0-1 Ident@6-7^ Ident@12-13 Ident@20-21^ Ident@24-25^"},
      {"a//€\u2028b", "Ident@0-1 Ident@9-10^"},
      {"a/*/b", "Ident@0-1 error 6@5-5"},
      // A comment after code on its line is searched for its end and its first line end at once.
      {"a/* € */b", "Ident@0-1 Ident@10-11"},
      {"a/* €\n */b", "Ident@0-1 Ident@11-12^"},
      {"a/* a comment that is longer than one block\r */b", "Ident@0-1 Ident@47-48^"},
      {"a/* 0123456789abcdef\u2028 */b", "Ident@0-1 Ident@26-27^"},
      {"a/*/\n*/b", "Ident@0-1 Ident@7-8^"},
      {"#!x\r\na", "Ident@5-6^"},
      {" #!x", "error 4@2-3"},
  });
}

TEST(Lexer, BlockCommentsOnTheirOwnLineEndAtTheFirstStarSlash) {
  expect_tokens({
      {"a\n/**/b", "Ident@0-1 Ident@6-7^"},
      {"a\n/***/b", "Ident@0-1 Ident@7-8^"},
      {"a\n/*/ */b", "Ident@0-1 Ident@8-9^"},
      {"a\n/*/*/b", "Ident@0-1 Ident@7-8^"},
      {"a\n/* x/y//z */b */", "Ident@0-1 Ident@14-15^ Star@16-17 Slash@17-18"},
      {"a\n/*/", "Ident@0-1 error 6@5-5"},
      {"a\n/* *", "Ident@0-1 error 6@6-6"},
  });
  // The end at every place across the blocks that the search reads, with slashes on the way, and
  // no end at all.
  for (size_t length = 0; length < 80; ++length) {
    std::string body;
    for (size_t i = 0; i < length; ++i) body += i % 3 == 2 ? '/' : 'x';
    const std::string source = "a\n/*" + body + "*/b";
    const auto end = std::to_string(source.size());
    const auto before = std::to_string(source.size() - 1);
    EXPECT_EQ(dump_tokens(source, {}), "Ident@0-1 Ident@" + before + "-" + end + "^") << source;
    // Here the source stops right after a star, where the search must report an open comment
    // without finding a slash.
    const std::string open = "a\n/*" + body + "*";
    const auto open_end = std::to_string(open.size());
    EXPECT_EQ(dump_tokens(open, {}), "Ident@0-1 error 6@" + open_end + "-" + open_end) << open;
  }
}

// The anchor is a token's end for a trailing comment and a token's start for a leading one. A
// comment after `=` trails it, but one after `+` or `&&` leads the next operand.
TEST(Lexer, CommentsAreAttached) {
  // `<` trails the token that ends at the anchor; `>` leads the one that starts there.
  expect_cases(
      [](std::string_view source) {
        std::string text;
        for (const ast::Comment& comment : lex_both_ways(source).comments) {
          text.append(source, comment.start, comment.end - comment.start);
          text += (comment.trailing ? '<' : '>') + std::to_string(comment.anchor) + ';';
          // `<!--` and `-->` have no star as their second character, so they must be reported as
          // line comments.
          EXPECT_EQ(comment.kind == ast::CommentKind::Block, source[comment.start + 1] == '*');
        }
        return text;
      },
      {
          {"a; // x\nb", "// x<2;"},
          {"a = // x\r\nb", "// x<3;"},
          {"a + // x\nb", "// x>9;"},
          {"a && // x\nb", "// x>10;"},
          {"a\n// x\n// y\nb", "// x>12;// y>12;"},
          {"f(a /* x */, b)", "/* x */<3;"},
          {"f( /* x */ a)", "/* x */>11;"},
          {"return /* x */;", "/* x */<6;"},
          {"a /*\n*/ /**/ b", "/*\n*/<1;/**/>13;"},
          {"+ /*a*/ /*b*/;", "/*a*/>13;/*b*/<1;"},
          {"`${a}${/**/b}`", "/**/<7;"},
          {"/* x */;", "/* x */>7;"},
          {"a\n// x", "// x<1;"},
          {"// x", "// x>0;"},
          {"#!h\n// x", "// x<3;"},
          {"a /*x*/ -b", "/*x*/<1;"},
          {"x = 1 <!-- y\n--> z\nw", "<!-- y<5;--> z>19;"},
      });
}

// `-->` opens a comment only when nothing but blanks and comments precede it on its line.
// Elsewhere `x-->y` is a decrement and a comparison.
TEST(Lexer, HtmlLikeComments) {
  expect_tokens({
      {"x<!--y", "Ident@0-1"},
      {"/**/ --> y", ""},
      {"x/*\n*/-->y", "Ident@0-1"},
      {"x-->y", "Ident@0-1 MinusMinus@1-3 Gt@3-4 Ident@4-5"},
  });
  // Modules have no such comments, so the same characters scan as operators.
  expect_tokens({{"x<!--\n-->", "Ident@0-1 Lt@1-2 Bang@2-3 MinusMinus@3-5 MinusMinus@6-8^ Gt@8-9"}},
                {.module = true});
  EXPECT_EQ(lex_both_ways("a<!--b\n-->c").legacy_comments,
            (std::vector<ast::Span>{{1, 6}, {7, 11}}));
}

// A keyword written with escapes is quoted in decoded form, a string keeps its quotes, and the end
// token yields a phrase instead of source text.
TEST(Lexer, MessagesQuoteTokens) {
  constexpr std::string_view kSource = "abc \\u0069f 'x'\n";
  std::vector<std::string_view> texts;
  for (const Token& token : lex_source(kSource).tokens) {
    texts.push_back(token_text_for_message(kSource, token));
  }
  EXPECT_EQ(texts, (std::vector{"abc"sv, "if"sv, "'x'"sv, "end of file"sv}));
}

TEST(Lexer, TheFastStepAgreesWithTheFullScannerOnRandomSources) {
  constexpr std::string_view kPieces[] = {
      " ",  " ",       "\n",  "\t",  "\r", "a",    "in",     "constructor", "é",   "\\u0061",
      "0",  "1",       ".",   "?",   "=",  "+",    "-",      "<",           ">",   "!",
      "&",  "|",       "*",   "/",   ";",  "(",    ")",      "{",           "}",   "#a",
      "''", "\"\\n\"", "`a`", "`${", "//", "/**/", "/*\n*/", "<!--",        "-->", "\u2028",
      "0x", "0X1f",    "_",   "n"};
  // The default seed makes every run produce the same sources, so a failure can be repeated.
  // Changing the pieces or the order of the draws changes all of them.
  std::mt19937 random;
  for (int round = 0; round < 30000; ++round) {
    std::string source;
    // Joins 1 to 16 pieces with nothing between them, so neighbours may merge, as `/` and `*` do
    // into an open comment.
    for (int n = random() % 16; n >= 0; --n) source += kPieces[random() % std::size(kPieces)];
    lex_both_ways(source, {.module = round % 3 == 0});
  }
}

// Sources from the failing set are included because both ways must also agree on errors.
TEST(Lexer, TheFastStepAgreesWithTheFullScannerOnRealSources) {
  for (const char* folder : {"pass", "fail"}) {
    for (const SourceFile& file : conformance_files(folder)) {
      lex_both_ways(file.text, {.module = file.is_module});
    }
  }
}

}  // namespace
}  // namespace zarn::testing
