/*
 * Checks how expressions parse by comparing tree dumps, source spans, stored texts and reported
 * problems with expected ones. Most tests hand a table of sources and expected texts to a helper,
 * together with the parse flags that decide whether the source is a script, a module or
 * TypeScript. The precedence test instead parses two spellings of one expression and compares
 * their trees, and the operator test draws its sources from the operator tables of the syntax
 * tree. A problem is written as its start and end offsets and its message; the hard errors add a
 * final "stop", which the soft ones lack. The tests share no state.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// The semicolon before each string keeps it from being read as a directive at the start of the
// script. The number 0x1_0 has the value 16 because the separator is dropped, while the BigInt
// keeps its digits as text. In the regular expression the slash inside the brackets does not end
// the pattern, and the leading "/=" must not be taken for an operator.
TEST(Expressions, Literals) {
  expect_expressions(kScript, {.raw_texts = true},
                     {
                         {"this", "(ThisExpression)"},
                         {"null", "(NullLiteral)"},
                         {"true", "(BooleanLiteral value)"},
                         {"false", "(BooleanLiteral)"},
                         {"0x1_0", R"((NumericLiteral 16 raw="0x1_0"))"},
                         {"0x1_0n", R"((BigIntLiteral "0x1_0"))"},
                         {R"(;'a\u0062c')", R"((StringLiteral "abc" raw="'a\u0062c'"))"},
                         {";''", R"((StringLiteral "" raw="''"))"},
                         {"/=[/]/gi", R"((RegExpLiteral pattern="=[/]" flags="gi"))"},
                         {R"(\u{61}b)", "ab"},
                     });
}

TEST(Expressions, OnlyDecodedTextsAreStored) {
  const Parsed parsed(R"(a = 'plain' + '\x62' + \u0062 + x.#\u0063)");
  // Text without escapes, such as 'plain', adds nothing to the store. The string and the
  // identifier both decode to "b" and share one copy, and the private name adds "c", which gives
  // "bc" and not "bbc".
  EXPECT_EQ(parsed.ast().strings.texts().store, "bc");
}

TEST(Expressions, EveryOperatorHasItsValue) {
  const auto expect_operators = [](const auto& texts, std::string_view before) {
    for (const std::string_view op : texts) {
      // The space before b keeps word operators apart from it: "typeof" gives "typeof b", not a
      // single name.
      const std::string tree = Parsed(std::string(before).append(op).append(" b")).tree();
      // The closing quote is part of the search, so a tree with "+=" does not pass for "+".
      EXPECT_NE(tree.find("op=\"" + std::string(op) + '"'), std::string::npos) << tree;
    }
  };
  expect_operators(kBinaryOperatorTexts, "a ");
  expect_operators(kLogicalOperatorTexts, "a ");
  expect_operators(kAssignmentOperatorTexts, "a ");
  // With nothing in front, the operator stands in prefix position; the update operators below are
  // tried the same way.
  expect_operators(kUnaryOperatorTexts, "");
  expect_operators(kUpdateOperatorTexts, "");
}

// Line breaks matter in several cases: a postfix "++" may not follow one, so "a\n++\nb" reads as
// "a; ++b", while "a\n(b)" goes on as a call. Without TypeScript, "a<b>(c)" is two comparisons. "a
// == #b in c" is legal because "in" binds tighter than "==".
TEST(Expressions, PrecedenceAndAssociativity) {
  // Each source gives the tree of its fully parenthesized form.
  const Case cases[] = {
      {"a, b = c ? d : e || f && g | h ^ i & j == k < l << m + n * o ** -p++",
       "a, (b = (c ? d : (e || (f && (g | (h ^ (i & (j == (k < (l << (m + (n * (o ** "
       "(-(p++)))))))))))))))"},
      {"a ** b * c + d << e < f == g & h ^ i | j && k || l ? m : n",
       "(((((((((((a ** b) * c) + d) << e) < f) == g) & h) ^ i) | j) && k) || l) ? m : n"},
      {"a - b - c", "(a - b) - c"},
      {"a ?? b ?? c | d", "(a ?? b) ?? (c | d)"},
      {"a ** b ** c", "a ** (b ** c)"},
      {"a = b += c", "a = (b += c)"},
      {"a ? b = c : d ? e : f = g, h", "(a ? (b = c) : (d ? e : (f = g))), h"},
      {"a in b instanceof c", "(a in b) instanceof c"},
      {"typeof - -a.b(c) + ++d ** e", "(typeof (-(-((a.b)(c))))) + ((++d) ** e)"},
      {"a + b (c)", "a + (b(c))"},
      {"-await a * b", "(-(await a)) * b"},
      {"a == #b in c", "a == (#b in c)"},
      {"a<b>(c)", "(a < b) > c"},
      {"a /b/ c", "(a / b) / c"},
      {"a\n++\nb", "a; ++b"},
      {"a++\nb", "a++; b"},
      {"a++\n(b)", "a++; b"},
      {"a\n(b)\n[c]\n+ d", "a(b)[c] + d"},
      {"a\n!b\nas\ninst\\u0061nce", "a; !b; as; instance"},
  };
  for (const auto& [source, explicit_form] : cases) {
    // Both sides drop parentheses from the tree, otherwise the explicit form would differ by its
    // extra nodes. The module flags make await an operator, which "-await a * b" relies on.
    const Parsed parsed(source, without_parens(kModule));
    // Problems of the source are put in front of its tree, while the right side is a tree alone,
    // so any problem reported for the source makes the comparison fail.
    EXPECT_EQ(parsed.problems() + parsed.tree(),
              Parsed(explicit_form, without_parens(kModule)).tree())
        << source;
  }
}

// Parentheses around a target leave the tree but still count in the outer span: "(a) += b" runs
// from 0 to 8 with its target at 1-2. Around an ordinary operand, as in "!(a)", they keep their
// node. Spaces at the end are left out, so "await a " ends at 7.
TEST(Expressions, OperatorSpans) {
  expect_expressions(
      kModule, {.spans = true},
      {
          {"(a) += b", R"((AssignmentExpression@0-8 target=a@1-2 value=b@7-8 op="+="))"},
          {"((a))++", R"((UpdateExpression@0-7 operand=a@2-3 op="++"))"},
          {"--(a)", R"((UpdateExpression@0-5 operand=a@3-4 op="--" prefix))"},
          {"!(a)", R"((UnaryExpression@0-4 operand=(ParenthesizedExpression@1-4 a@2-3) op="!"))"},
          {"a ? b : c", "(ConditionalExpression@0-9 test=a@0-1 consequent=b@4-5 alternate=c@8-9)"},
          {"( a, b )", "(ParenthesizedExpression@0-8 (SequenceExpression@2-6 [a@2-3 b@5-6]))"},
          {"await a ", "(AwaitExpression@0-7 a@6-7)"},
          {"f(a, ... b,)",
           "(CallExpression@0-12 callee=f@0-1 arguments=[a@2-3 (SpreadElement@5-10 b@9-10)])"},
          {"a?.[b] ",
           "(ChainExpression@0-6 (MemberExpression@0-6 object=a@0-1 property=b@4-5 computed "
           "optional))"},
          {"a.#b", R"((MemberExpression@0-4 object=a@0-1 property=(PrivateIdentifier@2-4 "b")))"},
      });
}

// One chain node wraps everything up to the end of the chain, and only the link written with "?."
// is marked optional. Parentheses close the chain, so in "(a?.())()" the second call lies outside
// it. In a script, async and await before an argument list are plain names being called.
TEST(Expressions, Chains) {
  expect_expressions(
      kScript, {},
      {
          {R"(a.cl\u0061ss)", R"((MemberExpression object=a property=(IdentifierName "class")))"},
          {"super[a, b]",
           "(MemberExpression object=(Super) property=(SequenceExpression [a b]) computed)"},
          {"a?.b.c(d)",
           "(ChainExpression (CallExpression callee=(MemberExpression object=(MemberExpression "
           "object=a "
           R"(property=(IdentifierName "b") optional) property=(IdentifierName "c")) arguments=[d])))"},
          {"(a?.())()",
           "(CallExpression callee=(ParenthesizedExpression (ChainExpression (CallExpression "
           "callee=a optional))))"},
          {"async(...a)()",
           "(CallExpression callee=(CallExpression callee=async arguments=[(SpreadElement a)]))"},
          {"await(yield)", "(CallExpression callee=await arguments=[yield])"},
      });
  // Non-null assertions after a chain stay inside its node. A line break before "!" ends the
  // expression, so "a\n!b" gives a negation of b and not an assertion on a.
  expect_expressions(
      kTypeScript, {},
      {
          {"a?.()!!",
           "(ChainExpression (TsNonNullExpression (TsNonNullExpression (CallExpression callee=a "
           "optional))))"},
          {"(a)! = b",
           R"((AssignmentExpression target=(TsNonNullExpression (ParenthesizedExpression a)) value=b op="="))"},
          {"a\n!b", R"((UnaryExpression operand=b op="!"))"},
          {"a < b", R"((BinaryExpression left=a right=b op="<"))"},
      });
}

// Each source gives one problem and then stops. At the end of the input the span is empty, as 3-3
// for "a +". For a bad target in parentheses, plain assignment reports the inner expression, 1-4
// in "(f()) = 1", while compound assignment reports the parentheses too, 0-5.
TEST(Expressions, HardErrors) {
  expect_problems(
      kScript,
      {
          {"a +", "3-3 Unexpected token 'end of file'\nstop"},
          {"f(,)", "2-3 Unexpected token ','\nstop"},
          {"a as b", "2-4 Unexpected token 'as' in expression\nstop"},
          {"a.b => c", "0-3 Unexpected '=>'\nstop"},
          {"a + (b) => c", "0-7 Unexpected '=>'\nstop"},
          {"a ? b;",
           "5-6 Expected ':' after conditional expression consequent, but found ';'\nstop"},
          {"(f()) = 1", "1-4 Invalid assignment target\nstop"},
          {"(f()) += 1", "0-5 Invalid assignment target\nstop"},
          {"a?.b.c = 1", "0-6 Invalid assignment target\nstop"},
          {"a + b = 1", "0-5 Invalid assignment target\nstop"},
          {"++a++", "2-5 Invalid operand for increment/decrement operator\nstop"},
          {"(a?.b)--", "0-6 Invalid operand for increment/decrement operator\nstop"},
          {"a.(b)", "2-3 Expected property name after '.', but found '('\nstop"},
          {"a?.'{}'", "3-7 Expected property name, '[', or '(' after '?.', but found ''{}''\nstop"},
          {"f(a b)", "4-5 Expected ')' after function arguments, but found 'b'\nstop"},
          {"a[b", "3-3 Expected ']' after computed property, but found 'end of file'\nstop"},
          {"()", "0-2 Empty parentheses are only valid as arrow function parameters\nstop"},
          {"(a, ...b)", "4-8 Rest element is not allowed in parenthesized expression\nstop"},
          {"(a b)", "3-4 Expected ',' or ')' in parenthesized expression, but found 'b'\nstop"},
          {"(a, ", "0-2 Unterminated parenthesized expression\nstop"},
          {"a = /=b", "4-6 Unterminated regular expression literal\nstop"},
          {"/a\n/", "0-1 Line terminator not allowed in regular expression literal\nstop"},
          {"/a/\\u0020", "0-1 Invalid character in identifier\nstop"},
      });
}

TEST(Expressions, SoftErrors) {
  // The three sources that use this are all 11 characters long, so one expected text with the span
  // 0-11 serves them all.
  constexpr std::string_view kMixed =
      "0-11 Logical expressions and nullish coalescing cannot be mixed";
  // The yield in "yield 1, 2" takes the first operand only, so its span ends at 7, before the
  // comma. The last case has no problems because await and yield are ordinary names there: a line
  // break or an operator follows them, and "yield * x" is a multiplication.
  expect_problems(
      kScript, {
                   {"a ?? b || c", kMixed},
                   {"a || b ?? c", kMixed},
                   {"a ?? b && c", kMixed},
                   {"(a ?? b) || (-c) ** 2", ""},
                   {"-x ** 2",
                    "0-2 The left-hand side of '**' cannot be an unparenthesized unary expression"},
                   {"super?.a", "5-7 'super' must be followed by a call or property access"},
                   {"a < #x in b",
                    "4-6 Private names are only valid in property accesses (`obj.#field`) or `in` "
                    "expressions (`#field in obj`)"},
                   {"x = if", "4-6 'if' is reserved and cannot be used as an identifier"},
                   {"a \\u0069n n\\u0075ll",
                    "2-9 Keywords cannot contain escape characters\n10-19 Keywords cannot contain "
                    "escape characters"},
                   {"(a, b,)", "0-7 Trailing comma is not allowed in parenthesized expression"},
                   {"-await x",
                    "1-8 Await expressions are only allowed within async functions and at the top "
                    "level of modules"},
                   {"yield 1, 2", "0-7 A yield expression is only allowed in a generator body"},
                   {"await\nx; await in x; yield * x", ""},
               });
  // In a module await is an operator at the top level, so only its place before "**" is wrong. The
  // escaped name is judged by its decoded form, while the span 4-14 covers the ten characters as
  // written.
  expect_problems(
      kModule, {
                   {"await x ** 2",
                    "0-7 The left-hand side of '**' cannot be an unparenthesized await expression"},
                   {"var aw\\u0061it",
                    "4-14 'await' cannot be used as a binding identifier in this context"},
               });
}

}  // namespace
}  // namespace zarn::testing
