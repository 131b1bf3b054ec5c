/*
 * Checks how the parser reads functions and parameter lists, from the printed trees and the
 * problems reported down to its behaviour on cut-off and very deeply nested source. Most tests are
 * tables given to `expect_trees` or `expect_problems` with the flags of one language mode, so the
 * same construct can be compared across script, TypeScript and ambient declaration sources. The
 * last two tests build sources in loops: one parses every proper prefix of some dense samples, the
 * other nests constructs up to the depth limit on stacks of a chosen size. No test depends on
 * another having run.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

// Selects ambient declaration sources, where functions have no bodies and parameters no default
// values.
constexpr parser::ParseFlags kDts{.lang = ast::Lang::Dts};

// A single literal made by joining, so `found` must itself be a literal and a span can stand
// before it and `"\nstop"` after it.
#define SEMICOLON_BEFORE(found) \
  "Expected a semicolon or an implicit semicolon after a statement, but found '" found "'"

TEST(Functions, DeclarationsAndExpressions) {
  // A function's span starts at `async` when it has one, and the parameter span takes in both
  // parentheses. A line break after `async` cuts it loose: `async\nfunction f() {}` gives an
  // expression statement at 0-5 and then a function without `is_async`. Expressions differ from
  // declarations by `is_expression`, and there the name may be missing.
  expect_trees(
      kScript, {.spans = true},
      {
          {"function f() {}",
           "(Function@0-15 name=(BindingIdentifier@9-10 \"f\") "
           "parameters=(FormalParameters@10-12 kind=\"function\") body=(FunctionBody@13-15))"},
          {"x = function () {}",
           "(ExpressionStatement@0-18 (AssignmentExpression@0-18 target=x@0-1 value=(Function@4-18 "
           "is_expression parameters=(FormalParameters@13-15 kind=\"function\") "
           "body=(FunctionBody@16-18)) op=\"=\"))"},
          {"async function* g() { yield await x; }",
           "(Function@0-38 name=(BindingIdentifier@16-17 \"g\") generator is_async "
           "parameters=(FormalParameters@17-19 kind=\"function\") body=(FunctionBody@20-38 "
           "statements=[(ExpressionStatement@22-36 (YieldExpression@22-35 "
           "argument=(AwaitExpression@28-35 x@34-35)))]))"},
          {"(async function () {})",
           "(ExpressionStatement@0-22 (ParenthesizedExpression@0-22 (Function@1-21 is_expression "
           "is_async parameters=(FormalParameters@16-18 kind=\"function\") "
           "body=(FunctionBody@19-21))))"},
          {"async\nfunction f() {}",
           "(ExpressionStatement@0-5 async@0-5) (Function@6-21 name=(BindingIdentifier@15-16 "
           "\"f\") parameters=(FormalParameters@16-18 kind=\"function\") "
           "body=(FunctionBody@19-21))"},
          {"function f() { function g() { return g } }",
           "(Function@0-42 name=(BindingIdentifier@9-10 \"f\") "
           "parameters=(FormalParameters@10-12 kind=\"function\") body=(FunctionBody@13-42 "
           "statements=[(Function@15-40 name=(BindingIdentifier@24-25 \"g\") "
           "parameters=(FormalParameters@25-27 kind=\"function\") body=(FunctionBody@28-40 "
           "statements=[(ReturnStatement@30-38 g@37-38)]))]))"},
      });
}

TEST(Functions, DirectivePrologues) {
  // A string is a directive only if it is a whole statement and nothing but directives came before
  // it. `'b'` still counts because the line break ends it, while `"c"` comes after `x` and is a
  // plain statement. In `"a" + 1` and `'a'.length` the string only begins a larger expression, so
  // the parser has to look past the string before deciding. That first statement also closes the
  // prologue for `"b"`.
  expect_trees(
      kScript, {},
      {
          {"function f() { \"use strict\"; 'b'\nx; \"c\"; }",
           "(Function name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "kind=\"function\") body=(FunctionBody directives=[(Directive (StringLiteral \"use "
           "strict\")) (Directive (StringLiteral \"b\"))] statements=[(ExpressionStatement x) "
           "(ExpressionStatement (StringLiteral \"c\"))]))"},
          {"function f() { \"a\" + 1; \"b\"; }",
           "(Function name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "kind=\"function\") body=(FunctionBody statements=[(ExpressionStatement "
           "(BinaryExpression left=(StringLiteral \"a\") right=(NumericLiteral 1) op=\"+\")) "
           "(ExpressionStatement (StringLiteral \"b\"))]))"},
          {"function f() { 'a'.length }",
           "(Function name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "kind=\"function\") body=(FunctionBody statements=[(ExpressionStatement "
           "(MemberExpression object=(StringLiteral \"a\") property=(IdentifierName "
           "\"length\")))]))"},
          // A block is no function body.
          {"{ 'a' }", "(BlockStatement [(ExpressionStatement (StringLiteral \"a\"))])"},
      });
}

TEST(Functions, ContextInsideAndAround) {
  // `await` and `yield` take their meaning from the nearest function, so `g` inside an async `f`
  // cannot use `await`; it is still read as an await expression, which gives the one report at
  // 36-43. `function yield() {}` within a generator fails because its name belongs to the
  // generator's body. `var let` after `'use strict'` passes, so that strict-mode rule is not
  // applied at this stage.
  expect_problems(
      kScript,
      {
          // The name of an expression is bound inside the function, that of a declaration outside.
          {"(function* yield() {})",
           "11-16 'yield' is reserved in a generator context and cannot be used as a binding "
           "identifier"},
          {"function* yield() {}", ""},
          {"function* g() { function yield() {} }",
           "25-30 'yield' is reserved in a generator context and cannot be used as a binding "
           "identifier"},
          {"(async function await() {})",
           "16-21 'await' cannot be used as a binding identifier in this context"},
          {"async function f() { function await() {} }",
           "30-35 'await' cannot be used as a binding identifier in this context"},
          {"async function f() { function g() { await x } }",
           "36-43 Await expressions are only allowed within async functions and at the top level "
           "of modules"},
          {"function f() { return new.target }", ""},
          {"function f(a = b in c) { for (;;) return }", ""},
          {"function f() { 'use strict'; var let }", ""},
          {"return", "0-6 'return' statement is only valid inside a function"},
      });
  // A function body proves nothing about the source type.
  expect_problems(kUnambiguous, {{"function f() { return }", ""}, {"function f() { await }", ""}});
}

TEST(Functions, Diagnostics) {
  // The two placement errors cover different ranges. In `l: async function* h() {}` the async
  // report spans the whole function, 3-25, while the generator report ends with the parameter
  // list, 3-22. A plain function is accepted as the body of `if`, and `(function* () {})` is an
  // expression, so neither rule applies to it. A missing name is reported at the token found
  // instead; with `(` there parsing goes on, but `function 1() {}` fails a second time at the same
  // token and stops.
  expect_problems(
      kScript,
      {
          {"function () { return; }", "9-10 Function declaration requires a name"},
          {"if (x) async function f() {}",
           "7-28 Async functions can only be declared at the top level or inside a block"},
          {"if (x) function* g() {}",
           "7-20 Generators can only be declared at the top level or inside a block"},
          {"l: async function* h() {}",
           "3-25 Async functions can only be declared at the top level or inside a block\n"
           "3-22 Generators can only be declared at the top level or inside a block"},
          {"if (x) function f() {}", ""},
          {"while (x) (function* () {})", ""},
          {"\\u0061sync function f() {}", "0-10 Keywords cannot contain escape characters"},
          {"x = \\u0061sync function () {}", "4-14 Keywords cannot contain escape characters"},
          {"f\\u0075nction f() {}", "0-13 Keywords cannot contain escape characters"},
          {"function f();", "12-13 Expected '{' to start function body, but found ';'\nstop"},
          {"function f() {",
           "14-14 Expected '}' to close function body, but found 'end of file'\nstop"},
          {"function 1() {}",
           "9-10 Function declaration requires a name\n"
           "9-10 Expected '(' to start parameter list, but found '1'\nstop"},
          {"function f() { a b }", "17-18 " SEMICOLON_BEFORE("b") "\nstop"},
      });
}

TEST(Functions, TypeScriptSignaturesAndAmbientBodies) {
  // A signature without a body becomes a TsFunction. It may end at a semicolon, a line break or a
  // closing brace, and only the semicolon is counted in the span: 0-13 in the first case but 0-12
  // in the second.
  expect_trees(
      kTypeScript, {.spans = true},
      {
          {"function f();\nfunction f() {}",
           "(TsFunction@0-13 name=(BindingIdentifier@9-10 \"f\") "
           "parameters=(FormalParameters@10-12 kind=\"function\")) (Function@14-29 "
           "name=(BindingIdentifier@23-24 \"f\") parameters=(FormalParameters@24-26 "
           "kind=\"function\") body=(FunctionBody@27-29))"},
          {"function f()\nx",
           "(TsFunction@0-12 name=(BindingIdentifier@9-10 \"f\") "
           "parameters=(FormalParameters@10-12 kind=\"function\")) (ExpressionStatement@13-14 "
           "x@13-14)"},
          {"{ function f() }",
           "(BlockStatement@0-16 [(TsFunction@2-14 name=(BindingIdentifier@11-12 \"f\") "
           "parameters=(FormalParameters@12-14 kind=\"function\"))])"},
      });
  // A comma after a rest parameter is accepted in ambient code, though scripts report it. The
  // list's span, 10-20, covers the comma, while the parameter's own, 11-18, does not.
  expect_trees(kDts, {.spans = true},
               {{"function f(...rest,);",
                 "(TsFunction@0-21 name=(BindingIdentifier@9-10 \"f\") "
                 "parameters=(FormalParameters@10-20 rest=(FormalParameterRest@11-18 "
                 "target=(BindingIdentifier@14-18 \"rest\")) kind=\"function\"))"}});
  // Leaving out the body is open to declarations only: `x = function ()` must go on with `{`, even
  // when a line break follows. For a declaration, `x` on the same line is neither a body nor a
  // valid end, so the semicolon message appears.
  expect_problems(kTypeScript,
                  {
                      {"function f() x", "13-14 " SEMICOLON_BEFORE("x") "\nstop"},
                      {"x = function ()\ny",
                       "16-17 Expected '{' to start function body, but found "
                       "'y'\nstop"},
                      {"function f<T>(): void {}", ""},
                      {"function f<T>(): void", ""},
                      {"function f<T>(): void x", "22-23 " SEMICOLON_BEFORE("x") "\nstop"},
                  });
  // The body is reported at its opening brace, 13-14, and a default at its value, 15-16, not at
  // the `=`. Neither ends the parse.
  expect_problems(kDts, {
                            {"function f() {}",
                             "13-14 An implementation cannot be declared in ambient contexts"},
                            {"function f(a = 1);",
                             "15-16 A parameter initializer is only allowed in a function or "
                             "constructor implementation"},
                        });
  // The body of an ambient function is parsed, and the function's span covers it.
  const Parsed ambient("function f() { x }", kDts);
  // The tree is taken straight from `Parsed`, as `expect_trees` would put the report about the
  // body in front of it. The span reaches the closing brace at 18, yet the printed node has no
  // body and `x` appears nowhere.
  EXPECT_EQ(ambient.tree({.spans = true}),
            "(TsFunction@0-18 name=(BindingIdentifier@9-10 \"f\") "
            "parameters=(FormalParameters@10-12 kind=\"function\"))");
}

TEST(Parameters, Lists) {
  // The rest parameter is kept outside the list of ordinary ones, so code that walks only
  // `parameters` misses it. With `...r` alone the list is empty. A trailing comma adds no
  // parameter but lies within the span of the list, 10-14 in the last case.
  expect_trees(
      kScript, {.spans = true},
      {
          {"function f(a, b = 1, ...c) {}",
           "(Function@0-29 name=(BindingIdentifier@9-10 \"f\") parameters=(FormalParameters@10-26 "
           "parameters=[(FormalParameter@11-12 target=(BindingIdentifier@11-12 \"a\")) "
           "(FormalParameter@14-19 target=(BindingIdentifier@14-15 \"b\") "
           "initializer=(NumericLiteral@18-19 1))] rest=(FormalParameterRest@21-25 "
           "target=(BindingIdentifier@24-25 \"c\")) kind=\"function\") body=(FunctionBody@27-29))"},
          {"function f(...r) {}",
           "(Function@0-19 name=(BindingIdentifier@9-10 \"f\") parameters=(FormalParameters@10-16 "
           "rest=(FormalParameterRest@11-15 target=(BindingIdentifier@14-15 \"r\")) "
           "kind=\"function\") body=(FunctionBody@17-19))"},
          {"function f(a,) {}",
           "(Function@0-17 name=(BindingIdentifier@9-10 \"f\") parameters=(FormalParameters@10-14 "
           "parameters=[(FormalParameter@11-12 target=(BindingIdentifier@11-12 \"a\"))] "
           "kind=\"function\") body=(FunctionBody@15-17))"},
      });
  // A default for a whole parameter is stored as its `initializer`, so `[a, {b}] = c` makes no
  // AssignmentPattern. A default inside a pattern, such as `{d = 1}`, does make one. In a
  // generator's parameters `yield` is read as an expression, and this stage reports nothing about
  // it.
  expect_trees(
      kScript, {},
      {
          {"function f([a, {b}] = c, {d = 1}, ...[e]) {}",
           "(Function name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(ArrayPattern elements=[(BindingIdentifier \"a\") "
           "(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"b\") "
           "value=(BindingIdentifier \"b\") shorthand)])]) initializer=c) (FormalParameter "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"d\") "
           "value=(AssignmentPattern target=(BindingIdentifier \"d\") value=(NumericLiteral 1)) "
           "shorthand)]))] rest=(FormalParameterRest target=(ArrayPattern "
           "elements=[(BindingIdentifier \"e\")])) kind=\"function\") body=(FunctionBody))"},
          // A default may hold `in` even where the function stands in a for head.
          {"for (function (a = b in c) {};;);",
           "(ForStatement init=(Function is_expression parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "initializer=(BinaryExpression left=b right=c op=\"in\"))] kind=\"function\") "
           "body=(FunctionBody)) body=(EmptyStatement))"},
          {"function* g(a = yield) {}",
           "(Function name=(BindingIdentifier \"g\") generator parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "initializer=(YieldExpression))] kind=\"function\") body=(FunctionBody))"},
      });
}

TEST(Parameters, Diagnostics) {
  // Problems that leave the list readable let parsing continue, and the others end in `stop`. A
  // rest parameter followed only by a comma is the mild case, reported from `...` through the
  // comma as 14-22; one followed by another parameter stops. For `((a))` the span covers what is
  // inside the inner parentheses, 12-13. `{a = 1}` is a valid pattern as the first parameter, but
  // the same form used as the default of `b` remains an object literal and is reported.
  expect_problems(
      kScript,
      {
          {"function f(a, ...rest,) {}", "14-22 A rest parameter cannot have a trailing comma"},
          {"function f(...r, b) {}", "11-16 Rest parameter must be the last parameter\nstop"},
          {"function f(...r = 1) {}",
           "16-17 Expected ')' to close parameter list, but found '='\nstop"},
          {"function f(...(r)) {}", "14-15 Unexpected token '(' in binding pattern\nstop"},
          {"function f(a",
           "12-12 Expected ')' to close parameter list, but found 'end of file'\nstop"},
          {"function f(a b) {}", "13-14 Expected ')' to close parameter list, but found 'b'\nstop"},
          {"function f(a?: string) {}",
           "12-13 Expected ')' to close parameter list, but found '?'\nstop"},
          {"function f(@dec x) {}", "11-12 Unexpected token '@' in binding pattern\nstop"},
          {"function f(,) {}", "11-12 Unexpected token ',' in binding pattern\nstop"},
          {"function f(if) {}",
           "11-13 'if' is reserved and cannot be used as a binding identifier"},
          {"function f((a)) {}", "12-13 Parentheses are not allowed in this binding pattern"},
          {"function f((a = 1)) {}", "12-17 Parentheses are not allowed in this binding pattern"},
          {"function f((a.b)) {}",
           "12-15 Parentheses are not allowed in this binding pattern\n"
           "12-15 Member expression is not allowed in binding pattern\n"
           "12-15 Invalid parameter binding\nstop"},
          {"function f({a = 1}, b = {c = 2}) {}",
           "25-30 Shorthand property cannot have a default value in object expression"},
          {"function f([a] b) {}",
           "15-16 Expected ')' to close parameter list, but found 'b'\nstop"},
      });
  // The list of parameters holds only the parenthesized target, with its default.
  expect_trees(kScript, {},
               {{"function f((a = 1)) {}",
                 "12-17 Parentheses are not allowed in this binding pattern(Function "
                 "name=(BindingIdentifier \"f\") parameters=(FormalParameters "
                 "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
                 "initializer=(NumericLiteral 1))] kind=\"function\") body=(FunctionBody))"}});
}

TEST(Parameters, TypeScript) {
  // `this` is stored on the function and not in the parameter list, though the list's span, 10-27,
  // still covers it. An optional parameter includes its `?`, so `a?` is 17-19, and an ordinary
  // parameter begins at its decorator. In a constructor a modifier wraps the parameter in a
  // TsParameterProperty that begins at the modifier, 22, while the inner parameter begins at the
  // name, 39. `public` and `readonly` followed by no name are parameter names themselves, even if
  // a line break comes before the comma.
  expect_trees(
      kTypeScript, {.spans = true},
      {
          {"function f(this, a?, b = 1) {}",
           "(Function@0-30 name=(BindingIdentifier@9-10 \"f\") "
           "this_parameter=(TsThisParameter@11-15) "
           "parameters=(FormalParameters@10-27 parameters=[(FormalParameter@17-19 "
           "target=(BindingIdentifier@17-18 \"a\") optional) (FormalParameter@21-26 "
           "target=(BindingIdentifier@21-22 \"b\") initializer=(NumericLiteral@25-26 1))] "
           "kind=\"function\") body=(FunctionBody@28-30))"},
          {"function f(@dec x) {}",
           "(Function@0-21 name=(BindingIdentifier@9-10 \"f\") parameters=(FormalParameters@10-18 "
           "parameters=[(FormalParameter@11-17 target=(BindingIdentifier@16-17 \"x\") "
           "decorators=[(Decorator@11-15 dec@12-15)])] kind=\"function\") "
           "body=(FunctionBody@19-21))"},
          // The decorators of a rest parameter lie before its span, which begins at the `...`.
          {"function f(@dec ...x) {}",
           "(Function@0-24 name=(BindingIdentifier@9-10 \"f\") parameters=(FormalParameters@10-21 "
           "rest=(FormalParameterRest@16-20 decorators=[(Decorator@11-15 dec@12-15)] "
           "target=(BindingIdentifier@19-20 \"x\")) kind=\"function\") "
           "body=(FunctionBody@22-24))"},
          {"class C { constructor(private readonly x = 1, public\n, readonly) {} }",
           "(Class@0-69 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-69 "
           "[(MethodDefinition@10-67 key=(IdentifierName@10-21 \"constructor\") "
           "kind=\"constructor\" accessibility=\"none\" value=(Function@21-67 is_expression "
           "parameters=(FormalParameters@21-64 parameters=[(TsParameterProperty@22-44 "
           "parameter=(FormalParameter@39-44 target=(BindingIdentifier@39-40 \"x\") "
           "initializer=(NumericLiteral@43-44 1)) readonly accessibility=\"private\") "
           "(FormalParameter@46-52 target=(BindingIdentifier@46-52 \"public\")) "
           "(FormalParameter@55-63 target=(BindingIdentifier@55-63 \"readonly\"))] "
           "kind=\"method\") body=(FunctionBody@65-67)))]))"},
      });
  // Modifiers are read only in constructors: in `m(public x)` the word `public` is the parameter's
  // name, so `x` is unexpected. A repeated modifier such as `public private` passes here without a
  // report. After a modifier a plain binding must follow, which is why `...` is refused as a
  // pattern.
  expect_problems(
      kTypeScript,
      {
          {"function f(this a) {}", "16-17 Expected ',' after this parameter, but found 'a'\nstop"},
          {"class C { constructor(this) {} }", "22-26 A 'this' parameter is not allowed here"},
          {"class C { constructor(public private x) {} }", ""},
          {"class C { constructor(public ...rest) {} }",
           "29-32 Unexpected token '...' in binding pattern\nstop"},
          {"class C { m(public x) {} }",
           "19-20 Expected ')' to close parameter list, but found 'x'\nstop"},
      });
}

// Every prefix of these stops somewhere inside a construct, and must still give a sound tree.
TEST(Functions, EveryPrefixGivesASoundTree) {
  // The samples pack in constructs that need lookahead or conversion, such as destructured
  // parameters, `for await`, `using` heads and parameter properties, so that cuts land in many
  // different states.
  constexpr std::string_view kSources[] = {
      "async function* f(a, [b, {c = 1}] = d, ...{e}) { 'use strict'; for await (x of y) {} }",
      "for (let [a, b] = c, d; a < b; a++) for (const {x} in y) for (using of z) {}",
      "class C { constructor(private readonly x = 1, @d y, public ...z) {} } (function* () {})",
      "for (await using x of y); x = async function () { return function (a = b in c) {} }",
  };
  for (const std::string_view source : kSources) {
    // Starts from the empty source and stops one character short of the whole text, so an
    // unfinished construct may break off at any byte, even in the middle of a word.
    for (size_t length = 0; length < source.size(); ++length) {
      // Both modes get every sample, including the one with TypeScript-only syntax, so the paths
      // for rejected syntax are cut short as well.
      for (const parser::ParseFlags flags : {kModule, kTypeScript}) {
        // Problems are expected and ignored here; only an exception fails the check. The prefix
        // serves as the message, which makes a failure easy to reproduce.
        EXPECT_NO_THROW(Parsed(source.substr(0, length), flags)) << source.substr(0, length);
      }
    }
  }
}

// Demands exactly one diagnostic: the refusal must not be repeated while the nested calls return,
// nor be followed by complaints about closers that were never reached. The size check is an ASSERT
// because the next line reads the first entry, and it leaves only this helper, not the calling
// test.
void expect_too_deep(const Parsed& parsed) {
  ASSERT_EQ(parsed.diagnostics().size(), 1u) << parsed.problems();
  EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded");
}

// Each level of a function takes a statement and a body, or an expression and a body.
constexpr std::pair<std::string_view, std::string_view> kFunctionNestings[] = {
    {"function f(){", "}"}, {"(function(){", "})"}, {"function f(a=function(){", "}){}"},
    {"for(;;)", ""},        {"for(a in b)", ""},    {"for(var [a] of b)", ""},
};

// Overrunning the stack would end the whole test process and not just fail one check, so deep
// input has to be refused before that happens.
TEST(Functions, DeepNestingIsRefusedWithoutOverrunningTheStack) {
  for (const auto& [open, close] : kFunctionNestings) {
    SCOPED_TRACE(open);
    // One opener per permitted level is enough, since each costs at least one level and `x` comes
    // on top. The loop heads have no closer, because their body is simply the next statement.
    const std::string source =
        repeat(open, parser::kMaxNestingDepth) + "x" + repeat(close, parser::kMaxNestingDepth);
    // Run with a small stack, 256 << 10 = 262144, and again with 4 << 20 = 4194304. Both must give
    // the same single diagnostic, so the answer may not depend on how much stack the caller
    // happens to have.
    run_with_stack(256 << 10, [&] { expect_too_deep(Parsed(source)); });
    run_with_stack(4 << 20, [&] { expect_too_deep(Parsed(source)); });
  }
  // Patterns are parsed as literals and converted: both walks are refused in time.
  for (const auto& [before, after] : {std::pair{"function f(", "){}"},
                                      {"var ", "=a"},
                                      {"for(let ", " of a);"},
                                      {"try{}catch(", "){}"},
                                      {"function f(a=", "){}"}}) {
    // Every opener is tried in every position, fifteen sources in all. With two levels, `function
    // f(` and `[` would give `function f([[x]]){}`. The position after `a=` keeps the literal a
    // value, so there it is never turned into a pattern. Only the first pair names its type; the
    // braces after it convert to that type.
    for (const auto& [open, close] : {std::pair{"[", "]"}, {"{a:", "}"}, {"[...", "]"}}) {
      // `before` and `open` are both plain character pointers, which cannot be added, hence the
      // conversion to a string first.
      SCOPED_TRACE(std::string(before) + open);
      const std::string source = before + repeat(open, parser::kMaxNestingDepth) + "x" +
                                 repeat(close, parser::kMaxNestingDepth) + after;
      // The small stack alone is used here, being the harder case for two recursive walks over the
      // same nesting.
      run_with_stack(256 << 10, [&] { expect_too_deep(Parsed(source)); });
    }
  }
  // Half the limit, since a function is two levels.
  const size_t levels = parser::kMaxNestingDepth / 2 - 2;
  // The counterpart to the refusals: nesting just inside the limit must be accepted. For an even
  // limit N this makes 2 * (N / 2 - 2) = N - 4 levels, which leaves four for the innermost `x`. It
  // gets the large stack, since here the parser really does descend that far.
  run_with_stack(4 << 20, [&] {
    const Parsed deep(repeat("function f(){", levels) + "x" + repeat("}", levels));
    EXPECT_EQ(deep.problems(), "");
  });
}

}  // namespace
}  // namespace zarn::testing
