// The TypeScript forms of expressions and declarations: `as` and `satisfies`, type assertions, type
// arguments of calls, `new` and tags with the attempt that decides them, instantiation expressions,
// non-null assertions, generic arrows, and the annotations and type parameters of declarations.

#include <filesystem>

#include "ast/flat_ast.h"
#include "parser/parser.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// The language flag decides what a leading `<` means, so the same text is run under more than one
// of these. `<T>x` is an assertion with kTypeScript and kDts and an unclosed element with kTsx,
// while with kJs the text `f<T>(x)` is two comparisons.
constexpr parser::ParseFlags kTsx{.lang = Lang::Tsx};
constexpr parser::ParseFlags kDts{.lang = Lang::Dts};
constexpr parser::ParseFlags kJs{};

// The instantiation `f<T>` as the dump shows it.
#define F_OF_T                               \
  "(TsInstantiationExpression expression=f " \
  "type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)]))"
// Unlike F_OF_T, which is a whole node, this is one field of a larger node, placed after the
// callee or tag of a call, `new` or tagged template. Both have to be macros: they are pasted
// between string literals, and only literals are joined by adjacency.
#define OF_T "type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)])"
// Goes after a "start-end " prefix in the expected text. The offsets cover the operator that
// follows the type, not the assertion, so `a + b as T * c` reports 11-12, the `*`.
#define ERASURE                                                                          \
  "An unparenthesized `as` or `satisfies` expression cannot be followed by an operator " \
  "that would bind differently after type erasure"
// Shared by `as`, `satisfies` and the `<T>x` form. Here the offsets cover the whole assertion and
// leave out the assignment operator: 0-6 for `x as T = y`.
#define ASSERTION_TARGET "An unparenthesized type assertion cannot be an assignment target"

// Precedence is checked from both sides. In `x as any + 1` the type ends at `any`, and the
// finished assertion becomes the left operand of `+`. In `a + b as T` the sum is complete before
// `as` is reached, so the assertion wraps it. With `a < b as T` both operators have the same
// precedence, and grouping from the left puts the comparison inside.
TEST(TsExpressions, AsAndSatisfies) {
  expect_expressions(
      kTypeScript, {},
      {
          {"x as T", "(TsAsExpression expression=x type=(TsTypeReference name=T))"},
          {"x satisfies T", "(TsSatisfiesExpression expression=x type=(TsTypeReference name=T))"},
          // They bind as relational operators do, and take the operators of precedence up to it
          // after them.
          {"x as any + 1",
           "(BinaryExpression left=(TsAsExpression expression=x type=(TsAnyKeyword)) "
           "right=(NumericLiteral 1) op=\"+\")"},
          {"a + b as T",
           "(TsAsExpression expression=(BinaryExpression left=a right=b op=\"+\") "
           "type=(TsTypeReference name=T))"},
          {"a < b as T",
           "(TsAsExpression expression=(BinaryExpression left=a right=b op=\"<\") "
           "type=(TsTypeReference name=T))"},
          {"x as T as U",
           "(TsAsExpression expression=(TsAsExpression expression=x type=(TsTypeReference "
           "name=T)) type=(TsTypeReference name=U))"},
          // The type is whole: a conditional type is allowed whatever surrounds the expression.
          {"x as A extends B ? C : D",
           "(TsAsExpression expression=x type=(TsConditionalType check_type=(TsTypeReference "
           "name=A) extends_type=(TsTypeReference name=B) true_type=(TsTypeReference name=C) "
           "false_type=(TsTypeReference name=D)))"},
          {"c ? x as T : y",
           "(ConditionalExpression test=c consequent=(TsAsExpression expression=x "
           "type=(TsTypeReference name=T)) alternate=y)"},
      });
  // The erasure rule compares the grouping with the type and without it. `a + b as T * c` asserts
  // on `a + b` and then multiplies, but `a + b * c` multiplies first, so it is refused. `a * b as
  // T + c` groups as `(a * b) + c` either way and passes, and so does `a || b as T && c`, where
  // `as` holds only `b`. Parentheses in the source lift both this rule and the one on assignment
  // targets.
  expect_problems(kTypeScript,
                  {
                      {"x as T = y", "0-6 " ASSERTION_TARGET},
                      {"x satisfies T += 1", "0-13 " ASSERTION_TARGET},
                      {"(x as T) = y", ""},
                      // `a + b as T * c` would multiply `b` once the type is gone.
                      {"a + b as T * c", "11-12 " ERASURE},
                      {"a + b as T as U * c", "16-17 " ERASURE},
                      {"a ** b as T ** c", "12-14 " ERASURE},
                      {"a * b as T + c", ""},
                      {"(a + b) as T * c", ""},
                      {"a || b as T && c", ""},
                      {"-x as T ** 2",
                       "0-2 The left-hand side of '**' cannot be an unparenthesized unary "
                       "expression"},
                      {"x as", "4-4 Expected a type, but found 'end of file'\nstop"},
                      // After a line break the word begins no assertion.
                      {"x\nas T",
                       "5-6 Expected a semicolon or an implicit semicolon after a statement, but "
                       "found 'T'\nstop"},
                  });
  // In JavaScript neither word is an operator, so the parse stops on the word itself: 2-4 is `as`
  // and 2-11 is `satisfies`.
  expect_problems(kJs,
                  {{"x as T", "2-4 Unexpected token 'as' in expression\nstop"},
                   {"x satisfies T", "2-11 Unexpected token 'satisfies' in expression\nstop"}});
}

// An assertion takes a single unary operand, which may itself be an assertion, as in `<T><U>x`.
// Binary operators stay outside: `<T>a + b` is a sum whose left side is the assertion. That is the
// reverse of `a + b as T`, where the sum lies inside.
TEST(TsExpressions, TypeAssertions) {
  expect_expressions(
      kTypeScript, {},
      {
          {"<T>x", "(TsTypeAssertion type=(TsTypeReference name=T) expression=x)"},
          // The operand is a unary one: its chain and postfix operators belong to it.
          {"<T>a.b()",
           "(TsTypeAssertion type=(TsTypeReference name=T) expression=(CallExpression "
           "callee=(MemberExpression object=a property=(IdentifierName \"b\"))))"},
          {"<T>x++",
           "(TsTypeAssertion type=(TsTypeReference name=T) expression=(UpdateExpression operand=x "
           "op=\"++\"))"},
          {"<T>x!",
           "(TsTypeAssertion type=(TsTypeReference name=T) expression=(TsNonNullExpression x))"},
          {"<T>a + b",
           "(BinaryExpression left=(TsTypeAssertion type=(TsTypeReference name=T) expression=a) "
           "right=b op=\"+\")"},
          {"<T><U>x",
           "(TsTypeAssertion type=(TsTypeReference name=T) expression=(TsTypeAssertion "
           "type=(TsTypeReference name=U) expression=x))"},
          {"<T>(x, y)",
           "(TsTypeAssertion type=(TsTypeReference name=T) expression=(ParenthesizedExpression "
           "(SequenceExpression [x y])))"},
          {"<A extends B ? C : D>x",
           "(TsTypeAssertion type=(TsConditionalType check_type=(TsTypeReference name=A) "
           "extends_type=(TsTypeReference name=B) true_type=(TsTypeReference name=C) "
           "false_type=(TsTypeReference name=D)) expression=x)"},
      });
  // Declaration sources must keep the assertion reading of `<`; only the .tsx flag turns it into
  // the start of an element.
  expect_expressions(kDts, {},
                     {{"<T>x", "(TsTypeAssertion type=(TsTypeReference name=T) expression=x)"}});
  // The node runs from the `<` at 0 to the end of its operand at 6. The type covers just the name
  // at 1-2, without the angle brackets.
  expect_expressions(kTypeScript, {.spans = true},
                     {{"<T>a.b",
                       "(TsTypeAssertion@0-6 type=(TsTypeReference@1-2 name=T@1-2) "
                       "expression=(MemberExpression@3-6 object=a@3-4 property=(IdentifierName@5-6 "
                       "\"b\")))"}});
  // The target and `**` rules report the whole assertion, 0-4 in both cases, and parentheses lift
  // the latter. In the unclosed cases the offsets point at the token found instead of `>`. In
  // `<T>>= x` that token is the whole `>>=` at 2-5, which is not split here, although type
  // argument lists do split a `>>`.
  expect_problems(
      kTypeScript,
      {
          {"<T>x = 1", "0-4 " ASSERTION_TARGET},
          {"<T>x ** 2",
           "0-4 The left-hand side of '**' cannot be an unparenthesized type assertion"},
          {"(<T>x) ** 2", ""},
          // Only a plain '>' closes it.
          {"<T>>= x", "2-5 Expected '>' to close a type assertion, but found '>>='\nstop"},
          {"<T x", "3-4 Expected '>' to close a type assertion, but found 'x'\nstop"},
          {"<T>", "3-3 Unexpected token 'end of file'\nstop"},
      });
  // In a .tsx source the same '<' opens an element.
  expect_problems(
      kTsx,
      {{"<T>x", "4-4 Expected '</' to close the JSX element, but found 'end of file'\nstop"}});
}

// After a name, `<` is first tried as the start of a type argument list, and the token after the
// closing `>` settles it. A `(` or a template takes the list, while a token that cannot begin an
// operand leaves an instantiation expression. Otherwise the attempt is dropped and `<` and `>` are
// read as operators. So `f<T> * g` keeps the list, because `*` begins no operand, but `f<T> + g`
// loses it, because `+g` is one.
TEST(TsExpressions, TypeArgumentsStandOnlyBeforeWhatMayFollowThem) {
  expect_expressions(
      kTypeScript, {},
      {
          {"f<T>(x)", "(CallExpression callee=f " OF_T " arguments=[x])"},
          {"f<T>\n(x)", "(CallExpression callee=f " OF_T " arguments=[x])"},
          {"f<T>`t`", "(TaggedTemplateExpression tag=f " OF_T
                      " quasi=(TemplateLiteral quasis=[(TemplateElement cooked=\"t\" tail)]))"},
          {"f<T>;", F_OF_T},
          {"f<T>", F_OF_T},
          {"f<T>, g", "(SequenceExpression [" F_OF_T " g])"},
          {"f<T> ? g : h", "(ConditionalExpression test=" F_OF_T " consequent=g alternate=h)"},
          {"f<T> as U", "(TsAsExpression expression=" F_OF_T " type=(TsTypeReference name=U))"},
          // Any binary, logical or assignment operator may follow, `in` included.
          {"f<T> * g", "(BinaryExpression left=" F_OF_T " right=g op=\"*\")"},
          {"f<T> in g", "(BinaryExpression left=" F_OF_T " right=g op=\"in\")"},
          {"f<T> && g", "(LogicalExpression left=" F_OF_T " right=g op=\"&&\")"},
          // After a line break anything may follow: the statement ends there.
          {"f<T>\n!x", "(UnaryExpression operand=x op=\"!\")"},
          {"f<T>\n[0]",
           "(MemberExpression object=" F_OF_T " property=(NumericLiteral 0) computed)"},
          // Else what may begin an operand makes the '<' a comparison.
          {"f<T>[0]",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
           "right=(ArrayExpression [(NumericLiteral 0)]) op=\">\")"},
          {"f<T>!x",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
           "right=(UnaryExpression operand=x op=\"!\") op=\">\")"},
          {"a < b > c",
           "(BinaryExpression left=(BinaryExpression left=a right=b op=\"<\") right=c op=\">\")"},
          {"f<T> typeof g",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
           "right=(UnaryExpression operand=g op=\"typeof\") op=\">\")"},
          {"f<T> async",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") right=async "
           "op=\">\")"},
          {"f<T> {}",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
           "right=(ObjectExpression) op=\">\")"},
          // '+' and '-' are binary operators, but also begin an operand.
          {"f<T> + g",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
           "right=(UnaryExpression operand=g op=\"+\") op=\">\")"},
          {"f<T> - g",
           "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
           "right=(UnaryExpression operand=g op=\"-\") op=\">\")"},
          // Only a plain '>' closes the list of a call.
          {"f<T>> g",
           "(BinaryExpression left=f right=(BinaryExpression left=T right=g op=\">>\") op=\"<\")"},
          {"a < b >= c",
           "(BinaryExpression left=(BinaryExpression left=a right=b op=\"<\") right=c op=\">=\")"},
          {"f<A<B>>(x)",
           "(CallExpression callee=f type_arguments=(TsTypeParameterInstantiation "
           "[(TsTypeReference name=A type_arguments=(TsTypeParameterInstantiation "
           "[(TsTypeReference name=B)]))]) arguments=[x])"},
          {"f(g<T>(x))", "(CallExpression callee=f arguments=[(CallExpression callee=g " OF_T
                         " arguments=[x])])"},
          {"async<T>(x)", "(CallExpression callee=async " OF_T " arguments=[x])"},
      });
  // A reserved word ends the statement.
  expect_problems(kTypeScript, {{"f<T> if",
                                 "5-7 Expected a semicolon or an implicit semicolon after a "
                                 "statement, but found 'if'\nstop"}});
  // The baseline for the comparison reading: without types, `(x)` is not an argument list but a
  // parenthesized right operand of `>`.
  expect_expressions(kJs, {},
                     {{"f<T>(x)",
                       "(BinaryExpression left=(BinaryExpression left=f right=T op=\"<\") "
                       "right=(ParenthesizedExpression x) op=\">\")"}});
  // Shows the split of `>>`. In `f<A<B>>(x)` the characters at 5 and 6 form one token, yet the
  // inner list must end at 6 and the outer one at 7, so each takes a single `>`.
  expect_expressions(kTypeScript, {.spans = true},
                     {
                         {"f<A<B>>(x)",
                          "(CallExpression@0-10 callee=f@0-1 "
                          "type_arguments=(TsTypeParameterInstantiation@1-7 "
                          "[(TsTypeReference@2-6 name=A@2-3 "
                          "type_arguments=(TsTypeParameterInstantiation@3-6 "
                          "[(TsTypeReference@4-5 name=B@4-5)]))]) arguments=[x@8-9])"},
                         {"f<T>",
                          "(TsInstantiationExpression@0-4 expression=f@0-1 "
                          "type_arguments=(TsTypeParameterInstantiation@1-4 "
                          "[(TsTypeReference@2-3 name=T@2-3)]))"},
                     });
}

// Where the list ends up depends on which side of `?.` it stands. In `f<T>?.()` it comes before,
// so the callee is an instantiation expression; in `a?.<T>(x)` it comes after and becomes a field
// of the optional call. A `!` counts as postfix only on the same line, which is why `a\n!b` ends
// the first statement and yields a negation.
TEST(TsExpressions, InstantiationExpressionsAndWhatFollowsThem) {
  expect_expressions(
      kTypeScript, {},
      {
          {"f<T>.x", "4-5 An instantiation expression cannot be followed by property access"},
          {"f<T>?.()", "(ChainExpression (CallExpression callee=" F_OF_T " optional))"},
          {"a?.<T>(x)",
           "(ChainExpression (CallExpression callee=a " OF_T " optional arguments=[x]))"},
          {"a!", "(TsNonNullExpression a)"},
          {"a!!", "(TsNonNullExpression (TsNonNullExpression a))"},
          {"a!.b",
           "(MemberExpression object=(TsNonNullExpression a) property=(IdentifierName "
           "\"b\"))"},
          {"a?.b!.c",
           "(ChainExpression (MemberExpression object=(TsNonNullExpression (MemberExpression "
           "object=a property=(IdentifierName \"b\") optional)) property=(IdentifierName "
           "\"c\")))"},
          {"a\n!b", "(UnaryExpression operand=b op=\"!\")"},
      });
  // For `f<T>.x` the expression check gives only the message, while this one gives the message and
  // then the tree. That shows the error is recoverable: the member access is still built around
  // the instantiation. The offsets differ by form: a plain access reports the dot at 4-5, an
  // optional one the name at 6-7.
  expect_trees(kTypeScript, {},
               {
                   {"f<T>.x",
                    "4-5 An instantiation expression cannot be followed by property access"
                    "(ExpressionStatement (MemberExpression object=" F_OF_T
                    " property=(IdentifierName \"x\")))"},
                   {"f<T>?.x",
                    "6-7 An instantiation expression cannot be followed by property access"
                    "(ExpressionStatement (ChainExpression (MemberExpression object=" F_OF_T
                    " property=(IdentifierName \"x\") optional)))"},
                   // Decorators take a bracket on the next line as the member's key.
                   {"class C { @a<T>\n[k]() {} }",
                    "(Class name=(BindingIdentifier \"C\") body=(ClassBody [(MethodDefinition "
                    "key=k kind=\"method\" computed accessibility=\"none\" "
                    "decorators=[(Decorator (TsInstantiationExpression expression=a " OF_T
                    "))] value=(Function is_expression parameters=(FormalParameters "
                    "kind=\"method\") body=(FunctionBody)))]))"},
               });
  // When no call or template follows the list after `?.`, the error names the `<` at 3 and not the
  // end of the list, since the attempt has been taken back by then. In `` a?.<T>`x` `` the list
  // does stand, and the complaint is about the template at 6-9. Text that cannot be scanned has to
  // surface as its own error instead of quietly making `<` an operator.
  expect_problems(
      kTypeScript,
      {
          // After '?.' the list must be followed by a call or a template.
          {"a?.<T>", "3-4 Expected property name, '[', or '(' after '?.', but found '<'\nstop"},
          {"a?.<T>.b", "3-4 Expected property name, '[', or '(' after '?.', but found '<'\nstop"},
          {"a?.<T>`x`", "6-9 Tagged template expressions are not permitted in an optional chain"},
          {"f<T>(", "5-5 Expected ')' after function arguments, but found 'end of file'\nstop"},
          // A token after the '<' that cannot be scanned is reported.
          {"f<'x", "4-4 Unterminated string literal\nstop"},
          {"a?.<'x", "6-6 Unterminated string literal\nstop"},
          {"new A<'x", "8-8 Unterminated string literal\nstop"},
      });
}

// With `new`, the list belongs to the NewExpression and the callee stays a bare `A`, with or
// without arguments. A template after the list changes the owner: the tag takes the list and the
// NewExpression has none. In `new A<T><U>()` the `new` is complete after `<T>`, so the next `<`
// compares it with `<U>()`, whose empty parentheses at 11-13 are the error.
TEST(TsExpressions, NewExpressionsAndTags) {
  expect_expressions(
      kTypeScript, {},
      {
          {"new A<T>", "(NewExpression callee=A " OF_T ")"},
          {"new A<T>(x)", "(NewExpression arguments=[x] callee=A " OF_T ")"},
          {"new A<T>`x`",
           "(NewExpression callee=(TaggedTemplateExpression tag=A " OF_T
           " quasi=(TemplateLiteral quasis=[(TemplateElement cooked=\"x\" tail)])))"},
          {"new a.b<T>()",
           "(NewExpression callee=(MemberExpression object=a property=(IdentifierName \"b\")) " OF_T
           ")"},
          {"new A<T>.b()", "8-9 An instantiation expression cannot be followed by property access"},
          // A '<' after the list is an operator, and `<U>()` then an assertion.
          {"new A<T><U>()", "11-13 Empty parentheses are only valid as arrow function parameters"},
      });
  // With no argument list to end the node, it has to end with its type arguments, at 8 and not at
  // 5 after the callee.
  expect_expressions(
      kTypeScript, {.spans = true},
      {{"new A<T>",
        "(NewExpression@0-8 callee=A@4-5 type_arguments=(TsTypeParameterInstantiation@5-8 "
        "[(TsTypeReference@6-7 name=T@6-7)]))"}});
  // Two independent rules fire on one member access, and the parse still yields a tree. The first
  // points at `?.`, 8-10, and the second at the name, 10-11. Being the callee of a chain, `A<T>`
  // is wrapped as an instantiation expression here and is not lifted into the NewExpression.
  expect_trees(kTypeScript, {},
               {{"new A<T>?.x",
                 "8-10 Optional chaining is not allowed in new expression\n"
                 "10-11 An instantiation expression cannot be followed by property access"
                 "(ExpressionStatement (NewExpression callee=(ChainExpression (MemberExpression "
                 "object=(TsInstantiationExpression expression=A " OF_T
                 ") property=(IdentifierName \"x\") optional))))"}});
}

// `<T>(x)` is the common beginning of an assertion and a generic arrow, and what decides is
// whether `=>` follows the parameters, perhaps after a return type.
TEST(TsExpressions, GenericArrowsAgainstAssertionsAndComparisons) {
  constexpr std::string_view kTypeParameterT =
      "type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier "
      "\"T\"))])";
  // Builds the expected dump of a generic arrow with one parameter `x`. The caller passes
  // everything after `expression_body`, in the order the dump prints it: `is_async` or
  // `return_type` first, then `body`. The result is a string of its own, so the view passed in
  // need not outlive the call.
  const auto arrow = [&](std::string_view rest) {
    return "(ArrowFunctionExpression " + std::string(kTypeParameterT) +
           " parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"x\"))] kind=\"arrow\") expression_body " +
           std::string(rest) + ")";
  };
  // `<T>(x) => x` and `<T,>(x) => x` are both compared with this one string, so the trailing comma
  // must leave no trace in the tree.
  const std::string plain = arrow("body=x");
  const std::string typed = arrow("return_type=(TsTypeAnnotation (TsTypeReference name=T)) body=x");
  const std::string async = arrow("is_async body=x");
  // `c ? <T>(x): T => x : y` has two colons to tell apart. The first opens the return type, as `T
  // =>` follows it, and the second is left for the conditional.
  expect_expressions(kTypeScript, {},
                     {
                         {"<T>(x) => x", plain},
                         {"<T,>(x) => x", plain},
                         {"<T>(x): T => x", typed},
                         {"async <T>(x) => x", async},
                         {"<T>(x)",
                          "(TsTypeAssertion type=(TsTypeReference name=T) "
                          "expression=(ParenthesizedExpression x))"},
                         {"c ? <T>(x): T => x : y",
                          "(ConditionalExpression test=c consequent=" + typed + " alternate=y)"},
                     });
  // The comma is what makes this an arrow in a .tsx source, where a plain `<T>` opens an element.
  expect_expressions(kTsx, {}, {{"<T,>(x) => x", plain}});
  // A `const` modifier, a constraint or a default can only occur in a type parameter list, so
  // these leave the assertion reading no chance. The last case has no list at all and checks that
  // annotations alone are read in an arrow head.
  expect_expressions(
      kTypeScript, {},
      {
          {"<const T>(x) => x",
           "(ArrowFunctionExpression type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\") is_const)]) "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"x\"))] kind=\"arrow\") expression_body body=x)"},
          {"<T extends U = V>(x) => x",
           "(ArrowFunctionExpression type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\") constraint=(TsTypeReference name=U) "
           "default_type=(TsTypeReference name=V))]) parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"x\"))] kind=\"arrow\") "
           "expression_body body=x)"},
          {"(a: number): string => a",
           "(ArrowFunctionExpression parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation "
           "(TsNumberKeyword)))] kind=\"arrow\") expression_body return_type=(TsTypeAnnotation "
           "(TsStringKeyword)) body=a)"},
      });
}

// `!` after the name becomes the `definite` flag of the declarator and not a non-null expression.
// Types hang on the declarator or catch clause, beside the binding pattern and not inside it, so
// in `catch ([e]: T)` the ArrayPattern itself has no type.
TEST(TsDeclarations, Variables) {
  expect_trees(
      kTypeScript, {},
      {
          {"let x!: number;",
           "(VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "
           "\"x\") type_annotation=(TsTypeAnnotation (TsNumberKeyword)) definite)] "
           "kind=\"let\")"},
          {"var a: A, b: B = 1;",
           "(VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "
           "\"a\") type_annotation=(TsTypeAnnotation (TsTypeReference name=A))) "
           "(VariableDeclarator target=(BindingIdentifier \"b\") type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=B)) initializer=(NumericLiteral 1))] kind=\"var\")"},
          {"try {} catch ([e]: T) {}",
           "(TryStatement block=(BlockStatement) handler=(CatchClause parameter=(ArrayPattern "
           "elements=[(BindingIdentifier \"e\")]) type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)) body=(BlockStatement)))"},
      });
  // An annotation's span begins at its colon, here 5-8, while the type within it covers only 7-8.
  // The binding keeps the span of its name, 4-5, and is not widened by the annotation.
  expect_trees(kTypeScript, {.spans = true},
               {{"let x: T = 1;",
                 "(VariableDeclaration@0-13 declarators=[(VariableDeclarator@4-12 "
                 "target=(BindingIdentifier@4-5 \"x\") type_annotation=(TsTypeAnnotation@5-8 "
                 "(TsTypeReference@7-8 name=T@7-8)) initializer=(NumericLiteral@11-12 1))] "
                 "kind=\"let\")"}});
  // `!` needs a plain name in an ordinary declaration. `let [a]!` fails because of the pattern,
  // and `for (let x!: T of y)` fails although `x` is a name. Both report just the `!`, at 7-8 and
  // 10-11. These are recoverable, whereas a missing type ends the parse at the token found in its
  // place.
  expect_problems(kTypeScript,
                  {
                      {"let [a]!: T = b;",
                       "7-8 A definite assignment assertion is not permitted in this context"},
                      {"for (let x!: T of y);",
                       "10-11 A definite assignment assertion is not permitted in this context"},
                      {"const c: C;", "6-7 'const' declarations must be initialized"},
                      {"let x: ;", "7-8 Expected a type, but found ';'\nstop"},
                  });
  // The counterpart of the `const c: C;` case above: a declaration source describes values defined
  // elsewhere, so the initializer may be left out.
  expect_problems(kDts, {{"const c: C;", ""}});
}

// Having a body decides the node kind: `Function` with one, `TsFunction` without. A `this`
// parameter goes into its own `this_parameter` field and is not counted among the parameters, so
// in `f(this: Window, a?: string, ...)` the first FormalParameter is `a`. A rest parameter
// likewise has a field of its own, with its type on the FormalParameterRest.
TEST(TsDeclarations, FunctionsAndParameters) {
  expect_trees(
      kTypeScript, {},
      {
          {"function f<T, U extends T = T>(a: T): U {}",
           "(Function name=(BindingIdentifier \"f\") type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\")) (TsTypeParameter "
           "name=(BindingIdentifier \"U\") constraint=(TsTypeReference name=T) "
           "default_type=(TsTypeReference name=T))]) parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))] kind=\"function\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=U)) body=(FunctionBody))"},
          // An overload: a signature without a body, then the implementation.
          {"function f(): void\nfunction f() {}",
           "(TsFunction name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "kind=\"function\") return_type=(TsTypeAnnotation (TsVoidKeyword))) (Function "
           "name=(BindingIdentifier \"f\") parameters=(FormalParameters kind=\"function\") "
           "body=(FunctionBody))"},
          {"function f(x): asserts x;",
           "(TsFunction name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"x\"))] kind=\"function\") "
           "return_type=(TsTypeAnnotation (TsTypePredicate parameter_name=(IdentifierName "
           "\"x\") asserts)))"},
          {"function f(this: Window, a?: string, b?, ...r: T[]) {}",
           "(Function name=(BindingIdentifier \"f\") this_parameter=(TsThisParameter "
           "(TsTypeAnnotation (TsTypeReference name=Window))) parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)) optional) (FormalParameter "
           "target=(BindingIdentifier \"b\") optional)] rest=(FormalParameterRest "
           "target=(BindingIdentifier \"r\") type_annotation=(TsTypeAnnotation (TsArrayType "
           "(TsTypeReference name=T)))) kind=\"function\") body=(FunctionBody))"},
          {"function f({a}: T = {}) {}",
           "(Function name=(BindingIdentifier \"f\") parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(ObjectPattern properties=[(BindingProperty "
           "key=(IdentifierName \"a\") value=(BindingIdentifier \"a\") shorthand)]) "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) "
           "initializer=(ObjectExpression))] kind=\"function\") body=(FunctionBody))"},
          {"x = { m<T>(a: T): T {} };",
           "(ExpressionStatement (AssignmentExpression target=x value=(ObjectExpression "
           "[(ObjectProperty key=(IdentifierName \"m\") value=(Function "
           "type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter "
           "name=(BindingIdentifier \"T\"))]) is_expression parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))] kind=\"method\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=T)) body=(FunctionBody)) "
           "kind=\"init\" method)]) op=\"=\"))"},
      });
  // FormalParameters covers the parentheses, 10-26, so it encloses the `this` parameter at 11-18
  // even though that is its sibling in the tree. Code that relies on siblings having separate
  // spans would be wrong here. The signature itself ends after its semicolon, at 30.
  expect_trees(kTypeScript, {.spans = true},
               {{"function f(this: T, a?: U): V;",
                 "(TsFunction@0-30 name=(BindingIdentifier@9-10 \"f\") "
                 "this_parameter=(TsThisParameter@11-18 (TsTypeAnnotation@15-18 "
                 "(TsTypeReference@17-18 name=T@17-18))) parameters=(FormalParameters@10-26 "
                 "parameters=[(FormalParameter@20-25 target=(BindingIdentifier@20-21 \"a\") "
                 "type_annotation=(TsTypeAnnotation@22-25 (TsTypeReference@24-25 name=U@24-25)) "
                 "optional)] kind=\"function\") return_type=(TsTypeAnnotation@26-29 "
                 "(TsTypeReference@28-29 name=V@28-29)))"}});
  // An empty list is reported at its `>`, 11-12, and parsing goes on; the other cases stop. Only a
  // declaration may lack a body: `x = function (): T;` still demands the `{`. A rest parameter
  // accepts a type but no default, so `=` is met where `)` is expected.
  expect_problems(
      kTypeScript,
      {
          {"function f<>() {}", "11-12 A type parameter list cannot be empty"},
          {"function f<T() {}",
           "12-13 Expected '>' to close a type parameter list, but found '('\nstop"},
          {"function f(a: ) {}", "14-15 Expected a type, but found ')'\nstop"},
          {"function f(...r: T = 1) {}",
           "19-20 Expected ')' to close parameter list, but found '='\nstop"},
          {"x = function (): T;", "18-19 Expected '{' to start function body, but found ';'\nstop"},
      });
}

// Type arguments of the superclass are split from it: `extends B<T>` gives `super_class=B` and a
// separate `super_type_arguments`, with no instantiation expression. Methods follow the same body
// rule as functions, TsMethodDefinition for a signature and MethodDefinition for an
// implementation. A constructor parameter with an accessibility modifier is wrapped in a
// TsParameterProperty, which holds the modifiers, while the type, default and `optional` stay on
// the inner parameter.
TEST(TsDeclarations, Classes) {
  expect_trees(
      kTypeScript, {},
      {
          {"class C<T> extends B<T> {}",
           "(Class name=(BindingIdentifier \"C\") type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\"))]) super_class=B "
           "super_type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)]) "
           "body=(ClassBody))"},
          {"class C { p: T; q?: U = 1; r!: V; }",
           "(Class name=(BindingIdentifier \"C\") body=(ClassBody [(PropertyDefinition "
           "accessibility=\"none\" key=(IdentifierName \"p\") type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T))) (PropertyDefinition optional accessibility=\"none\" "
           "key=(IdentifierName \"q\") type_annotation=(TsTypeAnnotation (TsTypeReference "
           "name=U)) value=(NumericLiteral 1)) (PropertyDefinition definite "
           "accessibility=\"none\" key=(IdentifierName \"r\") type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=V)))]))"},
          {"class C { m<T>(): void; m() {} }",
           "(Class name=(BindingIdentifier \"C\") body=(ClassBody [(TsMethodDefinition "
           "key=(IdentifierName \"m\") kind=\"method\" accessibility=\"none\" value=(TsFunction "
           "type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter "
           "name=(BindingIdentifier \"T\"))]) parameters=(FormalParameters kind=\"method\") "
           "return_type=(TsTypeAnnotation (TsVoidKeyword)))) (MethodDefinition "
           "key=(IdentifierName \"m\") kind=\"method\" accessibility=\"none\" value=(Function "
           "is_expression parameters=(FormalParameters kind=\"method\") "
           "body=(FunctionBody)))]))"},
          {"class C { constructor(private readonly x: number = 1, public y?) {} }",
           "(Class name=(BindingIdentifier \"C\") body=(ClassBody [(MethodDefinition "
           "key=(IdentifierName \"constructor\") kind=\"constructor\" accessibility=\"none\" "
           "value=(Function is_expression parameters=(FormalParameters "
           "parameters=[(TsParameterProperty parameter=(FormalParameter "
           "target=(BindingIdentifier \"x\") type_annotation=(TsTypeAnnotation "
           "(TsNumberKeyword)) initializer=(NumericLiteral 1)) readonly "
           "accessibility=\"private\") (TsParameterProperty parameter=(FormalParameter "
           "target=(BindingIdentifier \"y\") optional) accessibility=\"public\")] "
           "kind=\"method\") body=(FunctionBody)))]))"},
      });
  // The signature owns its semicolon: both the method and its TsFunction end at 20, though the
  // return type ends at 19. The function value starts at the `(`, 11, leaving out the key.
  expect_trees(kTypeScript, {.spans = true},
               {{"class C { m(): void; }",
                 "(Class@0-22 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-22 "
                 "[(TsMethodDefinition@10-20 key=(IdentifierName@10-11 \"m\") kind=\"method\" "
                 "accessibility=\"none\" value=(TsFunction@11-20 "
                 "parameters=(FormalParameters@11-13 kind=\"method\") "
                 "return_type=(TsTypeAnnotation@13-19 (TsVoidKeyword@15-19))))]))"}});
  // Once `.x` follows, `B<T>` can no longer be split into class and arguments, so the heritage
  // clause falls under the same rule as other expressions. The offsets are those of the dot.
  expect_problems(kTypeScript,
                  {{"class C extends B<T>.x {}",
                    "20-21 An instantiation expression cannot be followed by property access"}});
}

// The forms above parse; none of them is turned away as a construct still to be built.
TEST(TsDeclarations, NoFormHereIsLeftUnsupported) {
  // A broad net beside the exact dumps elsewhere: it holds no expected trees, so a change in the
  // shape of a node does not disturb it, but a form that starts to report something does.
  for (const std::string_view source : {
           "let x: T",
           "f<T>(x)",
           "f<T>",
           "new A<T>()",
           "f<T>`x`",
           "a?.<T>(x)",
           "x as T",
           "x satisfies T",
           "<T>x",
           "(a: T): U => a",
           "<T>(a) => a",
           "function f<T>(): T;",
           "function f(this: T) {}",
           "class C<T> extends B<T> { m<U>(): U; p: T; }",
           "try {} catch (e: unknown) {}",
           "x = { m<T>(): T {} }",
           "@d<T>() class C {}",
       }) {
    // Both conditions are needed. An empty problem list alone would also be met by a parse that
    // silently produced nothing.
    const Parsed parsed(source, kTypeScript);
    EXPECT_EQ(parsed.problems(), "") << source;
    EXPECT_NE(parsed.tree(), "") << source;
  }
}

// A parser at the first token of a source, for the machinery of the attempts.
struct Primed {
  // The parser needs one bump before use, since its current token is only filled in by scanning.
  // EXPECT is used because the ASSERT macros return from the enclosing function with a value,
  // which a constructor does not allow.
  explicit Primed(std::string_view source, parser::ParseFlags flags = kTypeScript)
      : parser(arena, SourceText(arena, source), flags) {
    EXPECT_TRUE(parser.bump_token());
  }

  // Moves to the token that starts at `offset`.
  void move_to(uint32_t offset) {
    while (parser.token.span.start < offset) ASSERT_TRUE(parser.bump_token());
    // The loop stops at the first token that starts at or after `offset`. If the offset lies
    // inside a token, the loop steps past it and this check fails. A failure here returns from
    // move_to alone, and the calling test goes on.
    ASSERT_EQ(parser.token.span.start, offset);
  }

  // Runs the scan at the current `<` and puts its answer and both position sets into one string.
  // The scan has to be finished before the sets are read, as it fills them. For `<a<b>` the result
  // is "open closing={2} unclosed={0}": the answer is about the first `<`, while the sets also
  // record those met on the way.
  std::string prescan() {
    const bool answer = parser.prescan_type_argument_list();
    return std::string(answer ? "closed" : "open") +
           " closing=" + positions(parser.closing_angle_positions) +
           " unclosed=" + positions(parser.unclosed_angle_positions);
  }

  // A hash set has no fixed iteration order, so the positions are sorted to make the text
  // comparable.
  static std::string positions(const absl::flat_hash_set<uint32_t>& set) {
    std::vector<uint32_t> sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    std::string text = "{";
    for (const uint32_t position : sorted) {
      // The text is longer than one character once a number stands after the brace, so no comma
      // comes before the first: 0, 2 and 3 give "{0,2,3}", and an empty set gives "{}".
      if (text.size() > 1) text += ',';
      text += std::to_string(position);
    }
    return text + "}";
  }

  // The arena must stay declared before the parser. Members are built in declaration order and
  // destroyed in reverse, and the parser is constructed from the arena and allocates its source
  // text in it.
  allocator::Arena arena;
  parser::Parser parser;
};

// The scan looks only at tokens and answers whether a real attempt is worth making. "open" means
// the `<` cannot be closed, so no attempt is needed; "closed" also covers the cases where the scan
// cannot be sure. A wrong "closed" costs a failed attempt, but a wrong "open" would lose a valid
// list.
TEST(TypeArgumentSpeculation, TheTokenScanAfterALessThan) {
  // Binds the flags and returns the function that is run on each source. The inner lambda copies
  // `flags`, because it is used after the outer call has returned. Each source gets a fresh
  // Primed, so no positions carry over from one case to the next.
  const auto scan = [](parser::ParseFlags flags) {
    return [flags](std::string_view source) {
      Primed primed(source, flags);
      // Lexer state and current token are saved separately, since the scan could restore one and
      // forget the other. The parser goes on from this same `<` whatever the answer is.
      const parser::Lexer::Snapshot before = primed.parser.lexer.snapshot();
      const parser::Token token = primed.parser.token;
      const std::string answer = primed.prescan();
      // It consumes nothing.
      EXPECT_TRUE(primed.parser.lexer.snapshot() == before);
      EXPECT_EQ(primed.parser.token.word, token.word);
      return answer;
    };
  };
  // Split tokens count character by character: in `<a<<b>>>` the `<<` at 2 opens positions 2 and
  // 3, and `>>>` closes 3, 2 and then 0. In `<<a>` the single `>` closes the inner one at 1 and
  // leaves 0 open. A `;` ends the search only outside brackets, so `<a; b>` is open but `<(a<b; c)
  // >` still closes 0. An unfinished string answers "closed", which lets the attempt run into it
  // and report it.
  expect_cases(scan(kTypeScript), {
                                      {"<a>", "closed closing={0} unclosed={}"},
                                      {"<a", "open closing={} unclosed={0}"},
                                      {"<a; b>", "open closing={} unclosed={0}"},
                                      // A '>' inside brackets closes no '<' outside them.
                                      {"<(a > b)>", "closed closing={0} unclosed={}"},
                                      {"<(a > b)", "open closing={} unclosed={0}"},
                                      {"<(a<b; c) >", "closed closing={0} unclosed={3}"},
                                      {"<(a<b) >", "closed closing={0} unclosed={3}"},
                                      {"<[a)", "closed closing={0} unclosed={}"},
                                      {"<a)", "open closing={} unclosed={0}"},
                                      {"<a<b>", "open closing={2} unclosed={0}"},
                                      {"<<a>", "open closing={1} unclosed={0}"},
                                      {"<a<<b>>>", "closed closing={0,2,3} unclosed={}"},
                                      {"<a>>= b", "closed closing={0} unclosed={}"},
                                      // Where the tokens cannot tell, the answer is to try.
                                      {"<a / b", "closed closing={0} unclosed={}"},
                                      {"<a `x${b}`", "closed closing={0} unclosed={}"},
                                      {"<a 'x", "closed closing={0} unclosed={}"},
                                  });
  // In JSX a '<' inside brackets may open an element.
  expect_cases(scan(kTsx), {{"<(a<b)>", "closed closing={0,3} unclosed={}"},
                            {"<a<b>", "open closing={2} unclosed={0}"}});
}

// The position sets double as a cache. A `<` that was judged during an earlier scan is answered
// from them, even where a scan started at that `<` would answer differently.
TEST(TypeArgumentSpeculation, TheScanAnswersFromWhatItFoundBefore) {
  // Scanned from the first '<', the second one sits in a bracket that does not close, so both are
  // given up on; scanned alone, the second would be found not closed.
  Primed primed("<[b<a)");
  // Set explicitly so that the test holds whatever the parser's default is.
  primed.parser.memo_lookups = true;
  // In `<[b<a)` the `)` does not match the `[`, so the scan cannot tell and puts both open
  // positions, 0 and 3, in the closing set, meaning that both are worth trying.
  EXPECT_EQ(primed.prescan(), "closed closing={0,3} unclosed={}");
  primed.move_to(3);
  EXPECT_TRUE(primed.parser.prescan_type_argument_list());
  Primed alone("<a)");
  EXPECT_FALSE(alone.parser.prescan_type_argument_list());
  // Without the cache the scan starts afresh.
  primed.parser.memo_lookups = false;
  // Same parser and same token as the call that answered true, with only the lookups off. The
  // false shows that the earlier answer came from the stored positions and not from a new scan.
  EXPECT_FALSE(primed.parser.prescan_type_argument_list());
}

// Builds the memo key from the parser's state at the moment of the call, with only the position
// chosen by the caller. It must therefore be called before parsing moves on, because context and
// module state are read live and could differ afterwards.
parser::TypeArgumentKey key_at(const parser::Parser& parser, uint32_t position) {
  return {position, parser.context,
          parser::module_state(parser.module_decision, parser.needs_script_reparse)};
}

// The `<` of `a < b > c` is at 2. The list `<b>` closes, but `c` begins an operand, so the attempt
// fails and is noted under that key.
TEST(TypeArgumentSpeculation, AFailedAttemptIsRememberedAndTakenBackWhole) {
  Primed primed("a < b > c");
  parser::Parser& parser = primed.parser;
  const parser::TypeArgumentKey key = key_at(parser, 2);
  ASSERT_TRUE(parser.parse_expression());
  EXPECT_TRUE(parser.type_argument_memo.contains(key, parser::kCallTypeArgumentsFailed));
  // Failures are recorded per kind of list. A list that failed only because of what follows a call
  // may still be good after a type name, so the call failure must not set the named one.
  EXPECT_FALSE(parser.type_argument_memo.contains(key, parser::kNamedTypeArgumentsFailed));
  EXPECT_EQ(parser.type_state.type_argument_depth, 0u);
  // Nothing of the attempt is left: the tree is the one JavaScript makes of the same text.
  for (const std::string_view source :
       {"a < b > c", "f<T>x", "f<T> + 1", "a < b >> c", "a < b, c > d", "f<A<B>>x",
        "f < (a > b) > c", "a<b<c<d;", "f<T>[0]", "a < b > c < d > e"}) {
    // JavaScript has no attempt to make for these texts, which makes its result the reference. The
    // sources fail at different points: `a<b<c<d;` never closes, `a < b >> c` closes with a split
    // token, and `f<T> + 1` closes but is followed by an operand.
    const Parsed typescript(source, kTypeScript);
    const Parsed javascript(source, kJs);
    EXPECT_EQ(typescript.problems(), javascript.problems()) << source;
    EXPECT_EQ(typescript.tree({.spans = true}), javascript.tree({.spans = true})) << source;
    // Equal trees are not enough. Nodes left over from an abandoned attempt would be reachable
    // from no parent and so missing from the dump, but they would still enlarge the arrays.
    EXPECT_EQ(typescript.ast().nodes.size(), javascript.ast().nodes.size()) << source;
    EXPECT_EQ(typescript.ast().extra_data.size(), javascript.ast().extra_data.size()) << source;
  }
}

// Each form, parsed under a checkpoint and taken back, leaves the parser as it was, and parses the
// same again.
TEST(TypeArgumentSpeculation, EveryFormIsTakenBackWhole) {
  // Includes forms that succeed, not only those that fall back, because an outer attempt may have
  // to undo an inner one that went well. `f<<T>() => T>()` needs `<<` split, and `c ? (a): T => a
  // : b` needs a colon reconsidered.
  for (const std::string_view source : {
           "f<T>(x)",
           "f<A<B>>`x${y}`",
           "f<T>",
           "a?.<T>(x)",
           "new A<B<C>>(x)",
           "a < b > c",
           "<T>(x: T): T => x",
           "<T>x",
           "x as A<B> /* c */",
           "(a: T = 1): U => a",
           "f<<T>() => T>()",
           "c ? (a): T => a : b",
       }) {
    SCOPED_TRACE(source);
    Primed primed(source);
    parser::Parser& parser = primed.parser;
    // Everything compared later is copied out before the parse, since the parser changes these
    // fields in place.
    const parser::Lexer::Snapshot lexer = parser.lexer.snapshot();
    const uint64_t word = parser.token.word;
    const uint32_t nodes = parser.ast.nodes.size();
    const uint32_t extra_data = parser.ast.extra_data.size();
    const size_t items = parser.item_stack.size();
    const parser::ParserCheckpoint checkpoint = parser.take_checkpoint();
    const NodeId first = parser.parse_expression();
    ASSERT_TRUE(first);
    // The dump has to be made before the restore. Taking the checkpoint back shrinks the node
    // array to its old size, after which `first` no longer names a node.
    const std::string tree = dump_node(parser.ast.view(), first, {.spans = true});
    parser.restore_checkpoint(checkpoint);
    // Each of these is a separate piece of state that the checkpoint must cover: scanner, current
    // token, both tree arrays, the stack of pending items, diagnostics and type argument depth.
    // State newly added to the parser that an attempt can change needs a check here too.
    EXPECT_TRUE(parser.lexer.snapshot() == lexer);
    EXPECT_EQ(parser.token.word, word);
    EXPECT_EQ(parser.ast.nodes.size(), nodes);
    EXPECT_EQ(parser.ast.extra_data.size(), extra_data);
    EXPECT_EQ(parser.item_stack.size(), items);
    EXPECT_TRUE(parser.diagnostics.empty());
    EXPECT_EQ(parser.type_state.type_argument_depth, 0u);
    // Parsing again from the restored state finds leftovers that the checks above do not look at,
    // because anything that steers the parser would alter the second tree or its spans.
    const NodeId second = parser.parse_expression();
    ASSERT_TRUE(second);
    EXPECT_EQ(dump_node(parser.ast.view(), second, {.spans = true}), tree);
  }
}

// Splitting `<<` scans again from inside it, where `<!--` begins a comment that the reading which
// stands never meets: `f << !--x` is a shift.
TEST(TypeArgumentSpeculation, ACommentFoundInsideASplitTokenGoesWithTheAttempt) {
  // `<<` stands at 1-3. Trying a list splits it and scans again from 2, where the text reads
  // `<!--x`. HTML-like comments exist only in scripts, and the `export` on the next line makes
  // this source a module, so a trace of that comment would contradict the final reading.
  const Parsed parsed("f<<!--x\nexport {}",
                      {.source_type = SourceType::Unambiguous, .lang = Lang::Ts});
  EXPECT_EQ(parsed.problems(), "");
  EXPECT_EQ(parsed.ast().source_type, SourceType::Module);
  EXPECT_TRUE(parsed.ast().comments.empty());
}

// Plants a failure that never happened. The list in `f<T>(x)` is valid, so a CallExpression means
// the attempt was made, and a BinaryExpression means the planted entry was found and believed.
TEST(TypeArgumentSpeculation, TheMemoIsKeyedByPositionAndContext) {
  const auto parse_with = [](std::optional<parser::Context> recorded_in, bool lookups) {
    Primed primed("f<T>(x)");
    parser::Parser& parser = primed.parser;
    parser.memo_lookups = lookups;
    if (recorded_in) {
      // Position 1 is the `<`. The module state is the parser's real one and only the context is
      // replaced, so a miss can be due to nothing but the context.
      parser::TypeArgumentKey key = key_at(parser, 1);
      key.context = *recorded_in;
      parser.record_failed_type_arguments(key, parser::kCallTypeArgumentsFailed);
    }
    const NodeId expression = parser.parse_expression();
    return std::string(fmt_node_kind(parser.ast.kind(expression)));
  };
  // Taken from another parser at its first token, whose starting context equals that of the
  // parsers under test as long as the flags are the same. A key that differed would make the
  // BinaryExpression case below fail.
  const parser::Context top = Primed("x").parser.context;
  // A failure known at the key is not tried again: the '<' is taken as an operator.
  EXPECT_EQ(parse_with(std::nullopt, true), "CallExpression");
  EXPECT_EQ(parse_with(top, true), "BinaryExpression");
  EXPECT_EQ(parse_with(top, false), "CallExpression");
  // A failure in another context says nothing about this one.
  EXPECT_EQ(parse_with(top.with(parser::kInAsync), true), "CallExpression");
  EXPECT_EQ(parse_with(top.without(parser::kAllowIn), true), "CallExpression");
  // Failures of lists after names count for calls too, but not the other way round.
  Primed named("f<T>(x)");
  // A list that failed as a list, whatever followed it, cannot serve a call either, so the call
  // attempt honours this entry. The opposite direction is covered where `a < b > c` records only
  // the call failure.
  named.parser.memo_lookups = true;
  named.parser.record_failed_type_arguments(key_at(named.parser, 1),
                                            parser::kNamedTypeArgumentsFailed);
  EXPECT_EQ(named.parser.ast.kind(named.parser.parse_expression()), NodeKind::BinaryExpression);
}

// Every source of a folder tree with one of these suffixes.
std::vector<std::filesystem::path> sources_under(const std::string& root,
                                                 std::initializer_list<std::string_view> suffixes) {
  // Directory order is unspecified, hence the sort before returning, which keeps the order of
  // cases the same between runs. A root that does not exist makes the iterator throw, so a missing
  // folder fails the test instead of giving an empty list.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::follow_directory_symlink)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // Stops at the first suffix that matches, so a file is listed once even when two apply, as
    // `a.d.ts` would for both ".ts" and ".d.ts".
    for (const std::string_view suffix : suffixes) {
      if (name.ends_with(suffix)) {
        files.push_back(entry.path());
        break;
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Reduces a parse to plain bytes, so that two runs can be compared without walking two trees. The
// vector owns its data, while the tree lives in the local arena and is gone when the function
// returns.
std::vector<std::byte> flat_ast_of(std::string_view source, parser::ParseFlags flags,
                                   bool memo_lookups) {
  allocator::Arena arena;
  // The parser is created and run in two steps because the switch has to be set in between. After
  // the move it must not be used again; the result carries what is needed.
  parser::Parser parser = parser::create_parser(arena, SourceText(arena, source), flags);
  parser.memo_lookups = memo_lookups;
  const parser::ParseResult result = parser::parse_program(std::move(parser));
  const Utf16OffsetTable offsets =
      build_utf16_offset_table(source, static_cast<uint32_t>(source.size()));
  // The buffer is sized from the same tree and diagnostics that are then written. Its bytes start
  // as zero, so any that the writer leaves untouched are equal in both runs and cannot cause a
  // false mismatch.
  std::vector<std::byte> buffer(flat_ast_size(result.ast, result.diagnostics));
  write_flat_ast(result.ast, result.diagnostics, offsets, buffer);
  return buffer;
}

// The memos only spare work: without them every buffer is the same.
TEST(TypeArgumentSpeculation, ParsingWithoutTheMemosGivesTheSameBuffers) {
  // Texts are owned strings, since those read from files have no other storage that lasts until
  // the comparison.
  std::vector<std::pair<std::string, parser::ParseFlags>> sources;
  for (const std::string_view source : {
           "a < b > c; f<T>(x); f<T>x; a < b < c < d; f<A<B<C>>>(x); f<A<B, C>>x",
           "a<b>c<d>e<f>(g); (a) < b > (c); x = (a: T): U => a; c ? (a): T => a : b",
           "f<A<B<C, D<E>>, F>>(g<H<I>>(j), k < l > m)",
           "<T>(x) => x; <T>x; async <T>(x) => x",
           "new A<B<C>>(); new A<B<C>>x; a?.<B<C>>(d); a?.<B<C>>e",
           "f(a < b, c > (d))",
       }) {
    sources.emplace_back(source, kTypeScript);
  }
  const auto add_files = [&](const std::string& root,
                             std::initializer_list<std::string_view> suffixes,
                             parser::ParseFlags flags) {
    for (const auto& path : sources_under(root, suffixes)) {
      std::ostringstream text;
      // The temporary stream lives until the end of this full expression, which is just long
      // enough for its buffer to be copied into `text`.
      text << std::ifstream(path).rdbuf();
      sources.emplace_back(text.str(), flags);
    }
  };
  add_files(ZARN_ROOT "/node_modules/rxjs/src", {".ts"}, kTypeScript);
  add_files(ZARN_ROOT "/node_modules/typescript/lib", {".d.ts"}, kDts);
  // The inline list has only a handful of entries, so passing 100 proves that the folders supplied
  // files. Otherwise the comparison could succeed having seen almost nothing.
  EXPECT_GT(sources.size(), 100u);
  for (const auto& [source, flags] : sources) {
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole buffers; the first
    // 200 characters of the source identify the case instead.
    EXPECT_TRUE(flat_ast_of(source, flags, true) == flat_ast_of(source, flags, false))
        << source.substr(0, 200);
  }
}

// What opens and closes one level of each form, and the text between.
constexpr std::array<std::array<std::string_view, 3>, 6> kTypeScriptNestings = {{
    {"<T>", "", "x"},
    {"x = (a: ", ") => a", "T"},
    {"f<T>(", ")", "x"},
    {"new A<T>(", ")", "x"},
    {"<T>(x) => ", "", "x"},
    {"(", ") as T", "x"},
}};

// 256 << 10 is 262144 bytes, or 256 KiB. The depth limit must stop the parser before recursion has
// used that up, also where a level is first read as an attempt and then perhaps again.
TEST(TypeArgumentSpeculation, DeepNestingIsRefusedInASmallStack) {
  run_with_stack(256 << 10, [] {
    // With two levels the third form gives `f<T>(f<T>(x))`. The second gives `x = (a: x = (a: T)
    // => a) => a`, where the inner arrow is the default value of a parameter of type `x`, so arrow
    // heads nest inside arrow heads.
    for (const auto& [open, close, inner] : kTypeScriptNestings) {
      const size_t levels = parser::kMaxNestingDepth;
      const Parsed parsed(repeat(open, levels) + std::string(inner) + repeat(close, levels),
                          kTypeScript);
      // ASSERT, because the next line reads element 0 and there would be none in an empty list. It
      // returns from this lambda and so skips the remaining forms.
      ASSERT_FALSE(parsed.diagnostics().empty()) << open;
      EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded") << open;
    }
  });
}

TEST(TypeArgumentSpeculation, DeepListsInAnAttemptCostNoStack) {
  // The lists inside an attempt nest on a stack of their own.
  run_with_stack(256 << 10, [] {
    // Without the memo every '<' of the unclosed lists is tried again, each time to the end.
    const size_t levels = parser::kMemoLookups ? 100000 : 2000;
    // With two levels the text is `f<A<A<B>>>(x)`. At 100000 levels a stack of 262144 bytes leaves
    // under three bytes for each, so a single recursive call per list would overflow it.
    const Parsed parsed("f<" + repeat("A<", levels) + "B" + repeat(">", levels) + ">(x)",
                        kTypeScript);
    EXPECT_EQ(parsed.problems(), "");
    // Without closing brackets the same text is a chain of comparisons: two levels give
    // `f<A<A<B;`. It must parse with no complaint, so a chain of operators may not count as
    // nesting.
    const Parsed unclosed("f<" + repeat("A<", levels) + "B;", kTypeScript);
    EXPECT_EQ(unclosed.problems(), "");
  });
}

// 4 << 20 is 4194304 bytes, or 4 MiB. Whereas the small stack shows that excess depth is refused,
// this shows that a quarter of the limit is accepted for each form and parses to the end without
// exhausting the stack.
TEST(TypeArgumentSpeculation, DeepFormsFitInTheStackOfAWorker) {
  run_with_stack(4 << 20, [] {
    for (const auto& [open, close, inner] : kTypeScriptNestings) {
      const size_t levels = parser::kMaxNestingDepth / 4;
      const Parsed parsed(repeat(open, levels) + std::string(inner) + repeat(close, levels),
                          kTypeScript);
      EXPECT_EQ(parsed.problems(), "") << open;
    }
  });
}

// The printer has no TypeScript yet: what it cannot print it refuses, and what it prints must
// parse back to the same tree, so that no type is lost on the way.
TEST(TsPrinting, WhatParsesIsPrintedWholeOrRefused) {
  // Counts the runs for which the round trip check returned true. Refusing a form is allowed, so a
  // single refusal is no failure.
  size_t printed = 0;
  for (const std::string_view source : {
           "a!.b!",
           "a?.b!",
           "x as T",
           "x satisfies T",
           "<T>x",
           "f<T>(x)",
           "f<T>",
           "new A<T>",
           "new A<T>()",
           "f<T>`x`",
           "a?.<T>(x)",
           "let x!: T",
           "let x!",
           "let x: T = 1",
           "function f<T>() {}",
           "function f(): void;",
           "function f(this: T) {}",
           "function f(this) {}",
           "function f(a?, b?: T) {}",
           "function f(...r: T) {}",
           "class C<T> {}",
           "class C extends B<T> {}",
           "class C { m(); m?(): void; }",
           "class C { p?; q!; r: T; }",
           "class C { constructor(private readonly x) {} }",
           "class C { constructor(public x: T) {} }",
           "try {} catch (e: T) {}",
           "x = (a: T): U => a",
           "x = <T>(a) => a",
           "x = async <T>(a) => a",
           "x = { m<T>() {} }",
           "x = { m(): T {} }",
           "@d<T>() class C {}",
       }) {
    // Both layouts are tried because minified output drops optional spaces and punctuation, and so
    // could lose or join tokens that the normal output keeps apart.
    for (const bool minify : {false, true}) {
      if (check_round_trip(source, kTypeScript, {.minify = minify})) ++printed;
    }
  }
  // Without this the test would also pass if every source were refused and nothing had been
  // compared.
  EXPECT_GT(printed, 0u);
}

}  // namespace
}  // namespace zarn::testing
