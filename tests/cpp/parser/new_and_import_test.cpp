/*
 * Checks how the parser reads `new`, `import`, `await` and `yield`, by comparing printed trees,
 * spans and diagnostics with literal text. Tables pair a source with its expected text and are run
 * under a stated source type, since the same words can be names in a script and operators in a
 * module. Sources of undecided type go through `decided`, and function bodies through
 * `body_expressions`, which flatten a parse to one string so that the same table helper can
 * compare them. A few tests read the node payloads directly, where the printed tree would hide a
 * difference. Spans are half-open offsets into the source.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// The first node of this kind.
NodeId find_node(const Parsed& parsed, NodeKind kind) {
  // Scans in index order, so "first" means the lowest index, which need not be the leftmost or
  // outermost node in the source.
  for (NodeId node{0}; node.index < parsed.ast().nodes.size(); ++node.index) {
    if (parsed.ast().kind(node) == kind) return node;
  }
  // Index 0 is a real node, so absence needs a different value: the default id, which tests as
  // false. The import payload test asserts on that before it reads anything.
  return {};
}

// The source type decided for an Unambiguous source, and its diagnostics.
std::string decided(std::string_view source) {
  // The source type is left open here, so the parse itself has to settle on module, CommonJS or
  // script.
  const Parsed parsed(source, kUnambiguous);
  const std::string problems = parsed.problems();
  // A clean source gives the bare word, such as `module` for `await foo;`. Diagnostics follow on a
  // new line, so a table row for a source that parses cleanly also proves that nothing was
  // reported.
  return std::string(text_of(parsed.ast().source_type)) + (problems.empty() ? "" : "\n" + problems);
}

// `new` takes a member chain as its callee and stops at the first argument list. In `new a.b()(y)`
// the `()` belongs to `new`, and `(y)` is a call on the result. In `new new A()()` the inner `new`
// takes the first pair and the outer one the second. An empty list is not printed, so `new Foo`
// and `new Foo()` look alike in these rows.
TEST(NewExpressions, CalleesAndArguments) {
  expect_expressions(
      kScript, {},
      {
          {"new Foo", "(NewExpression callee=Foo)"},
          {"new Foo()", "(NewExpression callee=Foo)"},
          {"new a.b.c(x, ...y,)",
           R"((NewExpression arguments=[x (SpreadElement y)] callee=(MemberExpression )"
           R"(object=(MemberExpression object=a property=(IdentifierName "b")) )"
           R"(property=(IdentifierName "c"))))"},
          {"new a.b()(y)",
           R"((CallExpression callee=(NewExpression callee=(MemberExpression object=a )"
           R"(property=(IdentifierName "b"))) arguments=[y]))"},
          {"new new A()()", "(NewExpression callee=(NewExpression callee=A))"},
          {"new new A", "(NewExpression callee=(NewExpression callee=A))"},
          {"new (a())()",
           "(NewExpression callee=(ParenthesizedExpression (CallExpression callee=a)))"},
          {"new a[b].#c",
           R"((NewExpression callee=(MemberExpression object=(MemberExpression object=a )"
           R"(property=b computed) property=(PrivateIdentifier "c"))))"},
          {"new a[b]`c`.d",
           R"((NewExpression callee=(MemberExpression object=(TaggedTemplateExpression )"
           R"(tag=(MemberExpression object=a property=b computed) quasi=(TemplateLiteral )"
           R"(quasis=[(TemplateElement cooked="c" tail)])) property=(IdentifierName "d"))))"},
          {"new Foo().bar",
           R"((MemberExpression object=(NewExpression callee=Foo) property=(IdentifierName )"
           R"("bar")))"},
          {"new async(x)", "(NewExpression arguments=[x] callee=async)"},
          // Not operands of `new`, so names.
          {"new await", "(NewExpression callee=await)"},
          {"new yield", "(NewExpression callee=yield)"},
      });
  // Without parentheses the node ends with its callee, at 7 in `new Foo `. With them it runs
  // through the closing one, so `new Foo ( ) ` ends at 11, and the trailing space stays outside in
  // both.
  expect_expressions(
      kScript, {.spans = true},
      {
          {"new Foo ", "(NewExpression@0-7 callee=Foo@4-7)"},
          {"new Foo ( ) ", "(NewExpression@0-11 callee=Foo@4-7)"},
          {"new (a) ", "(NewExpression@0-7 callee=(ParenthesizedExpression@4-7 a@5-6))"},
      });
  // A postfix `!` is part of the callee when it sits on the same line. After a line break it
  // starts a new statement, so the expected text for the second row is just the `!x` that follows
  // `new Foo`.
  expect_expressions(kTypeScript, {},
                     {
                         {"new Foo!()", "(NewExpression callee=(TsNonNullExpression Foo))"},
                         {"new Foo\n!x", "(UnaryExpression operand=x op=\"!\")"},
                     });
}

// The printer tells `new C` from `new C()` by the argument range.
TEST(NewExpressions, AnEmptyListIsNotNoList) {
  const Parsed bare("new Foo");
  const auto without =
      bare.ast().get<payload::NewExpression>(find_node(bare, NodeKind::NewExpression));
  // With no parentheses written, the range is exactly the default one, which is the marker for "no
  // list".
  EXPECT_EQ(without.arguments, ExtraRange{});
  // The leading `f(a)` fills the extra data first, so that the empty list of `new Foo()` has to
  // record a position of its own, 3, instead of one at the front of the array.
  const Parsed called("f(a); new Foo()");
  const auto with =
      called.ast().get<payload::NewExpression>(find_node(called, NodeKind::NewExpression));
  // Emptiness alone cannot tell the two forms apart. The recorded start can, so code that copies
  // or rebuilds the range must keep it even when the list has no elements.
  EXPECT_TRUE(with.arguments.empty());
  // The list and the record of the call come before it.
  EXPECT_EQ(with.arguments.start, 3u);
}

TEST(NewExpressions, NewTarget) {
  expect_expressions(
      kCommonJs, {.spans = true},
      {
          {"new.target", R"((MetaProperty@0-10 meta=(IdentifierName@0-3 "new") )"
                         R"(property=(IdentifierName@4-10 "target")))"},
          {"new.target.a\\u0062",
           R"((MemberExpression@0-18 object=(MetaProperty@0-10 meta=(IdentifierName@0-3 "new") )"
           R"(property=(IdentifierName@4-10 "target")) property=(IdentifierName@11-18 "ab")))"},
          {"new . target()",
           R"((CallExpression@0-14 callee=(MetaProperty@0-12 meta=(IdentifierName@0-3 "new") )"
           R"(property=(IdentifierName@6-12 "target"))))"},
      });
  // The same top-level `new.target` is an error in a script, reported over the whole expression,
  // while a wrong property name is reported on the name alone. An escape in `target` makes it a
  // wrong name, whereas an escape in `new` is reported by itself and the rest is still read as
  // `new.target`.
  expect_problems(
      kScript,
      {
          {"new.target",
           "0-10 'new.target' is only valid inside functions, class field initializers, or "
           "static blocks"},
          {"new.foo", "4-7 The only valid meta property for 'new' is 'new.target'"},
          {"new.t\\u0061rget", "4-15 The only valid meta property for 'new' is 'new.target'"},
          {"new.(",
           "4-5 The only valid meta property for 'new' is 'new.target'\n"
           "4-5 Expected an identifier name after '.', but found '('\nstop"},
          {"n\\u0065w.target",
           "0-8 Keywords cannot contain escape characters\n0-15 'new.target' is only valid "
           "inside functions, class field initializers, or static blocks"},
      });
  // For this source `last_expression` does not return the recovered node, so the tree has to be
  // taken from `Parsed` below.
  EXPECT_EQ(last_expression("new.t\\u0061rget", kCommonJs).find("(IdentifierName \"target\")"),
            std::string::npos);
  // The diagnostic does not drop the node: the meta property is still built, with the cooked name
  // `target`.
  const Parsed escaped("new.t\\u0061rget", kCommonJs);
  EXPECT_NE(escaped.tree().find(R"(property=(IdentifierName "target"))"), std::string::npos);
}

// `super` alone cannot be constructed, but `super.a` is an ordinary member and can. A dynamic
// import stays forbidden however long the chain after it, so the span of ``new import('m').a`b` ``
// covers the callee to its end, 4-20. Parentheses around the import lift the ban.
TEST(NewExpressions, Errors) {
  expect_problems(
      kScript,
      {
          {"new super()", "4-9 'super' cannot be used as the target of 'new'"},
          {"new super.a()", ""},
          {"new import('m')", "4-15 Dynamic import cannot be used as the target of 'new'"},
          {"new import('m').a`b`", "4-20 Dynamic import cannot be used as the target of 'new'"},
          {"new (import('m'))", ""},
          {"new a?.b()", "5-7 Optional chaining is not allowed in new expression"},
          {"new a?.b`c`",
           "5-7 Optional chaining is not allowed in new expression\n"
           "8-11 Tagged template expressions are not permitted in an optional chain"},
          {"new Foo(a b)", "10-11 Expected ')' after constructor arguments, but found 'b'\nstop"},
          {"new Foo(",
           "8-8 Expected ')' after constructor arguments, but found 'end of file'\nstop"},
          {"new", "3-3 Unexpected token 'end of file'\nstop"},
          {"new ()", "4-6 Empty parentheses are only valid as arrow function parameters\nstop"},
          {"new (a, b = 1)", ""},
          {"new a.(b)", "6-7 Expected property name after '.', but found '('\nstop"},
      });
  // Type arguments before `?.` bring two reports: one for the optional chain, on `?.` at 10-12,
  // and one for property access on an instantiation expression, on the name at 12-13.
  expect_problems(kTypeScript, {{"new Foo<T>?.x",
                                 "10-12 Optional chaining is not allowed in new expression\n"
                                 "12-13 An instantiation expression cannot be followed by property "
                                 "access"}});
  // After the error the chain is kept as the callee, and the `()` still goes to `new` instead of
  // becoming a call inside the chain.
  const Parsed chain("new a?.b()");
  EXPECT_NE(chain.tree().find("(NewExpression callee=(ChainExpression (MemberExpression"),
            std::string::npos)
      << chain.tree();
}

// Recursion this deep could exhaust the stack, so the parser must give up with a diagnostic first.
TEST(NewExpressions, DeepNestingIsRefused) {
  std::string source;
  for (int i = 0; i < 100000; ++i) source += "new ";
  const Parsed parsed(source + "A");
  // Cutting at the first space removes the span, whose offset depends on the limit. Comparing all
  // the remaining text also proves that nothing else was reported after it.
  EXPECT_EQ(parsed.problems().substr(parsed.problems().find(' ')),
            " Maximum nesting depth exceeded");
}

// Each of these nests without a bound of its own.
TEST(NewExpressions, DeepNestingOfEveryFormIsRefused) {
  // The closers balance the openers, so depth is the only thing wrong with the source and an
  // unclosed bracket cannot be what stops the parse.
  for (const auto& [open, close] : std::initializer_list<std::pair<std::string, std::string>>{
           {"new (", ")"}, {"import(", ")"}, {"a`${", "}`"}, {"new a[", "]"}, {"new a(", ")"}}) {
    std::string source;
    for (int i = 0; i < 20000; ++i) source += open;
    source += "x";
    for (int i = 0; i < 20000; ++i) source += close;
    const Parsed parsed(source, kModule);
    // A substring search is enough here, so other diagnostics may accompany the depth one; the
    // opener is printed to show which form failed.
    EXPECT_NE(parsed.problems().find("Maximum nesting depth exceeded"), std::string::npos) << open;
  }
}

// A dynamic import takes a source and an optional second argument, each of which may be followed
// by a trailing comma. `source` and `defer` are printed as a phase, but `sync` is a flag of its
// own. `import.meta` is a meta property instead, so member access continues from it.
TEST(ImportExpressions, CallsAndPhases) {
  expect_expressions(
      kModule, {},
      {
          {"import('m')", R"((ImportExpression source=(StringLiteral "m")))"},
          {"import('m',)", R"((ImportExpression source=(StringLiteral "m")))"},
          {"import(a, b)", "(ImportExpression source=a options=b)"},
          {"import('m', { with: {} },)",
           R"((ImportExpression source=(StringLiteral "m") options=(ObjectExpression )"
           R"([(ObjectProperty key=(IdentifierName "with") value=(ObjectExpression) )"
           R"(kind="init")])))"},
          {"import.source('m')", R"((ImportExpression source=(StringLiteral "m") phase="source"))"},
          {"import.defer('m')", R"((ImportExpression source=(StringLiteral "m") phase="defer"))"},
          {"import.sync('m')", R"((ImportExpression source=(StringLiteral "m") sync))"},
          {"import(a in b).then()",
           R"((CallExpression callee=(MemberExpression object=(ImportExpression )"
           R"(source=(BinaryExpression left=a right=b op="in")) property=(IdentifierName )"
           R"("then"))))"},
          {"x = import.meta.url",
           R"((AssignmentExpression target=x value=(MemberExpression object=(MetaProperty )"
           R"(meta=(IdentifierName "import") property=(IdentifierName "meta")) )"
           R"(property=(IdentifierName "url")) op="="))"},
      });
  expect_expressions(
      kModule, {.spans = true},
      {{"import ( 'm' ) ", R"((ImportExpression@0-14 source=(StringLiteral@9-12 "m")))"}});

  // The phase is a record word just before the node; 255 where there is none.
  for (const auto& [source, phase, sync] : {std::tuple{"import('m')", 255u, false},
                                            {"import.source('m')", 0u, false},
                                            {"import.defer('m')", 1u, false},
                                            {"import.sync('m')", 255u, true}}) {
    const Parsed parsed(source);
    const NodeId node = find_node(parsed, NodeKind::ImportExpression);
    // Must stop the test on failure, because the payload lookup below needs a real node.
    ASSERT_TRUE(node) << source;
    // Word 3 is an index into the extra data, not the phase itself. Word 2 holds the sync flag as
    // 0 or 1. Word 1 is UINT32_MAX in these four sources, none of which passes options. For
    // `import.defer('m')` the words give phase 1 and sync 0; for `import.sync('m')`, phase 255 and
    // sync 1.
    const NodePayload& payload = parsed.ast().nodes.payload(node);
    EXPECT_EQ(parsed.ast().extra_data[payload.words[3]], phase) << source;
    EXPECT_EQ(payload.words[2], uint32_t{sync}) << source;
    EXPECT_EQ(payload.words[1], UINT32_MAX) << source;
  }
}

TEST(ImportExpressions, OtherNamesAfterTheDot) {
  constexpr std::string_view kForms =
      "Expected 'import.meta', 'import.source()', 'import.defer()', or 'import.sync()'";
  // Escapes are not treated alike: in `meta` and `sync` they make the name an unknown one, but in
  // `source` the word is recognised and the escape itself is reported. When a phase name lacks its
  // call, the report lands on the token after it, so `import.source;` gives 13-14. A keyword such
  // as `if` is a valid name after the dot and gets only the list of accepted forms.
  expect_problems(
      kModule,
      {
          {"import.foo", "7-10 " + std::string(kForms)},
          {"import.m\\u0065ta", "7-16 " + std::string(kForms)},
          {"import.s\\u0079nc('m')", "7-16 " + std::string(kForms)},
          {"import.source;", "13-14 Expected '(' after import, but found ';'"},
          {"import.defer", "12-12 Expected '(' after import, but found 'end of file'"},
          {"import.sourc\\u0065('m')", "7-18 Keywords cannot contain escape characters"},
          {"import.if", "7-9 " + std::string(kForms)},
          {"import.#x", "7-9 " + std::string(kForms) +
                            "\n7-9 Expected an identifier name after '.', but found '#x'\nstop"},
          {"x = import;", "10-11 'import' keyword is not allowed here\nstop"},
          {"x = import", "10-10 'import' keyword is not allowed here\nstop"},
          {"import()", "7-8 Unexpected token ')'\nstop"},
          {"import('m' 'n')", "11-14 Expected ')' after import(), but found ''n''\nstop"},
          {"import(a, b, c)", "13-14 Expected ')' after import(), but found 'c'\nstop"},
      });
  // Each is still read as a meta property.
  for (const auto& [source, tree] : std::initializer_list<Case>{
           {"import.m\\u0065ta",
            R"((MetaProperty meta=(IdentifierName "import") property=(IdentifierName "meta")))"},
           {"import.source",
            R"((MetaProperty meta=(IdentifierName "import") property=(IdentifierName "source")))"},
           {"import.s\\u0079nc('m')",
            R"((CallExpression callee=(MetaProperty meta=(IdentifierName "import") )"
            R"(property=(IdentifierName "sync")) arguments=[(StringLiteral "m")]))"},
       }) {
    // Compares the whole program, so no second statement may appear. With the escaped `sync`,
    // `('m')` becomes an ordinary call on the meta property and not an import expression.
    EXPECT_EQ(Parsed(source, kModule).tree(), "(ExpressionStatement " + std::string(tree) + ")");
  }
}

TEST(ImportExpressions, ImportMetaIsModuleCode) {
  expect_problems(kModule, {{"import.meta", ""}});
  expect_problems(kScript, {{"import.meta", "0-11 'import.meta' is only valid in module code"}});
  expect_problems(kCommonJs, {{"import.meta", "0-11 'import.meta' is only valid in module code"}});
  // `import.meta` settles on module and `new.target` on CommonJS. When both occur module wins,
  // which brings back the `new.target` error. `import('m')` is valid in either kind and decides
  // nothing, so the result stays script.
  expect_cases(decided, {
                            {"import.meta", "module"},
                            {"x; import.meta.url", "module"},
                            {"new.target", "commonjs"},
                            // The error that CommonJS would have excused is reported after all.
                            {"new.target; import.meta",
                             "module\n0-10 'new.target' is only valid inside functions, class "
                             "field initializers, or static blocks"},
                            {"import('m')", "script"},
                            // Both readings fail alike, and the module one is kept.
                            {"import.foo",
                             "module\n7-10 Expected 'import.meta', "
                             "'import.source()', 'import.defer()', or "
                             "'import.sync()'"},
                        });
}

TEST(AwaitAndYield, TopLevelAwaitDecidesTheSourceType) {
  // What follows `await` decides. A name, number or `new` on the same line cannot continue an
  // expression that starts with a name, so `await` must be the operator. Tokens such as `(`, `[`,
  // `-` or `/` can, so `await /x/g` stays a script with two divisions, and `await\nfoo` is two
  // statements.
  expect_cases(decided, {
                            {"await foo;", "module"},
                            {"await foo; await (x);", "module"},
                            {"await 1", "module"},
                            {"await new Foo()", "module"},
                            // These could also be a script that names something `await`.
                            {"await (x);", "script"},
                            {"await\nfoo", "script"},
                            {"await /x/g", "script"},
                            {"await [x]", "script"},
                            {"await `x`", "script"},
                            {"await - x", "script"},
                            {"await in x", "script"},
                            {"await instanceof x", "script"},
                            {"await", "script"},
                            {"await;", "script"},
                            // Not `in`, so the operand of an await.
                            {"await o\\u0066", "module"},
                            {"await as", "module"},
                            // Settled once the operand is clean, whatever follows.
                            {"await x y",
                             "module\n8-9 Expected a semicolon or an implicit "
                             "semicolon after a statement, but found 'y'"},
                            // A syntax error in the operand does not settle it.
                            {"await x?.",
                             "module\n9-9 Expected property name, '[', or '(' "
                             "after '?.', but found 'end of file'"},
                            {"x = await y", "module"},
                        });
}

TEST(AwaitAndYield, Trees) {
  // `await` binds like a unary operator: it takes the whole call `a.b()` as its operand, and may
  // itself be the operand of `-` or of another `await`.
  expect_expressions(
      kModule, {.spans = true},
      {
          {"await a ", "(AwaitExpression@0-7 a@6-7)"},
          {"await a.b() ", R"((AwaitExpression@0-11 (CallExpression@6-11 )"
                           R"(callee=(MemberExpression@6-9 object=a@6-7 )"
                           R"(property=(IdentifierName@8-9 "b")))))"},
          {"-await a", R"((UnaryExpression@0-8 operand=(AwaitExpression@1-8 a@7-8) op="-"))"},
          {"await await a ", "(AwaitExpression@0-13 (AwaitExpression@6-13 a@12-13))"},
      });
  // Outside async code, a misplaced 'await' that plainly has an operand is still read as one.
  expect_expressions(kScript, {},
                     {
                         {"await(x)", "(CallExpression callee=await arguments=[x])"},
                         {"await\nx", "x"},
                         {"a = await", "(AssignmentExpression target=a value=await op=\"=\")"},
                         {"yield\n/x/g", R"((BinaryExpression left=(BinaryExpression left=yield )"
                                         R"(right=x op="/") right=g op="/"))"},
                     });
}

// The expression statements of the first function body to end, in order.
std::string body_expressions(std::string_view source) {
  const Parsed parsed(source);
  const AstView view = parsed.ast().view();
  // Diagnostics come first and share the string with the trees, so one expected text covers both
  // the error and what was recovered after it.
  std::string text = parsed.problems();
  for (NodeId node{0}; node.index < parsed.ast().nodes.size(); ++node.index) {
    // An inner function's body ends before the outer one, so for `function* g() { function f() {
    // yield x } }` this picks the body of `f`.
    if (view.kind(node) != NodeKind::FunctionBody) continue;
    for (const NodeId statement : view.list(view.get<payload::FunctionBody>(node).statements)) {
      // Declarations and other statements are left out, so a body without expression statements
      // adds nothing.
      if (view.kind(statement) != NodeKind::ExpressionStatement) continue;
      // The separator is also put between the diagnostics and the first tree.
      text += (text.empty() ? "" : "; ") +
              dump_node(view, view.get<payload::ExpressionStatement>(statement).expression);
    }
    // Stops after one body, so that an enclosing function adds no text of its own.
    break;
  }
  return text;
}

TEST(AwaitAndYield, InGeneratorsAndAsyncFunctions) {
  // `yield` needs no operand, so a line break, a closer or a comma ends it. `yield*` does need one
  // and may find it on the next line, but the `*` itself must be on the line of `yield`. It parses
  // at a low precedence: `a < yield b` is accepted, while in `a + yield` the word is taken as a
  // reserved name. `await` always needs an operand and binds tighter than `=` and the comma.
  expect_cases(
      body_expressions,
      {
          {"function* g() { yield\nx }", "(YieldExpression); x"},
          {"function* g() { yield* \n x }", "(YieldExpression argument=x delegate)"},
          {"function* g() { yield* a, yield }",
           "(SequenceExpression [(YieldExpression argument=a delegate) (YieldExpression)])"},
          {"function* g() { yield a ? b : c }",
           "(YieldExpression argument=(ConditionalExpression test=a consequent=b alternate=c))"},
          {"function* g() { (yield); [yield]; f(yield, yield) }",
           "(ParenthesizedExpression (YieldExpression)); (ArrayExpression [(YieldExpression)]); "
           "(CallExpression callee=f arguments=[(YieldExpression) (YieldExpression)])"},
          {"function* g() { yield yield a }",
           "(YieldExpression argument=(YieldExpression argument=a))"},
          {"function* g() { a < yield b }",
           R"((BinaryExpression left=a right=(YieldExpression argument=b) op="<"))"},
          // Above shift level 'yield' is no operator, so a reserved name.
          {"function* g() { a + yield }",
           "20-25 'yield' is reserved in a generator context and cannot be used as an "
           R"(identifier; (BinaryExpression left=a right=yield op="+"))"},
          {"function* g() { yield* ; }",
           "23-24 Expected expression after 'yield*', but found ';'; (YieldExpression delegate)"},
          // A '*' on the next line is a multiplication that has lost its left side.
          {"function* g() { yield\n* x }", "22-23 Unexpected token '*'"},
          {"function* g() { yield ? 1 : 2 }", "22-23 Unexpected token '?'"},
          {"function* g() { function f() { yield x } }",
           "31-38 A yield expression is only allowed in a generator body; "
           "(YieldExpression argument=x)"},
          {"async function f() { a = await b, c }",
           R"((SequenceExpression [(AssignmentExpression target=a value=(AwaitExpression b) )"
           R"(op="=") c]))"},
          {"async function f() { await await x }", "(AwaitExpression (AwaitExpression x))"},
          {"async function f() { aw\\u0061it x }",
           "21-31 Keywords cannot contain escape characters; (AwaitExpression x)"},
          {"async function f() { await x ** 2 }",
           "21-28 The left-hand side of '**' cannot be an unparenthesized await expression; "
           R"((BinaryExpression left=(AwaitExpression x) right=(NumericLiteral 2) op="**"))"},
          {"async function f() { await }", "27-28 Unexpected token '}'"},
      });
}

TEST(AwaitAndYield, MisplacedForms) {
  constexpr std::string_view kAwait =
      "Await expressions are only allowed within async functions and at the top level of modules";
  constexpr std::string_view kYield = "A yield expression is only allowed in a generator body";
  // In a script the words are plain names where that reading works, so `await(x)` is a call and
  // `yield\nx` is two statements, with no report. With an operand that cannot follow a name, the
  // operator is read anyway and the error covers the whole expression. `a + yield x` differs:
  // `yield` stays a name there, so the complaint is about the stray `x` at 10-11.
  expect_problems(
      kScript, {
                   {"await x", "0-7 " + std::string(kAwait)},
                   {"await 1", "0-7 " + std::string(kAwait)},
                   {"await 'a'", "0-9 " + std::string(kAwait)},
                   {"a + await x", "4-11 " + std::string(kAwait)},
                   {"aw\\u0061it x",
                    "0-10 Keywords cannot contain escape characters\n0-12 " + std::string(kAwait)},
                   {"yield x", "0-7 " + std::string(kYield)},
                   {"a < yield x", "4-11 " + std::string(kYield)},
                   {"yield\nx", ""},
                   {"await(x); await[x]; await.x; await", ""},
                   {"yield(x); yield", ""},
                   {"a + yield x",
                    "10-11 Expected a semicolon or an implicit semicolon after a statement, but "
                    "found 'x'\nstop"},
               });
}

}  // namespace
}  // namespace zarn::testing
