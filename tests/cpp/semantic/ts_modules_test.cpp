// What the walk records for namespaces and ambient modules: the flags that the instance state of a
// body gives, the member tables and the links of bodies, the members of dotted names, implicit
// exports, and the placement reports.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "semantic/walk_lines.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;

// The flags of the first symbol named N, or a note that there is none.
std::string flags_of_n(std::string_view source, parser::ParseFlags flags = kTsModule) {
  WalkCase walk(source, flags);
  for (const Symbol& symbol : walk.tables().symbols) {
    if (walk.builder().text(symbol.name) == "N") return absl::StrFormat("0x%x", symbol.flags);
  }
  return "no N";
}

TEST(Namespaces, FlagsFollowWhatTheBodyMakesAtRunTime) {
  // 0x400 makes nothing, 0x200440 const enums only, 0x440 makes a value.
  expect_cases(
      [](std::string_view source) { return flags_of_n(source); },
      {
          {"namespace N {}", "0x400"},
          {"namespace N { type T = number; interface I {} import X = Y; }", "0x400"},
          {"namespace N { export const enum E { A } }", "0x200440"},
          {"namespace N { export const x = 1; }", "0x440"},
          {"namespace N { enum E {} }", "0x440"},
          {"namespace N { function f() {} }", "0x440"},
          {"declare namespace N { export function f(): void; }", "0x4440"},
          {"declare namespace N {}", "0x4400"},
          // A directive makes a value, though it does nothing.
          {"namespace N { 'use strict'; }", "0x440"},
          {"namespace N { namespace M {} }", "0x400"},
          {"namespace N { namespace M { const enum E {} } }", "0x200440"},
          {"namespace N { namespace M { let x; } }", "0x440"},
          {"namespace N { export default interface I {} }", "0x400"},
          {"namespace N { export import X = Y; }", "0x440"},
          {"namespace N { export { a } from 'm'; }", "0x440"},
          {"namespace N { export * from 'm'; }", "0x440"},
          // An export list counts as what its names are declared as.
          {"namespace N { const enum E { A } export { E } }", "0x200440"},
          {"namespace N { interface I {} export { I as J } }", "0x400"},
          {"namespace N { export { T } } type T = 1;", "0x400"},
          {"namespace N { export { x } } let x;", "0x440"},
          {"namespace N { export { x } }", "0x440"},
          {"namespace N { import X = Y; export { X } }", "0x440"},
          // Every statement that declares the name counts, in any form.
          {"namespace N { export { T } } type T = 1; namespace T { let a; }", "0x440"},
          {"namespace N { export { E } } interface E {} declare const enum E {}", "0x200440"},
          {"namespace N { export { b } } let a, b;", "0x440"},
          {"namespace N { export { I } } export default interface I {}", "0x400"},
          {"namespace N { export { T } } export type T = 1;", "0x400"},
          {"namespace M { export { T } } namespace N { export { T } } type T = 1;", "0x400"},
          // The innermost block that declares the name decides.
          {"namespace N { namespace M { export { T } } type T = 1; } let T;", "0x400"},
          {"namespace N { namespace M { export { T } } let T; } type T = 1;", "0x440"},
          // A namespace that names itself is still being computed, which reads as 0.
          {"namespace N { export { N } }", "0x400"},
      });
}

TEST(Namespaces, DottedNamesDeclareMembersAndLinkEveryTable) {
  WalkCase walk("namespace A.B.C { export const x = 1; }", kTsModule);
  // A in the module scope, B a member of A, C of B, and x of C.
  EXPECT_EQ(symbol_lines(walk), "A:0x440 B:0x20440 C:0x20440 x:0x22002");
  EXPECT_EQ(walk.dump({"table t", "links scope 3"}),
            "table t0 of s0\n"
            "table t1 of s1 B=s2/pub 0xd 0xd/vis 1/priv 0x0/plain 1\n"
            "table t2 of s2 C=s3/pub 0xd 0xd/vis 1/priv 0x0/plain 1\n"
            "table t3 of s3 x=s4/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n"
            "links scope 3: t3 namespace t2 namespace t1 namespace\n");
  // Declaring the same path again merges every part.
  WalkCase twice("namespace A.B {} namespace A.B {}", kTsModule);
  EXPECT_EQ(symbol_lines(twice), "A:0x400 B:0x20400");
  EXPECT_EQ(twice.report(), "");
}

TEST(Namespaces, PartsOfDottedNamesAreCheckedOnceAllAreDeclared) {
  expect_reports(
      kTsModule,
      {
          {"namespace A { export const B = 1; } namespace A.B { export let y; }",
           "Identifier 'B' has already been declared @ `B` | 'B' was first declared as a "
           "variable here @ `B` | cannot be redeclared here @ `B`\n"},
          {"namespace A { export const B = 1; } namespace A.B.C { export let y; }",
           "Identifier 'B' has already been declared @ `B` | 'B' was first declared as a "
           "variable here @ `B` | cannot be redeclared here @ `B`\n"},
          // A namespace that makes nothing merges with a value.
          {"namespace A { export const B = 1; } namespace A.B {}", ""},
      });
}

TEST(Namespaces, AmbientBodiesExportImplicitly) {
  WalkCase ambient("declare namespace N { const a: number; }", kTsModule);
  EXPECT_EQ(ambient.dump({"table t1", "links scope 3"}),
            "table t1 of s1 a=s2/pub 0x9 0x9/vis 1/priv 0x0/plain 1\n"
            "links scope 3: t1 ambient\n");
  expect_cases(
      [](std::string_view source) {
        WalkCase walk(source, kTsModule);
        return symbol_lines(walk) + " | " + scope_lines(walk);
      },
      {
          // An export list turns the implicit exports off; a plain namespace has none.
          {"declare namespace N { const a: number; export {} }",
           "N:0x4440 a:0x6002 | 3 TsModuleBlock<2 TsModuleBlock a\n"},
          {"namespace N { const a = 1; }",
           "N:0x440 a:0x2002 | 3 TsModuleBlock<2 TsModuleBlock a\n"},
          {"declare namespace N { namespace M { const a: number; } }",
           "N:0x4440 M:0x24440 a:0x26002 | 3 TsModuleBlock<2 TsModuleBlock\n"
           "4 TsModuleBlock<3 TsModuleBlock\n"},
      });
  WalkCase declarations("declare namespace N { const a: number; }", kDtsScript);
  EXPECT_EQ(symbol_lines(declarations), "N:0x4440 a:0x26002");
}

TEST(Namespaces, AmbientModulesHaveNoSymbol) {
  WalkCase walk("declare module 'm' { export const a: number; }", kTsModule);
  // The body sees no table and holds its exports in its own scope.
  EXPECT_EQ(symbol_lines(walk), "a:0x26002");
  EXPECT_EQ(scope_lines(walk), "3 TsModuleBlock<2 TsModuleBlock a\n");
  EXPECT_EQ(walk.dump({"links"}), "links scope 2: t0 module\n");
}

TEST(Namespaces, Placement) {
  constexpr std::string_view kNested =
      "Ambient modules cannot be nested in other modules or namespaces";
  expect_reports(
      kTsModule,
      {
          {"function f() { namespace N {} }",
           "A namespace declaration is only allowed at the top level of a namespace or module @ "
           "`namespace N {}`\n"},
          {"{ declare module 'm' {} }",
           "An ambient module declaration is only allowed at the top level in a file @ `declare "
           "module 'm' {}`\n"},
          {"namespace N { declare module 'm' {} }", std::string(kNested) + " @ `'m'`\n"},
          {"declare module 'a' { declare module 'b' {} }", std::string(kNested) + " @ `'b'`\n"},
          {"export namespace N { export namespace M {} } declare module 'm'; namespace A.B {}", ""},
          {"namespace N { export declare module 'm' {} }", std::string(kNested) + " @ `'m'`\n"},
      });
  // In a script the body of a top-level ambient module or global augmentation is a top level.
  expect_reports(
      kTsScript,
      {
          {"declare module 'a' { declare module 'b' {} }", ""},
          // The global augmentation itself is reported, not what it holds.
          {"declare global { declare module 'b' {} }",
           "Augmentations for the global scope can only be directly nested in external "
           "modules or ambient module declarations @ `global`\n"},
          {"declare namespace N { declare module 'b' {} }", std::string(kNested) + " @ `'b'`\n"},
      });
}

TEST(Namespaces, ImportsAndExportsOfCommonJsTypeScript) {
  // TypeScript compiles them to require and exports, so a .cts file may hold them.
  constexpr parser::ParseFlags kCommonJsTs{.source_type = ast::SourceType::CommonJs,
                                           .lang = ast::Lang::Ts};
  expect_reports(kCommonJsTs, {{"import a from 'm'; export const b = a; export default b;", ""},
                               {"{ import a from 'm'; }",
                                "'import' declaration may only appear at the top level @ `import "
                                "a from 'm';`\n"}});
  expect_reports(kTsScript, {{"export {};",
                              "Cannot use 'export' declaration outside a module @ "
                              "`export {};`\n"}});
}

// The declaration files that come with TypeScript hold every form of namespace, ambient module and
// global augmentation; none of them is an early error.
TEST(Namespaces, TypeScriptsOwnDeclarationFilesAreValid) {
  namespace fs = std::filesystem;
  const fs::path lib = fs::path(ZARN_ROOT) / "node_modules" / "typescript" / "lib";
  int walked = 0;
  for (const auto& entry : fs::directory_iterator(lib)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".d.ts")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    const std::string text = source.str();
    WalkCase walk(text, {.source_type = ast::SourceType::Unambiguous, .lang = ast::Lang::Dts});
    EXPECT_EQ(walk.report(), "") << name;
    ++walked;
  }
  EXPECT_GT(walked, 50);
}

}  // namespace
}  // namespace zarn::testing
