// What the statement walk records: the scopes of statements, the references and pending aliases
// of export specifiers, the exports that the end of the walk checks, and the order of reports.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;
using ast::NodeKind;

// The kind, parent and owner of each scope after the program's own.
std::string statement_scopes(std::string_view source, parser::ParseFlags flags = kScript) {
  WalkCase walk(source, flags);
  std::string out;
  for (uint32_t index = 1; index < walk.builder().scope_count(); ++index) {
    const Scope& scope = walk.builder().scope(ScopeId::of_index(index));
    const ast::NodeId owner = scope.owner;
    out += std::to_string(index + 1) + " ";
    out += std::to_string(static_cast<int>(scope.kind)) + "<" + std::to_string(scope.parent.raw);
    out += " " + std::string(ast::fmt_node_kind(walk.ast().kind(owner)));
    if (scope.strict) out += " strict";
    if (scope.arguments_boundary) out += " argb";
    out += "\n";
  }
  return out;
}

TEST(Statements, ScopesOfStatements) {
  // Kinds: 2 function, 3 block, 4 with, 5 class, 7 static block, 8 namespace block.
  expect_cases(
      [](std::string_view source) { return statement_scopes(source); },
      {
          {"switch (x) {}", ""},
          {"switch (x) { case 1: let a; case 2: }", "2 3<1 SwitchStatement\n"},
          {"for (let i;;) {}", "2 3<1 ForStatement\n3 3<2 BlockStatement\n"},
          {"for (a in b); for (c of d) ;", "2 3<1 ForInStatement\n3 3<1 ForOfStatement\n"},
          {"with (a) b;", "2 4<1 WithStatement\n"},
          {"try {} catch (e) {} finally {}",
           "2 3<1 BlockStatement\n3 3<1 CatchClause\n4 3<1 BlockStatement\n"},
          {"try {} catch {}", "2 3<1 BlockStatement\n3 3<1 CatchClause\n"},
          {"try {} catch ({ a = 1 }) {}",
           "2 3<1 BlockStatement\n3 3<1 CatchClause\n4 3<3 BlockStatement\n"},
          {"label: { if (a) {} else {} }",
           "2 3<1 BlockStatement\n3 3<2 BlockStatement\n4 3<2 BlockStatement\n"},
          {"function f() { 'use strict'; { } }",
           "2 2<1 Function strict argb\n3 3<2 BlockStatement strict\n"},
          {"(() => {}); (function () {});", "2 2<1 ArrowFunctionExpression\n3 2<1 Function argb\n"},
          {"class C { static { } m() {} }",
           "2 5<1 Class strict\n3 7<2 StaticBlock strict argb\n4 2<2 Function strict argb\n"},
      });
  expect_cases([](std::string_view source) { return statement_scopes(source, kTsScript); },
               {{"namespace N { { } }", "2 8<1 TsModuleBlock\n3 3<2 BlockStatement\n"}});
}

TEST(Statements, ExportSpecifiersOfJavaScript) {
  WalkCase walk("let a; export { a as b, a as 'c' }; export { d } from 'm';", kModule);
  // A local specifier refers to its name with any meaning, and is checked at the end of the walk.
  EXPECT_EQ(walk.dump({"ref"}),
            "ref r0 'a' scope 2 IdentifierName@16 any flags 1 resolved -\n"
            "ref r1 'a' scope 2 IdentifierName@24 any flags 1 resolved -\n");
  EXPECT_EQ(walk.builder().export_checks.size(), 2u);
  EXPECT_TRUE(walk.tables().pending_export_aliases.empty());
  EXPECT_EQ(walk.report(), "");
}

TEST(Statements, ExportSpecifiersOfTypeScript) {
  WalkCase walk("let a; export { a as b, a as b }; export type { T };", kTsModule);
  // TypeScript specifiers wait for the binder as pending aliases, with a placeholder public entry.
  EXPECT_EQ(walk.dump({"ref"}),
            "ref r0 'a' scope 2 IdentifierName@16 any flags 1 resolved -\n"
            "ref r1 'a' scope 2 IdentifierName@24 any flags 1 resolved -\n"
            "ref r2 'T' scope 2 IdentifierName@48 any flags 0 resolved -\n");
  const auto& aliases = walk.tables().pending_export_aliases;
  ASSERT_EQ(aliases.size(), 3u);
  EXPECT_EQ(aliases[0].duplicate, 0u);
  EXPECT_EQ(aliases[1].duplicate, 1u);
  EXPECT_EQ(aliases[1].existing_export_node, aliases[0].specifier);
  EXPECT_EQ(aliases[1].exported_name, "b");
  EXPECT_EQ(aliases[2].type_only, 1);
  EXPECT_EQ(aliases[2].local_reference, ReferenceId::of_index(2));
  EXPECT_TRUE(walk.builder().export_checks.empty());
}

TEST(Statements, ExportsThatAreNotDefined) {
  expect_reports(kModule, {
                              {"export { a };", "Export 'a' is not defined @ `a`\n"},
                              {"var a; { let b; } export { a, b as c };",
                               "Export 'b' is not defined @ `b as c`\n"},
                              {"import { a } from 'm'; export { a }; export { b } from 'm';", ""},
                          });
}

TEST(Statements, ExportAsNamespaceInADeclarationFile) {
  WalkCase walk("export as namespace N; export declare const a: number;", kDtsModule);
  // A global alias of the module that no lookup in the module scope finds.
  EXPECT_EQ(walk.dump({"symbol s1", "decl d1"}),
            "symbol s1 'N' 0x400000 d1\n"
            "decl d1 s1 scope 2 IdentifierName@20 0x400000\n");
  EXPECT_FALSE(walk.tables().binding_map(kProgramScope).contains(Name::of("N")));
}

TEST(Statements, ReportsComeInTheOrderFound) {
  // Checks that run after a statement's body report after what the body reports.
  expect_reports(kScript,
                 {{"a: a: { break b; }",
                   "Use of undefined label 'b' @ `break b;`\nDuplicate label 'a' @ `a`\n"}});
  expect_reports(kModule, {{"export { x }; let y; let y; { import z from 'z'; }",
                            "Identifier 'y' has already been declared @ `y` | 'y' was first "
                            "declared as a variable here @ `y` | cannot be redeclared here @ `y`\n"
                            "'import' declaration may only appear at the top level @ `import z "
                            "from 'z';`\n"
                            "Export 'x' is not defined @ `x`\n"}});
}

TEST(Statements, WithoutChecksTheTablesAreTheSame) {
  const std::string_view source =
      "let a; { var b; } try {} catch ({ c }) { let c; } export { a, d }; label: label: ;";
  WalkCase checked(source, kModule);
  WalkCase unchecked(source, kModule, CheckOptions{0});
  EXPECT_NE(checked.report(), "");
  EXPECT_EQ(unchecked.report(), "");
  EXPECT_EQ(dump_semantic_tables(unchecked.builder()), dump_semantic_tables(checked.builder()));
}

TEST(Statements, AWalkDeeperThanTheStackStopsWithADiagnostic) {
  // Each `if` and each block is a level.
  const uint32_t depth = parser::kMaxNestingDepth / 2 - 10;
  std::string source;
  for (uint32_t i = 0; i < depth; ++i) source += "if (a) { ";
  source += "let b; let b;";
  for (uint32_t i = 0; i < depth; ++i) source += " }";
  const Parsed parsed(source, kScript);
  ASSERT_EQ(parsed.problems(), "");
  const auto walk = [&](size_t stack_bytes) {
    std::vector<ast::Diagnostic> diagnostics;
    run_with_stack(stack_bytes, [&] {
      allocator::Arena arena;
      diagnostics = semantic_diagnostics(parsed.ast(), arena);
    });
    return diagnostics;
  };
  const std::vector<ast::Diagnostic> whole = walk(8 << 20);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].message, "Identifier 'b' has already been declared");
  const std::vector<ast::Diagnostic> cut = walk(256 << 10);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].message, "Maximum nesting depth exceeded");
  // At the deepest statement that the walk entered, an `if` or its block.
  const std::string_view deepest = std::string_view(source).substr(cut[0].span.start);
  EXPECT_TRUE(deepest.starts_with("if (a) { ") || deepest.starts_with("{ if (a) ")) << deepest;
  EXPECT_GT(cut[0].span.start, 1000u);
}

}  // namespace
}  // namespace zarn::testing
