// What the alias pass reports and settles: exports of undeclared, global, duplicate and
// conflicting names in TypeScript modules and namespaces, import aliases that conflict or reach a
// type-only export, the public entries of export aliases and the meanings of import aliases.

#include <string>

#include "semantic/binder/scope_facts.h"
#include "semantic/binder_case.h"

namespace zarn::testing {
namespace {

std::string report(std::string_view source, parser::ParseFlags flags) {
  return BinderCase(source, flags).report();
}

// One line per import alias record: `name meaning 0x.. use ..` with the import-meaning entry's
// bits and the value-use flags of the aliased name's leftmost reference.
std::string alias_meanings(std::string_view source, parser::ParseFlags flags = kTsScript) {
  BinderCase test(source, flags);
  const semantic::SemanticTables& tables = test.tables();
  std::string out;
  for (const semantic::AliasRecord& record : tables.alias_records) {
    out += std::string(test.builder().text(tables.symbol(record.symbol).name));
    const semantic::ImportMeaningTable* imports = tables.import_meanings;
    if (imports && record.symbol.index() < imports->entries.size() &&
        imports->entries[record.symbol.index()].known) {
      char bits[8];
      std::snprintf(bits, sizeof bits, "0x%x", imports->entries[record.symbol.index()].bits);
      out += std::string(" meaning ") + bits;
    } else {
      out += " meaning -";
    }
    out += " use " + std::to_string(tables.references[record.reference.index()].flags) + "\n";
  }
  return out;
}

TEST(BinderAliases, ExportDiagnostics) {
  expect_cases([](std::string_view source) { return report(source, kTsScript); },
               {
                   {"namespace N { const a = 1; export { a as b } }", ""},
                   {"namespace N { export { x } }", "Export 'x' is not defined @ `x`\n"},
                   {"namespace N { export type { x } }", ""},
                   {"var y; namespace N { export { y as z } }",
                    "Cannot export 'y'. Only local declarations can be exported from a module @ "
                    "`y as z`\n"},
                   // The alias finds its own public entry first, and that entry is unsettled.
                   {"var y; namespace N { export { y } }", "Export 'y' is not defined @ `y`\n"},
                   {"namespace N { const a = 1; export { a }; export { a } }",
                    "Export 'a' has already been declared @ `a` | the existing export is declared "
                    "here @ `a` | this export conflicts with it @ `a`\n"},
                   {"namespace N { export const b = 1; const a = 2; export { a as b } }",
                    "Export declaration conflicts with exported declaration of 'b' @ `a as b` | "
                    "the existing export is declared here @ `b` | this export conflicts with it @ "
                    "`a as b`\n"},
                   // A type and a value of one name do not conflict.
                   {"namespace N { export interface b {} const a = 2; export { a as b } }", ""},
                   {"namespace N { export { a as b }; export { b as a } }",
                    "Export 'a' is not defined @ `a as b`\nExport 'b' is not defined @ `b as "
                    "a`\n"},
               });
  expect_cases([](std::string_view source) { return report(source, kTsModule); },
               {
                   // An exported name is no local name.
                   {"const a = 1; export { a as b }; export { b as c };",
                    "Export 'b' is not defined @ `b as c`\n"},
                   {"export { q }; export { r };",
                    "Export 'q' is not defined @ `q`\nExport 'r' is not defined @ `r`\n"},
                   {"export default function f() {} namespace N { export { f as g } }", ""},
               });
}

TEST(BinderAliases, ImportAliasDiagnostics) {
  expect_cases(
      [](std::string_view source) { return report(source, kTsScript); },
      {
          {"namespace A { namespace B { export const x = 1 } export type { B } } import y = A.B;",
           "An import alias cannot reference a declaration that was exported using 'export type' "
           "@ `A.B` | the declaration was exported as type-only here @ `B` | this import alias "
           "references it here @ `A.B`\n"},
          {"namespace A { namespace B { export const x = 1 } export { B } } import y = A.B;", ""},
          {"namespace N { export interface I {} } import x = N.I; interface x {}",
           "Identifier 'x' has already been declared @ `x` | 'x' was first declared as an "
           "interface here @ `x` | cannot be redeclared here @ `x`\n"},
          // An interface and the alias of a value do not overlap.
          {"namespace N { export const a = 1 } import x = N.a; interface x {}", ""},
          {"namespace N { export namespace M {} } import x = N.M; interface x {}", ""},
          // Each alias of the name meets the declaration that overlaps what it names.
          {"namespace N { export interface I {} export const a = 1 } import x = N.I; "
           "interface x {} import x = N.a;",
           "Identifier 'x' has already been declared @ `x` | 'x' was first declared as an "
           "interface here @ `x` | cannot be redeclared here @ `x`\n"},
          {"namespace N { export interface I {} } import x = N.I; import x = N.I; interface x {}",
           "Identifier 'x' has already been declared @ `x` | 'x' was first declared as an "
           "interface here @ `x` | cannot be redeclared here @ `x`\n"
           "Identifier 'x' has already been declared @ `x` | 'x' was first declared as an "
           "interface here @ `x` | cannot be redeclared here @ `x`\n"},
      });
}

// Export findings come first, then alias findings, each in list order; a check that is off
// reports nothing, and with all of them off the pass still settles the tables.
TEST(BinderAliases, ReplayOrderAndChecks) {
  constexpr std::string_view source =
      "namespace A { namespace B {} export type { B } } import y = A.B; "
      "namespace N { export { x } }";
  EXPECT_EQ(report(source, kTsScript),
            "Export 'x' is not defined @ `x`\n"
            "An import alias cannot reference a declaration that was exported using 'export type' "
            "@ `A.B` | the declaration was exported as type-only here @ `B` | this import alias "
            "references it here @ `A.B`\n");
  const semantic::CheckOptions without_undeclared{semantic::kAllChecks.bits & ~(uint64_t{1} << 31)};
  EXPECT_EQ(BinderCase(source, kTsScript, without_undeclared).report(),
            "An import alias cannot reference a declaration that was exported using 'export type' "
            "@ `A.B` | the declaration was exported as type-only here @ `B` | this import alias "
            "references it here @ `A.B`\n");
  const semantic::CheckOptions without_alias_checks{semantic::kAllChecks.bits & ~0x1f0080000000};
  BinderCase quiet(source, kTsScript, without_alias_checks);
  EXPECT_EQ(quiet.report(), "");
  EXPECT_EQ(quiet.dump({"table t0"}),
            "table t0 of s0 | public B=single/s1/mark 1/ExportSpecifier@43/type\n");
}

// Dependencies settle whatever their order in the source; a type-only export marks what it
// leads to.
TEST(BinderAliases, PublicEntriesOfExportAliases) {
  expect_cases(
      [](std::string_view source) { return BinderCase(source, kTsScript).dump({"table"}); },
      {
          {"namespace N { const a = 1; export { a as b } }",
           "table t0 of s0 | public b=single/s1/mark 0/ExportSpecifier@36\n"},
          {"namespace N { export { b as c }; const a = 1; export { a as b } }",
           "table t0 of s0 | public b=single/s1/mark 0/ExportSpecifier@55 "
           "c=single/s1/mark 0/ExportSpecifier@23\n"},
          {"namespace N { export { a as b }; export { b as a }; export const a = 1; }",
           "table t0 of s0 a=s1/pub 0x9 0x9/vis 1/priv 0x0/plain 1 | public "
           "a=unresolved/-/mark 0/ExportSpecifier@42 b=single/s1/mark 0/ExportSpecifier@23\n"},
          {"namespace N { export type { a as b }; export { b as c }; const a = 1; }",
           "table t0 of s0 | public b=single/s1/mark 1/ExportSpecifier@28/type "
           "c=single/s1/mark 1/ExportSpecifier@47\n"},
          {"var y; namespace N { export { y as z } }",
           "table t0 of s1 | public z=global/-/mark 0/ExportSpecifier@30\n"},
      });
}

TEST(BinderAliases, MeaningsAndValueUseOfImportAliases) {
  expect_cases(
      [](std::string_view source) { return alias_meanings(source); },
      {
          {"namespace N { export const a = 1 } import x = N.a;", "x meaning 0x1 use 1\n"},
          {"namespace N { export interface I {} } import y = N.I;", "y meaning 0x2 use 0\n"},
          {"function f() {} namespace f {} f.x = 1; import a = f.x;", "a meaning 0x10 use 1\n"},
          {"class C { static [k] = 1 } namespace C {} import b = C.q;", "b meaning 0x20 use 1\n"},
          {"function g() {} import c = g.x;", "c meaning 0x8 use 1\n"},
          {"import a = b; import b = a;", "a meaning 0x0 use 0\nb meaning 0x0 use 0\n"},
          {"namespace N { export const a = 1 } import x = N; import y = x.a;",
           "x meaning 0x5 use 1\ny meaning 0x1 use 1\n"},
          {"import y = x.a; namespace N { export const a = 1 } import x = N;",
           "y meaning 0x1 use 1\nx meaning 0x5 use 1\n"},
          {"namespace N { export namespace M { export type T = 1 } } import m = N.M; "
           "import t = m.T;",
           "m meaning 0x4 use 0\nt meaning 0x2 use 0\n"},
      });
}

// A long entity name is resolved in a loop.
TEST(BinderAliases, LongQualifiedNames) {
  std::string source = "namespace N { export namespace N {} } import x = N";
  for (int i = 0; i < 100000; ++i) source += ".N";
  source += ";";
  EXPECT_EQ(alias_meanings(source), "x meaning 0x8 use 1\n");
}

}  // namespace
}  // namespace zarn::testing
