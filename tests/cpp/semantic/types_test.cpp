// What the type walk records: the references of types with their meanings, the scopes of
// function types, signatures, mapped and conditional types with the names they declare, and the
// labeled-tuple reports.

#include "semantic/walk_lines.h"

namespace zarn::testing {
namespace {

using namespace zarn::semantic;

// Parses and walks the source as a TypeScript module, then lists its references in table order as
// `name/meaning/flags`, without scopes. Semantic diagnostics are not looked at here, so these
// tables pin down only what was recorded.
std::string references_of(std::string_view source) {
  WalkCase walk(source, kTsModule);
  return reference_lines(walk);
}

// An empty expected string means that the walk recorded no reference. In `typeof a.b` only `a` is
// looked up, since `b` is a member name. An `import('m')` has no left-end name at all, so just its
// type arguments appear. In these rows a value use carries flag 1, while type, namespace and
// typeof uses carry 0.
TEST(TypeWalk, ReferencesOfTypes) {
  expect_cases(
      references_of,
      {
          // The left end of a qualified name is a namespace; in a query it stays a value.
          {"let x: A.B.C<T>;", "A/namespace/0 T/type/0"},
          {"let x: typeof a.b;", "a/typeof/0"},
          {"let x: typeof this; let y: typeof this.a;", ""},
          {"let x: typeof f<T>;", "f/typeof/0 T/type/0"},
          {"let x: typeof import('m').A<T>;", "T/type/0"},
          {"let x: import('m').A.B<T>;", "T/type/0"},
          {"let x: keyof typeof a;", "a/typeof/0"},
          {"let x: A[B]['c'][];", "A/type/0 B/type/0"},
          {"let x: `a${B}c${D}`;", "B/type/0 D/type/0"},
          {"let x: [A, b?: B, ...C[]];", "A/type/0 B/type/0 C/type/0"},
          {"let x: A | B & C;", "A/type/0 B/type/0 C/type/0"},
          {"let x: { a: A; [b]: B; 'c'(d: D): void };", "A/type/0 b/typeof/0 B/type/0 D/type/0"},
          {"let x: -1 | 'a' | true | 1n | `t`;", ""},
          // `as const` names no type.
          {"x as const; <const>y; z as Const;", "x/value/1 y/value/1 z/value/1 Const/type/0"},
          {"x satisfies T; f<T>(x); new C<T>(); g<T>;",
           "x/value/1 T/type/0 f/value/1 T/type/0 x/value/1 C/value/1 T/type/0 g/value/1 "
           "T/type/0"},
      });
}

// The name before `is` or after `asserts` is recorded with the typeof meaning, as it stands for a
// value inside a type. A name that is no parameter, such as `y`, leaves nothing behind, and `this`
// leaves nothing either, though the type after `is` is still recorded.
TEST(TypeWalk, TypePredicatesReferToTheirParameter) {
  expect_cases(references_of, {
                                  {"type G = (x: unknown) => x is string;", "x/typeof/0"},
                                  // Only a parameter of the signature is referred to.
                                  {"type G = (x: unknown) => asserts y;", ""},
                                  {"type G = (x: unknown) => asserts this is T;", "T/type/0"},
                                  {"let o: { m(x): asserts x };", "x/typeof/0"},
                              });
}

// In `3 Block<2 TsFunctionType a b`, 3 is the scope's id, 2 its parent, then come the owner's node
// kind and the bound names. Listing starts at 3 because scope_lines passes over the first two
// scopes of a module. A line that ends after the owner binds nothing, as with a `this` parameter,
// which still gets a view.
TEST(TypeWalk, ScopesOfTypes) {
  expect_cases(
      [](std::string_view source) {
        WalkCase walk(source, kTsModule);
        // scope_lines sorts the names of a scope, so `T a` says nothing about declaration order:
        // uppercase letters sort before lowercase ones.
        return scope_lines(walk);
      },
      {
          // Parameters bind in the function type's own scope, seen from their view.
          {"let f: (a: string, b = a) => void;",
           "3 Block<2 TsFunctionType a b\n4 ParamsView<3 FormalParameters\n"
           "5 ReturnView<3 TsTypeAnnotation\n"},
          {"let f: new <T>(...a: T[]) => T;",
           "3 Block<2 TsConstructorType T a\n4 TypeParams<3 TsTypeParameterDeclaration\n"
           "5 ParamsView<3 FormalParameters\n6 ReturnView<3 TsTypeAnnotation\n"},
          {"let f: (this: A) => void;",
           "3 Block<2 TsFunctionType\n4 ParamsView<3 TsThisParameter\n"
           "5 ReturnView<3 TsTypeAnnotation\n"},
          {"let m: { [K in keyof T]: K };", "3 Block<2 TsMappedType K\n"},
          {"let s: { [k: string]: any };",
           "3 Block<2 TsIndexSignature k\n4 ReturnView<3 TsTypeAnnotation\n"},
          {"let s: { m<T>(a: T): T };",
           "3 Block<2 TsMethodSignature T a\n4 TypeParams<3 TsTypeParameterDeclaration\n"
           "5 ParamsView<3 FormalParameters\n6 ReturnView<3 TsTypeAnnotation\n"},
          {"let s: { (a): void; new (b): S };",
           "3 Block<2 TsCallSignatureDeclaration a\n4 ParamsView<3 FormalParameters\n"
           "5 ReturnView<3 TsTypeAnnotation\n6 Block<2 TsConstructSignatureDeclaration b\n"
           "7 ParamsView<6 FormalParameters\n8 ReturnView<6 TsTypeAnnotation\n"},
          // `infer` names bind in the conditional's scope, and each has a view of its own.
          {"let c: X extends (infer U)[] ? U : never;",
           "3 Block<2 TsConditionalType U\n4 ExtendsView<3 TsArrayType\n5 InferView<4 "
           "TsTypeParameter U\n"},
      });
}

// `V` is used in the false branch, so its reference sits in scope 3, from where the `infer V`
// bound in scope 5 cannot be found. `U` in the true branch sits in scope 5 itself.
TEST(TypeWalk, InferNamesAreSeenInTheTrueBranchOnly) {
  WalkCase walk("type T<X> = X extends [infer U, infer V] ? U : V;", kTsModule);
  // Scope 3 is the alias's, 5 the conditional's: the false branch is walked outside it.
  EXPECT_EQ(reference_lines(walk, true), "X/type/0@3 U/type/0@5 V/type/0@3");
  // `V` keeps its symbol although no reference can reach it, and both infer names carry the same
  // flags as the type parameter `X`.
  EXPECT_EQ(symbol_lines(walk), "T:0x100 X:0x200 U:0x200 V:0x200");
}

// Only two parameters of one signature clash. A parameter `a` beside an outer `let a`, or a mapped
// `K` inside an alias with its own `K`, binds in a nested scope and merely shadows.
TEST(TypeWalk, NamesThatTypesDeclareDoNotClashWithOuterNames) {
  expect_reports(kTsModule, {
                                {"let a; type F = (a: string, b: typeof a) => void;", ""},
                                {"type F = (a: string, a: number) => void;",
                                 "Identifier 'a' has already been declared @ `a` | 'a' was first "
                                 "declared as a parameter here @ `a` | cannot be redeclared here "
                                 "@ `a`\n"},
                                {"type M<K> = { [K in keyof T]: K };", ""},
                            });
}

// The quoted text shows where each report points: at the type together with its misplaced modifier
// for the first two, at the whole member for the third. A required element after a rest element
// passes, and so does `string?` without a label.
TEST(TypeWalk, LabeledTupleElements) {
  expect_reports(kTsModule,
                 {
                     {"type P = [a: string?];",
                      "A labeled tuple element is declared as optional with '?' after the name "
                      "and before the colon, rather than after the type @ `string?`\n"},
                     {"type Q = [a: ...string[]];",
                      "A labeled tuple element is declared as rest with '...' before the name, "
                      "rather than before the type @ `...string[]`\n"},
                     {"type R = [...a?: string[]];",
                      "A tuple member cannot be both optional and rest @ `...a?: string[]`\n"},
                     {"type S = [a?: string, ...b: string[], c: string];", ""},
                     {"type T = [string?, ...string[]];", ""},
                 });
}

// Module code is strict, where `'\01'` and `010` would be errors as expressions. In type
// positions, the argument of an import type included, they must pass without a report.
TEST(TypeWalk, LiteralsInTypesAreNotCheckedAsStrictCode) {
  expect_reports(kTsModule, {{"let a: '\\01'; let b: 010; let c: import('\\01');", ""}});
}

TEST(TypeWalk, ChainsThatTheParserBuildsInALoopAreWalkedInOne) {
  // A walk that called itself once for each link would nest 200,000 calls deep, so the length
  // makes such recursion overflow the stack rather than pass unnoticed.
  constexpr int kLength = 200'000;
  std::string array_type = "let x: T";
  std::string qualified = "let y: A";
  std::string query = "let z: typeof a";
  for (int i = 0; i < kLength; ++i) {
    // Even steps add `['k']` and odd ones `[]`, giving `T['k'][]['k'][]` and so on, so that
    // indexed access and array types alternate within one chain.
    array_type += i % 2 ? "[]" : "['k']";
    qualified += ".B";
    query += ".b";
  }
  for (const std::string& source : {array_type, qualified, query}) {
    WalkCase walk(source + ";", kTsModule);
    EXPECT_EQ(walk.report(), "");
    // Only the leftmost name of a chain can be a reference. If links were counted too, the
    // qualified name and the query would show 200,000 more.
    EXPECT_LE(walk.tables().references.size(), 1u);
  }
}

}  // namespace
}  // namespace zarn::testing
