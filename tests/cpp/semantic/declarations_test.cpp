// What the declaration walk records for type aliases, enums, `declare global` and import-equals
// declarations, and what it reports about them.

#include "semantic/walk_lines.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;

TEST(Declarations, TypeAliasBindsItsNameOutsideAndItsParametersInside) {
  WalkCase walk("type T<U> = U[];", kTsModule);
  // A line gives the scope's id, its kind, its parent after `<`, its owner and the names bound in
  // it. `U` is bound in scope 3, which the alias owns, and `T` is missing there because it belongs
  // outside. The type parameter's own scope 4 binds nothing.
  EXPECT_EQ(scope_lines(walk),
            "3 Block<2 TsTypeAliasDeclaration U\n"
            "4 TypeParams<3 TsTypeParameterDeclaration\n");
  EXPECT_EQ(symbol_lines(walk), "T:0x100 U:0x200");
  // The `U` at offset 12 is the one in `U[]`. It is recorded in scope 3, where the parameter is
  // visible, and stays unresolved after the walk.
  EXPECT_EQ(walk.dump({"links scope", "link TsTypeAlias", "ref"}),
            "ref r0 'U' scope 3 IdentifierReference@12 type flags 0 resolved -\n"
            "link TsTypeAliasDeclaration@0 -> scope 3\n"
            "links scope 2: t0 module\n");
}

TEST(Declarations, AliasesAndEnumsTakeTheirFlags) {
  // The flags add up. `declare` brings 0x4000, so an alias goes from 0x100 to 0x4100 and an enum
  // from 0x10 to 0x4010. Inside a declared namespace the surroundings are ambient, so there the
  // member carries the bit as well: 0x80000 becomes 0x84000.
  expect_cases(
      [](std::string_view source) {
        WalkCase walk(source, kTsModule);
        return symbol_lines(walk);
      },
      {
          {"declare type T = 1;", "T:0x4100"},
          {"enum E { A }", "E:0x10 A:0x80000"},
          {"const enum E { A }", "E:0x20 A:0x80000"},
          // The enum's own `declare` does not reach its members.
          {"declare enum E { A }", "E:0x4010 A:0x80000"},
          {"declare namespace N { enum E { A } }", "N:0x4440 E:0x24010 A:0x84000"},
          // Two declarations of an enum merge, and so do their members' tables.
          {"enum E { A } enum E { B }", "E:0x10 A:0x80000 B:0x80000"},
      });
}

TEST(Declarations, EnumMembersLiveOnlyInTheEnumsTable) {
  WalkCase walk("enum E { A = 1, B = A }", kTsModule);
  // The module symbol takes s0 and t0, so `E` is s1 and its table t1. Scope 3 is linked to that
  // table, which is how a name in the body can reach the members.
  EXPECT_EQ(walk.dump({"table t1", "links scope 3"}),
            "table t1 of s1 A=s2/pub 0x0 0x0/vis 2/priv 0xb/plain 0 B=s3/pub 0x0 0x0/vis 2/priv "
            "0xb/plain 0\n"
            "links scope 3: t1 enum\n");
  // No names follow the owner: the members are not bound in the body's scope itself.
  EXPECT_EQ(scope_lines(walk), "3 Block<2 TsEnumBody\n");
  // An initializer is walked in the body's scope.
  EXPECT_EQ(reference_lines(walk, true), "A/value/1@3");
}

TEST(Declarations, EnumMemberNames) {
  // Symbols and references are joined in one line, so a row shows both what was declared and what
  // was still walked. For `['x'] = f` no member appears on the left, but `f` does on the right.
  expect_cases(
      [](std::string_view source) {
        WalkCase walk(source, kTsModule);
        return symbol_lines(walk) + " | " + reference_lines(walk);
      },
      {
          {"enum E { a, 'b c' }", "E:0x10 a:0x80000 b c:0x80000 | "},
          // A computed name declares nothing, though its initializer is walked.
          {"enum E { ['x'] = f, [`y`] = g, 'z' = h }",
           "E:0x10 z:0x80000 | f/value/1 g/value/1 h/value/1"},
      });
  // A template name that is not computed is reported by the parser, and still names the member
  // by its text when the text is well formed.
  for (const auto& [source, expected] :
       std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"enum E { `t` }", "E:0x10 t:0x80000"},
           {"enum E { `\\u{` }", "E:0x10"},
       }) {
    // These sources have parse errors, so the walk is started by hand on a SemanticCase, which
    // accepts a failed parse. The unfinished escape in the second row leaves the template without
    // usable text, and `E` alone is declared.
    SemanticCase walk(source, kTsModule);
    run_semantic_walk(walk.builder());
    EXPECT_EQ(symbol_lines(walk), expected) << source;
  }
}

TEST(Declarations, EnumReports) {
  // A repeated member is reported the same way within one enum and across two declarations of it,
  // because merged declarations share one member table. `E` and `F` have separate tables, so both
  // may hold an `A`. A const enum does not merge with a plain one, so there the enum's own name is
  // the conflict.
  expect_reports(
      kTsModule,
      {
          {"enum E { A, A }",
           "Identifier 'A' has already been declared @ `A` | 'A' was first declared as an enum "
           "member here @ `A` | cannot be redeclared here @ `A`\n"},
          {"enum E { A } enum E { A }",
           "Identifier 'A' has already been declared @ `A` | 'A' was first declared as an enum "
           "member here @ `A` | cannot be redeclared here @ `A`\n"},
          {"enum E { A } enum F { A }", ""},
          {"const enum E {} enum E {}",
           "Identifier 'E' has already been declared @ `E` | 'E' was first declared as an enum "
           "here @ `E` | cannot be redeclared here @ `E`\n"},
          // Member strings are strings of strict code.
          {"enum E { '\\01' }",
           "Octal escape sequences are not allowed in strict mode. @ `'\\01'`\n"},
      });
}

TEST(Declarations, GlobalAugmentationsShareOneSymbol) {
  WalkCase walk("declare global { var a: number; } declare global { let b: string; } export {};",
                kTsModule);
  // Both blocks add a declaration to s1, d1 and d3, and scopes 3 and 4 link to the same table t1.
  // `a` and `b` are also bound in the root scope, not in the module's. The space after "scope 1"
  // keeps the prefix from matching a longer id such as 10.
  EXPECT_EQ(walk.dump({"symbol s1", "decl d1", "decl d3", "table t1", "links scope 3",
                       "links scope 4", "scope 1 "}),
            "scope 1 Root parent 0 var 1 body 0 strict 0 argb 0 owner Program@0 | a=s2 b=s3\n"
            "symbol s1 'global' 0x4400 d1 d3\n"
            "decl d1 s1 scope 1 IdentifierName@8 0x4400\n"
            "decl d3 s1 scope 1 IdentifierName@42 0x4400\n"
            "table t1 of s1 a=s2/pub 0x9 0x9/vis 1/priv 0x0/plain 1 b=s3/pub 0x9 0x9/vis "
            "1/priv 0x0/plain 1\n"
            "links scope 3: t1 namespace\n"
            "links scope 4: t1 namespace\n");
  // The body is ambient, and what it declares is exported from the global table.
  EXPECT_EQ(symbol_lines(walk), "global:0x4400 a:0x24001 b:0x24002");
}

TEST(Declarations, GlobalAugmentationPlacement) {
  constexpr std::string_view kNested =
      "Augmentations for the global scope can only be directly nested in external modules or "
      "ambient module declarations @ `global`\n";
  constexpr std::string_view kDeclare =
      "Augmentations for the global scope should have 'declare' modifier unless they appear in "
      "already ambient context @ `global`\n";
  // In a module file the augmentation belongs at the top level. Inside `declare module 'm'` it is
  // reported here, though the script rows below accept it. Within a function a different message
  // is given, and it marks the whole declaration instead of the `global` keyword.
  expect_reports(kTsModule,
                 {
                     {"declare global {}", ""},
                     {"declare module 'm' { global {} }", std::string(kNested)},
                     {"namespace N { declare global {} }", std::string(kNested)},
                     {"function f() { declare global {} }",
                      "An ambient module declaration is only allowed at the top level in a file @ "
                      "`declare global {}`\n"},
                 });
  // A script has no module to augment from, so the top level is wrong even with `declare`. A bare
  // `global {}` breaks both rules and is reported twice, the missing modifier first. Within
  // `declare module 'm'` the context is already ambient, so no modifier is needed.
  expect_reports(kTsScript, {
                                {"declare global {}", std::string(kNested)},
                                {"global {}", std::string(kDeclare) + std::string(kNested)},
                                {"declare module 'm' { global {} }", ""},
                                {"declare namespace N { global {} }", std::string(kNested)},
                            });
  // A declaration file is ambient throughout, so the modifier can be left out at its top level.
  expect_reports(kDtsModule, {{"global {}", ""}});
}

TEST(Declarations, ImportEqualsRecordsItsAlias) {
  WalkCase walk(
      "import X = require('m'); import Y = A.B.C; import type Z = D.E; export import W = F;",
      kTsModule);
  // A type-only import has 0x1000 where the others have 0x800, and `export` adds 0x20000: `W` is
  // 0x820800 beside 0x800800 for `Y`.
  EXPECT_EQ(symbol_lines(walk), "X:0x800800 Y:0x800800 Z:0x801000 W:0x820800");
  // The leftmost name of the entity is a namespace reference; a type-only alias uses no value.
  EXPECT_EQ(reference_lines(walk), "A/namespace/1 D/namespace/0 F/namespace/1");
  std::string records;
  // A record ties the alias symbol to the reference made for the leftmost name of its entity. `Y =
  // A.B.C` therefore reads back as `Y=A`. `X` has no record, since `require('m')` names a module
  // by a string and makes no reference.
  for (const AliasRecord& record : walk.tables().alias_records) {
    const ast::NodeId name = walk.tables().references[record.reference.index()].node;
    records += std::string(walk.builder().text(walk.tables().symbol(record.symbol).name)) + "=" +
               std::string(walk.ast().view().ast_string_text(name)) + " ";
    EXPECT_EQ(walk.ast().kind(record.node), ast::NodeKind::TsImportEqualsDeclaration);
  }
  EXPECT_EQ(records, "Y=A Z=D W=F ");
  // The module specifier is held to the rules for strings in strict code too, like the enum
  // member's name above.
  expect_reports(kTsModule, {{"import x = require('\\01');",
                              "Octal escape sequences are not allowed in strict mode. @ "
                              "`'\\01'`\n"}});
}

}  // namespace
}  // namespace zarn::testing
