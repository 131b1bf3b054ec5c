// TypeScript types: each form as it prints, the parentheses that each needs where it stands, and
// random types that read back as the tree they were printed from.

#include <random>

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

constexpr parser::ParseFlags kTs{.source_type = ast::SourceType::Module, .lang = ast::Lang::Ts};

// Keywords, references with qualified names and type arguments, `typeof` queries and import types.
TEST(Types, KeywordsNamesAndQueries) {
  expect_printed_sources(
      {
          {"type T = any | unknown | never | void | null | undefined | string | number | bigint | "
           "boolean | symbol | object | this;",
           "type T = any | unknown | never | void | null | undefined | string | number | bigint | "
           "boolean | symbol | object | this;\n",
           "type T=any | unknown | never | void | null | undefined | string | number | bigint | "
           "boolean | symbol | object | this;"},
          {"type T = A.B.C<D, E>;", "type T = A.B.C<D, E>;\n", "type T=A.B.C<D,E>;"},
          // A reference whose name is spelled with an escape would, written plainly, read as a
          // keyword type or operator; before a `.` a keyword-type word is a plain name.
          {"type T = \\u0073tring | \\u{6E}ull.A | \\u006beyof<B> | string.C;",
           "type T = \\u0073tring | \\u006Eull.A | \\u006Beyof<B> | string.C;\n",
           "type T=\\u0073tring | \\u006Eull.A | \\u006Beyof<B> | string.C;"},
          {"type T = typeof a.b<C>;", "type T = typeof a.b<C>;\n", "type T=typeof a.b<C>;"},
          {"type T = typeof this.x;", "type T = typeof this.x;\n", "type T=typeof this.x;"},
          {"type T = typeof import(\"./m\");", "type T = typeof import(\"./m\");\n",
           "type T=typeof import(\"./m\");"},
          {"type T = import(\"./m\").A<B>;", "type T = import(\"./m\").A<B>;\n",
           "type T=import(\"./m\").A<B>;"},
          {"type T = import(\"m\", { with: { \"resolution-mode\": \"import\" } }).A;",
           "type T = import(\"m\", { with: { \"resolution-mode\": \"import\" } }).A;\n",
           "type T=import(\"m\",{with:{\"resolution-mode\":\"import\"}}).A;"},
      },
      kTs);
}

// A number keeps its spelling unless minified; a template type keeps the text of its source.
TEST(Types, Literals) {
  expect_printed_sources(
      {
          {"type T = 'a' | -1 | 0x10 | 1n | -1n | true | false | `a`;",
           "type T = \"a\" | -1 | 0x10 | 1n | -1n | true | false | `a`;\n",
           "type T=\"a\" | -1 | 16 | 1n | -1n | true | false | `a`;"},
          {"type T = `a${B}c${D}`;", "type T = `a${B}c${D}`;\n", "type T=`a${B}c${D}`;"},
      },
      kTs);
}

TEST(Types, ArraysIndexesAndTuples) {
  expect_printed_sources(
      {
          {"type T = A[][];", "type T = A[][];\n", "type T=A[][];"},
          {"type T = A[B][\"c\"];", "type T = A[B][\"c\"];\n", "type T=A[B][\"c\"];"},
          {"type T = [a: A, b?: B, ...c: C[]];", "type T = [a: A, b?: B, ...c: C[]];\n",
           "type T=[a:A,b?:B,...c:C[]];"},
          {"type T = [A?, ...B];", "type T = [A?, ...B];\n", "type T=[A?,...B];"},
          {"type T = [];", "type T = [];\n", "type T=[];"},
      },
      kTs);
}

// A union binds looser than an intersection. Minified, a member of the same kind needs no
// parentheses, and a single member loses its leading bar.
TEST(Types, UnionsAndIntersections) {
  expect_printed_sources(
      {
          {"type T = A | B & C;", "type T = A | B & C;\n", "type T=A | B & C;"},
          {"type T = (A | B) & C;", "type T = (A | B) & C;\n", "type T=(A | B) & C;"},
          {"type T = | A;", "type T = | A;\n", "type T=A;"},
          {"type T = & A;", "type T = & A;\n", "type T=A;"},
          {"type T = A | (B | C);", "type T = A | (B | C);\n", "type T=A | B | C;"},
      },
      kTs);
}

// A conditional type cannot stand bare in the `extends` clause of another, where an `infer` type
// keeps the `extends` after it as its constraint; in a function's return type there, a
// conditional type may stand again and an `infer` type with a constraint may not.
TEST(Types, ConditionalAndInferTypes) {
  expect_printed_sources(
      {
          // Before a digit, "?." is no optional chain.
          {"type T = A extends B ? 0.5 : C;", "type T = A extends B ? 0.5 : C;\n",
           "type T=A extends B?.5:C;"},
          {"type T = A extends B ? C : D;", "type T = A extends B ? C : D;\n",
           "type T=A extends B?C:D;"},
          {"type T = (A extends B ? C : D) extends E ? F : G;",
           "type T = (A extends B ? C : D) extends E ? F : G;\n",
           "type T=(A extends B?C:D) extends E?F:G;"},
          {"type T = A extends (B extends C ? D : E) ? F : G;",
           "type T = A extends (B extends C ? D : E) ? F : G;\n",
           "type T=A extends (B extends C?D:E)?F:G;"},
          {"type T = A extends B ? C extends D ? E : F : G;",
           "type T = A extends B ? C extends D ? E : F : G;\n",
           "type T=A extends B?C extends D?E:F:G;"},
          {"type T = A extends infer U extends string ? U : never;",
           "type T = A extends infer U extends string ? U : never;\n",
           "type T=A extends infer U extends string?U:never;"},
          {"type T = A extends [infer U extends string] ? U : never;",
           "type T = A extends [infer U extends string] ? U : never;\n",
           "type T=A extends [infer U extends string]?U:never;"},
          {"type T = A extends () => (infer U extends X) ? U : never;",
           "type T = A extends () => (infer U extends X) ? U : never;\n",
           "type T=A extends ()=>(infer U extends X)?U:never;"},
          {"type T = A extends (infer U)[] ? U : never;",
           "type T = A extends (infer U)[] ? U : never;\n",
           "type T=A extends (infer U)[]?U:never;"},
          {"type T = A extends (infer U extends X)[] ? U : never;",
           "type T = A extends (infer U extends X)[] ? U : never;\n",
           "type T=A extends (infer U extends X)[]?U:never;"},
      },
      kTs);
}

TEST(Types, OperatorsFunctionsAndPredicates) {
  expect_printed_sources(
      {
          {"type T = keyof (A | B);", "type T = keyof (A | B);\n", "type T=keyof (A | B);"},
          {"type T = (keyof A)[];", "type T = (keyof A)[];\n", "type T=(keyof A)[];"},
          {"type T = keyof typeof a;", "type T = keyof typeof a;\n", "type T=keyof typeof a;"},
          {"type T = unique symbol;", "type T = unique symbol;\n", "type T=unique symbol;"},
          {"type T = readonly A[];", "type T = readonly A[];\n", "type T=readonly A[];"},
          {"type T = (() => void) | string;", "type T = (() => void) | string;\n",
           "type T=(()=>void) | string;"},
          {"type T = () => A | B;", "type T = () => A | B;\n", "type T=()=>A | B;"},
          {"type T = <U>(this: W, a?: U, ...r: U[]) => U;",
           "type T = <U>(this: W, a?: U, ...r: U[]) => U;\n",
           "type T=<U>(this:W,a?:U,...r:U[])=>U;"},
          {"type T = new () => A;", "type T = new () => A;\n", "type T=new ()=>A;"},
          {"type T = abstract new <U>(a: U) => A;", "type T = abstract new <U>(a: U) => A;\n",
           "type T=abstract new <U>(a:U)=>A;"},
          {"type T = (new () => A)[];", "type T = (new () => A)[];\n", "type T=(new ()=>A)[];"},
          {"type T = (a: unknown) => a is string;", "type T = (a: unknown) => a is string;\n",
           "type T=(a:unknown)=>a is string;"},
          {"type T = (a: unknown) => asserts a is string;",
           "type T = (a: unknown) => asserts a is string;\n",
           "type T=(a:unknown)=>asserts a is string;"},
          {"type T = (a: unknown) => asserts a;", "type T = (a: unknown) => asserts a;\n",
           "type T=(a:unknown)=>asserts a;"},
      },
      kTs);
}

TEST(Types, MembersAndMappedTypes) {
  expect_printed_sources(
      {
          // A method named `new` would be a construct signature; `readonly` is not kept on it.
          {"type T = { readonly new(): A; new (): B; new?(): C };",
           "type T = {\n  readonly new(): A;\n  new (): B;\n  new?(): C;\n};\n",
           "type T={readonly new():A;new ():B;new?():C};"},
          // A computed key `[K in T]` would begin a mapped type.
          {"type T = { [(K in U)]: V; [(K in U)](): V };",
           "type T = {\n  [(K in U)]: V;\n  [(K in U)](): V;\n};\n",
           "type T={[(K in U)]:V;[(K in U)]():V};"},
          {"type T = { (): void; new (): A; a: B; readonly b?: C; m?<U>(x: U): void; get g(): A; "
           "set s(v: A); [k: string]: A; [\"c\"]: D };",
           "type T = {\n  (): void;\n  new (): A;\n  a: B;\n  readonly b?: C;\n  m?<U>(x: U): "
           "void;\n  get g(): A;\n  set s(v: A);\n  [k: string]: A;\n  [\"c\"]: D;\n};\n",
           "type T={():void;new ():A;a:B;readonly b?:C;m?<U>(x:U):void;get g():A;set "
           "s(v:A);[k:string]:A;[\"c\"]:D};"},
          {"type T = {};", "type T = {};\n", "type T={};"},
          {"type T = { [K in keyof A]?: A[K] };", "type T = {\n  [K in keyof A]?: A[K];\n};\n",
           "type T={[K in keyof A]?:A[K];};"},
          {"type T = { -readonly [K in keyof A]-?: A[K] };",
           "type T = {\n  -readonly [K in keyof A]-?: A[K];\n};\n",
           "type T={-readonly [K in keyof A]-?:A[K];};"},
          {"type T = { +readonly [K in A as `get${K}`]+?: B };",
           "type T = {\n  +readonly [K in A as `get${K}`]+?: B;\n};\n",
           "type T={+readonly [K in A as `get${K}`]+?:B;};"},
          {"type T = { [K in A] };", "type T = {\n  [K in A];\n};\n", "type T={[K in A];};"},
      },
      kTs);
}
#define ALIAS(type) "(TsTypeAliasDeclaration name=(BindingIdentifier \"T\") type=" type ")"

TEST(Types, TreesThatNoSourceGives) {
  expect_built({
      // A reference named `intrinsic` first after the `=` would be read as the keyword.
      {ALIAS("(TsArrayType (TsTypeReference name=intrinsic))"),
       "type T = (intrinsic[]);\n|type T=(intrinsic[]);"},
      {ALIAS("(TsIntersectionType [(TsTypeReference name=intrinsic) (TsTypeReference name=A)])"),
       "type T = (intrinsic & A);\n|type T=(intrinsic & A);"},
      // No literal spells an infinite number, but one too large for a double reads back as it.
      {ALIAS("(TsLiteralType (NumericLiteral inf))"), "type T = 1e999;\n|type T=1e999;"},
      {ALIAS("(TsLiteralType (NumericLiteral -inf))"), "type T = -1e999;\n|type T=-1e999;"},
      {ALIAS("(TsLiteralType (NumericLiteral inf raw=\"1e400\"))"),
       "type T = 1e400;\n|type T=1e999;"},
      {ALIAS("(TsLiteralType (UnaryExpression operand=(NumericLiteral 1) op=\"-\"))"),
       "type T = -1;\n|type T=-1;"},
      {"(TsModuleDeclaration name=(BindingIdentifier \"A\") keyword=\"namespace\" "
       "body=(TsModuleDeclaration name=(BindingIdentifier \"B\") keyword=\"namespace\" "
       "body=(TsModuleBlock)))",
       "namespace A.B {\n}\n|namespace A.B{}"},
  });
  expect_cases(
      [](std::string_view tree) {
        return thrown_text<ast::MalformedAst>([&] { print_built_tree(tree); });
      },
      {
          {ALIAS("(TsUnionType)"), "misplaced TsUnionType node"},
          {ALIAS("(TsLiteralType (NumericLiteral nan))"), "misplaced NumericLiteral node"},
          {ALIAS("(TsQualifiedName left=A right=(IdentifierName \"B\"))"),
           "misplaced TsQualifiedName node"},
          {ALIAS("(TsTypeReference name=(TsQualifiedName left=A right=(StringLiteral \"B\")))"),
           "misplaced StringLiteral node"},
      });
}

// The JSDoc forms, which declaration files may hold. After a plain name, `T?` would be read as the
// start of a conditional type.
TEST(Types, JsDocForms) {
  expect_printed_sources(
      {
          // A prefix '?' takes in the whole type after it, a lone '?' the type that may follow, and
          // a '?' after a type is the postfix one only where no type follows (in a tuple it makes
          // the element optional): each keeps parentheses. After a plain name, a keyword or a
          // literal that could be a binding pattern, `(T?)` would open a function type.
          {"type T = A extends B ? ?C : D;", "type T = A extends B ? (?C) : D;\n",
           "type T=A extends B?(?C):D;"},
          {"let a: ?T, b: T?, c: A.B?, d: ?, e: !T, f: T!;",
           "let a: (?T), b: ((T)?), c: (A.B?), d: (?), e: !T, f: T!;\n",
           "let a:(?T),b:((T)?),c:(A.B?),d:(?),e:!T,f:(T!);"},
          {"type T = (?A)[];", "type T = (?A)[];\n", "type T=(?A)[];"},
          {"type T = (?A) | B;", "type T = (?A) | B;\n", "type T=(?A) | B;"},
          {"type T = (?A) extends B ? C : D;", "type T = (?A) extends B ? C : D;\n",
           "type T=(?A) extends B?C:D;"},
          {"type T = (?)[];", "type T = (?)[];\n", "type T=(?)[];"},
          {"type T = [(?A)?];", "type T = [(?A)?];\n", "type T=[(?A)?];"},
          {"type T = (A[]?)[];", "type T = (A[]?)[];\n", "type T=(A[]?)[];"},
          {"type T = (A.B?) & C;", "type T = (A.B?) & C;\n", "type T=(A.B?) & C;"},
          {"type T = X extends (A[]?) ? B : C;", "type T = X extends (A[]?) ? B : C;\n",
           "type T=X extends (A[]?)?B:C;"},
          {"type T = () => ?A;", "type T = () => (?A);\n", "type T=()=>(?A);"},
          {"type T = ((string)?)[];", "type T = ((string)?)[];\n", "type T=((string)?)[];"},
          {"type T = [((A)?), (({ a: B })?)];", "type T = [((A)?), (({\n  a: B;\n})?)];\n",
           "type T=[((A)?),(({a:B})?)];"},
          {"type T<X> = X extends [infer U extends string?] ? 1 : 2;",
           "type T<X> = X extends [infer U extends ((string)?)] ? 1 : 2;\n",
           "type T<X>=X extends [infer U extends ((string)?)]?1:2;"},
          {"declare function f(): (A[]?);", "declare function f(): (A[]?);\n",
           "declare function f():(A[]?);"},
          {"x = y satisfies (A[]?) ? 1 : 2;", "x = y satisfies (A[]?) ? 1 : 2;\n",
           "x=y satisfies (A[]?)?1:2;"},
          // The prefix '!' takes only the type that begins after it. Minified, the postfix `T!`
          // before an initializer would make the token "!=".
          {"type T = !(A[]);", "type T = !(A[]);\n", "type T=!(A[]);"},
          {"type T = !(A[\"k\"]);", "type T = !(A[\"k\"]);\n", "type T=!(A[\"k\"]);"},
          {"type T = !(A!);", "type T = !(A!);\n", "type T=!(A!);"},
          {"type T = !(keyof A)[];", "type T = !(keyof A)[];\n", "type T=!(keyof A)[];"},
          {"type T = (!A)[];", "type T = !A[];\n", "type T=!A[];"},
          {"type T = (keyof A)!;", "type T = (keyof A)!;\n", "type T=((keyof A)!);"},
          {"type T = (keyof A)?;", "type T = ((keyof A)?);\n", "type T=((keyof A)?);"},
          {"let v: string! = 1;", "let v: string! = 1;\n", "let v:(string!)=1;"},
      },
      {.source_type = ast::SourceType::Module, .lang = ast::Lang::Dts});
}

// Makes types in which every operand is parenthesized, so that with the parentheses dropped any
// shape of tree can occur. `infer` stands only where the grammar allows it, in an `extends` clause.
class TypeGenerator {
 public:
  std::string type(int depth, bool in_extends = false) {
    if (depth <= 0) {
      return pick({"A", "string", "1", "-1", "1n", "'s'", "`t`", "this", "unique symbol", "T.U",
                   "typeof a.b"});
    }
    std::string pattern = pick({"T[]",
                                "T[T]",
                                "[T, a?: T, ...T[]]",
                                "T | T",
                                "T & T",
                                "| T",
                                "& T",
                                "T extends X ? T : T",
                                "keyof T",
                                "readonly T[]",
                                "(a: T) => T",
                                "new () => T",
                                "abstract new <U>(...a: T) => T",
                                "{ a: T; b?(): T; [k: string]: T; new (): T }",
                                "{ -readonly [K in T as T]+?: T }",
                                "import('m').A<T>",
                                "A<T, T>",
                                "`a${T}b`",
                                "(x: A) => x is T",
                                "() => asserts this is T",
                                "[T?]",
                                "typeof a<T>",
                                "{ [K in T] }"});
    if (in_extends && random_() % 3 == 0) pattern = pick({"infer U", "infer U extends T"});
    std::string text;
    for (const char c : pattern) {
      if (c == 'T') {
        text += '(' + type(depth - 1 - random_() % 2, in_extends) + ')';
      } else if (c == 'X') {
        text += '(' + type(depth - 1, true) + ')';
      } else {
        text += c;
      }
    }
    return text;
  }

 private:
  const char* pick(std::initializer_list<const char*> choices) {
    return choices.begin()[random_() % choices.size()];
  }

  std::mt19937 random_;
};

TEST(Types, RandomTypesReadBackAsPrinted) {
  TypeGenerator generator;
  size_t checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string source = "type Z = " + generator.type(5) + ";";
    for (const bool minify : {false, true}) {
      checked += check_round_trip(source, without_parens(kTs), {.minify = minify});
    }
  }
  EXPECT_GT(checked, 6000u);
}

// Types where expressions, declarations and their annotations hold them.
TEST(Types, RandomTypesInExpressionsReadBackAsPrinted) {
  TypeGenerator generator;
  size_t checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string places[] = {
        "let z: (T) = x as (T);",
        "f<(T)>(x satisfies (T));",
        "(a: (T)): (T) => a;",
        "x = <(T)>y;",
        "z = (x as (T)) ? y : w;",
        "z = (x satisfies (T)) ? +y : /r/;",
        "z = (a || x as (T)) ? ++y : w;",
        "z = (x as (T)) << 1;",
        "z = (x satisfies (T)) < y;",
        "class C<U extends (T)> implements I<(T)> { p?: (T); m(): (T) { } }",
        "function f(this: (T), ...r: (T)): (T) { }",
        "z = new A<(T)>();",
    };
    std::string source;
    for (const char c : places[i % std::size(places)]) {
      source += c == 'T' ? generator.type(3) : std::string(1, c);
    }
    for (const bool minify : {false, true}) {
      checked += check_round_trip(source, without_parens(kTs), {.minify = minify});
    }
  }
  EXPECT_GT(checked, 5000u);
}

}  // namespace
}  // namespace zarn::testing
