// TypeScript declarations and the TypeScript forms of classes and bindings, printed from sources.

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

// Passed to each table below. The module source type is needed because some rows import or export
// at the top level, which a script may not do. A row holds the source, then its normal print, then
// its minified print.
constexpr parser::ParseFlags kTs{.source_type = ast::SourceType::Module, .lang = ast::Lang::Ts};

// A reference named `intrinsic` first after the `=` of an alias would be read as the keyword, so
// the whole type is parenthesized.
TEST(TypeScriptDeclarations, TypeAliasesAndInterfaces) {
  // Minifying treats types differently from values: `intrinsic | A` keeps the spaces around its
  // '|' and `extends A<T>, B.C` the one after its comma, while a default shrinks from `U = string`
  // to `U=string`. The last member of a body loses its semicolon before the '}', so `a: T;`
  // becomes `{a:T}`, but the semicolon that ends an alias stays even at the end of the output. An
  // empty interface body prints as `{}` on one line in both forms.
  expect_printed_sources(
      {
          {"declare type T<U = string> = U;", "declare type T<U = string> = U;\n",
           "declare type T<U=string>=U;"},
          // A parameter named `out` keeps a line break before its `extends`, which on the same line
          // would make `out` a modifier.
          {"type T<in out\nextends A, out = B, outer extends C> = 1;",
           "type T<in out\nextends A, out = B, outer extends C> = 1;\n",
           "type T<in out\nextends A,out=B,outer extends C>=1;"},
          {"type T = (intrinsic);", "type T = (intrinsic);\n", "type T=(intrinsic);"},
          {"type T = (intrinsic[]);", "type T = (intrinsic[]);\n", "type T=(intrinsic[]);"},
          {"type T = (intrinsic | A);", "type T = (intrinsic | A);\n", "type T=(intrinsic | A);"},
          {"type T = A | intrinsic;", "type T = A | intrinsic;\n", "type T=A | intrinsic;"},
          {"interface I<T> extends A<T>, B.C { a: T }",
           "interface I<T> extends A<T>, B.C {\n  a: T;\n}\n",
           "interface I<T> extends A<T>, B.C{a:T}"},
          {"declare interface I {}", "declare interface I {}\n", "declare interface I{}"},
          {"export default interface I { a(): void }",
           "export default interface I {\n  a(): void;\n}\n",
           "export default interface I{a():void}"},
      },
      kTs);
}

// Normal output ends every member with a comma, minified output only separates them.
TEST(TypeScriptDeclarations, Enums) {
  // The names cover a plain identifier, a quoted string, and a string and a template in brackets,
  // and all come back as they were written. An initializer is a value, so `A | 1` minifies to
  // `A|1`, unlike a union of types. With no members there is no comma to write and the braces stay
  // together.
  expect_printed_sources(
      {
          {"enum E { A, \"b-c\" = 2, [\"d\"] = A | 1, [`e`] }",
           "enum E {\n  A,\n  \"b-c\" = 2,\n  [\"d\"] = A | 1,\n  [`e`],\n}\n",
           "enum E{A,\"b-c\"=2,[\"d\"]=A|1,[`e`]}"},
          {"declare const enum E {}", "declare const enum E {}\n", "declare const enum E{}"},
      },
      kTs);
}

// A module or namespace with a body needs no semicolon; one without keeps it.
TEST(TypeScriptDeclarations, NamespacesModulesAndGlobal) {
  // The keyword is printed as the source has it: `module M` does not turn into `namespace M`.
  // Inside a minified body the last statement drops its semicolon, as in `{export const x=1}`. The
  // string in `module M` must stay a statement of its own with its quotes. The `global` row nests
  // two bodies, so its member is indented by four spaces.
  expect_printed_sources(
      {
          {"namespace A.B.C { export const x = 1; }",
           "namespace A.B.C {\n  export const x = 1;\n}\n", "namespace A.B.C{export const x=1}"},
          {"declare namespace N { let x: 1; }", "declare namespace N {\n  let x: 1;\n}\n",
           "declare namespace N{let x:1}"},
          {"declare module \"m\";", "declare module \"m\";\n", "declare module \"m\";"},
          {"declare module \"m\" { export default x; }",
           "declare module \"m\" {\n  export default x;\n}\n",
           "declare module \"m\"{export default x}"},
          {"module M { \"use strict\"; }", "module M {\n  \"use strict\";\n}\n",
           "module M{\"use strict\"}"},
          {"declare global { interface Window { a: 1 } }",
           "declare global {\n  interface Window {\n    a: 1;\n  }\n}\n",
           "declare global{interface Window{a:1}}"},
      },
      kTs);
}

// The target may be a `require` call or a dotted name, and `type` or `export` may stand before the
// binding. Minifying removes just the spaces around the '='; those between words have to stay, or
// `import x` would become one identifier.
TEST(TypeScriptDeclarations, ImportEquals) {
  expect_printed_sources(
      {
          {"import x = require(\"m\");", "import x = require(\"m\");\n",
           "import x=require(\"m\");"},
          {"import type y = require(\"m\");", "import type y = require(\"m\");\n",
           "import type y=require(\"m\");"},
          {"import z = A.B.C;", "import z = A.B.C;\n", "import z=A.B.C;"},
          {"export import w = A;", "export import w = A;\n", "export import w=A;"},
      },
      kTs);
}

// Overloads and declared functions end like the statements they are.
TEST(TypeScriptDeclarations, SignaturesWithoutBodies) {
  // After an overload the semicolon must survive minifying, since `function f():void;` is followed
  // directly by the next `function`; the implementation ends at its '}' and takes none. A '*'
  // already separates tokens, so `function* g` shrinks to `function*g`, whereas `async function h`
  // needs both its spaces. An optional parameter without a type prints as a bare `a?`.
  expect_printed_sources(
      {
          {"declare function f<T>(this: T, a?: T): void;",
           "declare function f<T>(this: T, a?: T): void;\n",
           "declare function f<T>(this:T,a?:T):void;"},
          {"function* g(): T;", "function* g(): T;\n", "function*g():T;"},
          {"async function h(): Promise<void>;", "async function h(): Promise<void>;\n",
           "async function h():Promise<void>;"},
          {"export default function (a: string): void;",
           "export default function(a: string): void;\n",
           "export default function(a:string):void;"},
          {"function f(): void; function f(a?): void {}",
           "function f(): void;\nfunction f(a?): void {\n}\n",
           "function f():void;function f(a?):void{}"},
      },
      kTs);
}

// A '!' belongs to its own declarator and comes before the colon: in `x: T = 1, y!: U` it marks
// only `y`. A declarator without a type, such as `b`, prints no colon.
TEST(TypeScriptDeclarations, AnnotatedBindings) {
  expect_printed_sources(
      {
          {"declare var a: A, b; declare let c!: C;", "declare var a: A, b;\ndeclare let c!: C;\n",
           "declare var a:A,b;declare let c!:C;"},
          {"let x: T = 1, y!: U;", "let x: T = 1, y!: U;\n", "let x:T=1,y!:U;"},
      },
      kTs);
}

TEST(TypeScriptDeclarations, ClassesAndMembers) {
  // The first row is a single class whose source and prints are each split over adjacent literals,
  // which the compiler joins. It mixes members that end in a semicolon, such as the abstract
  // method and the index signature, with ones that end in a body, so the minified text runs `}get
  // g()` and `}accessor a` together without a separator. The `implements` list keeps the space
  // after its comma. In the last row the semicolon ends the assignment, not the class.
  expect_printed_sources(
      {
          {"abstract class C<in out T extends U = V> extends D<T> implements E<T>, F { static "
           "readonly [k: string]: T; declare x?: T; protected abstract override m<U>(): void; "
           "static s?(): U; constructor(public readonly p: T, private q?) { super(); } get g(): T "
           "{ return x } accessor a: T = 1; }",
           "abstract class C<in out T extends U = V> extends D<T> implements E<T>, F {\n  static "
           "readonly [k: string]: T;\n  declare x?: T;\n  protected abstract override m<U>(): "
           "void;\n  static s?(): U;\n  constructor(public readonly p: T, private q?) {\n    "
           "super();\n  }\n  get g(): T {\n    return x;\n  }\n  accessor a: T = 1;\n}\n",
           "abstract class C<in out T extends U=V> extends D<T> implements E<T>, F{static readonly "
           "[k:string]:T;declare x?:T;protected abstract override m<U>():void;static "
           "s?():U;constructor(public readonly p:T,private q?){super()}get g():T{return x}accessor "
           "a:T=1}"},
          {"class C { m?(): void; n!: T; }", "class C {\n  m?(): void;\n  n!: T;\n}\n",
           "class C{m?():void;n!:T}"},
          {"x = class<T> extends B<T> {};", "x = class<T> extends B<T> {\n};\n",
           "x=class<T> extends B<T>{};"},
      },
      kTs);
}

}  // namespace
}  // namespace zarn::testing
