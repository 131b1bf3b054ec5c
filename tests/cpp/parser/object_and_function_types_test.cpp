// Object types with their members, mapped types and index signatures, and function, constructor
// and tuple types.

#include "support/type_cases.h"

namespace zarn::testing {
namespace {

// Members end at a ',', ';', '}' or a line break, and their spans take in a separator.
TEST(ObjectAndFunctionTypes, ObjectTypeMembers) {
  // A span is a start and an exclusive end. In the first row `a` starts at 2 and its ';' is at 11,
  // so the property is 2-12, while its annotation is 3-11: it starts at the colon and stops before
  // the separator. `b` runs 13-24 with its ','. The '?' at 14 lies in neither the key (13-14) nor
  // the annotation (15-23) and shows only as `optional`. The last member is 25-34, because the '}'
  // at 35 closes the type and belongs to no member. `{ a, }` shows that a trailing separator adds
  // no empty member, and `{}` prints no member list.
  expect_types(
      TypeEntry::Type, {.spans = true},
      {
          {"{ a: string; b?: number, c(): void }",
           "(TsTypeLiteral@0-36 [(TsPropertySignature@2-12 key=(IdentifierName@2-3 \"a\") "
           "type_annotation=(TsTypeAnnotation@3-11 (TsStringKeyword@5-11))) "
           "(TsPropertySignature@13-24 key=(IdentifierName@13-14 \"b\") "
           "type_annotation=(TsTypeAnnotation@15-23 (TsNumberKeyword@17-23)) optional) "
           "(TsMethodSignature@25-34 key=(IdentifierName@25-26 \"c\") kind=\"method\" "
           "parameters=(FormalParameters@26-28 kind=\"signature\") "
           "return_type=(TsTypeAnnotation@28-34 (TsVoidKeyword@30-34)))])"},
          {"{ a; b }",
           "(TsTypeLiteral@0-8 [(TsPropertySignature@2-4 key=(IdentifierName@2-3 \"a\")) "
           "(TsPropertySignature@5-6 key=(IdentifierName@5-6 \"b\"))])"},
          {"{ a, }",
           "(TsTypeLiteral@0-6 [(TsPropertySignature@2-4 key=(IdentifierName@2-3 \"a\"))])"},
          {"{}", "(TsTypeLiteral@0-2)"},
      });
}

// `readonly`, `get` and `new` are modifiers or plain names, depending on what follows them. Before
// ':' all three are property names. `readonly?` is a name as well, and `get(` is a method called
// `get`, but `new (` and `new <` open a construct signature. A line break matters for `readonly`:
// `{ readonly\n a: T }` gives two properties, the first one named `readonly`. It does not matter
// for the other two, as `get\n x()` is still a getter and `new\n ()` still a construct signature.
// One shared lookahead rule for all these words would therefore break some of the rows.
TEST(ObjectAndFunctionTypes, MemberForms) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"{ a: string\n b: number }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"a\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword))) (TsPropertySignature "
           "key=(IdentifierName \"b\") type_annotation=(TsTypeAnnotation (TsNumberKeyword)))])"},
          {"{ a: string b: number }",
           "12-13 Expected ';', ',', or newline between type members, but found 'b'\n12-13 "
           "Expected a type, but found 'b'\nfail"},
          {"{ readonly a: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) readonly)])"},
          {"{ readonly: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"readonly\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ readonly?: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"readonly\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) optional)])"},
          {"{ r\\u0065adonly a: T }",
           "2-15 Keywords cannot contain escape characters\n(TsTypeLiteral [(TsPropertySignature "
           "key=(IdentifierName \"a\") type_annotation=(TsTypeAnnotation (TsTypeReference "
           "name=T)) readonly)])"},
          {"{ readonly \\u0061: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) readonly)])"},
          {"{ readonly a\\u{zz}: T }",
           "13-14 Invalid Unicode escape sequence\n2-10 Expected a type, but found "
           "'readonly'\nfail"},
          {"{ readonly\n a: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"readonly\")) "
           "(TsPropertySignature key=(IdentifierName \"a\") type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)))])"},
          {"{ readonly a(): T }",
           "(TsTypeLiteral [(TsMethodSignature key=(IdentifierName \"a\") kind=\"method\" "
           "parameters=(FormalParameters kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsTypeReference name=T)))])"},
          {"{ get x(): T; set x(v) }",
           "(TsTypeLiteral [(TsMethodSignature key=(IdentifierName \"x\") kind=\"get\" "
           "parameters=(FormalParameters kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsTypeReference name=T))) (TsMethodSignature key=(IdentifierName \"x\") kind=\"set\" "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"v\"))] kind=\"signature\"))])"},
          {"{ get: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"get\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ get(): T }",
           "(TsTypeLiteral [(TsMethodSignature key=(IdentifierName \"get\") kind=\"method\" "
           "parameters=(FormalParameters kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsTypeReference name=T)))])"},
          {"{ get\n x(): T }",
           "(TsTypeLiteral [(TsMethodSignature key=(IdentifierName \"x\") kind=\"get\" "
           "parameters=(FormalParameters kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsTypeReference name=T)))])"},
          {"{ set x(v): void }",
           "10-16 A 'set' accessor cannot have a return type annotation\n(TsTypeLiteral "
           "[(TsMethodSignature key=(IdentifierName \"x\") kind=\"set\" "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"v\"))] kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))])"},
          {"{ new (): T }",
           "(TsTypeLiteral [(TsConstructSignatureDeclaration parameters=(FormalParameters "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ new: T }",
           "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"new\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ new\n (): T }",
           "(TsTypeLiteral [(TsConstructSignatureDeclaration parameters=(FormalParameters "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ (a): T; <T>(x): T; new <T>(): T }",
           "(TsTypeLiteral [(TsCallSignatureDeclaration parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\"))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=T))) (TsCallSignatureDeclaration "
           "type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier "
           "\"T\"))]) parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"x\"))] kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsTypeReference name=T))) (TsConstructSignatureDeclaration "
           "type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier "
           "\"T\"))]) parameters=(FormalParameters kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ 1: a, \"b\": c, [d]: e }",
           "(TsTypeLiteral [(TsPropertySignature key=(NumericLiteral 1) "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=a))) (TsPropertySignature "
           "key=(StringLiteral \"b\") type_annotation=(TsTypeAnnotation (TsTypeReference name=c))) "
           "(TsPropertySignature key=d type_annotation=(TsTypeAnnotation (TsTypeReference name=e)) "
           "computed)])"},
          {"{ m?(): void }",
           "(TsTypeLiteral [(TsMethodSignature key=(IdentifierName \"m\") kind=\"method\" optional "
           "parameters=(FormalParameters kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsVoidKeyword)))])"},
          {"{ [k]?: T }",
           "(TsTypeLiteral [(TsPropertySignature key=k type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)) computed optional)])"},
          {"{ a }", "(TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"a\"))])"},
          {"{ #a: T }",
           "2-4 Private property names are only allowed in class members\n(TsTypeLiteral "
           "[(TsPropertySignature key=(PrivateIdentifier \"a\") type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)))])"},
          {"{ a",
           "3-3 Expected ';', ',', or newline between type members, but found 'end of file'\n3-3 "
           "Expected a type, but found 'end of file'\nfail"},
          {"{",
           "1-1 Expected '}' to close an object-type body, but found 'end of file'\n1-1 Expected a "
           "type, but found 'end of file'\nfail"},
          {"{ *a(): T }",
           "2-3 Unexpected token '*' as signature key\n2-3 Expected a type, but found '*'\nfail"},
          {"{ new (this): T }",
           "6-12 A 'this' parameter is not allowed here\n12-13 Expected a type, but found "
           "':'\nfail"},
      });
}

// The tokens `[K in` make the braces a mapped type instead of a list of members. `readonly` and
// `optional` each print one of four values: "none" when absent, "present" for the bare form, and
// "+" or "-" for the signed ones. `+?` and `?` therefore stay distinct in the tree, and folding
// them into one flag would break these rows. The type after `as` goes to `name_type`, apart from
// `constraint`. The value may be missing, as in `{ [K in T] }`, and then no `value_type` is
// printed. It is a full type otherwise, so a conditional type needs no parentheses there.
TEST(ObjectAndFunctionTypes, MappedTypes) {
  // A leading '+' opens a mapped type only with `readonly` after it. `{ + [K in T]: V }` is read
  // as an ordinary member instead, so its message at 2-3 speaks of a signature key. After the ']'
  // a sign needs a '?', and `]+:` is reported at the ':' (11-12), not at the '+' before it. A
  // mapped type has a single entry, so the second `V` at 15-16 is met with a request for '}'. An
  // `as` without a type gives the same message twice at 12-13. The reserved name `if` is reported
  // at 3-5 but keeps its tree, unlike the other rows with errors.
  expect_types(
      TypeEntry::Type, {},
      {
          {"{ [K in keyof T]?: T[K] }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeOperator "
           "type=(TsTypeReference name=T) op=\"keyof\") optional=\"present\" readonly=\"none\" "
           "value_type=(TsIndexedAccessType object_type=(TsTypeReference name=T) "
           "index_type=(TsTypeReference name=K)))"},
          {"{ -readonly [K in T]-?: V }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeReference name=T) "
           "optional=\"-\" readonly=\"-\" value_type=(TsTypeReference name=V))"},
          {"{ +readonly [K in T as N]: V }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeReference name=T) "
           "optional=\"none\" readonly=\"+\" name_type=(TsTypeReference name=N) "
           "value_type=(TsTypeReference name=V))"},
          {"{ readonly [K in T]+?: V; }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeReference name=T) "
           "optional=\"+\" readonly=\"present\" value_type=(TsTypeReference name=V))"},
          {"{ [K in T] }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeReference name=T) "
           "optional=\"none\" readonly=\"none\")"},
          {"{ [K in T]: V, }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeReference name=T) "
           "optional=\"none\" readonly=\"none\" value_type=(TsTypeReference name=V))"},
          {"{ [K in T]: A extends B ? C : D }",
           "(TsMappedType name=(BindingIdentifier \"K\") constraint=(TsTypeReference name=T) "
           "optional=\"none\" readonly=\"none\" value_type=(TsConditionalType "
           "check_type=(TsTypeReference name=A) extends_type=(TsTypeReference name=B) "
           "true_type=(TsTypeReference name=C) false_type=(TsTypeReference name=D)))"},
          {"{ + [K in T]: V }",
           "2-3 Unexpected token '+' as signature key\n2-3 Expected a type, but found '+'\nfail"},
          {"{ [K in T]+: V }",
           "11-12 Expected '?' after '+' or '-' in a mapped type, but found ':'\n11-12 Expected a "
           "type, but found ':'\nfail"},
          {"{ [K in T] : V V }",
           "15-16 Expected '}' to close a mapped type, but found 'V'\n15-16 Expected a type, but "
           "found 'V'\nfail"},
          {"{ [K in T}",
           "9-10 Expected ']' to close a mapped type parameter, but found '}'\n9-10 Expected a "
           "type, but found '}'\nfail"},
          {"{ [K in T as]: V }",
           "12-13 Expected a type, but found ']'\n12-13 Expected a type, but found ']'\nfail"},
          {"{ [if in T]: V }",
           "3-5 'if' is reserved and cannot be used as a binding identifier\n(TsMappedType "
           "name=(BindingIdentifier \"if\") constraint=(TsTypeReference name=T) optional=\"none\" "
           "readonly=\"none\" value_type=(TsTypeReference name=V))"},
      });
}

// A '[' in an object type can open three things, and the tokens after it decide which. `[K in`
// starts a mapped type, `[a:` an index signature, and `[a]` a computed property, which prints
// `key=a` and `computed`. An empty `[]` counts as an index signature too, and so does a name with
// a ',' after it: `{ [a, b]: T }` is told at 4-5 that a ':' is missing, and `a, b` is not tried as
// a key expression. The finished node holds two kinds of annotation, the parameter's own one and
// the value's on the signature, where `readonly` is also kept.
TEST(ObjectAndFunctionTypes, IndexSignatures) {
  // A wrong number of parameters is reported without losing the tree. `[]` is marked at its ']'
  // (3-4), and a second parameter or a trailing comma at the first ',' (12-13), with the same
  // message for both. Both parameters of `[a: string, b: number]` stay in the tree, and `[]`
  // leaves none, so code that walks a tree with errors cannot count on exactly one. The value's
  // type is required: `{ [a: string] }` fails at the '}' (14-15) and `{ [a: string]; }` at the ';'
  // (13-14), whereas a property such as `{ a }` or a mapped type may go without one.
  expect_types(
      TypeEntry::Type, {},
      {
          {"{ [key: string]: number }",
           "(TsTypeLiteral [(TsIndexSignature parameters=[(TsIndexSignatureParameter "
           "name=(BindingIdentifier \"key\") type_annotation=(TsTypeAnnotation "
           "(TsStringKeyword)))] type_annotation=(TsTypeAnnotation (TsNumberKeyword)))])"},
          {"{ readonly [key: string]: V }",
           "(TsTypeLiteral [(TsIndexSignature parameters=[(TsIndexSignatureParameter "
           "name=(BindingIdentifier \"key\") type_annotation=(TsTypeAnnotation "
           "(TsStringKeyword)))] type_annotation=(TsTypeAnnotation (TsTypeReference name=V)) "
           "readonly)])"},
          {"{ []: T }",
           "3-4 An index signature must have exactly one parameter\n(TsTypeLiteral "
           "[(TsIndexSignature type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ [a: string, b: number]: T }",
           "12-13 An index signature must have exactly one parameter and no trailing "
           "comma\n(TsTypeLiteral [(TsIndexSignature parameters=[(TsIndexSignatureParameter "
           "name=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsStringKeyword))) "
           "(TsIndexSignatureParameter name=(BindingIdentifier \"b\") "
           "type_annotation=(TsTypeAnnotation (TsNumberKeyword)))] "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ [a: string,]: T }",
           "12-13 An index signature must have exactly one parameter and no trailing "
           "comma\n(TsTypeLiteral [(TsIndexSignature parameters=[(TsIndexSignatureParameter "
           "name=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsStringKeyword)))] "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ [a]: T }",
           "(TsTypeLiteral [(TsPropertySignature key=a type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)) computed)])"},
          {"{ [a: string] }",
           "14-15 Expected ':' after index signature parameters, but found '}'\n14-15 Expected a "
           "type, but found '}'\nfail"},
          {"{ [a, b]: T }",
           "4-5 Expected ':' after index signature parameter name, but found ','\n4-5 Expected a "
           "type, but found ','\nfail"},
          {"{ [a: string }",
           "13-14 Expected ']' to close an index signature parameter list, but found '}'\n13-14 "
           "Expected a type, but found '}'\nfail"},
          {"{ [a: string]; }",
           "13-14 Expected ':' after index signature parameters, but found ';'\n13-14 Expected a "
           "type, but found ';'\nfail"},
      });
}

// The first row shows how the spans nest. The '(' at 0 and the ')' at 5 give a parameter list of
// 0-6, both parentheses included, while the parameters cover just their names, 1-2 and 4-5, and
// leave the comma outside. The return type sits in a TsTypeAnnotation although no ':' is written.
// That node starts at the '=>' (7) and ends with the type (14), and the keyword inside it is
// 10-14. In a method signature the same node starts at the ':' instead, so its start tells where
// the introducing token is, not where the type begins.
TEST(ObjectAndFunctionTypes, FunctionTypes) {
  // A constructor type starts at its `new`: in `new () => T` the whole type is 0-11, while the
  // parameter list is 4-6. An empty list thus still has a span, that of its two parentheses, even
  // though no parameters are printed for it. The '=>' at 7 opens the annotation, 7-11, just as in
  // a function type. The reference `T` prints its offsets twice, once for the reference node and
  // once for its name, both 10-11 here. The other tests of function types in this file print their
  // trees without spans, so a shift in these offsets shows up only here.
  expect_types(
      TypeEntry::Type, {.spans = true},
      {
          {"(a, b) => void",
           "(TsFunctionType@0-14 parameters=(FormalParameters@0-6 parameters=[(FormalParameter@1-2 "
           "target=(BindingIdentifier@1-2 \"a\")) (FormalParameter@4-5 "
           "target=(BindingIdentifier@4-5 \"b\"))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation@7-14 (TsVoidKeyword@10-14)))"},
          {"new () => T",
           "(TsConstructorType@0-11 parameters=(FormalParameters@4-6 kind=\"signature\") "
           "return_type=(TsTypeAnnotation@7-11 (TsTypeReference@10-11 name=T@10-11)))"},
      });
}

// A '(' may open parameters or a parenthesized type, and what follows the ')' decides. `([a, b])
// => void` has an array pattern, but `([a]) | b` has a tuple in parentheses. Without a '=>', `(a)
// void` ends after `(a)` and leaves the rest from offset 4, while `(a) =>` is committed and fails
// at 6-6. `abstract` alone is a type name, but `abstract new` must go on with a '('. In `<<T>` the
// first '<' opens the type parameters and the second is reported at 1-2. A `this` is kept outside
// the parameter list, and after `new` it is an error over the whole list, 4-10.
TEST(ObjectAndFunctionTypes, FunctionAndConstructorTypes) {
  // A default value lands in one of two places. In `{ a = 1 }` it becomes an AssignmentPattern
  // inside the property, which stays `shorthand`, while in `[a] = []` it is the `initializer` of
  // the parameter and the pattern stays bare. A rest element has a field of its own, on the
  // parameter list for `(...a)` and on the pattern for `[...a]` and `{ ...a }`, so counting the
  // list entries misses it. The return type reaches as far right as it can: `() => A | B` returns
  // the union. A predicate has a type in `x is T`, but just the `asserts` flag in `asserts this`.
  expect_types(
      TypeEntry::Type, {},
      {
          {"(...a) => void",
           "(TsFunctionType parameters=(FormalParameters rest=(FormalParameterRest "
           "target=(BindingIdentifier \"a\")) kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsVoidKeyword)))"},
          {"() => void",
           "(TsFunctionType parameters=(FormalParameters kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"({ a }) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(BindingIdentifier \"a\") shorthand)]))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"([a, b]) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ArrayPattern elements=[(BindingIdentifier \"a\") (BindingIdentifier \"b\")]))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"([a, b]) => x is T",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ArrayPattern elements=[(BindingIdentifier \"a\") (BindingIdentifier \"b\")]))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypePredicate "
           "parameter_name=(IdentifierName \"x\") type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)))))"},
          {"({ a = 1 }) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(AssignmentPattern target=(BindingIdentifier \"a\") value=(NumericLiteral 1)) "
           "shorthand)]))] kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"([a] = []) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ArrayPattern elements=[(BindingIdentifier \"a\")]) "
           "initializer=(ArrayExpression))] kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsVoidKeyword)))"},
          {"({ [k]: v }) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ObjectPattern properties=[(BindingProperty key=k value=(BindingIdentifier "
           "\"v\") computed)]))] kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsVoidKeyword)))"},
          {"([...a]) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ArrayPattern rest=(BindingRestElement (BindingIdentifier \"a\"))))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"({ ...a }) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ObjectPattern rest=(BindingRestElement (BindingIdentifier \"a\"))))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"([a]) | b",
           "(TsUnionType [(TsParenthesizedType (TsTupleType [(TsTypeReference name=a)])) "
           "(TsTypeReference name=b)])"},
          {"<T>(a) => T",
           "(TsFunctionType type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter "
           "name=(BindingIdentifier \"T\"))]) parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\"))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=T)))"},
          {"<<T>(a) => T", "1-2 Expected an identifier, but found '<'\nfail"},
          {"abstract new () => T",
           "(TsConstructorType parameters=(FormalParameters kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=T)) abstract)"},
          {"abstract", "(TsTypeReference name=abstract)"},
          {"abstract new",
           "12-12 Expected '(' to start parameter list, but found 'end of file'\nfail"},
          {"new (this) => T", "4-10 A 'this' parameter is not allowed here\nfail"},
          {"(this) => T",
           "(TsFunctionType this_parameter=(TsThisParameter) parameters=(FormalParameters "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=T)))"},
          {"(a) void", "(TsParenthesizedType (TsTypeReference name=a)) rest@4"},
          {"(a) =>", "6-6 Expected a type, but found 'end of file'\nfail"},
          {"new () => asserts this",
           "(TsConstructorType parameters=(FormalParameters kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypePredicate parameter_name=(TsThisType) asserts)))"},
          {"() => () => void",
           "(TsFunctionType parameters=(FormalParameters kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsFunctionType parameters=(FormalParameters "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))))"},
          {"() => A | B",
           "(TsFunctionType parameters=(FormalParameters kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsUnionType [(TsTypeReference name=A) (TsTypeReference "
           "name=B)])))"},
      });
}

// Function types and signatures take the parameters of a declaration, annotations and all.
TEST(ObjectAndFunctionTypes, AnnotatedParametersOfFunctionTypes) {
  // An annotation settles early what the '(' means. `(a: T) void` is an error at 7-11 that asks
  // for '=>', whereas the plain `(a) void` of the test above is a parenthesized type that stops
  // before `void`. In `(a: (b: C) => D) => E` the inner function type is the annotation of `a`,
  // and the last '=>' belongs to the outer list. `(this: X, a?: Y)` stores the first entry in
  // `this_parameter`, so `parameters` holds `a` alone, marked `optional`. After `new` the list is
  // rejected as a whole, 4-13. In `((a: A) => B)[]` the parentheses stay in the tree, as without
  // them the '[]' would apply to `B`.
  expect_types(
      TypeEntry::Type, {},
      {
          {"(a: string) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation "
           "(TsStringKeyword)))] kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsVoidKeyword)))"},
          {"({ a }: T) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(ObjectPattern properties=[(BindingProperty key=(IdentifierName \"a\") "
           "value=(BindingIdentifier \"a\") shorthand)]) type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)))] kind=\"signature\") return_type=(TsTypeAnnotation "
           "(TsVoidKeyword)))"},
          {"(this: X, a?: Y) => T",
           "(TsFunctionType this_parameter=(TsThisParameter (TsTypeAnnotation (TsTypeReference "
           "name=X))) parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsTypeReference "
           "name=Y)) optional)] kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference "
           "name=T)))"},
          {"new (this: X) => T", "4-13 A 'this' parameter is not allowed here\nfail"},
          {"(a: T) void", "7-11 Expected '=>' in function type, but found 'void'\nfail"},
          {"(a?: T, ...b: U[]) => void",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsTypeReference "
           "name=T)) optional)] rest=(FormalParameterRest target=(BindingIdentifier \"b\") "
           "type_annotation=(TsTypeAnnotation (TsArrayType (TsTypeReference name=U)))) "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"<T>(a: T) => a is T",
           "(TsFunctionType type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter "
           "name=(BindingIdentifier \"T\"))]) parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypePredicate parameter_name=(IdentifierName \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))))"},
          {"(a: (b: C) => D) => E",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsFunctionType "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"b\") type_annotation=(TsTypeAnnotation (TsTypeReference name=C)))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=D)))))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=E)))"},
          {"new (a: (b: C) => D) => E",
           "(TsConstructorType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsFunctionType "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"b\") type_annotation=(TsTypeAnnotation (TsTypeReference name=C)))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=D)))))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=E)))"},
          {"((a: A) => B)[]",
           "(TsArrayType (TsParenthesizedType (TsFunctionType parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=A)))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=B)))))"},
          {"(a: A | B) => C | D",
           "(TsFunctionType parameters=(FormalParameters parameters=[(FormalParameter "
           "target=(BindingIdentifier \"a\") type_annotation=(TsTypeAnnotation (TsUnionType "
           "[(TsTypeReference name=A) (TsTypeReference name=B)])))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsUnionType [(TsTypeReference name=C) (TsTypeReference "
           "name=D)])))"},
          {"{ m(x: number): void; new (a: string): T }",
           "(TsTypeLiteral [(TsMethodSignature key=(IdentifierName \"m\") kind=\"method\" "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"x\") type_annotation=(TsTypeAnnotation (TsNumberKeyword)))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsVoidKeyword))) (TsConstructSignatureDeclaration "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"a\") type_annotation=(TsTypeAnnotation (TsStringKeyword)))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsTypeReference name=T)))])"},
          {"{ set x(v: T): void }",
           "13-19 A 'set' accessor cannot have a return type annotation\n(TsTypeLiteral "
           "[(TsMethodSignature key=(IdentifierName \"x\") kind=\"set\" "
           "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
           "\"v\") type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))] "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsVoidKeyword)))])"},
      });
}

// A name is a label if ':' or '?:' follows it, and otherwise the element is a type. Keywords can
// be labels too: `[string: T]` has a label called `string`, but `[string]` is the keyword type.
// The '?' has two results, the `optional` flag on the member for `[a?: string]` and a
// TsOptionalType around the type for `[A?]`, or inside the member for `[a: T?]`. Rest elements
// nest in two ways as well: `[...rest: T[]]` puts the member inside the TsRestType, and `[a:
// ...T]` puts the TsRestType inside the member. Code that walks tuples has to expect both orders.
TEST(ObjectAndFunctionTypes, TupleTypes) {
  // A '?' with a type after it is not accepted: `[a?b]` fails at 2-3 and `[A ? B : C]` at 3-4,
  // both at the '?', with a request for ']'. A label is a single name, so `a.b` in `[a.b: T]` is
  // read as a type and the ':' at 4-5 is unexpected. `[]` is valid and prints no elements, and a
  // comma after an element adds none, but `[,]` fails because a comma cannot stand where an
  // element should be. The reserved word in `[if]` is reported at 1-3 and still gives a reference
  // named `if`, while the other errors here end in `fail`.
  expect_types(
      TypeEntry::Type, {},
      {
          {"[string, number?]",
           "(TsTupleType [(TsStringKeyword) (TsOptionalType (TsNumberKeyword))])"},
          {"[a: string, b?: number, ...rest: T[]]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"a\") type=(TsStringKeyword)) "
           "(TsNamedTupleMember label=(IdentifierName \"b\") type=(TsNumberKeyword) optional) "
           "(TsRestType (TsNamedTupleMember label=(IdentifierName \"rest\") type=(TsArrayType "
           "(TsTypeReference name=T))))])"},
          {"[A?]", "(TsTupleType [(TsOptionalType (TsTypeReference name=A))])"},
          {"[string?]", "(TsTupleType [(TsOptionalType (TsStringKeyword))])"},
          {"[a<T>?]",
           "(TsTupleType [(TsOptionalType (TsTypeReference name=a "
           "type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)])))])"},
          {"[A ? B : C]",
           "3-4 Expected ']' to close a tuple type, but found '?'\n3-4 Expected a type, but found "
           "'?'\nfail"},
          {"[a: string,]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"a\") "
           "type=(TsStringKeyword))])"},
          {"[a string]",
           "3-9 Expected ']' to close a tuple type, but found 'string'\n3-9 Expected a type, but "
           "found 'string'\nfail"},
          {"[new: T]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"new\") type=(TsTypeReference "
           "name=T))])"},
          {"[...T]", "(TsTupleType [(TsRestType (TsTypeReference name=T))])"},
          {"[...T[]]", "(TsTupleType [(TsRestType (TsArrayType (TsTypeReference name=T)))])"},
          {"[]", "(TsTupleType)"},
          {"[,]", "1-2 Expected a type, but found ','\n1-2 Expected a type, but found ','\nfail"},
          {"[a?: string]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"a\") type=(TsStringKeyword) "
           "optional)])"},
          {"[a.b: T]",
           "4-5 Expected ']' to close a tuple type, but found ':'\n4-5 Expected a type, but found "
           "':'\nfail"},
          {"[a?b]",
           "2-3 Expected ']' to close a tuple type, but found '?'\n2-3 Expected a type, but found "
           "'?'\nfail"},
          {"[string: T]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"string\") "
           "type=(TsTypeReference name=T))])"},
          {"[string]", "(TsTupleType [(TsStringKeyword)])"},
          {"[if]",
           "1-3 Expected a type, but found 'if'\n(TsTupleType [(TsTypeReference name=if)])"},
          {"[...new: T]",
           "(TsTupleType [(TsRestType (TsNamedTupleMember label=(IdentifierName \"new\") "
           "type=(TsTypeReference name=T)))])"},
          {"[(A)]", "(TsTupleType [(TsParenthesizedType (TsTypeReference name=A))])"},
          {"[",
           "1-1 Expected ']' to close a tuple type, but found 'end of file'\n1-1 Expected a type, "
           "but found 'end of file'\nfail"},
          {"[a: ...T]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"a\") type=(TsRestType "
           "(TsTypeReference name=T)))])"},
          {"[a: T?]",
           "(TsTupleType [(TsNamedTupleMember label=(IdentifierName \"a\") type=(TsOptionalType "
           "(TsTypeReference name=T)))])"},
      });
}

}  // namespace
}  // namespace zarn::testing
