// Which symbol each reference resolves to, in TypeScript code, with the per-symbol reference lists.
// Every case also checks that the specialised and the general walks agree (resolve_case.h).

#include "semantic/resolve_case.h"

namespace zarn::testing {
namespace {

TEST(ResolveTypeScript, NamespacesAndEnums) {
  expect_cases(
      [](std::string_view source) { return resolved(source, kTsScript); },
      {
          // A namespace's member is seen in its body, not outside.
          {"namespace N { export const a = 1; a; } N.a; a;",
           "a@34 value -> a@27\n"
           "N@39 value -> N@10\n"
           "a@44 value -> -\n"
           "refs N@10: r1\n"
           "refs a@27: r0\n"},
          // A later body of the same namespace sees the exported member through the member table.
          {"namespace N { export const a = 1; } namespace N { a; }",
           "a@50 value -> a@27\n"
           "refs a@27: r0\n"},
          {"declare namespace N { export const a: number; } declare namespace N { a; }",
           "a@70 value -> a@35 flags 0\n"
           "refs a@35: r0\n"},
          // An ambient namespace's public entry without a plain public member: the table is passed
          // over.
          {"declare namespace N { const a = 1; export { a as b } } declare namespace N { b; }",
           "a@44 any -> a@28 flags 0\n"
           "b@77 value -> - flags 0\n"
           "refs a@28: r0\n"},
          {"namespace N { export class a {} export namespace b {} } namespace N { let v: a; }",
           "a@77 type -> a@27 flags 0\n"
           "refs a@27: r0\n"},
          // Enum members are seen inside the enum only.
          {"enum E { A, B = A } A;",
           "A@16 value -> A@9\n"
           "A@20 value -> -\n"
           "refs A@9: r0\n"},
          {"type T = number; let T = 1; let v: T = T;",
           "T@35 type -> T@5 flags 0\n"
           "T@39 value -> T@5\n"
           "refs T@5: r0 r1\n"},
      });
}

// In a module, whose scope has its own member table, so that each reference takes the walk
// specialised to its scope chain.
TEST(ResolveTypeScript, TypeLevelViews) {
  expect_cases(
      [](std::string_view source) { return resolved(source, kTsModule); },
      {
          {"function f<T>(x: T): T { type U = T; return x; }",
           "T@17 type -> T@11 flags 0\n"
           "T@21 type -> T@11 flags 0\n"
           "T@34 type -> T@11 flags 0\n"
           "x@44 value -> x@14\n"
           "refs T@11: r0 r1 r2\n"
           "refs x@14: r3\n"},
          // Leaving a return annotation, a class of the body is invisible to a type; the
          // type parameter stays.
          {"function f<T>(): T { class T {} return null!; }",
           "T@17 type -> T@11 flags 0\n"
           "refs T@11: r0\n"},
          {"function f<C>(x: C) { class C {} }",
           "C@17 type -> C@11 flags 0\n"
           "refs C@11: r0\n"},
          {"class C<T> { m(): T { return null!; } }",
           "T@18 type -> T@8 flags 0\n"
           "refs T@8: r0\n"},
          // Leaving a return annotation, a parameter is seen by a type query and a plain
          // var is not.
          {"function f(a: number): typeof a { var b; return b; }",
           "a@30 typeof -> a@11 flags 0\n"
           "b@48 value -> b@38\n"
           "refs a@11: r0\n"
           "refs b@38: r1\n"},
          {"function f(a: number, c = 1): typeof b { var b; return b; }",
           "b@37 typeof -> - flags 0\n"
           "b@55 value -> b@45\n"
           "refs b@45: r1\n"},
          // A type query in the parameters sees the parameters.
          {"let x = 1; function f(x: typeof x) {}",
           "x@32 typeof -> x@22 flags 0\n"
           "refs x@22: r0\n"},
          {"function f(a = 1, x: typeof a) { let a2; }",
           "a@28 typeof -> a@11 flags 0\n"
           "refs a@11: r0\n"},
          {"type X<T> = T extends infer U ? U : T;",
           "T@12 type -> T@7 flags 0\n"
           "U@32 type -> U@28 flags 0\n"
           "T@36 type -> T@7 flags 0\n"
           "refs T@7: r0 r2\n"
           "refs U@28: r1\n"},
          // Inside the extends clause, the `infer` names of the conditional are invisible.
          {"type X<T> = T extends [infer U, U] ? U : 0;",
           "T@12 type -> T@7 flags 0\n"
           "U@32 type -> - flags 0\n"
           "U@37 type -> U@29 flags 0\n"
           "refs T@7: r0\n"
           "refs U@29: r2\n"},
          {"type X<T> = T extends T ? 1 : 2;",
           "T@12 type -> T@7 flags 0\n"
           "T@22 type -> T@7 flags 0\n"
           "refs T@7: r0 r1\n"},
          // Leaving the parameters, a type query does not see a block-scoped name of the body.
          {"function f(x: typeof y) { let y; }", "y@21 typeof -> - flags 0\n"},
          // The arguments rule is for values only: a type named `arguments` is found outside.
          {"type arguments = 1; function f() { let a: arguments; let b: typeof arguments; }",
           "arguments@42 type -> arguments@5 flags 0\n"
           "arguments@67 typeof -> - flags 0\n"
           "refs arguments@5: r0\n"},
          {"(function arguments() { let a: typeof arguments; });",
           "arguments@38 typeof -> - flags 0\n"},
      });
}

TEST(ResolveTypeScript, AliasesAndCandidates) {
  expect_cases(
      [](std::string_view source) { return resolved(source, kTsScript); },
      {
          // An export specifier naming only a type loses its value-use flags.
          {"interface I {} export { I };",
           "I@24 any -> I@10 flags 0\n"
           "refs I@10: r0\n"},
          // An alias whose target is unsettled resolves partly, with no other candidate.
          {"const a = 1; namespace N { export import b = a; b; }",
           "a@45 namespace -> -\n"
           "b@48 value -> b@41 flags 5\n"
           "refs b@41: r1\n"},
          // The unsettled alias and the outer value both count the reference.
          {"const b = 1; namespace N { import b = M.c; b; }",
           "M@38 namespace -> -\n"
           "b@43 value -> b@34 flags 5 | also b@6\n"
           "refs b@6: r1\n"
           "refs b@34: r1\n"},
          {"namespace M { export namespace c {} } namespace N { const c = 1; export import d = "
           "M.c; d; }",
           "M@83 namespace -> M@10 flags 0\n"
           "d@88 value -> -\n"
           "refs M@10: r0\n"},
          {"namespace M { export const x = 1; } namespace N { export import y = M.x; } N.y;",
           "M@68 namespace -> M@10\n"
           "N@75 value -> N@46\n"
           "refs M@10: r0\n"
           "refs N@46: r1\n"},
          // A type-only export diverges from its missing member: references through it collect
          // value candidates, and a value reference skips it.
          {"namespace N { class a {} export type { a as b } } namespace N { let v: b; let w: "
           "typeof b; b; }",
           "a@39 any -> a@20 flags 0\n"
           "b@71 type -> a@20 flags 0 | collected\n"
           "b@88 typeof -> a@20 flags 0 | collected 1:a@20\n"
           "b@91 value -> -\n"
           "refs a@20: r0 r1 r2\n"},
          // An export specifier through the type-only export collects no value: it loses its
          // value-use flags and keeps an empty collection.
          {"namespace N { class a {} export type { a as b } } namespace N { export { b as c } }",
           "a@39 any -> a@20 flags 0\n"
           "b@73 any -> a@20 flags 0 | collected\n"
           "refs a@20: r0 r1\n"},
          // A public entry that names its own member's symbol does not diverge.
          {"namespace N { export var a = 1; export { a as b }; } namespace N { b; }",
           "a@41 any -> a@25\n"
           "b@67 value -> a@25\n"
           "refs a@25: r0 r1\n"},
      });
}

TEST(ResolveTypeScript, Modules) {
  expect_cases([](std::string_view source) { return resolved(source, kTsModule); },
               {
                   {"import type { T } from 'm'; const T = 1; T;",
                    "T@41 value -> T@14\n"
                    "refs T@14: r0\n"},
                   // A value reference passes a type-only import and finds the global value.
                   {"import type { T } from 'm'; declare global { const T: number; } T;",
                    "T@64 value -> T@51\n"
                    "refs T@51: r0\n"},
                   {"import { x } from 'm'; x;",
                    "x@23 value -> x@9\n"
                    "refs x@9: r0\n"},
                   // The default-exported function is found through the module's own records.
                   {"export default function f() {} f;",
                    "f@31 value -> f@24\n"
                    "refs f@24: r0\n"},
                   {"export const a = 1; a;",
                    "a@20 value -> a@13\n"
                    "refs a@13: r0\n"},
                   {"import * as ns from 'm'; { ns; }",
                    "ns@27 value -> ns@12\n"
                    "refs ns@12: r0\n"},
                   {"import { T } from 'm'; export { T }; let v: T;",
                    "T@32 any -> T@9\n"
                    "T@44 type -> T@9 flags 0\n"
                    "refs T@9: r0 r1\n"},
               });
}

}  // namespace
}  // namespace zarn::testing
