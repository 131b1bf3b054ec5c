/*
 * Checks template literals from their pieces up to tagged calls, mostly by comparing printed trees
 * and lists of problems. A literal holds its text pieces, the quasis, and its substitutions as two
 * lists, and one test reads these lists straight from the tree storage to check how they are laid
 * out. The others cover the cooked and raw text of a piece, spans, invalid escapes and recovery
 * from errors. Raw text is printed in just those tests that ask for it.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// There is always one piece more than there are substitutions, with empty pieces filling the gaps:
// "`${a, b}`" has two empty ones around a single sequence expression. The last piece carries the
// tail mark. In "`${{a: 1}}`" the first "}" closes the object and the second the substitution.
TEST(Templates, PiecesAndSubstitutions) {
  expect_expressions(
      kScript, {.raw_texts = true},
      {
          {"`abc`", R"((TemplateLiteral quasis=[(TemplateElement cooked="abc" tail raw="abc")]))"},
          {"``", R"((TemplateLiteral quasis=[(TemplateElement cooked="" tail raw="")]))"},
          {"`a${b}c${d}e`",
           R"((TemplateLiteral quasis=[(TemplateElement cooked="a" raw="a") )"
           R"((TemplateElement cooked="c" raw="c") (TemplateElement cooked="e" tail raw="e")] )"
           "expressions=[b d])"},
          {"`${a, b}`",
           R"((TemplateLiteral quasis=[(TemplateElement cooked="" raw="") )"
           R"((TemplateElement cooked="" tail raw="")] expressions=[(SequenceExpression [a b])]))"},
          // A '$' without '{' and a '}' outside a substitution are text.
          {"`$${a}$}`", R"((TemplateLiteral quasis=[(TemplateElement cooked="$" raw="$") )"
                        R"((TemplateElement cooked="$}" tail raw="$}")] expressions=[a]))"},
          {"`a${`b${c}`}`",
           R"((TemplateLiteral quasis=[(TemplateElement cooked="a" raw="a") )"
           R"((TemplateElement cooked="" tail raw="")] expressions=[(TemplateLiteral )"
           R"(quasis=[(TemplateElement cooked="b" raw="b") (TemplateElement cooked="" tail )"
           R"(raw="")] expressions=[c])]))"},
          {"`${{a: 1}}`",
           R"((TemplateLiteral quasis=[(TemplateElement cooked="" raw="") )"
           R"((TemplateElement cooked="" tail raw="")] expressions=[(ObjectExpression )"
           R"([(ObjectProperty key=(IdentifierName "a") value=(NumericLiteral 1 raw="1") )"
           R"(kind="init")])]))"},
      });
}

// Cooked text has its escapes decoded, while raw text keeps them as written apart from the line
// ends. So "\r\n" and a lone "\r" both become "\n" in either text, and a continuation keeps its
// backslash and "\n" in the raw text alone.
TEST(Templates, CookedAndRawTexts) {
  // The zero byte in the last row is added through std::string(1, '\0'), because converting a
  // literal that contains it would cut the expected text at that byte.
  expect_expressions(
      kScript, {.raw_texts = true},
      {
          {R"(`a\nb\u{62}\x63`)", R"((TemplateLiteral quasis=[(TemplateElement cooked="a)"
                                  "\n"
                                  R"(bbc" tail raw="a\nb\u{62}\x63")]))"},
          // Line ends are LF in both texts; a line continuation leaves nothing cooked.
          {"`a\r\nb\rc\\\r\nd`",
           "(TemplateLiteral quasis=[(TemplateElement cooked=\"a\nb\ncd\" tail "
           "raw=\"a\nb\nc\\\nd\")])"},
          {"`\r${a}\r\n`",
           "(TemplateLiteral quasis=[(TemplateElement cooked=\"\n\" raw=\"\n\") "
           "(TemplateElement cooked=\"\n\" tail raw=\"\n\")] expressions=[a])"},
          // U+2028 and U+2029 stay as they are.
          {"`\u2028\\\u2029`",
           "(TemplateLiteral quasis=[(TemplateElement cooked=\"\u2028\" tail "
           "raw=\"\u2028\\\u2029\")])"},
          {R"(`\0\'\``)", "(TemplateLiteral quasis=[(TemplateElement cooked=\"" +
                              std::string(1, '\0') + R"('`" tail raw="\0\'\`")]))"},
      });
}

// The backticks, "${" and "}" belong to the literal and not to a piece. In the first source "ab"
// is 1-3, "de" is 7-9, and the empty tail sits at 13-13, just before the closing backtick at 13.
TEST(Templates, ElementsSpanOnlyTheirText) {
  expect_expressions(
      kScript, {.spans = true},
      {
          {"`ab${c}de${f}`",
           R"((TemplateLiteral@0-14 quasis=[(TemplateElement@1-3 cooked="ab") )"
           R"((TemplateElement@7-9 cooked="de") (TemplateElement@13-13 cooked="" tail)] )"
           "expressions=[c@5-6 f@11-12])"},
          {"tag`x`", R"((TaggedTemplateExpression@0-6 tag=tag@0-3 quasi=(TemplateLiteral@3-6 )"
                     R"(quasis=[(TemplateElement@4-5 cooked="x" tail)])))"},
      });
}

// The expressions run starts where the quasis run ends; without substitutions it is (0, 0).
TEST(Templates, TheExpressionsFollowTheQuasis) {
  // One source has substitutions and the other none, to reach both branches below.
  for (const std::string_view source : {"`a${b}c${d}e`", "x; `abc`"}) {
    const Parsed parsed(source);
    const AstView view = parsed.ast().view();
    // Visits the nodes by index in the order of storage instead of walking down from the root, so
    // a literal is found wherever it is nested.
    for (NodeId node{0}; node.index < parsed.ast().nodes.size(); ++node.index) {
      if (view.kind(node) != NodeKind::TemplateLiteral) continue;
      const auto literal = view.get<payload::TemplateLiteral>(node);
      const NodeList quasis = view.list(literal.quasis);
      // The index is in range because even an empty template has one piece.
      EXPECT_TRUE(view.get<payload::TemplateElement>(quasis[quasis.size() - 1]).tail) << source;
      if (quasis.size() == 1) {
        // Without substitutions the range must be the default one and not an empty range placed at
        // the end of the quasis; code that compares ranges would tell the two apart.
        EXPECT_EQ(literal.expressions, ExtraRange{}) << source;
      } else {
        // The two runs are adjacent in the extra data. For the first source there are three quasis
        // and two expressions, so 2 + 1 equals 3.
        EXPECT_EQ(literal.expressions.start, literal.quasis.end) << source;
        EXPECT_EQ(literal.expressions.size() + 1, literal.quasis.size()) << source;
      }
    }
  }
}

// A tag can still read the raw text, so there a bad escape just leaves the cooked text absent.
// Without a tag it is an error, though the node is built all the same. "\0" is valid, but "\08" is
// not.
TEST(Templates, InvalidEscapesAreAllowedOnlyInTaggedTemplates) {
  for (const std::string_view escape : {R"(\u{110000})", R"(\x4)", R"(\u)", R"(\01)", R"(\8)"}) {
    const std::string tagged = "tag`a" + std::string(escape) + "`";
    // The absence is a mark of its own, since the printed cooked text is empty and would otherwise
    // look like that of a really empty piece.
    EXPECT_EQ(last_expression(tagged, kScript, {.raw_texts = true}),
              R"((TaggedTemplateExpression tag=tag quasi=(TemplateLiteral quasis=[)"
              R"((TemplateElement cooked="" tail cooked_absent raw="a)" +
                  std::string(escape) + R"(")])))");
    const Parsed untagged("`a" + std::string(escape) + "${b}`");
    // The problem covers the whole piece and not just the escape: it begins at 1, after the
    // backtick, and ends after "a" and the escape. For the three characters of "\x4" that is 1-5.
    EXPECT_EQ(untagged.problems(), "1-" + std::to_string(2 + escape.size()) +
                                       " Bad escape sequence in untagged template literal");
    EXPECT_NE(untagged.tree().find(R"((TemplateElement cooked="" cooked_absent))"),
              std::string::npos)
        << untagged.tree();
  }
  // In every piece, the first one included; the escape does not end the piece.
  expect_problems(kScript, {
                               {R"(`${a}\x${b}\u{`)",
                                "5-7 Bad escape sequence in untagged template literal\n"
                                "11-14 Bad escape sequence in untagged template literal"},
                               {R"(`\x`)", "1-3 Bad escape sequence in untagged template literal"},
                               {R"(`\u{`)", "1-4 Bad escape sequence in untagged template literal"},
                               {R"(f`\x`, `\0`, `\08`)",
                                "14-17 Bad escape sequence in untagged template literal"},
                           });
}

// An unclosed substitution or literal ends the parse, whereas a template in an optional chain is
// reported and parsed on. That last error spans the template alone, as in 4-7 for "a?.b`c`".
TEST(Templates, Errors) {
  expect_problems(
      kScript,
      {
          {"`a${b",
           "5-5 Expected '}' to close template expression, but found 'end "
           "of file'\nstop"},
          {"`a${b c}`", "6-7 Expected '}' to close template expression, but found 'c'\nstop"},
          {"`${}`", "3-4 Unexpected token '}'\nstop"},
          {"`abc", "4-4 Unterminated template literal\nstop"},
          // The continuation's error is reported at the '}' that began it.
          {"`${a} b", "4-5 Unterminated template literal\nstop"},
          {"`${a}${b",
           "8-8 Expected '}' to close template expression, but found "
           "'end of file'\nstop"},
          {"a?.b`c`", "4-7 Tagged template expressions are not permitted in an optional chain"},
          {"a?.`c`", "3-6 Tagged template expressions are not permitted in an optional chain"},
      });
}

// A template binds like a call or a member access, from left to right: in the second source the
// first tagged template becomes the object of ".b", which in turn is the tag of the second.
TEST(Templates, TaggedTemplates) {
  expect_expressions(
      kScript, {},
      {
          {"a.b`c`",
           R"((TaggedTemplateExpression tag=(MemberExpression object=a property=(IdentifierName )"
           R"("b")) quasi=(TemplateLiteral quasis=[(TemplateElement cooked="c" tail)])))"},
          {"f()`a`.b`c${d}`",
           R"((TaggedTemplateExpression tag=(MemberExpression object=(TaggedTemplateExpression )"
           R"(tag=(CallExpression callee=f) quasi=(TemplateLiteral quasis=[(TemplateElement )"
           R"(cooked="a" tail)])) property=(IdentifierName "b")) quasi=(TemplateLiteral )"
           R"(quasis=[(TemplateElement cooked="c") (TemplateElement cooked="" tail)] )"
           "expressions=[d]))"},
          // A template on the next line still tags.
          {"a\n`b`",
           R"((TaggedTemplateExpression tag=a quasi=(TemplateLiteral quasis=[(TemplateElement )"
           R"(cooked="b" tail)])))"},
      });
  // Still built, inside the chain.
  const Parsed optional("a?.b`c`");
  // The refused form keeps its full tree, with the tagged template inside the chain expression.
  EXPECT_EQ(optional.tree(),
            R"((ExpressionStatement (ChainExpression (TaggedTemplateExpression )"
            R"(tag=(MemberExpression object=a property=(IdentifierName "b") optional) )"
            R"(quasi=(TemplateLiteral quasis=[(TemplateElement cooked="c" tail)])))))");
}

// The head of a "for" forbids a bare "in", but the braces of a substitution lift that ban. If it
// leaked in, the parser would stop at "in" and ask for the closing brace. The empty texts expect
// no problem.
TEST(Templates, SubstitutionsAllowInEvenInAForHead) {
  expect_problems(kScript, {{"for (`${a in b}`;;);", ""}, {"for (x = `${a in b}`; ;) ;", ""}});
}

// Opens 20000 templates inside one another without closing them. The depth limit must end the
// descent with a diagnostic, before recursion can use up the stack.
TEST(Templates, DeepNestingIsRefused) {
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "`${";
  const Parsed parsed(source);
  // Cuts off the span before the first space, so the test does not depend on the exact depth at
  // which the limit applies.
  EXPECT_EQ(parsed.problems().substr(parsed.problems().find(' ')),
            " Maximum nesting depth exceeded");
}

}  // namespace
}  // namespace zarn::testing
