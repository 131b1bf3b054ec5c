/*
 * Checks how the parser reads for loops, variable declarations and their binding patterns, by
 * comparing printed trees and problem lists with expected text. The table tests hand
 * `expect_trees` or `expect_problems` a set of parse flags and pairs of source and expected text;
 * the others build a `Parsed` and look at its source type, diagnostics or problems directly. No
 * test leaves state behind for another. The last test runs over the conformance corpus: passing
 * files that mention a loop or a function must give no problems, and failing ones at least one,
 * unless their error is left to the semantic pass.
 */
#include <regex>

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

// Works by joining adjacent string literals, so both arguments must be literals and more text can
// follow, as in `FOUND("Expected '(' after 'for'", "x") "\nstop"`. The missing parentheses are
// deliberate in effect: with them the neighbouring literals would no longer join.
#define FOUND(expected, found) expected ", but found '" found "'"

TEST(ForStatements, ThreeLoops) {
  // Spans are half-open byte ranges: `for (;;) x;` has 11 characters and gives 0-11. A declaration
  // in a head ends before the semicolon, so `var i = 0, j` is 5-17, whereas a declaration
  // statement includes its own. The right side of for-in takes a comma expression, here 10-14.
  expect_trees(
      kScript, {.spans = true},
      {
          {"for (;;) x;", "(ForStatement@0-11 body=(ExpressionStatement@9-11 x@9-10))"},
          {"for (var i = 0, j; i < n; i++) {}",
           "(ForStatement@0-33 init=(VariableDeclaration@5-17 "
           "declarators=[(VariableDeclarator@9-14 "
           "target=(BindingIdentifier@9-10 \"i\") initializer=(NumericLiteral@13-14 0)) "
           "(VariableDeclarator@16-17 target=(BindingIdentifier@16-17 \"j\"))] kind=\"var\") "
           "test=(BinaryExpression@19-24 left=i@19-20 right=n@23-24 op=\"<\") "
           "update=(UpdateExpression@26-29 operand=i@26-27 op=\"++\") "
           "body=(BlockStatement@31-33))"},
          {"for (a in b, c);",
           "(ForInStatement@0-16 left=a@5-6 right=(SequenceExpression@10-14 [b@10-11 c@13-14]) "
           "body=(EmptyStatement@15-16))"},
          {"for (const [a, b] of c) {}",
           "(ForOfStatement@0-26 left=(VariableDeclaration@5-17 "
           "declarators=[(VariableDeclarator@11-17 "
           "target=(ArrayPattern@11-17 elements=[(BindingIdentifier@12-13 \"a\") "
           "(BindingIdentifier@15-16 \"b\")]))] kind=\"const\") right=c@21-22 "
           "body=(BlockStatement@24-26))"},
      });
  // Without spans, these cases fix the node kinds only. A literal on the left turns into a pattern
  // once `in` or `of` follows, which is how `{a = 1}` becomes a property with an
  // AssignmentPattern. Its names print as plain references such as `a`, not as BindingIdentifier,
  // because nothing is declared.
  expect_trees(
      kScript, {},
      {
          {"for (a.b in c);",
           "(ForInStatement left=(MemberExpression object=a property=(IdentifierName \"b\")) "
           "right=c "
           "body=(EmptyStatement))"},
          {"for ([a, b] of c);",
           "(ForOfStatement left=(ArrayPattern elements=[a b]) right=c body=(EmptyStatement))"},
          {"for ({a = 1} of c);",
           "(ForOfStatement left=(ObjectPattern properties=[(BindingProperty key=(IdentifierName "
           "\"a\") value=(AssignmentPattern target=a value=(NumericLiteral 1)) shorthand)]) "
           "right=c "
           "body=(EmptyStatement))"},
          {"for (x of y) for (;;) break;",
           "(ForOfStatement left=x right=y body=(ForStatement body=(BreakStatement)))"},
          // The test and the update allow `in` again.
          {"for (var a = (b in c); d in e; f in g);",
           "(ForStatement init=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"a\") initializer=(ParenthesizedExpression "
           "(BinaryExpression "
           "left=b right=c op=\"in\")))] kind=\"var\") test=(BinaryExpression left=d right=e "
           "op=\"in\") update=(BinaryExpression left=f right=g op=\"in\") body=(EmptyStatement))"},
          // Initializers and declarator counts of for-in and for-of heads are checked later.
          {"for (var x = 1 of y);",
           "(ForOfStatement left=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"x\") initializer=(NumericLiteral 1))] kind=\"var\") "
           "right=y "
           "body=(EmptyStatement))"},
          {"for (var a, b in c);",
           "(ForInStatement left=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"a\")) (VariableDeclarator target=(BindingIdentifier "
           "\"b\"))] kind=\"var\") right=c body=(EmptyStatement))"},
      });
}

TEST(ForStatements, WhatTheHeadIs) {
  // `let`, `using` and `async` are ordinary names unless what follows makes them keywords. In `let
  // of of y` the first `of` is the declared name, but in `using of items` it is the loop keyword
  // and `using` is the target; `using of = x` declares `of` again. A line break after `let`
  // changes nothing, while one after `using` ends the declaration reading. An escaped `let` or
  // `async` is just an identifier, so the escaped `async of` is accepted.
  expect_trees(
      kScript, {},
      {
          {"for (let of of y);",
           "(ForOfStatement left=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"of\"))] kind=\"let\") right=y body=(EmptyStatement))"},
          {"for (let\nx of y);",
           "(ForOfStatement left=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"x\"))] kind=\"let\") right=y body=(EmptyStatement))"},
          {"for (let in y);", "(ForInStatement left=let right=y body=(EmptyStatement))"},
          {"for (let;;);", "(ForStatement init=let body=(EmptyStatement))"},
          {"for (l\\u0065t of y);", "(ForOfStatement left=let right=y body=(EmptyStatement))"},
          {"for (using of = x;;);",
           "(ForStatement init=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"of\") initializer=x)] kind=\"using\") "
           "body=(EmptyStatement))"},
          {"for (using of items);",
           "(ForOfStatement left=using right=items body=(EmptyStatement))"},
          {"for (using x of y);",
           "(ForOfStatement left=(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"x\"))] kind=\"using\") right=y body=(EmptyStatement))"},
          {"for (using\nx;;);", "11-12 " FOUND("Expected ';' after for-loop init", "x")},
          {"for (using.x in y);",
           "(ForInStatement left=(MemberExpression object=using property=(IdentifierName \"x\")) "
           "right=y body=(EmptyStatement))"},
          {"for (\\u0061sync of y);", "(ForOfStatement left=async right=y body=(EmptyStatement))"},
      });
  // These need a module, where `await` works at the top level. The `await using` declaration
  // starts at `await`, giving 5-18, and does not set `is_await`; only `for await` does.
  expect_trees(
      kModule, {.spans = true},
      {
          {"for (await using x of y);",
           "(ForOfStatement@0-25 left=(VariableDeclaration@5-18 "
           "declarators=[(VariableDeclarator@17-18 "
           "target=(BindingIdentifier@17-18 \"x\"))] kind=\"await using\") right=y@22-23 "
           "body=(EmptyStatement@24-25))"},
          {"for await (using of y);",
           "(ForOfStatement@0-23 left=using@11-16 right=y@20-21 body=(EmptyStatement@22-23) "
           "is_await)"},
      });
}

TEST(ForStatements, Diagnostics) {
  // None of these expected texts ends in `stop`. A missing initializer can be reported only when
  // the head proves to be a plain for loop, since `const x` is fine before `of`. In the same way
  // `{a = 1}` is legal before `in`, as the last case shows, but an error once it stays an object
  // literal, before `;` or as the object of `.b`.
  expect_problems(
      kScript,
      {
          {"for (const x;;) {}",
           "11-12 'const' declarations in for loop initializer must be initialized"},
          {"for (let [a];;) {}",
           "9-12 Destructuring declaration in for loop initializer must be initialized"},
          {"for (let {a}, b, c = 1;;) {}",
           "9-12 Destructuring declaration in for loop initializer must be initialized"},
          {"for (using x, [y];;);",
           "11-12 'using' declarations must be initialized\n"
           "14-17 Using declaration cannot have destructuring patterns.\n"
           "14-17 Destructuring declaration in for loop initializer must be initialized"},
          {"for (using x in y) {}",
           "5-12 The left-hand side of a for...in statement cannot be an using declaration."},
          {"for (let.x of y) {}",
           "5-8 The left-hand side of a for-of statement may not start with "
           "'let'"},
          {"for (async of y) {}",
           "5-10 'for (async of ...)' is not allowed, it is ambiguous with 'for await'"},
          {"for (x \\u006ff y);", "7-14 Keywords cannot contain escape characters"},
          {"for await (x of y) {}",
           "4-9 'for await' is only valid in async functions or at the top level of modules"},
          {"for ({a = 1};;);",
           "6-11 Shorthand property cannot have a default value in object expression"},
          {"for ({a = 1}.b in c);",
           "6-11 Shorthand property cannot have a default value in object expression"},
          {"for ({a = 1} in c);", ""},
      });
  // Every expected text here ends in `stop`. In `for (let of y)` the word `of` is taken as the
  // declared name, so the complaint falls on `y` at 12-13. For-of takes a single expression after
  // `of`, so the comma in `of a, b` is refused, unlike the one in a for-in head.
  expect_problems(
      kScript,
      {
          {"for x", "4-5 " FOUND("Expected '(' after 'for'", "x") "\nstop"},
          {"for (x", "6-6 " FOUND("Expected ';' after for-loop init", "end of file") "\nstop"},
          {"for (;x",
           "7-7 " FOUND("Expected ';' after for-loop condition", "end of file") "\nstop"},
          {"for (;;x", "8-8 " FOUND("Expected ')' after for-loop update", "end of file") "\nstop"},
          {"for (a in b;;) {}",
           "11-12 " FOUND("Expected ')' after for-in expression", ";") "\nstop"},
          {"for (x of a, b);",
           "11-12 " FOUND("Expected ')' after for-of expression", ",") "\nstop"},
          {"for (x = 1 in y) {}", "5-10 Invalid assignment target\nstop"},
          {"for (f() of y) {}", "5-8 Invalid assignment target\nstop"},
          {"for (let of y) {}", "12-13 " FOUND("Expected ';' after for-loop init", "y") "\nstop"},
          {"for (var 1 of y) {}", "9-10 Unexpected token '1' in binding pattern\nstop"},
          {"for await (;;) {}",
           "4-9 'for await' is only valid in async functions or at the top level of modules\n"
           "11-12 'for await' is only valid with for-of loops\nstop"},
          {"for await x",
           "4-9 'for await' is only valid in async functions or at the top level of modules\n"
           "10-11 " FOUND("Expected '(' after 'for await'", "x") "\nstop"},
      });
  // With `await` allowed at the top level, only the shape of the head can be wrong. `async of` is
  // accepted after `for await`, as the ambiguity that bars it from a plain for-of head does not
  // arise. `await x` is read as an expression and is no assignment target.
  expect_problems(kModule,
                  {
                      {"for await (x in y) {}", "13-15 'for await' requires 'of', not 'in'\nstop"},
                      {"for await (async of y);", ""},
                      {"for (await x of y);", "5-12 Invalid assignment target\nstop"},
                  });
  expect_problems(kTypeScript, {{"for (let x! of y);",
                                 "10-11 A definite assignment assertion is not permitted in this "
                                 "context"}});
}

// Under `kUnambiguous` the source decides its own type. A `for await` outside any function makes
// it a module, but inside an async function it is legal in scripts too and so proves nothing.
TEST(ForStatements, ForAwaitSettlesTheSourceType) {
  EXPECT_EQ(Parsed("for await (x of y);", kUnambiguous).ast().source_type, ast::SourceType::Module);
  EXPECT_EQ(Parsed("for (x of y);", kUnambiguous).ast().source_type, ast::SourceType::Script);
  EXPECT_EQ(Parsed("async function f() { for await (x of y); }", kUnambiguous).ast().source_type,
            ast::SourceType::Script);
}

TEST(ForStatements, ALookaheadDoesNotLoseALexerError) {
  // Each head makes the parser look past a word to tell a declaration from an expression, and the
  // next token is the broken string. The elements are copied into `std::string` because `+` cannot
  // join a literal to a `const char*`.
  for (const std::string head : {"let", "using", "using of", "await", "await using"}) {
    const Parsed parsed("super; async function f() { for (" + head + " 'x", kScript);
    // `super;` outside a class is the first problem and the open string the second, so the list
    // already holds an entry when the lookahead begins. This must be an ASSERT, since the next
    // line reads index 1; a failure ends the test and skips the remaining heads.
    ASSERT_EQ(parsed.diagnostics().size(), 2u) << head << "\n" << parsed.problems();
    EXPECT_EQ(parsed.diagnostics()[1].message, "Unterminated string literal") << head;
  }
}

TEST(VariableDeclarations, Patterns) {
  // An array hole prints as `_`, and the rest element is held apart from the elements. The
  // statement's span includes the semicolon, so the first case ends at 33.
  expect_trees(
      kScript, {.spans = true},
      {
          {"var {a = 1} = b, [c, , ...d] = e;",
           "(VariableDeclaration@0-33 declarators=[(VariableDeclarator@4-15 "
           "target=(ObjectPattern@4-11 properties=[(BindingProperty@5-10 key=(IdentifierName@5-6 "
           "\"a\") value=(AssignmentPattern@5-10 target=(BindingIdentifier@5-6 \"a\") "
           "value=(NumericLiteral@9-10 1)) shorthand)]) initializer=b@14-15) "
           "(VariableDeclarator@17-32 target=(ArrayPattern@17-28 "
           "elements=[(BindingIdentifier@18-19 "
           "\"c\") _] rest=(BindingRestElement@23-27 (BindingIdentifier@26-27 \"d\"))) "
           "initializer=e@31-32)] kind=\"var\")"},
          {"try {} catch ({message}) {}",
           "(TryStatement@0-27 block=(BlockStatement@4-6) handler=(CatchClause@7-27 "
           "parameter=(ObjectPattern@14-23 properties=[(BindingProperty@15-22 "
           "key=(IdentifierName@15-22 \"message\") value=(BindingIdentifier@15-22 \"message\") "
           "shorthand)]) body=(BlockStatement@25-27)))"},
      });
  // Only patterns need an initializer here: in `var [a], b = 1, {c}, d;` the plain `d` passes. `{a
  // = 1}` is fine as a pattern but is reported at 22-27 where it is a value. Parentheses inside a
  // pattern are reported and parsing goes on, while `var (a)` ends in `stop`.
  expect_problems(
      kScript,
      {
          {"let {a};", "4-7 Destructuring declaration must have an initializer"},
          {"var [a], b = 1, {c}, d;",
           "4-7 Destructuring declaration must have an initializer\n"
           "16-19 Destructuring declaration must have an initializer"},
          {"using {a} = b;", "6-9 Using declaration cannot have destructuring patterns."},
          {"const [a];", "6-9 Destructuring declaration must have an initializer"},
          {"let {a = 1} = b, c = {d = 1};",
           "22-27 Shorthand property cannot have a default value in object expression"},
          {"var [a.b] = c;", "5-8 Member expression is not allowed in binding pattern"},
          {"var [(a)] = c;", "6-7 Parentheses are not allowed in this binding pattern"},
          {"var (a) = c;", "4-5 Unexpected token '(' in binding pattern\nstop"},
          {"let [a] b", "4-7 Destructuring declaration must have an initializer\n8-9 " FOUND(
                            "Expected a semicolon or an implicit semicolon after a "
                            "statement",
                            "b") "\nstop"},
      });
  // Ambient declarations have no values, so patterns without an initializer are accepted, even
  // with `const`.
  expect_problems({.lang = ast::Lang::Dts}, {{"let [a];", ""}, {"const {a};", ""}});
  // The `!` is allowed after a plain name without an initializer, but not after a pattern.
  expect_problems(kTypeScript, {
                                   {"let [a]! = b;",
                                    "7-8 A definite assignment assertion is not permitted in this "
                                    "context"},
                                   {"let x!;", ""},
                               });
}

TEST(ForStatements, ConformanceFiles) {
  const std::regex loop_or_function(R"(\bfor\b|\bfunction\b)");
  // Counts the passing files actually parsed, because a loop over an empty corpus would succeed
  // without testing anything.
  size_t checked = 0;
  for (const SourceFile& file : conformance_files("pass")) {
    if (!std::regex_search(file.text, loop_or_function)) continue;
    // The source text is the failure message, since the loop does not otherwise show which file
    // broke.
    EXPECT_EQ(Parsed(file.text, file.is_module ? kModule : kScript).problems(), "") << file.text;
    ++checked;
  }
  EXPECT_GT(checked, 500u);
  // What the semantic pass is left to find: initializers and declarator counts in for-in and
  // for-of heads, function declarations as loop bodies, strict-mode rules.
  const std::regex excused(
      R"(^for ?\((var|let|const) [^;]*=[^;]* (in|of) |^for ?\(var \w+, \w+ in |)"
      R"(^(for|while|with) ?\(.*\) function |use strict|^export )");
  for (const SourceFile& file : conformance_files("fail")) {
    // Excused files are skipped, not expected to pass. `for (var i = 0 in x)` matches the first
    // alternative; `[^;]*` cannot cross a semicolon, so `for (var i = 0; a in b;)` does not match
    // it and is still checked.
    if (!std::regex_search(file.text, loop_or_function) || std::regex_search(file.text, excused)) {
      continue;
    }
    // Any problem satisfies this check; neither its message nor its position is compared.
    EXPECT_NE(Parsed(file.text, file.is_module ? kModule : kScript).problems(), "") << file.text;
  }
}

}  // namespace
}  // namespace zarn::testing
