/*
 * Feeds short sources to the parser and checks how it tells arrow functions from parenthesized
 * expressions and from calls to a function named `async`, which can all begin with the same text.
 * The first tests compare printed trees, then trees with source offsets, then the exact text of
 * the reported problems. Two tests share the table of nesting forms: one repeats each form up to
 * the depth limit and expects a refusal, the other stays under the limit and expects a full parse.
 * Both run on a stack of a fixed size, so that recursion which is too costly shows up. The last
 * test parses the conformance files that contain an arrow and requires that enough of them were
 * really checked.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

constexpr std::string_view kParameterA = R"((FormalParameter target=(BindingIdentifier "a")))";

// What stands between the parentheses is settled only by whether `=>` follows: `(a, b)` is a
// SequenceExpression, while `(a, b) => {}` turns the same two names into FormalParameter nodes. A
// default has two places in the tree. In `(a = 1)` it is the parameter's own initializer, but in
// `({a = 1})` it belongs to an AssignmentPattern inside the property. `expression_body` marks a
// body without braces, which is why `x => ({})` has it and `(a, b) => {}` does not.
TEST(Arrows, ParenthesizedOrArrow) {
  expect_expressions(
      kScript, {},
      {
          {"(a, b) => {}",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "a")) (FormalParameter target=(BindingIdentifier "b"))] )"
           R"(kind="arrow") body=(FunctionBody)))"},
          {"(a, b)", "(ParenthesizedExpression (SequenceExpression [a b]))"},
          {"(a)", "(ParenthesizedExpression a)"},
          {"() => 1",
           R"((ArrowFunctionExpression parameters=(FormalParameters kind="arrow") expression_body )"
           R"(body=(NumericLiteral 1)))"},
          {"(a,) => a",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "a"))] kind="arrow") expression_body body=a))"},
          {"(...a) => a",
           R"((ArrowFunctionExpression parameters=(FormalParameters rest=(FormalParameterRest )"
           R"(target=(BindingIdentifier "a")) kind="arrow") expression_body body=a))"},
          {"(a = 1, [b], {c}) => 0",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "a") initializer=(NumericLiteral 1)) (FormalParameter )"
           R"(target=(ArrayPattern elements=[(BindingIdentifier "b")])) (FormalParameter )"
           R"(target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName "c") )"
           R"(value=(BindingIdentifier "c") shorthand)]))] kind="arrow") expression_body )"
           R"(body=(NumericLiteral 0)))"},
          {"({a = 1}) => 0",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName "a") )"
           R"(value=(AssignmentPattern target=(BindingIdentifier "a") value=(NumericLiteral 1)) )"
           R"(shorthand)]))] kind="arrow") expression_body body=(NumericLiteral 0)))"},
          {"([a] = [], {b: [c]} = {}) => 0",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(ArrayPattern elements=[(BindingIdentifier "a")]) )"
           R"(initializer=(ArrayExpression)) (FormalParameter target=(ObjectPattern )"
           R"(properties=[(BindingProperty key=(IdentifierName "b") value=(ArrayPattern )"
           R"(elements=[(BindingIdentifier "c")]))]) initializer=(ObjectExpression))] )"
           R"(kind="arrow") expression_body body=(NumericLiteral 0)))"},
          {"x => ({})",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "x"))] kind="arrow") expression_body )"
           R"(body=(ParenthesizedExpression (ObjectExpression))))"},
          // The body reaches as far as an assignment expression does.
          {"a => b, c",
           R"((SequenceExpression [(ArrowFunctionExpression parameters=(FormalParameters )"
           R"(parameters=[(FormalParameter target=(BindingIdentifier "a"))] kind="arrow") )"
           R"(expression_body body=b) c]))"},
          {"a = b => c = d",
           R"((AssignmentExpression target=a value=(ArrowFunctionExpression )"
           R"(parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier )"
           R"("b"))] kind="arrow") expression_body body=(AssignmentExpression target=c value=d )"
           R"(op="=")) op="="))"},
          {"a ? b => c : d => e",
           R"((ConditionalExpression test=a consequent=(ArrowFunctionExpression )"
           R"(parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier )"
           R"("b"))] kind="arrow") expression_body body=c) alternate=(ArrowFunctionExpression )"
           R"(parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier )"
           R"("d"))] kind="arrow") expression_body body=e)))"},
          {"f(a => 1, (b) => 2)",
           R"((CallExpression callee=f arguments=[(ArrowFunctionExpression )"
           R"(parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier )"
           R"("a"))] kind="arrow") expression_body body=(NumericLiteral 1)) )"
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "b"))] kind="arrow") expression_body )"
           R"(body=(NumericLiteral 2))]))"},
          // At a higher precedence a list is always an expression.
          {"!(a)", "(UnaryExpression operand=(ParenthesizedExpression a) op=\"!\")"},
      });
}

// `async` is a plain name until an arrow proves otherwise. `async (a, b)` stays a call with two
// arguments, and `async => async` is an ordinary arrow whose parameter is named `async`, so its
// tree has no `is_async`. After `x +` the operand cannot be an arrow, and `async (y)` is a call
// there.
TEST(Arrows, AsyncArrowsAndCalls) {
  expect_expressions(
      kScript, {},
      {
          {"async (x) => await x",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "x"))] kind="arrow") expression_body is_async )"
           R"(body=(AwaitExpression x)))"},
          {"async(x)", "(CallExpression callee=async arguments=[x])"},
          {"async (a, b)", "(CallExpression callee=async arguments=[a b])"},
          {"async (...a)", "(CallExpression callee=async arguments=[(SpreadElement a)])"},
          {"async x => x",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "x"))] kind="arrow") expression_body is_async body=x))"},
          {"async => async",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "async"))] kind="arrow") expression_body body=async))"},
          {"async () => {}",
           R"((ArrowFunctionExpression parameters=(FormalParameters kind="arrow") is_async )"
           R"(body=(FunctionBody)))"},
          // `await` is a name in the call, and stays one outside async code.
          {"async(await)", "(CallExpression callee=async arguments=[await])"},
          {"x + async (y)",
           "(BinaryExpression left=x right=(CallExpression callee=async "
           "arguments=[y]) op=\"+\")"},
      });
  // A line break after `async` ends the statement, so the source gives two statements and the
  // arrow is not async. That is why this case compares whole statement trees and not a single
  // expression.
  expect_trees(kScript, {},
               {
                   {"async\nx => x",
                    R"((ExpressionStatement async) (ExpressionStatement (ArrowFunctionExpression )"
                    R"(parameters=(FormalParameters parameters=[(FormalParameter )"
                    R"(target=(BindingIdentifier "x"))] kind="arrow") expression_body body=x)))"},
               });
}

// Offsets are zero-based and the end is exclusive. In `async (a) => a` the parameter list is 6-9,
// which takes in both parentheses, while the parameter itself is 7-8 and the body 13-14. A
// FormalParameter reaches over its default, as 2-7 for `a = 1`, and a rest parameter starts at its
// dots. The last row expects a problem in place of a tree, and its span 2-3 covers the name
// without the inner parentheses.
TEST(Arrows, Spans) {
  expect_expressions(
      kScript, {.spans = true},
      {
          {"async (a) => a",
           R"((ArrowFunctionExpression@0-14 parameters=(FormalParameters@6-9 )"
           R"(parameters=[(FormalParameter@7-8 target=(BindingIdentifier@7-8 "a"))] )"
           R"(kind="arrow") expression_body is_async body=a@13-14))"},
          {"( a = 1 , ...[b] ) => 0",
           R"((ArrowFunctionExpression@0-23 parameters=(FormalParameters@0-18 )"
           R"(parameters=[(FormalParameter@2-7 target=(BindingIdentifier@2-3 "a") )"
           R"(initializer=(NumericLiteral@6-7 1))] rest=(FormalParameterRest@10-16 )"
           R"(target=(ArrayPattern@13-16 elements=[(BindingIdentifier@14-15 "b")])) )"
           R"(kind="arrow") expression_body body=(NumericLiteral@22-23 0)))"},
          {"async(a,)", "(CallExpression@0-9 callee=async@0-5 arguments=[a@6-7])"},
          {"((a)) => 0", "2-3 Parentheses are not allowed in this binding pattern"},
      });
}

TEST(Arrows, Diagnostics) {
  // Several of these inputs are legal in one reading and wrong in the other, so the complaint has
  // to wait until the token after the list is known. `({a = 1})` fails only because no `=>`
  // follows, `(a, b,)` likewise, and `(10)` fails only because one does. An empty span such as 3-3
  // marks the end of the file. A row with an empty string expects no problem at all: in a script,
  // `yield` in a plain arrow's body is just a name.
  expect_problems(
      kScript,
      {
          {"()", "0-2 Empty parentheses are only valid as arrow function parameters\nstop"},
          {"(a, b,)", "0-7 Trailing comma is not allowed in parenthesized expression"},
          {"(...a)", "1-5 Rest element is not allowed in parenthesized expression\nstop"},
          {"(a, ...b)", "4-8 Rest element is not allowed in parenthesized expression\nstop"},
          {"(a\n",
           "3-3 Expected ',' or ')' in parenthesized expression, but found 'end of file'\nstop"},
          {"(a,", "0-2 Unterminated parenthesized expression\nstop"},
          {"(", "0-1 Unterminated parenthesized expression\nstop"},
          {"a\n=> 1", "2-4 A line terminator is not allowed before '=>'"},
          {"(a)\n=> 1", "4-6 A line terminator is not allowed before '=>'"},
          {"(a.b) => 0",
           "1-4 Member expression is not allowed in binding pattern\n"
           "1-4 Invalid parameter binding\nstop"},
          {"(a += 1) => 0", "1-7 Invalid assignment operator in binding pattern\nstop"},
          {"(10) => 0", "1-3 Invalid element in binding pattern\nstop"},
          {"(...a, b) => 0", "1-5 Rest parameter must be last formal parameter\nstop"},
          {"(...a,) => 0", "1-5 A rest parameter cannot have a trailing comma"},
          {"(...a = 1) => 0",
           "4-9 A rest element cannot have an initializer\n4-9 Invalid parameter binding\nstop"},
          {"({a = 1})", "2-7 Shorthand property cannot have a default value in object expression"},
          {"[] => 0", "0-2 Unexpected '=>'\nstop"},
          {"a + b => 0", "0-5 Unexpected '=>'\nstop"},
          {"x + (a) => 0", "0-7 Unexpected '=>'\nstop"},
          {"x + async (a) => 0", "0-13 Unexpected '=>'\nstop"},
          {"async (a, await) => 1",
           "10-15 'await' cannot be used as an identifier in this context"},
          {"async ((await)) => 1",
           "8-13 'await' cannot be used as an identifier in this context\n"
           "8-13 Parentheses are not allowed in this binding pattern"},
          {"async (async (await)) => 1",
           "7-20 Invalid element in binding pattern\n"
           "14-19 'await' cannot be used as an identifier in this context\nstop"},
          {"async await => 1", "6-11 'await' cannot be used as an identifier in this context"},
          {R"(\u0061sync (a) => a)", "0-10 Keywords cannot contain escape characters"},
          {R"(\u0061sync a => a)", "0-10 Keywords cannot contain escape characters"},
          {R"(\u0061sync (a))", ""},
          {"x => { return }", ""},
          {"() => { yield }", ""},
      });
  // In a module 'await' is an operator even in the items.
  expect_problems(kModule, {{"async (await) => 1", "12-13 Unexpected token ')'\nstop"}});
}

// Whether `await` is an operator depends on the nearest arrow around it, not on the code in which
// that arrow stands.
TEST(Arrows, BodiesStartTheirOwnContext) {
  expect_problems(kScript,
                  {
                      // 'await' is an operator only in an async arrow's body.
                      {"async () => await 1", ""},
                      {"async () => { await 1 }", ""},
                      {"() => await 1",
                       "6-13 Await expressions are only allowed within async functions and "
                       "at the top level of modules"},
                  });
  // The body of an arrow at the top level of a module is no place to prove a module.
  const Parsed unambiguous("() => { await(1) }", kUnambiguous);
  // Here `await(1)` can be read as a call to a function named `await`, so the source is accepted
  // as a script without a problem.
  EXPECT_EQ(unambiguous.problems(), "");
  EXPECT_EQ(unambiguous.ast().source_type, SourceType::Script);
  // An `await` that belongs to an async arrow is just as legal in a script, so it does not make
  // the source a module either.
  const Parsed module("async () => await x", kUnambiguous);
  EXPECT_EQ(module.ast().source_type, SourceType::Script);
}

TEST(Arrows, TypeScriptHeads) {
  // In TypeScript a `?` or `:` near a list has two readings. `(a?)` marks an optional parameter,
  // while `(a ? b : c)` is a conditional, and in `a?.b` the `?.` is one token. In `c ? (a) : b =>
  // d` the colon must go to the conditional: taken as the return type of an arrow `(a): b => d`,
  // it would leave `c ?` without its alternate.
  expect_expressions(
      kTypeScript, {},
      {
          {"(a?) => a",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "a") optional)] kind="arrow") expression_body body=a))"},
          {"(a = 1) => a",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "a") initializer=(NumericLiteral 1))] kind="arrow") )"
           R"(expression_body body=a))"},
          {"(a?, b? = 2) => 0",
           R"((ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter )"
           R"(target=(BindingIdentifier "a") optional) (FormalParameter target=(BindingIdentifier )"
           R"("b") optional initializer=(NumericLiteral 2))] kind="arrow") expression_body )"
           R"(body=(NumericLiteral 0)))"},
          {"c ? (a) : b",
           "(ConditionalExpression test=c consequent=(ParenthesizedExpression a) alternate=b)"},
          {"c ? (a) : b => d",
           R"((ConditionalExpression test=c consequent=(ParenthesizedExpression a) )"
           R"(alternate=(ArrowFunctionExpression parameters=(FormalParameters )"
           R"(parameters=[(FormalParameter target=(BindingIdentifier "b"))] kind="arrow") )"
           R"(expression_body body=d)))"},
          {"(a ? b : c)",
           "(ParenthesizedExpression (ConditionalExpression test=a consequent=b alternate=c))"},
          {"async(a?.b)",
           "(CallExpression callee=async arguments=[(ChainExpression (MemberExpression object=a "
           "property=(IdentifierName \"b\") optional))])"},
          {"a < b", "(BinaryExpression left=a right=b op=\"<\")"},
      });
  // A `?` before `)` or `,`, or a type annotation, can only belong to a parameter, so from there
  // on an arrow is required. `(a?)` therefore reports the missing `=>` at 4-4, the end of the
  // text. `case (a):` must not be caught by this, since its colon ends the case label.
  expect_problems(
      kTypeScript,
      {
          {"(a?)", "4-4 Expected '=>' in arrow function, but found 'end of file'\nstop"},
          {"(a?, b) + 1", "8-9 Expected '=>' in arrow function, but found '+'\nstop"},
          {"(...a?) => 0", "1-5 A rest parameter cannot be optional or have an initializer"},
          {"(...a? = 1) => 0", "1-5 A rest parameter cannot be optional or have an initializer"},
          {"switch (x) { case (a): break; }", ""},
          // A token after '<' that cannot be scanned is reported, not left unexplained.
          {"<'a", "3-3 Unterminated string literal\nstop"},
          {"async <'a", "9-9 Unterminated string literal\nstop"},
          {"(a: T)", "6-6 Expected '=>' in arrow function, but found 'end of file'\nstop"},
          // The head fails on its `this`, so the `<T>` is taken back and read as an assertion.
          {"<T>(this) => a", "0-9 Unexpected '=>'\nstop"},
      });
  // `async (` in JavaScript never takes a tail.
  expect_problems(kScript, {{"async (a?) => 0", "9-10 Unexpected token ')'\nstop"}});
}

// What opens and what closes one level of each arrow form.
constexpr std::pair<std::string_view, std::string_view> kArrowNestings[] = {
    {"a=>", ""},     {"(a)=>", ""},        {"async a=>", ""}, {"async(a)=>", ""}, {"()=>{", "}"},
    {"(a=", ")=>0"}, {"async(a=", ")=>0"}, {"(a=[", "])=>0"}, {"async(", ")"},    {"x?(a)=>", ":0"},
};

// The limit has to stop the parser before 256 KiB of stack run out. A recursive path that did not
// count its depth would crash the test program here instead of failing an expectation, so a new
// arrow form that can nest belongs in the table.
TEST(Arrows, DeepNestingIsRefusedInASmallStack) {
  run_with_stack(256 << 10, [] {
    for (const parser::ParseFlags flags : {kScript, kTypeScript}) {
      for (const auto& [open, close] : kArrowNestings) {
        const size_t levels = parser::kMaxNestingDepth;
        // Builds one source with `x` in the middle: two levels of `x?(a)=>` and `:0` would give
        // `x?(a)=>x?(a)=>x:0:0`.
        const Parsed parsed(repeat(open, levels) + "x" + repeat(close, levels), flags);
        // This must be an ASSERT, because the next line reads the first diagnostic. On failure it
        // leaves the lambda, so the remaining forms are not tried.
        ASSERT_FALSE(parsed.diagnostics().empty()) << open;
        // Only the first diagnostic is compared; others may follow it.
        EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded") << open;
      }
    }
  });
}

// The counterpart of the refusal test: nesting just under the limit must parse completely within 4
// MiB. A change that makes the parser's stack frames much larger can break this test even if the
// depth counting is untouched.
TEST(Arrows, DeepArrowsFitInTheStackOfAWorker) {
  run_with_stack(4 << 20, [] {
    for (const auto& [open, close] : kArrowNestings) {
      // A level of these forms takes up to three of the limit: a default and its list, a body and
      // its statement.
      const size_t levels = parser::kMaxNestingDepth / 3 - 2;
      // Dividing by three pays for the costliest forms, and the two levels taken off leave room
      // for what surrounds them. With a limit of 300, for example, there would be 98 levels using
      // at most 294.
      const Parsed parsed(repeat(open, levels) + "x" + repeat(close, levels), kModule);
      EXPECT_EQ(parsed.problems(), "") << open;
    }
  });
}

TEST(Arrows, ConformanceFilesWithArrowsParse) {
  size_t checked = 0;
  for (const SourceFile& file : conformance_files("pass")) {
    // This is a plain text search, so a file with `=>` only in a string or comment is parsed too,
    // which does no harm.
    if (file.text.find("=>") == std::string::npos) continue;
    const Parsed parsed(file.text, file.is_module ? kModule : kScript);
    // Files that use syntax the parser reports as not supported yet are passed over without a
    // failure. They are not counted either, so the total at the end notices if too many drop out.
    if (parsed.problems().find("not supported yet") != std::string::npos) continue;
    EXPECT_EQ(parsed.problems(), "") << file.text;
    ++checked;
  }
  // Without this bound the test would pass even if no conformance file were found or nearly all
  // were skipped. At least 81 files must get as far as the comparison.
  EXPECT_GT(checked, 80u);
}

}  // namespace
}  // namespace zarn::testing
