// Variable declarations: where their names are declared, which of them conflict, and the early
// errors of `using` and of for-in and for-of heads.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

// The complete report line of one conflict in the form WalkCase::report gives it: the message with
// its quoted span, then both labels, then a newline. `let` and `var` are alike called a variable
// in the label.
constexpr std::string_view kRedeclared =
    "Identifier 'a' has already been declared @ `a` | 'a' was first declared as a variable here "
    "@ `a` | cannot be redeclared here @ `a`\n";

// A var is checked against each scope it passes on its way to the nearest var scope, while a
// lexical name is checked only in its own. So `{ let a; { var a; } }` conflicts in the outer
// block, whereas `{ let a; } { let a; }` never brings the two names together.
TEST(Variables, RedeclarationsInEachScopeKind) {
  struct Row {
    parser::ParseFlags flags;
    std::string_view source;
    // True asks for exactly one redeclaration report, false for no report of any kind.
    bool conflicts;
  };
  // Rows come in near pairs that differ in one respect, so a wrong rule shows up as a single
  // failing row. For instance `catch (a) { var a; }` passes but `catch ([a]) { var a; }` does not,
  // because only a plain identifier parameter may share its name with a var. When adding a scope
  // kind, give both the passing and the conflicting form.
  const Row rows[] = {
      // Root scope of a script, module scope, CommonJS wrapper.
      {kScript, "var a; var a;", false},
      {kScript, "let a; var a;", true},
      {kScript, "var a; let a;", true},
      {kScript, "const a = 1; let a;", true},
      {kModule, "var a; var a;", false},
      {kModule, "let a; let a;", true},
      {kCommonJs, "var a; const a = 1;", true},
      // Blocks, and the scopes that a var passes on its way out of them.
      {kScript, "{ let a; } { let a; }", false},
      {kScript, "{ let a; { var a; } }", true},
      {kScript, "{ var a; let a; }", true},
      {kScript, "let a; { var a; }", true},
      {kScript, "{ var a; } var a; { var a; }", false},
      // Function bodies and static blocks are var scopes of their own.
      {kScript, "var a; function f() { let a; }", false},
      {kScript, "function f() { let a; var a; }", true},
      {kScript, "let a; class C { static { var a; } }", false},
      {kScript, "class C { static { var a; let a; } }", true},
      // Switch case blocks share one scope.
      {kScript, "switch (x) { case 1: let a; break; case 2: let a; }", true},
      {kScript, "switch (x) { case 1: let a; } let a;", false},
      // A for head has a scope of its own, which its body block is not.
      {kScript, "for (let a;;) { let a; }", false},
      {kScript, "for (let a;;) { var a; }", true},
      {kScript, "for (let a of b) var a;", true},
      {kScript, "for (var a;;) { var a; }", false},
      // A catch body shares the clause's scope, unless the parameter holds expressions.
      {kScript, "try {} catch (a) { let a; }", true},
      {kScript, "try {} catch (a) { var a; }", false},
      {kScript, "try {} catch ([a]) { var a; }", true},
      // A var of a for-in or for-of head may share the parameter's name, as a var statement may.
      {kScript, "try {} catch (a) { for (var a in b); }", false},
      {kScript, "try {} catch (a) { for (var a of b); }", false},
      {kScript, "try {} catch (a) { for (var [a] of b); }", false},
      {kScript, "try {} catch ([a]) { for (var a of b); }", true},
      {kScript, "try {} catch (a) { for (var b of c) { var a; } }", false},
      {kScript, "try {} catch ({ a = 1 }) { let a; }", true},
      {kScript, "try {} catch ({ a = 1 }) { { let a; } }", false},
      {kScript, "try {} catch ({ a }) { { let a; } }", false},
      // TypeScript namespaces, and the with body that a var passes through.
      {kTsScript, "namespace N { let a; } namespace M { let a; }", false},
      {kTsScript, "namespace N { var a; let a; }", true},
      {kScript, "with (o) { var a; } let a;", true},
  };
  for (const auto& [flags, source, conflicts] : rows) {
    WalkCase walk(source, flags);
    const std::string report = walk.report();
    // Compares two booleans, so one line covers both the conflicting and the clean rows. The
    // source and the report are printed on failure, as the booleans alone would not tell which row
    // broke.
    EXPECT_EQ(report.starts_with("Identifier 'a' has already been declared"), conflicts)
        << source << "\n"
        << report;
    // The report ends each diagnostic with a newline and the sources here hold none, so counting
    // newlines counts diagnostics. This catches a conflict reported twice, and also an unrelated
    // report on a clean row, which the prefix check would let through.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), conflicts ? 1 : 0) << source;
  }
}

// The first label names the kind of the earlier declaration, so these cases vary what comes first:
// a variable, a catch parameter, an import or a type import. All else in the line stays the same.
TEST(Variables, RedeclarationReportNamesTheFirstDeclaration) {
  expect_reports(kScript,
                 {
                     {"let a; var a;", kRedeclared},
                     {"try {} catch (a) { let a; }",
                      "Identifier 'a' has already been declared @ `a` | 'a' was first declared as "
                      "a catch parameter here @ `a` | cannot be redeclared here @ `a`\n"},
                 });
  expect_reports(kModule,
                 {
                     {"import a from 'm'; let a;",
                      "Identifier 'a' has already been declared @ `a` | 'a' was first declared as "
                      "an import here @ `a` | cannot be redeclared here @ `a`\n"},
                     // A JavaScript module keeps an import apart from every value.
                     {"import a from 'm'; var a;",
                      "Identifier 'a' has already been declared @ `a` | 'a' was first declared as "
                      "an import here @ `a` | cannot be redeclared here @ `a`\n"},
                 });
  // A type-only import and an ordinary import of one name still conflict, even though the first
  // brings in no value.
  expect_reports(kTsModule,
                 {{"import type { a } from 'm'; import { a } from 'n';",
                   "Identifier 'a' has already been declared @ `a` | 'a' was first declared as a "
                   "type import here @ `a` | cannot be redeclared here @ `a`\n"}});
}

// Symbols are listed in the order in which they were declared, `s` and `d` numbering symbols and
// declarations from zero. Flags combine by bits, which the rows show when compared: `let` gives
// 0x2, `const` 0x2002, and an exported `const` 0x22002, so export adds 0x20000. A changed flag
// value therefore has to be updated in several rows.
TEST(Variables, DeclaredNamesAndTheirFlags) {
  struct Row {
    parser::ParseFlags flags;
    std::string_view source;
    std::string_view symbols;
  };
  // Names inside a pattern get the flags of the whole declaration: in `{ b, c: [d] }` the property
  // key `c` declares nothing, while `b` and `d` both get 0x22002. A declaration file marks a bare
  // `let` with the same 0x4000 that `declare` adds elsewhere. In the type-import row an unnamed
  // symbol takes s0, so the first import is s1.
  const Row rows[] = {
      {kScript, "var a; let b; const c = 1;",
       "symbol s0 'a' 0x1 d0\nsymbol s1 'b' 0x2 d1\nsymbol s2 'c' 0x2002 d2\n"},
      {kTsScript, "declare let a; declare var b;",
       "symbol s0 'a' 0x4002 d0\nsymbol s1 'b' 0x4001 d1\n"},
      {kDtsScript, "let a;", "symbol s0 'a' 0x4002 d0\n"},
      {kModule, "export var a; export const { b, c: [d] } = e;",
       "symbol s0 'a' 0x20001 d0\nsymbol s1 'b' 0x22002 d1\nsymbol s2 'd' 0x22002 d2\n"},
      {kModule, "import a, { b, c as d } from 'm'; import * as e from 'n';",
       "symbol s0 'a' 0x800 d0\nsymbol s1 'b' 0x800 d1\nsymbol s2 'd' 0x800 d2\n"
       "symbol s3 'e' 0x800 d3\n"},
      {kTsModule, "import type a from 'm'; import { type b, c } from 'n';",
       "symbol s0 '' 0x440 d0\nsymbol s1 'a' 0x1000 d1\nsymbol s2 'b' 0x1000 d2\n"
       "symbol s3 'c' 0x800 d3\n"},
      {kScript, "try {} catch ({ a, b: [c = 1] }) {}",
       "symbol s0 'a' 0x10001 d0\nsymbol s1 'c' 0x10001 d1\n"},
      // A function's name, then its parameters, then the vars of its body.
      {kScript, "function f(a) { var b; }",
       "symbol s0 'f' 0x8000004 d0\nsymbol s1 'a' 0x8001 d1\nsymbol s2 'b' 0x1 d2\n"},
  };
  for (const auto& [flags, source, symbols] : rows) {
    WalkCase walk(source, flags);
    EXPECT_EQ(walk.dump({"symbol"}), symbols) << source;
    // These sources must also be free of diagnostics, so that no row fixes the symbols of a
    // program the walk rejects.
    EXPECT_EQ(walk.report(), "") << source;
  }
}

// The number after `@` in an owner is its offset in the source: the second block starts at 2, the
// catch clause at 22. The catch body at 32 has no line of its own, since it shares the clause's
// scope 5. That scope therefore shows the parameter `a=s1` and the hoisted `a=d2` side by side.
// The root keeps `a=s0`, declared by the first var.
TEST(Variables, AVarInABlockIsHoistedThroughIt) {
  using namespace semantic;
  WalkCase walk("{ { var a; } } try {} catch (a) { { var a; } }", kScript);
  // Each block on the way to the root scope records the var.
  EXPECT_EQ(
      walk.dump({"scope"}),
      "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | a=s0\n"
      "scope 2 Block parent 1 var 1 body 0 strict 0 argb 0 owner BlockStatement@0 | hoisted a=d0\n"
      "scope 3 Block parent 2 var 1 body 0 strict 0 argb 0 owner BlockStatement@2 | hoisted a=d0\n"
      "scope 4 Block parent 1 var 1 body 0 strict 0 argb 0 owner BlockStatement@19\n"
      "scope 5 Block parent 1 var 1 body 0 strict 0 argb 0 owner CatchClause@22 | a=s1 | "
      "hoisted a=d2\n"
      "scope 6 Block parent 5 var 1 body 0 strict 0 argb 0 owner BlockStatement@34 | hoisted "
      "a=d2\n");
  // Inside the catch body the var is the same binding as the catch parameter.
  const SymbolId parameter = SymbolId{walk.tables().link(walk.name_node("a", 1)).id};
  // Occurrences of the name are counted from zero: 0 is the first var, 1 the catch parameter, 2
  // the var inside the catch body.
  const SymbolId var = SymbolId{walk.tables().link(walk.name_node("a", 2)).id};
  // Symbols joined into one binding can keep separate ids, so it is the roots of their union-find
  // sets that have to be equal, not the ids themselves.
  EXPECT_EQ(find_symbol_root(walk.tables().symbol_union_find, parameter),
            find_symbol_root(walk.tables().symbol_union_find, var));
}

// A block or a for head makes `using` legal in a script, where the top level does not allow it.
TEST(Variables, UsingPlacement) {
  expect_reports(kScript,
                 {
                     {"using a = f();",
                      "'using' is not allowed at the top level of a script @ `using a = f();`\n"},
                     {"{ using a = f(); } for (using b of c);", ""},
                 });
  // A module's top level accepts both forms. A class static block refuses `await using`, but an
  // async arrow inside that block starts a function of its own and accepts it again.
  expect_reports(
      kModule, {
                   {"using a = f(); await using b = g();", ""},
                   {"class C { static { await using a = b; } }",
                    "Cannot use 'await using' in class static initialization block @ `await using "
                    "a = b;`\n"},
                   {"class C { static { async () => { await using a = b; }; } }", ""},
               });
  expect_reports(kDtsModule,
                 {{"using a: T;",
                   "'using' declarations are not allowed in ambient contexts @ `using a: T;`\n"}});
}

// Reports on several declarators quote the whole declaration, `var a, b`, while reports on an
// initializer quote just the declarator, `a = 1`. The initializer is tolerated only for a sloppy
// for-in with `var` and a plain name. The failing rows each break one of those conditions: strict
// mode, `let`, or a pattern. The strict-mode assignment checks reach into patterns, so
// `[arguments]` and `{ c: eval }` are reported like a bare `eval`.
TEST(Variables, ForInAndForOfHeads) {
  expect_reports(
      kScript,
      {
          {"for (var a, b of c);",
           "Only a single variable declaration is allowed in a for-in/of statement @ `var a, "
           "b`\n"},
          {"for (let a, b in c);",
           "Only a single variable declaration is allowed in a for-in/of statement @ `let a, "
           "b`\n"},
          // Annex B keeps one initializer form in sloppy JavaScript.
          {"for (var a = 1 in c);", ""},
          {"'use strict'; for (var a = 1 in c);",
           "for-in/of loop variable declaration may not have an initializer @ `a = 1`\n"},
          {"for (let a = 1 in c);",
           "for-in/of loop variable declaration may not have an initializer @ `a = 1`\n"},
          {"for (var [a] = 1 in c);",
           "for-in/of loop variable declaration may not have an initializer @ `[a] = 1`\n"},
          {"for (a in b); for (let [c, d] of e); for (var f of g);", ""},
          {"'use strict'; for (eval in a); for ([arguments] of b); for ({ c: eval } of d);",
           "Cannot assign to 'eval' or 'arguments' in strict mode @ `eval`\n"
           "Cannot assign to 'eval' or 'arguments' in strict mode @ `arguments`\n"
           "Cannot assign to 'eval' or 'arguments' in strict mode @ `eval`\n"},
          {"for (eval of a);", ""},
      });
  // The very source that passes as a JavaScript script is refused as a TypeScript one, so the
  // exception depends on the language as well as on strictness.
  expect_reports(kTsScript, {{"for (var a = 1 in c);",
                              "for-in/of loop variable declaration may not have an initializer @ "
                              "`a = 1`\n"}});
}

// As with `await using`, the nearest enclosing function decides: directly in the static block `for
// await` is refused, within a nested async function it is allowed. The report quotes the whole
// loop statement.
TEST(Variables, ForAwaitInStaticBlocks) {
  expect_reports(kModule,
                 {
                     {"class C { static { for await (a of b); } }",
                      "Cannot use 'for await' in class static initialization block @ `for await "
                      "(a of b);`\n"},
                     {"class C { static { async function f() { for await (a of b); } } }", ""},
                 });
  // TypeScript leaves it to the type checker.
  expect_reports(kTsModule, {{"class C { static { for await (a of b); } }", ""}});
}

// Two separate rules meet here. `let` is barred as a name only in lexical declarations, so sloppy
// `var let` passes and the name is found inside `[let]` too. `eval` and `arguments` are barred by
// strict mode whatever declares them: a var, a let or a catch pattern.
TEST(Variables, LetAndEvalAsBindingNames) {
  expect_reports(kScript,
                 {
                     {"var let; let eval;", ""},
                     {"let let = 1;",
                      "'let' is not allowed as a variable name in a lexical declaration @ `let`\n"},
                     {"for (const [let] of a);",
                      "'let' is not allowed as a variable name in a lexical declaration @ `let`\n"},
                     {"'use strict'; var eval; let arguments;",
                      "'eval' is not allowed as a binding identifier in strict mode @ `eval`\n"
                      "'arguments' is not allowed as a binding identifier in strict mode @ "
                      "`arguments`\n"},
                     {"'use strict'; try {} catch ([eval]) {}",
                      "'eval' is not allowed as a binding identifier in strict mode @ `eval`\n"},
                 });
}

}  // namespace
}  // namespace zarn::testing
