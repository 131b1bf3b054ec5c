// The checks of the texts that the printer copies, against what the lexer reads of them: random
// texts over the characters that matter, each a token of its kind exactly when a parse of it in
// its place gives one literal spelled the same.

#include "ast/grammar_texts.h"

#include <random>

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;
using namespace zarn::ast::grammar;

// Gives one to max_length bytes, never an empty text. The C++ standard fixes the output of
// mt19937, and taking remainders avoids the library distributions, whose results may differ, so a
// seed gives the same texts in every run. The generator is passed by reference so that it moves on
// between calls.
std::string random_text(std::mt19937& random, std::string_view alphabet, size_t max_length) {
  std::string text;
  for (size_t length = 1 + random() % max_length; text.size() < length;) {
    text += alphabet[random() % alphabet.size()];
  }
  return text;
}

// The one expression of a source `before`, text, `after`, when it parses without a diagnostic.
struct OneExpression {
  std::optional<Parsed> parsed;
  // Stays without a node whenever the constructor returns early, which makes is() answer false for
  // every kind.
  NodeId expression;

  OneExpression(std::string_view text, std::string_view before, std::string_view after) {
    parsed.emplace(std::string(before) + std::string(text) + std::string(after),
                   without_parens(kScript));
    if (!parsed->diagnostics().empty()) return;
    const AstView view = parsed->ast().view();
    const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
    // Several statements, or one of another kind, can parse without a diagnostic; they leave no
    // expression either.
    if (statements.size() != 1 || view.kind(statements[0]) != NodeKind::ExpressionStatement) return;
    expression = view.get<payload::ExpressionStatement>(statements[0]).expression;
  }

  AstView view() const { return parsed->ast().view(); }
  bool is(NodeKind kind) const { return expression && view().kind(expression) == kind; }
};

TEST(GrammarTexts, ReservedWordsAreTheStandardsAndThoseOfStrictCode) {
  const std::pair<std::string_view, WordClass> cases[] = {
      {"do", WordClass::Reserved},
      {"if", WordClass::Reserved},
      {"enum", WordClass::Reserved},
      {"instanceof", WordClass::Reserved},
      {"with", WordClass::Reserved},
      {"yield", WordClass::StrictReserved},
      {"let", WordClass::StrictReserved},
      {"implements", WordClass::StrictReserved},
      {"await", WordClass::Plain},
      {"async", WordClass::Plain},
      {"of", WordClass::Plain},
      {"iff", WordClass::Plain},
      {"If", WordClass::Plain},
      {"undefined", WordClass::Plain},
      {"a", WordClass::Plain},
      {"zz", WordClass::Plain},
  };
  // `iff` and `If` are near misses in length and case, and `await` is plain because its meaning
  // depends on where it stands.
  for (const auto& [name, expected] : cases) EXPECT_EQ(word_class(name), expected) << name;
}

TEST(GrammarTexts, ANumberSpellingIsOneNumericLiteralToTheLexer) {
  std::mt19937 random(1);
  for (int i = 0; i < 20000; ++i) {
    // The signs let the alphabet form `1+2` or `-1`, which parse without a diagnostic but not as
    // one literal, so the check must refuse them.
    const std::string text = random_text(random, "0123456789_.eExXoObBnaF+-", 6);
    const OneExpression read(text, "(", ");");
    const bool one_literal =
        read.is(NodeKind::NumericLiteral) &&
        read.view().text(read.view().get<payload::NumericLiteral>(read.expression).raw) == text;
    ASSERT_EQ(check_number_spelling(text).valid, one_literal) << text;
  }
}

TEST(GrammarTexts, LegacyNumbersAreThoseWithALeadingZeroAndMoreDigits) {
  const std::pair<std::string_view, bool> cases[] = {
      {"0", false},  {"0.5", false}, {"0e1", false}, {"00", true},
      {"017", true}, {"08", true},   {"09.5", true}, {"0x10", false},
  };
  for (const auto& [text, legacy] : cases) {
    EXPECT_TRUE(check_number_spelling(text).valid) << text;
    // Legacy is a separate answer from valid: `017` is both. `0.5` has a point right after its
    // zero and is not legacy, `09.5` has a digit there and is.
    EXPECT_EQ(check_number_spelling(text).legacy, legacy) << text;
  }
}

TEST(GrammarTexts, BigIntDigitsWithoutTheirSeparatorsAndAnNAreOneBigIntLiteral) {
  std::mt19937 random(2);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = random_text(random, "0123456789_xXoObBaF.", 5);
    std::string digits;
    for (const char c : text) {
      // Separators are left out wherever they stand, so `_1` is read as `1n` and must be accepted,
      // while `_` alone leaves `n`, a name, and must be refused.
      if (c != '_') digits += c;
    }
    const OneExpression read(digits + "n", "(", ");");
    ASSERT_EQ(is_bigint_digits(text), read.is(NodeKind::BigIntLiteral)) << text;
  }
}

TEST(GrammarTexts, ADirectiveSpellingIsOneStringLiteralToTheLexer) {
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) {
    std::string text = random_text(random, "\"'\\ux0{}1a9\n\r", 7);
    // The text brings its own quotes and stands first in the program, without parentheses, since a
    // parenthesized string is no directive.
    const Parsed parsed(text + ";", kScript);
    const AstView view = parsed.ast().view();
    const auto program = view.get<payload::Program>(view.root());
    const NodeList directives = view.list(program.directives);
    // The raw text must equal the whole input: a line feed before `'a'` still gives one directive,
    // but its raw text lacks the line feed.
    const bool one_directive =
        parsed.diagnostics().empty() && directives.size() == 1 &&
        view.list(program.statements).empty() &&
        view.text(
            view.get<payload::StringLiteral>(view.get<payload::Directive>(directives[0]).literal)
                .raw) == text;
    ASSERT_EQ(check_string_spelling(text).valid, one_directive) << text;
  }
}

TEST(GrammarTexts, LegacyEscapesAreOctalOnesAndEightAndNine) {
  const std::pair<std::string_view, bool> cases[] = {
      {R"("\0")", false}, {R"("\0a")", false}, {R"("\00")", true},
      {R"("\1")", true},  {R"("\8")", true},   {R"("\\1")", false},
  };
  for (const auto& [text, legacy] : cases) {
    EXPECT_TRUE(check_string_spelling(text).valid) << text;
    // In the last case the first backslash escapes the second, so the 1 is an ordinary character;
    // `\0` is legacy only when another digit follows.
    EXPECT_EQ(check_string_spelling(text).legacy_escape, legacy) << text;
  }
}

TEST(GrammarTexts, ATemplatePieceIsOneWholeTemplateToTheLexer) {
  std::mt19937 random(4);
  for (const bool tagged : {false, true}) {
    for (int i = 0; i < 20000; ++i) {
      const std::string raw = random_text(random, "a`$\\{}u0x1\r", 7);
      const OneExpression read(raw, tagged ? "t`" : "(`", tagged ? "`;" : "`);");
      const NodeId literal =
          !tagged ? read.expression
          : read.is(NodeKind::TaggedTemplateExpression)
              ? read.view().get<payload::TaggedTemplateExpression>(read.expression).quasi
              : NodeId{};
      // A raw text holds each line break as a line feed.
      std::string normalized;
      for (size_t at = 0; at < raw.size(); ++at) {
        if (raw[at] == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n') continue;
        normalized += raw[at] == '\r' ? '\n' : raw[at];
      }
      bool one_piece = literal && read.view().kind(literal) == NodeKind::TemplateLiteral;
      if (one_piece) {
        const auto node = read.view().get<payload::TemplateLiteral>(literal);
        const NodeList quasis = read.view().list(node.quasis);
        // One quasi rules out substitutions, since `${a}` gives two. The comparison rules out
        // more: when tagged, the text a``a makes a second tagged template whose own raw text is
        // only the last a.
        one_piece = quasis.size() == 1 &&
                    read.view().text(read.view().get<payload::TemplateElement>(quasis[0]).raw) ==
                        normalized;
      }
      ASSERT_EQ(is_template_piece(raw, tagged), one_piece) << raw << " tagged: " << tagged;
    }
  }
}

TEST(GrammarTexts, ARegularExpressionBodyIsOneLiteralToTheLexer) {
  std::mt19937 random(5);
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = random_text(random, "a/\\[]*\n(", 6);
    const OneExpression read(pattern, "(/", "/);");
    const bool one_literal =
        read.is(NodeKind::RegExpLiteral) &&
        read.view().text(read.view().get<payload::RegExpLiteral>(read.expression).pattern) ==
            pattern;
    ASSERT_EQ(!regexp_problem(pattern, ""), one_literal) << pattern;
  }
}

TEST(GrammarTexts, RegularExpressionFlagsAreKnownAndEachOnce) {
  const std::pair<std::string_view, bool> cases[] = {
      {"", true}, {"dgimsuy", true}, {"v", true}, {"gg", false}, {"x", false}, {"uv", false},
  };
  for (const auto& [flags, valid] : cases) {
    // The pattern is a plain valid one, so the flags alone decide. `u` and `v` are each known but
    // exclude one another.
    EXPECT_EQ(!regexp_problem("a", flags), valid) << flags;
  }
}

TEST(GrammarTexts, ANameIsAnIdentifierNameToTheLexer) {
  std::mt19937 random(6);
  for (int i = 0; i < 20000; ++i) {
    // Characters of one byte and of several, which may start or continue a name or neither.
    constexpr std::string_view kPieces[] = {"a", "1",  "$",      "_",      " ",
                                            "-", "\\", "\u00E9", "\u200C", "\U0001F600"};
    std::string name;
    for (size_t length = 1 + random() % 4; length > 0; --length) {
      name += kPieces[random() % std::size(kPieces)];
    }
    const OneExpression read(name, "x.", ";");
    // The spelling is compared as well as the kind: a space before `a` still parses as a member
    // access, but the property's text is `a` without the space.
    const bool one_name =
        read.is(NodeKind::MemberExpression) &&
        read.view().ast_string_text(
            read.view().get<payload::MemberExpression>(read.expression).property) == name;
    ASSERT_EQ(is_identifier_name(name), one_name) << name;
  }
}

}  // namespace
}  // namespace zarn::testing
