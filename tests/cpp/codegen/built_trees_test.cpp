// Printing trees that the parser does not give: either never, or not yet.

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using codegen::CodegenOptions;

// The tree goes straight from its text form to the printer, without the parser. The printed code
// is copied into a string before the arena and the result are destroyed.
std::string print_tree(std::string_view tree, CodegenOptions options = {}) {
  allocator::Arena arena;
  ast::Ast ast(arena, "", ast::SourceType::Module, ast::Lang::Js);
  build_program(ast, tree);
  return std::string(codegen::generate_code(ast.view(), std::move(options)).code.view());
}

// Expects the normal output, a '|' and the minified output.
void expect_printed(std::initializer_list<Case> cases) {
  expect_cases(
      [](std::string_view tree) {
        // The tree is built anew for each form, so the first printing cannot affect the second.
        // The normal form ends in a line break, which therefore stands before the '|'.
        return print_tree(tree) + '|' + print_tree(tree, {.minify = true});
      },
      cases);
}

// An `in` expression, which the start of a for head cannot hold bare. Both macros are string
// literals that join with their neighbours.
#define A_IN_B R"((BinaryExpression left=a right=b op="in"))"
// Also closes the for statement, so the rows that use it leave out that parenthesis.
#define EMPTY_BODY " body=(EmptyStatement))"

// Without the braces the `else` would attach to the inner `if (c)`.
TEST(BuiltTrees, ADanglingElseGetsBraces) {
  expect_printed({
      {"(IfStatement test=a consequent=(WhileStatement test=b body=(IfStatement test=c "
       "consequent=(ExpressionStatement d))) alternate=(ExpressionStatement e))",
       "if (a) {\n  while (b) if (c) d;\n} else e;\n|if(a){while(b)if(c)d}else e;"},
  });
}

TEST(BuiltTrees, ForStatements) {
  // Parentheses appear only where the head would be misread. A bare `in` in the initializer would
  // make it a for-in head, but inside brackets, arguments, the middle of a conditional, the test
  // or the update it is harmless. A leading `let` could start a declaration, and `async of` is
  // barred except after `for await`. The right side of for-of takes no bare comma expression,
  // while that of for-in does.
  expect_printed({
      {"(ForStatement" EMPTY_BODY, "for (; ; ) ;\n|for(;;);"},
      {"(ForStatement init=(VariableDeclaration declarators=[(VariableDeclarator "
       "target=(BindingIdentifier \"x\") "
       "initializer=(LogicalExpression left=" A_IN_B " right=" A_IN_B "))]) test=" A_IN_B
       " update=c" EMPTY_BODY,
       "for (var x = (a in b) && (a in b); a in b; c) ;\n|for(var x=(a in b)&&(a in b);a in b;c);"},
      {"(ForStatement init=(ConditionalExpression test=(ParenthesizedExpression " A_IN_B
       ") consequent=" A_IN_B " alternate=" A_IN_B ")" EMPTY_BODY,
       "for ((a in b) ? a in b : (a in b); ; ) ;\n|for((a in b)?a in b:(a in b);;);"},
      {"(ForStatement init=(CallExpression callee=(MemberExpression object=f property=" A_IN_B
       " computed) arguments=[" A_IN_B "])" EMPTY_BODY,
       "for (f[a in b](a in b); ; ) ;\n|for(f[a in b](a in b);;);"},
      {"(ForInStatement left=(MemberExpression object=let property=a computed) "
       "right=(SequenceExpression [b c])" EMPTY_BODY,
       "for ((let)[a] in b, c) ;\n|for((let)[a]in b,c);"},
      {"(ForOfStatement left=let right=(SequenceExpression [b c])" EMPTY_BODY,
       "for ((let) of (b, c)) ;\n|for((let)of(b,c));"},
      {"(ForOfStatement left=async right=b" EMPTY_BODY, "for ((async) of b) ;\n|for((async)of b);"},
      {"(ForOfStatement is_await left=async right=b" EMPTY_BODY,
       "for await (async of b) ;\n|for await(async of b);"},
  });
}

TEST(BuiltTrees, ArraysAndObjects) {
  // A trailing hole needs its own comma, as `[a,]` has one element and `[a,,]` two. An object that
  // starts a statement is wrapped, or its brace would open a block. A key of -1 becomes a string
  // because a numeric key cannot have a sign.
  expect_printed({
      {"(ArrayExpression [a _ (SpreadElement b)]) (ArrayExpression [a _]) (ArrayExpression)",
       "[a, , ...b];\n[a, ,];\n[];\n|[a,,...b];[a,,];[];"},
      {"(MemberExpression object=(ObjectExpression) property=(ObjectExpression) computed)",
       "({})[{}];\n|({})[{}];"},
      {R"((ObjectExpression [(ObjectProperty key=(IdentifierName "a") value=a shorthand) (SpreadElement b)
           (ObjectProperty key=(StringLiteral "c") value=c)
           (ObjectProperty key=(NumericLiteral 1 raw="0x1") value=d)
           (ObjectProperty key=(NumericLiteral -1) value=e)
           (ObjectProperty key=(SequenceExpression [f g]) value=h computed)]))",
       "({ a, ...b, \"c\": c, 0x1: d, \"-1\": e, [(f, g)]: h "
       "});\n|({a,...b,\"c\":c,1:d,\"-1\":e,[(f,g)]:h});"},
  });
}

TEST(BuiltTrees, NewImportAndYield) {
  // Minified output drops an empty argument list only where nothing follows that could take its
  // place: `new new A()(b)` without the inner pair would hand `b` to the inner `new`. A call
  // inside a callee is wrapped, since `new a()[b]` would construct `a` first.
  expect_printed({
      {"(NewExpression callee=(NewExpression callee=A))", "new new A()();\n|new new A;"},
      {"(NewExpression callee=(NewExpression callee=A) arguments=[b])",
       "new new A()(b);\n|new new A()(b);"},
      {"(CallExpression callee=(NewExpression callee=A))", "new A()();\n|new A()();"},
      {"(NewExpression callee=(MemberExpression object=(CallExpression callee=a) property=b "
       "computed))",
       "new (a())[b]();\n|new(a())[b];"},
      {"(NewExpression callee=(ChainExpression (CallExpression callee=a optional)))",
       "new (a?.())();\n|new(a?.());"},
      {"(NewExpression callee=(ImportExpression source=a options=b))",
       "new (import(a, b))();\n|new(import(a,b));"},
      {R"((ImportExpression source=(MetaProperty meta=(IdentifierName "import") property=(IdentifierName "meta")) phase="defer"))",
       "import.defer(import.meta);\n|import.defer(import.meta);"},
      {"(ConditionalExpression test=(YieldExpression) consequent=(YieldExpression argument=a) "
       "alternate=(YieldExpression argument=b delegate))",
       "(yield) ? yield a : yield* b;\n|(yield)?yield a:yield*b;"},
  });
}

TEST(BuiltTrees, Templates) {
// The first quasi has a raw text that differs from its cooked one, which shows which of them is
// printed. Minified output may use the shorter cooked é, but under a tag the raw text stays,
// because the tag function can read it.
#define TEMPLATE \
  R"((TemplateLiteral quasis=[(TemplateElement cooked="é`" raw="\xe9\`") (TemplateElement cooked="</script" raw="</script" tail)] expressions=[a]))"
  expect_printed({
      {TEMPLATE, "`\\xe9\\`${a}</script`;\n|`é\\`${a}</script`;"},
      {"(TaggedTemplateExpression tag=(ChainExpression (CallExpression callee=t optional)) "
       "quasi=" TEMPLATE ")",
       "(t?.())`\\xe9\\`${a}</script`;\n|(t?.())`\\xe9\\`${a}</script`;"},
  });
  // The added backslash keeps the text from closing a script element, and the cooked value stays
  // the same.
  EXPECT_EQ(print_tree(TEMPLATE, {.escape_script = true}), "`\\xe9\\`${a}<\\/script`;\n");
}

TEST(BuiltTrees, NumbersWithoutALiteral) {
  // Values without a literal are written as divisions, which do not depend on the names NaN and
  // Infinity. In `a- -1` the space prevents a `--`, and a negative base of `**` needs parentheses
  // because the grammar forbids a bare sign there. As a key, 1e999 overflows to infinity.
  expect_printed({
      {"(SequenceExpression [(NumericLiteral -0) (NumericLiteral 0.001) (NumericLiteral nan) "
       "(NumericLiteral -inf)])",
       "-0, 1e-3, 0 / 0, -1 / 0;\n|-0,.001,0/0,-1/0;"},
      {R"((BinaryExpression left=a right=(NumericLiteral -1) op="-"))", "a - -1;\n|a- -1;"},
      {R"((BinaryExpression left=(NumericLiteral -1) right=(NumericLiteral nan) op="**"))",
       "(-1) ** (0 / 0);\n|(-1)**(0/0);"},
      {"(ObjectExpression [(ObjectProperty key=(NumericLiteral nan) value=a) "
       "(ObjectProperty key=(NumericLiteral inf raw=\"1e400\") value=b)])",
       "({ \"NaN\": a, 1e400: b });\n|({\"NaN\":a,1e999:b});"},
  });
}

TEST(BuiltTrees, APureCallIsAnnotatedWhenCommentsArePrinted) {
  // The second call has a pure call as its callee. Parentheses keep the annotation on `f()` alone;
  // without them it would read as marking the outer call too.
  constexpr std::string_view kTree =
      "(CallExpression callee=(ObjectExpression) pure) (CallExpression callee=(CallExpression "
      "callee=f pure))";
  EXPECT_EQ(print_tree(kTree), "({})();\nf()();\n");
  EXPECT_EQ(print_tree(kTree, {.print_comments = true}),
            "/* #__PURE__ */ ({})();\n(/* #__PURE__ */ f())();\n");
}

// With a map or without: the map's writer checks the output on its own way.
TEST(BuiltTrees, WhatCannotBePrintedThrows) {
  expect_cases(
      [](std::string_view tree) {
        // Equal messages collapse into one, so a row states a single text; if the two ways differ,
        // both are shown and the row fails.
        const std::string plain = thrown_text<ast::MalformedAst>([&] { print_tree(tree); });
        const std::string mapped =
            thrown_text<ast::MalformedAst>([&] { print_tree(tree, {.source_name = "a.js"}); });
        return plain == mapped ? plain : plain + " | with a map: " + mapped;
      },
      {
          {"(ExpressionStatement (EmptyStatement))", "misplaced EmptyStatement node"},
          {"(BlockStatement [a])", "misplaced IdentifierReference node"},
          {"(CallExpression callee=f arguments=[_])", "index out of bounds"},
          {"\xFF", "generated code must be valid UTF-8"},
      });
}

}  // namespace
}  // namespace zarn::testing
