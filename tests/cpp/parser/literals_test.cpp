// Object and array literals, and property keys.

#include "parser/parser.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// Rows of a literal and its tree, the literal parsed as the value of `x = <literal>`.
void expect_literals(parser::ParseFlags flags, DumpOptions options,
                     std::initializer_list<Case> cases) {
  expect_cases(
      [&](std::string_view literal) {
        // The prefix makes a leading `{` start an object and not a block. It is four bytes long,
        // so in the rows with spans the literal starts at offset 4.
        const Parsed parsed("x = " + std::string(literal), flags);
        // A failed parse yields its problems as the row's result, so the mismatch shows the
        // messages and the walk below never runs without a tree.
        if (!parsed.diagnostics().empty() || parsed.tree().empty()) return parsed.problems();
        const AstView view = parsed.ast().view();
        const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
        // Each row must stay one assignment, because the next two lines read the statement as an
        // expression statement and its expression as an assignment. A row such as `[], b` would
        // make it a comma expression instead.
        const NodeId statement = statements[statements.size() - 1];
        const NodeId assignment = view.get<payload::ExpressionStatement>(statement).expression;
        // Only the assigned value is dumped, which keeps the target `x` and the surrounding
        // program out of the expected trees.
        return dump_node(view, view.get<payload::AssignmentExpression>(assignment).value, options);
      },
      cases);
}

// A hole is dumped as `_`. A comma makes a hole only when no element stands before it, so `[,]`
// has one and `[,,]` two, while the last comma in `[a,]` adds nothing.
TEST(ArrayLiterals, ElementsAndHoles) {
  expect_literals(kScript, {},
                  {
                      {"[]", "(ArrayExpression)"},
                      {"[,]", "(ArrayExpression [_])"},
                      {"[,,]", "(ArrayExpression [_ _])"},
                      {"[a,,b]", "(ArrayExpression [a _ b])"},
                      {"[a,]", "(ArrayExpression [a])"},
                      {"[a, ,]", "(ArrayExpression [a _])"},
                      {"[...a]", "(ArrayExpression [(SpreadElement a)])"},
                      {"[...a, b]", "(ArrayExpression [(SpreadElement a) b])"},
                      {"[a = 1]",
                       "(ArrayExpression [(AssignmentExpression target=a value=(NumericLiteral 1) "
                       "op=\"=\")])"},
                      {"[[[]]]", "(ArrayExpression [(ArrayExpression [(ArrayExpression)])])"},
                      {"[a, b, c]", "(ArrayExpression [a b c])"},
                  });
  // A spread starts at its dots and ends with its operand, 6-10 here, and the array's span runs
  // through its closing bracket.
  expect_literals(kScript, {.spans = true},
                  {
                      {"[ ...a ]", "(ArrayExpression@4-12 [(SpreadElement@6-10 a@9-10)])"},
                  });
}

// The place of the cut decides the message. After an element a comma or bracket is due, so `[a` is
// reported at the end, 2-2. After a comma or the opening bracket the list itself is unterminated,
// and the span starts at the bracket: 0-2 for `[a,`.
TEST(ArrayLiterals, Errors) {
  expect_problems(kScript,
                  {
                      {"[a b]", "3-4 Expected ',' or ']' in array, but found 'b'\nstop"},
                      {"[a", "2-2 Expected ',' or ']' in array, but found 'end of file'\nstop"},
                      {"[a,", "0-2 Unterminated array\nstop"},
                      {"[", "0-1 Unterminated array\nstop"},
                      {"[,", "0-1 Unterminated array\nstop"},
                  });
}

// As in the head of a for statement, where `in` ends the expression outside brackets.
TEST(ArrayLiterals, InIsAnOperatorInside) {
  // The arena is declared first so that it is destroyed after the parser that works with it.
  allocator::Arena arena;
  parser::Parser parser(arena, SourceText(arena, "[a in b] in c"), kScript);
  // The flag has to be cleared before parsing starts. The array must then allow `in` between its
  // brackets and forbid it again once they close.
  parser.context = parser.context.without(parser::kAllowIn);
  // Loads the opening bracket, the token that the expression parser starts from.
  ASSERT_TRUE(parser.bump_token());
  const NodeId literal = parser.parse_expression();
  ASSERT_TRUE(literal);
  EXPECT_EQ(dump_node(parser.ast.view(), literal),
            "(ArrayExpression [(BinaryExpression left=a right=b op=\"in\")])");
  // The second `in` must still be the current token, as a for statement would need to find it. Had
  // the brackets left the flag set, the parser would have consumed it as an operator.
  EXPECT_TRUE(parser.token.is(parser::TokenKind::In));
}

TEST(ObjectLiterals, Properties) {
  expect_literals(
      kScript, {},
      {
          {"{}", "(ObjectExpression)"},
          {"{a,}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"a\") value=a kind=\"init\" "
           "shorthand)])"},
          {"{a, b: 1, [c]: 2, 'd': 3, 4: 5}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"a\") value=a kind=\"init\" "
           "shorthand) (ObjectProperty key=(IdentifierName \"b\") value=(NumericLiteral 1) "
           "kind=\"init\") (ObjectProperty key=c value=(NumericLiteral 2) kind=\"init\" computed) "
           "(ObjectProperty key=(StringLiteral \"d\") value=(NumericLiteral 3) kind=\"init\") "
           "(ObjectProperty key=(NumericLiteral 4) value=(NumericLiteral 5) kind=\"init\")])"},
          {"{get, set, async}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"get\") value=get "
           "kind=\"init\" shorthand) (ObjectProperty key=(IdentifierName \"set\") value=set "
           "kind=\"init\" shorthand) (ObjectProperty key=(IdentifierName \"async\") value=async "
           "kind=\"init\" shorthand)])"},
          {"{get: 1, if: 2, 1n: 3}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"get\") "
           "value=(NumericLiteral 1) kind=\"init\") (ObjectProperty key=(IdentifierName \"if\") "
           "value=(NumericLiteral 2) kind=\"init\") (ObjectProperty key=(BigIntLiteral \"1\") "
           "value=(NumericLiteral 3) kind=\"init\")])"},
          {"{...a, ...b}", "(ObjectExpression [(SpreadElement a) (SpreadElement b)])"},
          {"{a: {b: [c]}}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"a\") "
           "value=(ObjectExpression [(ObjectProperty key=(IdentifierName \"b\") "
           "value=(ArrayExpression [c]) kind=\"init\")]) kind=\"init\")])"},
          {"{\\u0061: 1}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"a\") "
           "value=(NumericLiteral 1) kind=\"init\")])"},
          {"{a: b = c}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"a\") "
           "value=(AssignmentExpression target=b value=c op=\"=\") kind=\"init\")])"},
      });
  // In a shorthand property one name serves as both key and value, so the property, its key and
  // its value share the span 6-7.
  expect_literals(kScript, {.spans = true},
                  {
                      {"{ a }",
                       "(ObjectExpression@4-9 [(ObjectProperty@6-7 key=(IdentifierName@6-7 "
                       "\"a\") value=a@6-7 kind=\"init\" shorthand)])"},
                  });
  // A shorthand initializer stands only in what becomes a pattern.
  expect_trees(kScript, {.spans = true},
               {
                   {"({ a = b } = c)",
                    "(ExpressionStatement@0-15 (ParenthesizedExpression@0-15 "
                    "(AssignmentExpression@1-14 target=(ObjectPattern@1-10 "
                    "properties=[(BindingProperty@3-8 key=(IdentifierName@3-4 \"a\") "
                    "value=(AssignmentPattern@3-8 target=a@3-4 value=b@7-8) shorthand)]) "
                    "value=c@13-14 op=\"=\")))"},
               });
}

// Only a name can stand as a shorthand, so a string, number or computed key without a colon is
// refused at the key. A line end after `async` makes it a shorthand property, and the parser then
// wants a comma before `x`. In `async get x`, `get` is taken as the method's name, so a
// parenthesis is due where `x` stands. Spelled with an escape, `async` is still accepted as a
// shorthand.
TEST(ObjectLiterals, Errors) {
  expect_problems(
      kScript,
      {
          {"x = {,}", "5-6 Unexpected token ',' as property key\nstop"},
          {"x = {'a'}", "5-8 Shorthand property must be an identifier\nstop"},
          {"x = {[a]}", "6-7 Shorthand property must be an identifier\nstop"},
          {"x = {1}", "5-6 Shorthand property must be an identifier\nstop"},
          {"x = {if}", "5-7 'if' is reserved and cannot be used as an identifier"},
          {"x = {a", "6-6 Expected ',' or '}' in object, but found 'end of file'\nstop"},
          {"x = {a,", "4-6 Unterminated object\nstop"},
          {"x = {", "4-5 Unterminated object\nstop"},
          {"x = {a b}", "7-8 Expected ',' or '}' in object, but found 'b'\nstop"},
          {"x = {async \n x() {}}", "13-14 Expected ',' or '}' in object, but found 'x'\nstop"},
          {"x = {async get x() {}}",
           "15-16 Expected '(' for method definition, but found 'x'\nstop"},
          {"x = {get x}", "10-11 Expected '(' for method definition, but found '}'\nstop"},
          {"x = {*a}", "7-8 Expected '(' for method definition, but found '}'\nstop"},
          {"x = {get *x() {}}", "5-12 Getter cannot be a generator\nstop"},
          {"x = {set *x(v) {}}", "5-12 Setter cannot be a generator\nstop"},
          {"x = {#a: 1}", "5-7 Private property names are only allowed in class members"},
          {"x = {[a, b]: 1}",
           "7-8 A comma expression in a computed property key must be parenthesized"},
          {"x = {[a: 1}", "7-8 Expected ']' after computed property key, but found ':'\nstop"},
          {"x = {f<T>() {}}", "6-7 Expected ',' or '}' in object, but found '<'\nstop"},
          {"x = {\\u0061sync}", ""},
      });
  // In a module `await` is reserved, and a shorthand would refer to a variable of that name.
  expect_problems(
      kModule, {{"x = {await}", "5-10 'await' cannot be used as an identifier in this context"}});
}

// The same words become method names when a parenthesis follows directly, as in `get() {}`.
// Accessors are told apart by `kind` and carry no `method` mark, while other methods keep
// `kind="init"` and add the mark. Unlike `async`, `get` still applies to a name on the next line.
TEST(ObjectLiterals, MethodsAndAccessors) {
  expect_literals(
      kScript, {},
      {
          {"{get x() {}, set x(v) {}}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"x\") value=(Function "
           "is_expression parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) "
           "kind=\"get\") (ObjectProperty key=(IdentifierName \"x\") value=(Function "
           "is_expression parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"v\"))] kind=\"method\") body=(FunctionBody)) "
           "kind=\"set\")])"},
          {"{x() {}}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"x\") value=(Function "
           "is_expression parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) "
           "kind=\"init\" method)])"},
          {"{get \n x() {}}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"x\") value=(Function "
           "is_expression parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) "
           "kind=\"get\")])"},
          {"{async *g() {}, *h() {}, async i() {}}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"g\") value=(Function "
           "is_expression generator is_async parameters=(FormalParameters kind=\"method\") "
           "body=(FunctionBody)) kind=\"init\" method) (ObjectProperty key=(IdentifierName "
           "\"h\") value=(Function is_expression generator parameters=(FormalParameters "
           "kind=\"method\") body=(FunctionBody)) kind=\"init\" method) (ObjectProperty "
           "key=(IdentifierName \"i\") value=(Function is_expression is_async "
           "parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) kind=\"init\" "
           "method)])"},
          {"{get() {}, set() {}, async() {}}",
           "(ObjectExpression [(ObjectProperty key=(IdentifierName \"get\") value=(Function "
           "is_expression parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) "
           "kind=\"init\" method) (ObjectProperty key=(IdentifierName \"set\") value=(Function "
           "is_expression parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) "
           "kind=\"init\" method) (ObjectProperty key=(IdentifierName \"async\") "
           "value=(Function is_expression parameters=(FormalParameters kind=\"method\") "
           "body=(FunctionBody)) kind=\"init\" method)])"},
          {"{get [a]() {}, set 'b'(c) {}, 1() {}}",
           "(ObjectExpression [(ObjectProperty key=a value=(Function is_expression "
           "parameters=(FormalParameters kind=\"method\") body=(FunctionBody)) kind=\"get\" "
           "computed) (ObjectProperty key=(StringLiteral \"b\") value=(Function is_expression "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"c\"))] kind=\"method\") body=(FunctionBody)) kind=\"set\") (ObjectProperty "
           "key=(NumericLiteral 1) value=(Function is_expression parameters=(FormalParameters "
           "kind=\"method\") body=(FunctionBody)) kind=\"init\" method)])"},
      });
  // The function inside a method starts at its parameter list, 11 here, and not at the modifier or
  // key, which belong to the property that starts at 6.
  expect_literals(kScript, {.spans = true},
                  {
                      {"{ get a() {} }",
                       "(ObjectExpression@4-18 [(ObjectProperty@6-16 key=(IdentifierName@10-11 "
                       "\"a\") value=(Function@11-16 is_expression "
                       "parameters=(FormalParameters@11-13 kind=\"method\") "
                       "body=(FunctionBody@14-16)) kind=\"get\")])"},
                  });
}

// The span covers the whole parameter list with its parentheses, 10-13 for `(a)`. For a setter the
// count is judged before the form: a lone rest parameter gets its own message, but `(a, ...r)` is
// reported as having too many. A pattern with a default counts as one parameter. None of these
// rows ends in a stop line.
TEST(ObjectLiterals, AccessorArity) {
  expect_problems(kScript,
                  {
                      {"x = {get x(a) {}}", "10-13 Getter must have no parameters"},
                      {"x = {get x(...a) {}}", "10-16 Getter must have no parameters"},
                      {"x = {set x(...r) {}}", "10-16 Setter parameter cannot be a rest parameter"},
                      {"x = {set x(a, b) {}}", "10-16 Setter must have exactly one parameter"},
                      {"x = {set x(a, ...r) {}}", "10-19 Setter must have exactly one parameter"},
                      {"x = {set x() {}}", "10-12 Setter must have exactly one parameter"},
                      {"x = {set x([a] = b) {}}", ""},
                  });
}

// A method does not inherit these from the function around it. Inside a generator, the plain
// method `f` reads `yield` as an ordinary name, which a script allows, so that row expects no
// problem. The name stands alone there because `yield 1` would then be two expressions in a row.
// `await 1` in the plain method `g` is reported even though the outer function is async.
TEST(ObjectLiterals, MethodsHaveTheirOwnYieldAndAwait) {
  expect_problems(
      kScript,
      {
          {"x = {*g() { yield 1 }}", ""},
          {"x = {async f() { await 1 }}", ""},
          {"function* g() { x = {f() { yield } } }", ""},
          {"async function f() { x = {g() { await 1 } } }",
           "32-39 Await expressions are only allowed within async functions and at the top "
           "level of modules"},
          {"x = {m() ;}", "9-10 Expected '{' to start function body, but found ';'\nstop"},
      });
}

TEST(ObjectLiterals, LabelsOfUnterminatedBrackets) {
  // Both sources open their bracket at offset 4, so one expected label span, 4 to 5, fits both.
  // Both stop after a comma, which leads to the unterminated message and not to the one about a
  // missing comma.
  for (const std::string_view source : {"x = {a: 1,", "x = [a,"}) {
    const Parsed parsed(source);
    // A failed ASSERT leaves the test at once, which protects the indexing below when there is no
    // diagnostic.
    ASSERT_EQ(parsed.diagnostics().size(), 1u) << source;
    const Diagnostic& diagnostic = parsed.diagnostics()[0];
    ASSERT_EQ(diagnostic.labels.size(), 1u);
    EXPECT_EQ(diagnostic.labels[0].text, "Opened here");
    EXPECT_EQ(diagnostic.labels[0].span, (Span{4, 5}));
    // Only the presence of a help text is checked, so its wording may change freely.
    EXPECT_TRUE(diagnostic.help);
  }
}

}  // namespace
}  // namespace zarn::testing
