// The type grammar, driven directly from each of its entries. Each row gives a source, then the
// diagnostics, the tree built ("fail" after a hard error) and where the parse stopped when that
// was before the end (" rest@N").

#include <filesystem>
#include <fstream>
#include <sstream>

#include "parser/parser.h"
#include "support/gtest_helpers.h"
#include "support/parsed_type.h"

namespace zarn::testing {
namespace {

using ast::Comment;
using ast::NodeId;
using ast::SourceText;
using parser::Lookahead;
using parser::Parser;

void expect_types(TypeEntry entry, DumpOptions options, std::initializer_list<Case> cases) {
  expect_cases([&](std::string_view source) { return parsed_type(source, entry, options); }, cases);
}

// Unions bind looser than intersections, and a leading operator always makes a list.
TEST(Types, UnionsAndIntersections) {
  expect_types(TypeEntry::Type, {},
               {
                   {"A | B & C",
                    "(TsUnionType [(TsTypeReference name=A) (TsIntersectionType [(TsTypeReference "
                    "name=B) (TsTypeReference name=C)])])"},
                   {"A & B | C",
                    "(TsUnionType [(TsIntersectionType [(TsTypeReference name=A) (TsTypeReference "
                    "name=B)]) (TsTypeReference name=C)])"},
                   {"| A", "(TsUnionType [(TsTypeReference name=A)])"},
                   {"& A", "(TsIntersectionType [(TsTypeReference name=A)])"},
                   {"| & A", "(TsUnionType [(TsIntersectionType [(TsTypeReference name=A)])])"},
                   {"& A | B",
                    "(TsUnionType [(TsIntersectionType [(TsTypeReference name=A)]) "
                    "(TsTypeReference name=B)])"},
                   {"| A | & B & C",
                    "(TsUnionType [(TsTypeReference name=A) (TsIntersectionType [(TsTypeReference "
                    "name=B) (TsTypeReference name=C)])])"},
                   {"A |", "3-3 Expected a type, but found 'end of file'\nfail"},
                   {"keyof A | B",
                    "(TsUnionType [(TsTypeOperator type=(TsTypeReference name=A) op=\"keyof\") "
                    "(TsTypeReference name=B)])"},
                   {"readonly T[]",
                    "(TsTypeOperator type=(TsArrayType (TsTypeReference name=T)) op=\"readonly\")"},
                   {"unique symbol", "(TsTypeOperator type=(TsSymbolKeyword) op=\"unique\")"},
               });
}

// Postfix forms stop at a line break, which leaves the token to what follows the type.
TEST(Types, PostfixForms) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"A[]", "(TsArrayType (TsTypeReference name=A))"},
          {"A\n[]", "(TsTypeReference name=A) rest@2"},
          {"A[][]", "(TsArrayType (TsArrayType (TsTypeReference name=A)))"},
          {"A[K][]",
           "(TsArrayType (TsIndexedAccessType object_type=(TsTypeReference name=A) "
           "index_type=(TsTypeReference name=K)))"},
          {"A[K",
           "3-3 Expected ']' to close an indexed access type, but found 'end of file'\n3-3 "
           "Expected a type, but found 'end of file'\nfail"},
          {"T!", "(TsJsDocNonNullableType type=(TsTypeReference name=T) postfix)"},
          {"T\n!", "(TsTypeReference name=T) rest@2"},
          {"T\n?", "(TsTypeReference name=T) rest@2"},
          {"A[]?", "(TsJsDocNullableType type=(TsArrayType (TsTypeReference name=A)) postfix)"},
          {"!T", "(TsJsDocNonNullableType type=(TsTypeReference name=T))"},
          {"!!T",
           "(TsJsDocNonNullableType type=(TsJsDocNonNullableType type=(TsTypeReference name=T)))"},
      });
}

TEST(Types, ConditionalTypes) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"A extends B ? C : D",
           "(TsConditionalType check_type=(TsTypeReference name=A) extends_type=(TsTypeReference "
           "name=B) true_type=(TsTypeReference name=C) false_type=(TsTypeReference name=D))"},
          {"A\nextends B ? C : D", "(TsTypeReference name=A) rest@2"},
          {"T extends U X : Y",
           "12-13 Expected '?' in a conditional type, but found 'X'\n(TsConditionalType "
           "check_type=(TsTypeReference name=T) extends_type=(TsTypeReference name=U) "
           "true_type=(TsTypeReference name=X) false_type=(TsTypeReference name=Y))"},
          {"T extends U ? X Y",
           "16-17 Expected ':' in a conditional type, but found 'Y'\n(TsConditionalType "
           "check_type=(TsTypeReference name=T) extends_type=(TsTypeReference name=U) "
           "true_type=(TsTypeReference name=X) false_type=(TsTypeReference name=Y))"},
          {"T extends (A extends B ? C : D) ? E : F",
           "(TsConditionalType check_type=(TsTypeReference name=T) "
           "extends_type=(TsParenthesizedType (TsConditionalType check_type=(TsTypeReference "
           "name=A) extends_type=(TsTypeReference name=B) true_type=(TsTypeReference name=C) "
           "false_type=(TsTypeReference name=D))) true_type=(TsTypeReference name=E) "
           "false_type=(TsTypeReference name=F))"},
          {"A extends B ? C extends D ? E : F : G extends H ? I : J",
           "(TsConditionalType check_type=(TsTypeReference name=A) extends_type=(TsTypeReference "
           "name=B) true_type=(TsConditionalType check_type=(TsTypeReference name=C) "
           "extends_type=(TsTypeReference name=D) true_type=(TsTypeReference name=E) "
           "false_type=(TsTypeReference name=F)) false_type=(TsConditionalType "
           "check_type=(TsTypeReference name=G) extends_type=(TsTypeReference name=H) "
           "true_type=(TsTypeReference name=I) false_type=(TsTypeReference name=J)))"},
          {"T extends A | B ? C : D",
           "(TsConditionalType check_type=(TsTypeReference name=T) extends_type=(TsUnionType "
           "[(TsTypeReference name=A) (TsTypeReference name=B)]) true_type=(TsTypeReference "
           "name=C) false_type=(TsTypeReference name=D))"},
          {"T extends A extends B ? C : D ? E : F",
           "12-19 Expected '?' in a conditional type, but found 'extends'\n12-19 Expected a type, "
           "but found 'extends'\n20-21 Expected ':' in a conditional type, but found "
           "'B'\n(TsConditionalType check_type=(TsTypeReference name=T) "
           "extends_type=(TsTypeReference name=A) true_type=(TsTypeReference name=extends) "
           "false_type=(TsTypeReference name=B)) rest@22"},
      });
}

// An `extends` after `infer U` constrains U unless a '?' shows it to begin a conditional type.
TEST(Types, InferTypes) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"infer U extends string ? A : B",
           "(TsConditionalType check_type=(TsInferType (TsTypeParameter name=(BindingIdentifier "
           "\"U\"))) extends_type=(TsStringKeyword) true_type=(TsTypeReference name=A) "
           "false_type=(TsTypeReference name=B))"},
          {"T extends [infer U extends string] ? U : never",
           "(TsConditionalType check_type=(TsTypeReference name=T) extends_type=(TsTupleType "
           "[(TsInferType (TsTypeParameter name=(BindingIdentifier \"U\") "
           "constraint=(TsStringKeyword)))]) true_type=(TsTypeReference name=U) "
           "false_type=(TsNeverKeyword))"},
          {"T extends infer U extends string ? A : B",
           "(TsConditionalType check_type=(TsTypeReference name=T) extends_type=(TsInferType "
           "(TsTypeParameter name=(BindingIdentifier \"U\") constraint=(TsStringKeyword))) "
           "true_type=(TsTypeReference name=A) false_type=(TsTypeReference name=B))"},
          {"T extends infer U ? U : never",
           "(TsConditionalType check_type=(TsTypeReference name=T) extends_type=(TsInferType "
           "(TsTypeParameter name=(BindingIdentifier \"U\"))) true_type=(TsTypeReference name=U) "
           "false_type=(TsNeverKeyword))"},
          {"T extends (infer U extends string) ? U : never",
           "(TsConditionalType check_type=(TsTypeReference name=T) "
           "extends_type=(TsParenthesizedType (TsInferType (TsTypeParameter "
           "name=(BindingIdentifier \"U\") constraint=(TsStringKeyword)))) "
           "true_type=(TsTypeReference name=U) false_type=(TsNeverKeyword))"},
          {"infer U extends",
           "15-15 Expected a type, but found 'end of file'\n15-15 Expected a type, but found 'end "
           "of file'\nfail"},
          {"infer if",
           "6-8 'if' is reserved and cannot be used as a binding identifier\n(TsInferType "
           "(TsTypeParameter name=(BindingIdentifier \"if\")))"},
          {"infer 1",
           "6-7 Expected an identifier, but found '1'\n6-7 Expected a type, but found '1'\nfail"},
      });
}

TEST(Types, JsDocForms) {
  expect_types(TypeEntry::Type, {},
               {
                   {"T?", "(TsJsDocNullableType type=(TsTypeReference name=T) postfix)"},
                   {"T?)", "(TsJsDocNullableType type=(TsTypeReference name=T) postfix) rest@2"},
                   {"T? | U", "(TsTypeReference name=T) rest@1"},
                   {"?string", "(TsJsDocNullableType type=(TsStringKeyword))"},
                   {"?", "(TsJsDocUnknownType)"},
                   {"?)", "(TsJsDocUnknownType) rest@1"},
                   {"?\n)", "(TsJsDocUnknownType) rest@2"},
               });
}

TEST(Types, ParenthesizedTypes) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"(string)", "(TsParenthesizedType (TsStringKeyword))"},
          {"(A | B)[]",
           "(TsArrayType (TsParenthesizedType (TsUnionType [(TsTypeReference name=A) "
           "(TsTypeReference name=B)])))"},
          {"((A))", "(TsParenthesizedType (TsParenthesizedType (TsTypeReference name=A)))"},
          {"(A extends B ? C : D)",
           "(TsParenthesizedType (TsConditionalType check_type=(TsTypeReference name=A) "
           "extends_type=(TsTypeReference name=B) true_type=(TsTypeReference name=C) "
           "false_type=(TsTypeReference name=D)))"},
          {"()", "1-2 Expected a type, but found ')'\n1-2 Expected a type, but found ')'\nfail"},
          {"(a)", "(TsParenthesizedType (TsTypeReference name=a))"},
          {"([a])", "(TsParenthesizedType (TsTupleType [(TsTypeReference name=a)]))"},
          {"({ a: 1 })",
           "(TsParenthesizedType (TsTypeLiteral [(TsPropertySignature key=(IdentifierName \"a\") "
           "type_annotation=(TsTypeAnnotation (TsLiteralType (NumericLiteral 1))))]))"},
          {"(A",
           "2-2 Expected ')' to close a parenthesized type, but found 'end of file'\n2-2 Expected "
           "a type, but found 'end of file'\nfail"},
          {"({ a }",
           "6-6 Expected ')' to close a parenthesized type, but found 'end of file'\n6-6 Expected "
           "a type, but found 'end of file'\nfail"},
      });
}

// Only the positions that check their first token report a reserved word.
TEST(Types, ReservedWordsAsTypeNames) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"if", "(TsTypeReference name=if)"},
          {"T[if]",
           "2-4 Expected a type, but found 'if'\n(TsIndexedAccessType object_type=(TsTypeReference "
           "name=T) index_type=(TsTypeReference name=if))"},
          {"A<class>",
           "2-7 Expected a type, but found 'class'\n(TsTypeReference name=A "
           "type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=class)]))"},
          {"A<(if)>",
           "3-5 Expected a type, but found 'if'\n(TsTypeReference name=A "
           "type_arguments=(TsTypeParameterInstantiation [(TsParenthesizedType (TsTypeReference "
           "name=if))]))"},
          {"A<((if))>",
           "4-6 Expected a type, but found 'if'\n(TsTypeReference name=A "
           "type_arguments=(TsTypeParameterInstantiation [(TsParenthesizedType "
           "(TsParenthesizedType (TsTypeReference name=if)))]))"},
          {"A<(default)>",
           "(TsTypeReference name=A type_arguments=(TsTypeParameterInstantiation "
           "[(TsParenthesizedType (TsTypeReference name=default))]))"},
          {"A<(in)>",
           "(TsTypeReference name=A type_arguments=(TsTypeParameterInstantiation "
           "[(TsParenthesizedType (TsTypeReference name=in))]))"},
          {"(if)", "(TsParenthesizedType (TsTypeReference name=if))"},
          {"[if: T]",
           "1-3 Expected a type, but found 'if'\n(TsTupleType [(TsNamedTupleMember "
           "label=(IdentifierName \"if\") type=(TsTypeReference name=T))])"},
          {"[...if: T]",
           "(TsTupleType [(TsRestType (TsNamedTupleMember label=(IdentifierName \"if\") "
           "type=(TsTypeReference name=T)))])"},
          {"T extends U ? if : else",
           "14-16 Expected '?' in a conditional type, but found 'if'\n14-16 Expected a type, but "
           "found 'if'\n19-23 Expected a type, but found 'else'\n(TsConditionalType "
           "check_type=(TsTypeReference name=T) extends_type=(TsJsDocNullableType "
           "type=(TsTypeReference name=U) postfix) true_type=(TsTypeReference name=if) "
           "false_type=(TsTypeReference name=else))"},
      });
}

TEST(Types, TypeReferences) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"A.B.C",
           "(TsTypeReference name=(TsQualifiedName left=(TsQualifiedName left=A "
           "right=(IdentifierName \"B\")) right=(IdentifierName \"C\")))"},
          {"A.if", "(TsTypeReference name=(TsQualifiedName left=A right=(IdentifierName \"if\")))"},
          {"A. 1",
           "3-4 Expected an identifier after '.', but found '1'\n3-4 Expected a type, but found "
           "'1'\nfail"},
          {"A\n<B>", "(TsTypeReference name=A) rest@2"},
          {"Array<>",
           "6-7 A type argument list cannot be empty\n(TsTypeReference name=Array "
           "type_arguments=(TsTypeParameterInstantiation))"},
          {"Map<K, V,>",
           "(TsTypeReference name=Map type_arguments=(TsTypeParameterInstantiation "
           "[(TsTypeReference name=K) (TsTypeReference name=V)]))"},
          {"A<B,",
           "4-4 Expected '>' to close a type argument list, but found 'end of file'\n4-4 Expected "
           "a type, but found 'end of file'\nfail"},
          {"A<B C>",
           "4-5 Expected '>' to close a type argument list, but found 'C'\n4-5 Expected a type, "
           "but found 'C'\nfail"},
          {"string.Foo",
           "(TsTypeReference name=(TsQualifiedName left=string right=(IdentifierName \"Foo\")))"},
          {"\\u0073tring", "(TsTypeReference name=string)"},
          {"void.x", "(TsVoidKeyword) rest@4"},
      });
}

// A '>' that begins a longer token closes the list, and the rest of the token is scanned again.
TEST(Types, TypeArgumentSplits) {
  expect_types(
      TypeEntry::Type, {.spans = true},
      {
          {"A<B<C>>",
           "(TsTypeReference@0-7 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-7 "
           "[(TsTypeReference@2-6 name=B@2-3 type_arguments=(TsTypeParameterInstantiation@3-6 "
           "[(TsTypeReference@4-5 name=C@4-5)]))]))"},
          {"A<B<C>>=",
           "(TsTypeReference@0-7 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-7 "
           "[(TsTypeReference@2-6 name=B@2-3 type_arguments=(TsTypeParameterInstantiation@3-6 "
           "[(TsTypeReference@4-5 name=C@4-5)]))])) rest@7"},
          {"A<B<C<D>>>",
           "(TsTypeReference@0-10 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-10 "
           "[(TsTypeReference@2-9 name=B@2-3 type_arguments=(TsTypeParameterInstantiation@3-9 "
           "[(TsTypeReference@4-8 name=C@4-5 type_arguments=(TsTypeParameterInstantiation@5-8 "
           "[(TsTypeReference@6-7 name=D@6-7)]))]))]))"},
          {"A<B>>=",
           "(TsTypeReference@0-4 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-4 "
           "[(TsTypeReference@2-3 name=B@2-3)])) rest@4"},
          {"A<B<C>>>",
           "(TsTypeReference@0-7 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-7 "
           "[(TsTypeReference@2-6 name=B@2-3 type_arguments=(TsTypeParameterInstantiation@3-6 "
           "[(TsTypeReference@4-5 name=C@4-5)]))])) rest@7"},
          {"A<<T>() => T>",
           "(TsTypeReference@0-13 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-13 "
           "[(TsFunctionType@2-12 type_parameters=(TsTypeParameterDeclaration@2-5 "
           "[(TsTypeParameter@3-4 name=(BindingIdentifier@3-4 \"T\"))]) "
           "parameters=(FormalParameters@5-7 kind=\"signature\") "
           "return_type=(TsTypeAnnotation@8-12 (TsTypeReference@11-12 name=T@11-12)))]))"},
          {"A<B>=",
           "(TsTypeReference@0-4 name=A@0-1 type_arguments=(TsTypeParameterInstantiation@1-4 "
           "[(TsTypeReference@2-3 name=B@2-3)])) rest@4"},
      });
}

TEST(Types, KeywordTypes) {
  expect_types(TypeEntry::Type, {},
               {
                   {"any", "(TsAnyKeyword)"},
                   {"unknown", "(TsUnknownKeyword)"},
                   {"never", "(TsNeverKeyword)"},
                   {"void", "(TsVoidKeyword)"},
                   {"null", "(TsNullKeyword)"},
                   {"undefined", "(TsUndefinedKeyword)"},
                   {"string", "(TsStringKeyword)"},
                   {"number", "(TsNumberKeyword)"},
                   {"bigint", "(TsBigIntKeyword)"},
                   {"boolean", "(TsBooleanKeyword)"},
                   {"symbol", "(TsSymbolKeyword)"},
                   {"object", "(TsObjectKeyword)"},
                   {"this", "(TsThisType)"},
                   {"intrinsic", "(TsTypeReference name=intrinsic)"},
               });
}

TEST(Types, LiteralTypes) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"-1", "(TsLiteralType (UnaryExpression operand=(NumericLiteral 1) op=\"-\"))"},
          {"-1n", "(TsLiteralType (UnaryExpression operand=(BigIntLiteral \"1\") op=\"-\"))"},
          {"-a", "0-1 Expected a type, but found '-'\nfail"},
          {"1n", "(TsLiteralType (BigIntLiteral \"1\"))"},
          {"0x1F", "(TsLiteralType (NumericLiteral 31))"},
          {"\"s\"", "(TsLiteralType (StringLiteral \"s\"))"},
          {"true", "(TsLiteralType (BooleanLiteral value))"},
          {"false", "(TsLiteralType (BooleanLiteral))"},
          {"`t`", "(TsLiteralType (TemplateLiteral quasis=[(TemplateElement cooked=\"t\" tail)]))"},
      });
}

TEST(Types, TemplateLiteralTypes) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"`a${B}c${D}e`",
           "(TsTemplateLiteralType quasis=[(TemplateElement cooked=\"a\") (TemplateElement "
           "cooked=\"c\") (TemplateElement cooked=\"e\" tail)] types=[(TsTypeReference name=B) "
           "(TsTypeReference name=D)])"},
          {"`${B}`",
           "(TsTemplateLiteralType quasis=[(TemplateElement cooked=\"\") (TemplateElement "
           "cooked=\"\" tail)] types=[(TsTypeReference name=B)])"},
          {"`a${B | C}`",
           "(TsTemplateLiteralType quasis=[(TemplateElement cooked=\"a\") (TemplateElement "
           "cooked=\"\" tail)] types=[(TsUnionType [(TsTypeReference name=B) (TsTypeReference "
           "name=C)])])"},
          {"`a${B extends C ? D : E}`",
           "(TsTemplateLiteralType quasis=[(TemplateElement cooked=\"a\") (TemplateElement "
           "cooked=\"\" tail)] types=[(TsConditionalType check_type=(TsTypeReference name=B) "
           "extends_type=(TsTypeReference name=C) true_type=(TsTypeReference name=D) "
           "false_type=(TsTypeReference name=E))])"},
          {"`a${B`",
           "6-6 Unterminated template literal\n4-5 Expected a type, but found 'B'\n4-5 Expected a "
           "type, but found 'B'\nfail"},
          {"`a${B}", "5-6 Unterminated template literal\n5-6 Expected a type, but found '}'\nfail"},
          {"`a${B}\\u{}`",
           "6-10 Bad escape sequence in untagged template literal\n(TsTemplateLiteralType "
           "quasis=[(TemplateElement cooked=\"a\") (TemplateElement cooked=\"\" tail "
           "cooked_absent)] types=[(TsTypeReference name=B)])"},
      });
}

TEST(Types, TypeQueries) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"typeof a.b.c",
           "(TsTypeQuery name=(TsQualifiedName left=(TsQualifiedName left=a right=(IdentifierName "
           "\"b\")) right=(IdentifierName \"c\")))"},
          {"typeof this", "(TsTypeQuery name=(ThisExpression))"},
          {"typeof this.x",
           "(TsTypeQuery name=(TsQualifiedName left=(ThisExpression) right=(IdentifierName "
           "\"x\")))"},
          {"typeof a<T>",
           "(TsTypeQuery name=a type_arguments=(TsTypeParameterInstantiation [(TsTypeReference "
           "name=T)]))"},
          {"typeof a\n<T>", "(TsTypeQuery name=a) rest@9"},
          {"typeof a<<T>() => void>", "(TsTypeQuery name=a) rest@8"},
          {"typeof import(\"./m\")",
           "(TsTypeQuery name=(TsImportType source=(StringLiteral \"./m\")))"},
          {"typeof import(\"./m\")<T>",
           "(TsTypeQuery name=(TsImportType source=(StringLiteral \"./m\") "
           "type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)])))"},
          {"typeof 1",
           "7-8 Expected an identifier, but found '1'\n7-8 Expected a type, but found '1'\nfail"},
      });
}

TEST(Types, ImportTypes) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"import(\"./m\")", "(TsImportType source=(StringLiteral \"./m\"))"},
          {"import(\"./m\", { with: {} }).A.B<T>",
           "(TsImportType source=(StringLiteral \"./m\") options=(ObjectExpression "
           "[(ObjectProperty key=(IdentifierName \"with\") value=(ObjectExpression) "
           "kind=\"init\")]) qualifier=(TsQualifiedName left=(IdentifierName \"A\") "
           "right=(IdentifierName \"B\")) type_arguments=(TsTypeParameterInstantiation "
           "[(TsTypeReference name=T)]))"},
          {"import(\"./m\",)", "(TsImportType source=(StringLiteral \"./m\"))"},
          {"import(\"./m\", a, )", "(TsImportType source=(StringLiteral \"./m\") options=a)"},
          {"import(m)",
           "7-8 Expected a string literal, but found 'm'\n7-8 Expected a type, but found "
           "'m'\nfail"},
          {"import \"m\"",
           "7-10 Expected '(' after 'import' in an import type, but found '\"m\"'\n7-10 Expected a "
           "type, but found '\"m\"'\nfail"},
          {"import(\"m\"",
           "10-10 Expected ')' to close an import type, but found 'end of file'\n10-10 Expected a "
           "type, but found 'end of file'\nfail"},
          {"import(\"./m\").if.x",
           "(TsImportType source=(StringLiteral \"./m\") qualifier=(TsQualifiedName "
           "left=(IdentifierName \"if\") right=(IdentifierName \"x\")))"},
          {"import(\"./m\"). 1",
           "15-16 Expected an identifier after '.', but found '1'\n15-16 Expected a type, but "
           "found '1'\nfail"},
      });
}

TEST(Types, TypeParameterLists) {
  expect_types(
      TypeEntry::TypeParameters, {},
      {
          {"<in out T>",
           "(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier \"T\") is_in "
           "is_out)])"},
          {"<out in T>",
           "5-7 'in' modifier must precede 'out' modifier.\n(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\") is_in is_out)])"},
          {"<const const T>",
           "7-12 Duplicate 'const' modifier on type parameter\n(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\") is_const)])"},
          {"<in in T>",
           "4-6 Duplicate 'in' modifier on type parameter\n(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\") is_in)])"},
          {"<const\nT>",
           "1-6 'const' is reserved and cannot be used as a binding identifier\n7-8 Expected '>' "
           "to close a type parameter list, but found 'T'\nfail"},
          {"<const in T>",
           "(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier \"T\") is_in "
           "is_const)])"},
          {"<T,>",
           "(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier \"T\"))])"},
          {"<>", "1-2 A type parameter list cannot be empty\n(TsTypeParameterDeclaration)"},
          {"<in>",
           "1-3 'in' is reserved and cannot be used as a binding "
           "identifier\n(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier "
           "\"in\"))])"},
          {"<T extends U = V>",
           "(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier \"T\") "
           "constraint=(TsTypeReference name=U) default_type=(TsTypeReference name=V))])"},
          {"<T extends A extends B ? C : D>",
           "(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier \"T\") "
           "constraint=(TsConditionalType check_type=(TsTypeReference name=A) "
           "extends_type=(TsTypeReference name=B) true_type=(TsTypeReference name=C) "
           "false_type=(TsTypeReference name=D)))])"},
          {"<T, U = T[]>",
           "(TsTypeParameterDeclaration [(TsTypeParameter name=(BindingIdentifier \"T\")) "
           "(TsTypeParameter name=(BindingIdentifier \"U\") default_type=(TsArrayType "
           "(TsTypeReference name=T)))])"},
          {"<<T>", "1-2 Expected an identifier, but found '<'\nfail"},
          {"<T", "2-2 Expected '>' to close a type parameter list, but found 'end of file'\nfail"},
          {"<1>", "1-2 Expected an identifier, but found '1'\nfail"},
          {"<T U>", "3-4 Expected '>' to close a type parameter list, but found 'U'\nfail"},
      });
}

TEST(Types, TypePredicates) {
  expect_types(
      TypeEntry::ReturnType, {},
      {
          {"x is string",
           "(TsTypePredicate parameter_name=(IdentifierName \"x\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)))"},
          {"x\nis string", "(TsTypeReference name=x) rest@2"},
          {"x i\\u0073 string", "(TsTypeReference name=x) rest@2"},
          {"x is", "4-4 Expected a type, but found 'end of file'\nfail"},
          {"asserts x", "(TsTypePredicate parameter_name=(IdentifierName \"x\") asserts)"},
          {"asserts x\nis string",
           "(TsTypePredicate parameter_name=(IdentifierName \"x\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)) asserts)"},
          {"asserts\nx", "(TsTypeReference name=asserts) rest@8"},
          {"asserts", "(TsTypeReference name=asserts)"},
          {"this is T",
           "(TsTypePredicate parameter_name=(TsThisType) type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)))"},
          {"this\nis T", "(TsThisType) rest@5"},
          {"asserts this", "(TsTypePredicate parameter_name=(TsThisType) asserts)"},
          {"asserts this is T",
           "(TsTypePredicate parameter_name=(TsThisType) type_annotation=(TsTypeAnnotation "
           "(TsTypeReference name=T)) asserts)"},
          {"string is T",
           "(TsTypePredicate parameter_name=(IdentifierName \"string\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))"},
          {"asserts if",
           "8-10 'if' is reserved and cannot be used as an identifier\n(TsTypePredicate "
           "parameter_name=(IdentifierName \"if\") asserts)"},
          {"A.B", "(TsTypeReference name=(TsQualifiedName left=A right=(IdentifierName \"B\")))"},
          {"A<B> | C",
           "(TsUnionType [(TsTypeReference name=A type_arguments=(TsTypeParameterInstantiation "
           "[(TsTypeReference name=B)])) (TsTypeReference name=C)])"},
      });
}

// Members end at a ',', ';', '}' or a line break, and their spans take in a separator.
TEST(Types, ObjectTypeMembers) {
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

TEST(Types, MemberForms) {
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

TEST(Types, MappedTypes) {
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

TEST(Types, IndexSignatures) {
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

TEST(Types, FunctionTypes) {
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

TEST(Types, FunctionAndConstructorTypes) {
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
TEST(Types, AnnotatedParametersOfFunctionTypes) {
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

TEST(Types, TupleTypes) {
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

// A token that a lookahead cannot scan is reported with the lexer's own message.
TEST(Types, ScanFailuresInLookaheads) {
  expect_types(
      TypeEntry::Type, {},
      {
          {"(a \\u0", "4-5 Invalid Unicode escape sequence\nfail"},
          {"(\\u0", "2-3 Invalid Unicode escape sequence\nfail"},
          {"([a]) \\u0", "7-8 Invalid Unicode escape sequence\nfail"},
          {"abstract \\u0", "10-11 Invalid Unicode escape sequence\nfail"},
          {"string \\u0",
           "8-9 Invalid Unicode escape sequence\n0-6 Expected a type, but found 'string'\nfail"},
          {"[string \\u0",
           "9-10 Invalid Unicode escape sequence\n1-7 Expected a type, but found 'string'\nfail"},
          {"asserts \\u0",
           "9-10 Invalid Unicode escape sequence\n0-7 Expected a type, but found 'asserts'\nfail"},
          {"{ get \\u0",
           "7-8 Invalid Unicode escape sequence\n2-5 Expected a type, but found 'get'\nfail"},
          {"{ readonly \\u0",
           "12-13 Invalid Unicode escape sequence\n2-10 Expected a type, but found "
           "'readonly'\nfail"},
          {"{ new \\u0",
           "7-8 Invalid Unicode escape sequence\n2-5 Expected a type, but found 'new'\nfail"},
          {"T? \\u0",
           "4-5 Invalid Unicode escape sequence\n1-2 Expected a type, but found '?'\nfail"},
          {"-\\u0",
           "2-3 Invalid Unicode escape sequence\n0-1 Expected a type, but found '-'\nfail"},
      });
}

TEST(Types, ScanFailuresInReturnTypes) {
  expect_types(
      TypeEntry::ReturnType, {},
      {
          {"string \\u0", "8-9 Invalid Unicode escape sequence\nfail"},
          {"x \\u0",
           "3-4 Invalid Unicode escape sequence\n0-1 Expected a type, but found 'x'\nfail"},
      });
}

// Where a type ends inside a statement: a split '>=' leaves its '=' to the declarator, and a line
// break before '[' ends the type.
TEST(Types, TypesInDeclarations) {
  expect_trees(
      kTypes, {},
      {
          {"let a: A<B>= x;",
           R"((VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "a") )"
           R"(type_annotation=(TsTypeAnnotation (TsTypeReference name=A )"
           R"(type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=B)]))) )"
           R"(initializer=x)] kind="let"))"},
          {"let a: A<B<C>>= x;",
           R"((VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "a") )"
           R"(type_annotation=(TsTypeAnnotation (TsTypeReference name=A )"
           R"(type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=B )"
           R"(type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=C)]))]))) )"
           R"(initializer=x)] kind="let"))"},
          {"let a: A<B>>= x;",
           "11-13 Expected a semicolon or an implicit semicolon after a statement, but found '>='"},
          {"let a: if;",
           R"((VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "a") )"
           R"(type_annotation=(TsTypeAnnotation (TsTypeReference name=if)))] kind="let"))"},
          {"let a: T\n[] = b;",
           R"((VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "a") )"
           R"(type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))] kind="let") )"
           R"((ExpressionStatement (AssignmentExpression target=(ArrayPattern) value=b op="=")))"},
      });
}

// Every type that the declaration files of the `typescript` package write in interface bodies,
// type aliases and variable annotations, each parsed from where it begins in its file.
TEST(Types, TypesOfTheTypeScriptDeclarationFiles) {
  size_t types = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(ZARN_ROOT "/node_modules/typescript/lib")) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".d.ts")) continue;
    SCOPED_TRACE(name);
    std::ostringstream contents;
    contents << std::ifstream(entry.path()).rdbuf();
    const std::string text = contents.str();
    allocator::Arena arena;
    Parser parser(arena, SourceText(arena, text), kTypes);

    // Where the type that a declaration on this line writes begins, and whether a ';' or ','
    // must follow it: an interface body is followed by whatever comes next.
    struct Start {
      size_t offset;
      bool ends_declaration;
    };
    const auto type_start = [](std::string_view line) -> std::optional<Start> {
      const size_t indent = line.find_first_not_of(" \t");
      if (indent == std::string_view::npos) return std::nullopt;
      std::string_view rest = line.substr(indent);
      for (const std::string_view prefix : {"export ", "declare "}) {
        if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
      }
      const size_t skipped = line.size() - rest.size();
      if (rest.starts_with("interface ") && line.ends_with("{")) {
        return Start{line.size() - 1, false};
      }
      if (rest.starts_with("type ")) {
        // The '=' after the type parameters, whose defaults have their own.
        int angles = 0;
        for (size_t at = 0; at + 2 < rest.size(); ++at) {
          angles += rest[at] == '<' ? 1 : rest[at] == '>' ? -1 : 0;
          if (angles == 0 && rest.substr(at, 3) == " = ") return Start{skipped + at + 3, true};
        }
      }
      for (const std::string_view keyword : {"var ", "let ", "const "}) {
        if (!rest.starts_with(keyword)) continue;
        const size_t colon = rest.find(": ");
        if (colon != std::string_view::npos) return Start{skipped + colon + 2, true};
      }
      return std::nullopt;
    };

    size_t line_start = 0;
    while (line_start < text.size()) {
      size_t line_end = text.find('\n', line_start);
      if (line_end == std::string::npos) line_end = text.size();
      std::string_view line(text.data() + line_start, line_end - line_start);
      if (line.ends_with("\r")) line.remove_suffix(1);
      if (const std::optional<Start> start = type_start(line)) {
        const uint32_t at = static_cast<uint32_t>(line_start + start->offset);
        parser.lexer.pos = parser.lexer.prev_token_end = at;
        const size_t reported = parser.diagnostics.size();
        ASSERT_TRUE(parser.bump_token());
        const bool parsed = static_cast<bool>(parser.parse_type());
        const bool ended = !start->ends_declaration ||
                           parser.token.is(parser::TokenKind::Semicolon, parser::TokenKind::Comma);
        EXPECT_TRUE(parsed && ended && parser.diagnostics.size() == reported)
            << "at " << at << ": " << line << ": "
            << (parser.diagnostics.size() > reported
                    ? parser.diagnostics[reported].diagnostic.message
                    : "stopped at " + std::to_string(parser.token.span.start));
        ++types;
      }
      line_start = line_end + 1;
    }
  }
  EXPECT_GT(types, 5000u);
}

// A parser at the first token of a TypeScript source.
struct Primed {
  explicit Primed(std::string_view source) : parser(arena, SourceText(arena, source), kTypes) {
    EXPECT_TRUE(parser.bump_token());
  }

  std::string problems() const {
    std::string text;
    for (const parser::ParseDiagnostic& entry : parser.diagnostics) {
      text += entry.diagnostic.message + '\n';
    }
    return text;
  }

  allocator::Arena arena;
  Parser parser;
};

// What a lookahead must leave as it found it.
struct LookState {
  explicit LookState(const Parser& parser)
      : token(parser.token),
        lexer(parser.lexer.snapshot()),
        nodes(parser.ast.nodes.size()),
        extra_data(parser.ast.extra_data.size()),
        diagnostics(parser.diagnostics.size()),
        context(parser.context),
        in_type_lookahead(parser.type_state.in_type_lookahead) {}

  bool operator==(const LookState&) const = default;

  parser::Token token;
  parser::Lexer::Snapshot lexer;
  uint32_t nodes;
  uint32_t extra_data;
  size_t diagnostics;
  parser::Context context;
  bool in_type_lookahead;
};

// Whether a '(' opens the parameters of a function type is decided by one or two tokens, or by
// skipping a destructuring pattern, which is parsed and always taken back.
TEST(Types, FunctionTypeLookahead) {
  using enum Lookahead;
  const struct {
    std::string_view source;
    Lookahead expected;
  } cases[] = {
      {"<T>", Yes},
      {"<<T>", Yes},
      {"new", Yes},
      {"abstract new", Yes},
      {"abstract x", No},
      {"()", No},
      {"() =>", Yes},
      {"(...", Yes},
      {"(a:", Yes},
      {"(a,", Yes},
      {"(a?", Yes},
      {"(a=", Yes},
      {"(a)", No},
      {"(a) =>", Yes},
      {"(a |", No},
      {"(this)", No},
      {"(this:", Yes},
      {"(string,", Yes},
      {"(if:", No},
      {"(1", No},
      {"([a, b])", No},
      {"([a, b]) =>", Yes},
      {"([a, b]:", Yes},
      {"([a, b]?", Yes},
      {"([a, ...b]) =>", Yes},
      {"([, a]) =>", Yes},
      {"({a = 1}", Yes},
      {"([a = 1]", Yes},
      {"({a, ...b}) =>", Yes},
      {"({a: [b]}) =>", Yes},
      {"({[k]: a}) =>", Yes},
      {"({'a': b}) =>", Yes},
      // Not binding patterns, which makes them types.
      {"([a.b]) =>", No},
      {"({a: 1}) =>", No},
      {"({...[a]}) =>", No},
      {"([a] | b)", No},
      // A reserved word in the pattern is reported, which makes it no parameter list.
      {"([if]) =>", No},
      // A diagnostic of a misplaced construct would not.
      {"({[new.target]: a}) =>", Yes},
      {"(a \\u0", ScanFailed},
      {"(\\u0", ScanFailed},
      {"() \\u0", ScanFailed},
      {"([a]) \\u0", ScanFailed},
      // Inside the skipped pattern a token that cannot be scanned makes it no pattern.
      {"([a \\u0", No},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.source);
    Primed primed(row.source);
    Parser& parser = primed.parser;
    const LookState before(parser);
    EXPECT_EQ(parser.peek_function_type(), row.expected);
    EXPECT_TRUE(LookState(parser) == before);
  }
}

// An `infer` constraint that turns out to be the extends clause of a conditional type is taken
// back, and the failure is remembered for that `extends` in that context.
TEST(Types, InferConstraintAttemptIsTakenBack) {
  constexpr std::string_view kSource = "infer U extends T[if] ? A : B";
  Primed primed(kSource);
  Parser& parser = primed.parser;
  const parser::ParserCheckpoint start = parser.take_checkpoint();
  const NodeId first = parser.parse_type();
  ASSERT_TRUE(first);
  const std::string tree = dump_node(parser.ast.view(), first);
  EXPECT_EQ(tree,
            "(TsConditionalType check_type=(TsInferType (TsTypeParameter name=(BindingIdentifier "
            "\"U\"))) extends_type=(TsIndexedAccessType object_type=(TsTypeReference name=T) "
            "index_type=(TsTypeReference name=if)) true_type=(TsTypeReference name=A) "
            "false_type=(TsTypeReference name=B))");
  // The attempt's report on `if` is taken back with it; the second reading makes its own.
  EXPECT_EQ(primed.problems(), "Expected a type, but found 'if'\n");
  EXPECT_EQ(parser.arrow_memo.size(), 1u);

  // Read again in the same context, the constraint is not attempted: nothing new is remembered
  // and the tree is the same.
  parser.restore_checkpoint(start);
  const NodeId second = parser.parse_type();
  ASSERT_TRUE(second);
  EXPECT_EQ(dump_node(parser.ast.view(), second), tree);
  EXPECT_EQ(parser.arrow_memo.size(), 1u);

  // Where conditional types are not allowed, the memo is not asked and the constraint is kept.
  parser.restore_checkpoint(start);
  parser.context = parser.context.with(parser::kNoConditionalTypes);
  const NodeId constrained = parser.parse_infer_type();
  ASSERT_TRUE(constrained);
  EXPECT_EQ(dump_node(parser.ast.view(), constrained),
            "(TsInferType (TsTypeParameter name=(BindingIdentifier \"U\") "
            "constraint=(TsIndexedAccessType object_type=(TsTypeReference name=T) "
            "index_type=(TsTypeReference name=if))))");
}

// Splitting `>>` or `>=` leaves the comments as they would be with the characters written apart.
TEST(Types, SplitTokensKeepCommentAnchors) {
  const auto anchors = [](std::string_view source) {
    Primed primed(source);
    std::string text;
    if (!primed.parser.parse_type()) return primed.problems();
    // The token after the type, so that the comments before it are recorded.
    if (!primed.parser.bump_token()) return primed.problems();
    for (const Comment& comment : primed.parser.lexer.comments) {
      text += std::to_string(comment.start) + (comment.trailing ? " trails " : " leads ") +
              std::to_string(comment.anchor) + "; ";
    }
    return text;
  };
  expect_cases(anchors, {
                            {"A<B<(C) /*1*/>> /*2*/ x", "8 leads 13; 16 leads 22; "},
                            {"A<B<(C) /*1*/> > /*2*/ x", "8 leads 13; 17 leads 23; "},
                            {"A<(B) /*1*/>= /*2*/ x", "6 leads 11; 14 leads 20; "},
                            {"A<B<C>>/*1*/;", "7 trails 7; "},
                        });
}

constexpr std::pair<std::string_view, std::string_view> kTypeNestings[] = {
    {"A<", ">"},
    {"(", ")"},
    {"{a:", "}"},
    {"[", "]"},
    {"A[", "]"},
    {"keyof ", ""},
    {"!", ""},
    {"? ", ""},
    {"T extends U ? X : ", ""},
    {"T extends (", ") ? X : Y"},
    {"() => ", ""},
    {"new () => ", ""},
    {"{ m(): ", " }"},
    {"`${", "}`"},
    {"infer U extends ", ""},
    {"{ [K in ", "]: V }"},
    {"typeof import('m')<", ">"},
    {"[a: ", "]"},
    {"[...", "]"},
};

// The destructured parameter of a function type, skipped by the lookahead and then parsed.
std::string deep_parameter_pattern(std::string_view open, std::string_view close, size_t levels) {
  return "(" + repeat(open, levels) + "x" + repeat(close, levels) + ") => X";
}

TEST(Types, DeepNestingIsRefusedWithoutOverrunningTheStack) {
  for (const auto& [open, close] : kTypeNestings) {
    SCOPED_TRACE(open);
    const std::string source =
        repeat(open, parser::kMaxNestingDepth) + "x" + repeat(close, parser::kMaxNestingDepth);
    for (const size_t stack : {size_t{256} << 10, size_t{4} << 20}) {
      run_with_stack(stack, [&] {
        SCOPED_TRACE(open);
        Primed primed(source);
        primed.parser.parse_type();
        EXPECT_EQ(primed.problems(), "Maximum nesting depth exceeded\n");
      });
    }
  }
  for (const auto& [open, close] : {std::pair{"[", "]"}, {"{a:", "}"}, {"[...", "]"}}) {
    const std::string source = deep_parameter_pattern(open, close, parser::kMaxNestingDepth);
    run_with_stack(256 << 10, [&] {
      SCOPED_TRACE(open);
      Primed primed(source);
      EXPECT_FALSE(primed.parser.parse_type());
      EXPECT_EQ(primed.problems(), "Maximum nesting depth exceeded\n");
    });
    run_with_stack(8 << 20, [&] {
      SCOPED_TRACE(open);
      Primed primed(deep_parameter_pattern(open, close, parser::kMaxNestingDepth / 8));
      EXPECT_TRUE(primed.parser.parse_type()) << primed.problems().substr(0, 200);
    });
  }
  // Union and intersection members are read in a loop, with no limit on their number.
  for (const std::string_view op : {" | ", " & "}) {
    const std::string source = repeat(std::string("A") + std::string(op), 100000) + "x";
    run_with_stack(256 << 10, [&] {
      SCOPED_TRACE(op);
      Primed primed(source);
      EXPECT_TRUE(primed.parser.parse_type());
      EXPECT_EQ(primed.problems(), "");
    });
  }
  // Shallower nesting parses in full on an ordinary stack.
  for (const auto& [open, close] : kTypeNestings) {
    SCOPED_TRACE(open);
    const size_t levels = parser::kMaxNestingDepth / 8;
    const std::string source = repeat(open, levels) + "x" + repeat(close, levels);
    run_with_stack(8 << 20, [&] {
      SCOPED_TRACE(open);
      Primed primed(source);
      EXPECT_TRUE(primed.parser.parse_type()) << primed.problems().substr(0, 200);
      EXPECT_TRUE(primed.parser.token.is(parser::TokenKind::Eof));
    });
  }
}

// No input, however cut short, makes the type grammar crash or leave its state behind.
TEST(Types, EveryPrefixOfATypeParses) {
  constexpr std::string_view kSources[] = {
      "<T extends keyof U = V>(this: W, [a, {b = 1}]: X, ...c: Y[]) => asserts a is Z",
      "{ readonly [K in keyof T as `get${K & string}`]-?: T[K] extends infer U ? U : never }",
      "{ new <T>(a): T; (b?): void; get x(): A.B<C<D>>; [k: string]: typeof import('m').e }",
      "abstract new (...a) => [a?: string, ...b: number[], c?] | -1n & `x${y}` | unique symbol",
  };
  for (const std::string_view source : kSources) {
    for (size_t length = 0; length <= source.size(); ++length) {
      const std::string_view prefix = source.substr(0, length);
      Primed primed(prefix);
      const size_t items = primed.parser.item_stack.size();
      const NodeId type = primed.parser.parse_type();
      EXPECT_TRUE(type || !primed.parser.diagnostics.empty()) << prefix;
      EXPECT_EQ(primed.parser.item_stack.size(), items) << prefix;
      EXPECT_FALSE(primed.parser.type_state.in_type_lookahead) << prefix;
      EXPECT_FALSE(primed.parser.type_state.paren_type_marker.marked) << prefix;
    }
  }
}

// A type alias whose body begins with `intrinsic` and goes on is read as a reference or as the
// start of a longer type.
TEST(Types, IntrinsicRecovery) {
  const auto recovered = [](std::string_view source) {
    Primed primed(source);
    Parser& parser = primed.parser;
    const parser::Token intrinsic = parser.token;
    const NodeId keyword = parser.ast.push(intrinsic.span, ast::payload::TsIntrinsicKeyword{});
    if (!parser.bump_token()) return primed.problems();
    const NodeId type = parser.recover_intrinsic_type_reference(intrinsic, keyword);
    return primed.problems() + (type ? dump_node(parser.ast.view(), type) : "fail");
  };
  expect_cases(recovered,
               {
                   {"intrinsic<T>",
                    "Expected a semicolon after an intrinsic type, but found '<'\n"
                    "(TsTypeReference name=intrinsic type_arguments=(TsTypeParameterInstantiation "
                    "[(TsTypeReference name=T)]))"},
                   {"intrinsic | A",
                    "Expected a semicolon after an intrinsic type, but found '|'\n"
                    "(TsUnionType [(TsIntrinsicKeyword) (TsTypeReference name=A)])"},
                   {"intrinsic<T>[]",
                    "Expected a semicolon after an intrinsic type, but found '<'\n(TsArrayType "
                    "(TsTypeReference name=intrinsic type_arguments=(TsTypeParameterInstantiation "
                    "[(TsTypeReference name=T)])))"},
               });
}

// Inside an attempt at call type arguments, `class`, `super` and `delete` give the attempt up
// instead of becoming type names.
TEST(Types, ReservedWordsEndATypeArgumentAttempt) {
  for (const std::string_view word : {"class", "super", "delete", "if"}) {
    SCOPED_TRACE(word);
    const std::string source = "[" + std::string(word) + "]";
    Primed outside(source);
    EXPECT_TRUE(outside.parser.parse_type());
    EXPECT_EQ(outside.problems(), "Expected a type, but found '" + std::string(word) + "'\n");

    Primed inside(source);
    inside.parser.type_state.type_argument_depth = 1;
    const bool gives_up = word != "if";
    EXPECT_EQ(static_cast<bool>(inside.parser.parse_type()), !gives_up);
    EXPECT_EQ(inside.problems(), "Expected a type, but found '" + std::string(word) + "'\n");
  }
}

}  // namespace
}  // namespace zarn::testing
