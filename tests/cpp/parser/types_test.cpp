// The type grammar from its entries: whole types and their operators, references, leaves, type
// parameters and predicates, and the types that real declaration files write.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "parser/parser.h"
#include "support/type_cases.h"

namespace zarn::testing {
namespace {

using ast::SourceText;
using parser::Parser;

// Unions bind looser than intersections, and a leading operator always makes a list.
TEST(Types, UnionsAndIntersections) {
  // Each case pairs a source with the text expected back: first any diagnostics as `start-end
  // message`, then the printed tree or `fail`, then `rest@N` when parsing stops before the end, N
  // being the offset of the token left over. In "A |" the missing operand is reported at 3-3, an
  // empty span at the end of the three-character source. A leading operator keeps its list even
  // with one member, so "| A" is a union of one. `keyof` takes just A from "keyof A | B", while
  // `readonly` takes the whole of `T[]`, because postfix forms bind tighter than prefix operators.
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
  // In "A\n[]" the '[' is at offset 2, after the 'A' and the line break, which is why the rest
  // starts there. Postfix forms nest outwards from the left, so "A[]?" is a nullable array and not
  // an array of nullables. The `postfix` flag is what tells "T!" from "!T", since both build the
  // same node. An unclosed "A[K" yields no tree: the missing ']' is reported, and then a missing
  // type at the same place.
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

// A conditional type needs its `extends` on the same line as the checked type. The type after
// `extends` cannot itself be a bare conditional, or it would take the '?' of the outer one;
// parentheses lift that limit. The two branches have no such limit, so conditionals nest there
// freely.
TEST(Types, ConditionalTypes) {
  // A missing '?' or ':' is reported and parsing goes on as if it had been there, so the tree
  // still has four parts. The last case shows how far this goes: the extends type ends at A, the
  // second `extends` (12-19) stands where '?' is due and becomes the name of the true type, B
  // (20-21) stands where ':' is due and becomes the false type, and the '?' at 22 is left over.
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
  // The same words parse in two ways depending on where they stand. At the top level "infer U
  // extends string ? A : B" gives up the constraint, because the '?' makes `infer U` the checked
  // type. Inside an extends clause no bare conditional may begin, so in "T extends infer U extends
  // string ? A : B" the constraint stays and the '?' belongs to T. In the tuple and in the
  // parentheses the token after `string` is a closing bracket, which also keeps the constraint. A
  // reserved name such as `if` is reported but still builds the node, while `1` fails.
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

// A '?' after a type may be the postfix form or the start of a conditional's branches, so the
// token after it decides. When that token can begin a type, the '?' is left alone.
TEST(Types, JsDocForms) {
  // "T?)" takes the '?' because ')' begins no type. "T? | U" stops at offset 1 because '|' can
  // begin a type, as the leading operator of a union. In front, the choice is between a nullable
  // type and the unknown type: "?string" has an operand, whereas "?" before ')' or the end has
  // none, even with a line break between them.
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

// An opening parenthesis may also begin the parameter list of a function type. The cases "(a)",
// "([a])" and "({ a: 1 })" have contents that would fit a parameter or a binding pattern, and must
// still come out as parenthesized types when no arrow follows.
TEST(Types, ParenthesizedTypes) {
  // Parentheses stay in the tree as nodes of their own, so "((A))" has two. That is also how "(A |
  // B)[]" shows an array of a union and not a union ending in an array. An empty pair is an error
  // at the ')' and not a function type. In the unclosed cases the inner type is read first, so the
  // error lies at the end of the source, 2-2 for "(A".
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
  // A report here does not stop the parse: the reserved word still becomes the name, and the tree
  // follows the message. The check in a type argument list looks through parentheses, so "A<(if)>"
  // is reported at 3-5 although "(if)" alone is not, and `default` and `in` pass it. A tuple
  // element is checked at its first token, so "[if: T]" is reported but "[...if: T]", which begins
  // with '...', is not. In the last case `if` begins no type, so the '?' becomes a postfix on U
  // and the conditional then lacks its own.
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

// Type names are chains of identifiers joined by dots, nested to the left: "A.B.C" is (A.B).C.
// Names after a dot may be reserved words. Type arguments must open on the same line as the name,
// and a trailing comma in them is allowed.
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
          {"string .Foo",
           "(TsTypeReference name=(TsQualifiedName left=string right=(IdentifierName \"Foo\")))"},
          {"string /**/.Foo",
           "(TsTypeReference name=(TsQualifiedName left=string right=(IdentifierName \"Foo\")))"},
          {"string | null", "(TsUnionType [(TsStringKeyword) (TsNullKeyword)])"},
      });
}

// A '>' that begins a longer token closes the list, and the rest of the token is scanned again.
TEST(Types, TypeArgumentSplits) {
  // Spans are printed here because a split puts node ends inside a scanned token. In "A<B<C>>="
  // the token `>>=` starts at 5: its first '>' ends the inner list at 6, the second ends the outer
  // list at 7, and the '=' is left at 7. In "A<B>>=" one '>' is enough, so the rest begins at 4.
  // Opening tokens split as well: in "A<<T>() => T>" the outer list starts at 1 and the type
  // parameters of the function at 2.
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

// These words stand alone, with nothing after them that could turn them into part of a longer name
// or a predicate; TypeReferences and TypePredicates cover those readings.
TEST(Types, KeywordTypes) {
  // `null` gives a keyword node, whereas `true` and `false` are literal types, as LiteralTypes
  // shows. `intrinsic` has no node of its own in this position and is an ordinary type reference.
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

// A minus sign belongs to a type only before a number or a bigint. The literal is then wrapped in
// a unary expression inside the literal type, so the number node itself stays positive.
TEST(Types, LiteralTypes) {
  // "-a" is reported at the '-' (0-1) and not at the name, since the sign itself is what cannot
  // begin a type there. Numbers print by value, so 0x1F is 1 * 16 + 15 = 31, and bigints print
  // without their `n`. Flags print when set, which is why `false` shows a bare BooleanLiteral. A
  // template with no substitutions is a literal type; one with substitutions gets the node tested
  // in TemplateLiteralTypes.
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

// There is one more text piece than there are types, and the last piece carries `tail`. Pieces may
// be empty, so "`${B}`" has one type between two empty strings. A substitution accepts a whole
// type, unions and conditionals included.
TEST(Types, TemplateLiteralTypes) {
  // In "`a${B`" the second backtick opens a new template that runs to the end, so the lexer
  // reports 6-6; the parser still stands on B and reports that token, twice. In "`a${B}" it is the
  // '}' at 5 that is scanned as the continuation of the template and never finds its end. A bad
  // escape is milder: the tree is kept, and `cooked_absent` tells a piece with no cooked value
  // from one whose cooked text is empty.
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

// The operand of `typeof` is a name in the value world: an identifier, `this`, a dotted chain of
// either, or an import. Type arguments follow the same line rule as in a type reference.
TEST(Types, TypeQueries) {
  // Unlike a type reference, a query does not split `<<`: "typeof a<<T>() => void>" ends after `a`
  // and leaves the token at 8. For an import the type arguments go into the import node, not into
  // the query around it, so code that reads a query's arguments must look in both places.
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

// The parts come in a fixed order: a string literal, an optional options expression, a dotted
// qualifier, then type arguments. One trailing comma is allowed after either argument.
TEST(Types, ImportTypes) {
  // The qualifier is built from identifier names, which is why "import(\"./m\").if.x" is accepted
  // without a report. The structural errors (no parenthesis, a source that is not a string, no
  // closing parenthesis, a number after the dot) yield no tree and add a second report that a type
  // was expected at the same place. In ". 1" the space again keeps `.1` from being one number.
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

// This entry starts at the '<' of a declaration. A failure here ends with its own message and does
// not add the "Expected a type" line that failures under the Type entry carry.
TEST(Types, TypeParameterLists) {
  // Wrong order and duplicates are reported at the offending modifier, and the flags are set all
  // the same. They print in a fixed order, so "<const in T>" shows `is_in` before `is_const`. A
  // word is a modifier only if a name can follow it: in "<in>" it is the name itself, and in
  // "<const\nT>" the line break makes `const` the name, so T at 7-8 stands where '>' is due. A
  // constraint may be a bare conditional type, unlike the type after `extends` in a conditional.
  // In "<<T>" the first '<' opens the list and the second is the error at 1-2.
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

// A return type is first tried as a predicate and otherwise read as a plain type, so "x | C" and
// "A.B" must come out exactly as they would under the Type entry.
TEST(Types, TypePredicates) {
  // `is` counts when it is on the same line as the parameter and spelled without escapes;
  // otherwise x is a type and the rest starts at 2. After `asserts x` the line rule no longer
  // holds, so "asserts x\nis string" is one predicate. `asserts` itself needs its parameter on the
  // same line, or it is a type name. Keywords like `string` can name the parameter, and a reserved
  // word after `asserts` is reported but kept. `this` appears as a type node where other
  // parameters are identifier names.
  expect_types(
      TypeEntry::ReturnType, {},
      {
          {"x is string",
           "(TsTypePredicate parameter_name=(IdentifierName \"x\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)))"},
          {"x\nis string", "(TsTypeReference name=x) rest@2"},
          {"x i\\u0073 string", "(TsTypeReference name=x) rest@2"},
          {"x is", "4-4 Expected a type, but found 'end of file'\nfail"},
          {"x  is string",
           "(TsTypePredicate parameter_name=(IdentifierName \"x\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)))"},
          {"x /**/is string",
           "(TsTypePredicate parameter_name=(IdentifierName \"x\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)))"},
          {"x | C", "(TsUnionType [(TsTypeReference name=x) (TsTypeReference name=C)])"},
          {"x \\u0",
           "3-4 Invalid Unicode escape sequence\n0-1 Expected a type, but found 'x'\nfail"},
          {"string  is T",
           "(TsTypePredicate parameter_name=(IdentifierName \"string\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))"},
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
  // Neither source yields a type, although each begins with a complete one: the token after it has
  // to be scanned before the parser can settle what it has.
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
  // These run whole statements, so the token left after the type meets the statement parser. In
  // "let a: A<B>>= x;" the first '>' closes the list, and what remains is `>=` at 11-13, which
  // starts no initializer and ends no statement. In the last case the line break lets a semicolon
  // be inserted after T, and "[] = b" becomes an assignment to an empty array pattern.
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
  // Counts the declarations that were tried in all the files together, so the test can tell a
  // clean run from one that found nothing to parse.
  size_t types = 0;
  // The iterator throws if the directory does not exist, so a tree without installed packages
  // fails the test and does not pass it by default. The order of the entries is unspecified, which
  // does no harm because no parser state is carried from one file to the next.
  for (const auto& entry :
       std::filesystem::directory_iterator(ZARN_ROOT "/node_modules/typescript/lib")) {
    const std::string name = entry.path().filename().string();
    // The directory also holds files that are not declarations; just the names with this ending
    // are read.
    if (!name.ends_with(".d.ts")) continue;
    SCOPED_TRACE(name);
    std::ostringstream contents;
    // The temporary stream lives until the end of the statement, long enough for its buffer to be
    // copied. A file that cannot be opened gives an empty text and adds nothing to the count.
    contents << std::ifstream(entry.path()).rdbuf();
    const std::string text = contents.str();
    // Declared before the parser so that it is destroyed after it. A fresh arena for each file
    // keeps the trees of earlier files from piling up.
    allocator::Arena arena;
    // One parser serves the whole file and is moved from declaration to declaration, so spans and
    // reports are offsets into the file. Its diagnostics pile up over the file, which is why the
    // loop below compares counts instead of testing for an empty list.
    Parser parser(arena, SourceText(arena, text), kTypes);

    // Where the type that a declaration on this line writes begins, and whether a ';' or ','
    // must follow it: an interface body is followed by whatever comes next.
    struct Start {
      // Counted from the start of the line, not of the file; the loop adds the line's own offset.
      size_t offset;
      bool ends_declaration;
    };
    // Finds declarations by their text, one line at a time, so that the parser under test has no
    // part in choosing what it is tested on. A line that matches none of the three shapes gives no
    // start and is skipped, as is a declaration whose type begins on a later line.
    const auto type_start = [](std::string_view line) -> std::optional<Start> {
      const size_t indent = line.find_first_not_of(" \t");
      if (indent == std::string_view::npos) return std::nullopt;
      std::string_view rest = line.substr(indent);
      // The order of the prefixes matters: `export` is stripped before `declare`, so "export
      // declare const" loses both.
      for (const std::string_view prefix : {"export ", "declare "}) {
        if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
      }
      // The width of the indent and the stripped prefixes, which turns an offset in `rest` into
      // one in `line`. For "    export type A = B;" it is 4 + 7 = 11; " = " is at 6 in `rest`, so
      // the type starts at 11 + 6 + 3 = 20, the B.
      const size_t skipped = line.size() - rest.size();
      if (rest.starts_with("interface ") && line.ends_with("{")) {
        // The body of an interface has the form of an object type, so parsing starts at its brace,
        // the last character of the line, and any type parameters and `extends` clause before it
        // are passed over.
        return Start{line.size() - 1, false};
      }
      if (rest.starts_with("type ")) {
        // The '=' after the type parameters, whose defaults have their own.
        int angles = 0;
        // The bound leaves room for the three characters of " = ". With "type A<T = X> = Y;" the
        // depth is 1 at the first " = " (8), so it is passed over; the '>' at 12 brings it back to
        // 0, the second is found at 13, and the type starts at 16.
        for (size_t at = 0; at + 2 < rest.size(); ++at) {
          angles += rest[at] == '<' ? 1 : rest[at] == '>' ? -1 : 0;
          if (angles == 0 && rest.substr(at, 3) == " = ") return Start{skipped + at + 3, true};
        }
      }
      for (const std::string_view keyword : {"var ", "let ", "const "}) {
        if (!rest.starts_with(keyword)) continue;
        // The first colon followed by a space ends the variable's name. In "declare var NaN:
        // number;" the prefix takes 8 characters and the colon is at 7 in `rest`, so the type
        // starts at 8 + 7 + 2 = 17. A variable without an annotation gives no start.
        const size_t colon = rest.find(": ");
        if (colon != std::string_view::npos) return Start{skipped + colon + 2, true};
      }
      return std::nullopt;
    };

    size_t line_start = 0;
    while (line_start < text.size()) {
      size_t line_end = text.find('\n', line_start);
      // The last line may lack a line break; it then ends with the text, and the step at the
      // bottom of the loop moves past the end and stops it.
      if (line_end == std::string::npos) line_end = text.size();
      std::string_view line(text.data() + line_start, line_end - line_start);
      // In files with CRLF line ends the carriage return would hide the '{' that marks an
      // interface body. Cutting it from the end leaves the offsets in the line unchanged.
      if (line.ends_with("\r")) line.remove_suffix(1);
      if (const std::optional<Start> start = type_start(line)) {
        const uint32_t at = static_cast<uint32_t>(line_start + start->offset);
        // Moves the lexer to the type before a token is read. The end of the previous token moves
        // too, so that no position from the last parsed type remains.
        parser.lexer.pos = parser.lexer.prev_token_end = at;
        // Taken before the first token is scanned, so that a report from scanning that token
        // counts as well.
        const size_t reported = parser.diagnostics.size();
        // Reads the first token at the new position; until then the current token is still the one
        // at which the last type stopped. With no token there is nothing to parse, and the
        // assertion leaves the whole test.
        ASSERT_TRUE(parser.bump_token());
        const bool parsed = static_cast<bool>(parser.parse_type());
        // After a type the current token is the first one past it. Without this check a type that
        // is cut short, such as one that stops before an operator, would pass as parsed.
        const bool ended = !start->ends_declaration ||
                           parser.token.is(parser::TokenKind::Semicolon, parser::TokenKind::Comma);
        // A tree alone is not proof of success, because many errors are reported and then
        // recovered from, so the number of diagnostics must be unchanged too. The message shows
        // the first new report or, if there is none, where the type stopped. As an expectation and
        // not an assertion, it lets one run list the failures of all the files.
        EXPECT_TRUE(parsed && ended && parser.diagnostics.size() == reported)
            << "at " << at << ": " << line << ": "
            << (parser.diagnostics.size() > reported
                    ? parser.diagnostics[reported].diagnostic.message
                    : "stopped at " + std::to_string(parser.token.span.start));
        // Types that failed are counted too, so the total measures how many declarations were
        // found and not how many parsed.
        ++types;
      }
      // Continues from the end of the line and not from where the parser stopped, so a type that
      // is read too far cannot hide the declarations after it.
      line_start = line_end + 1;
    }
  }
  // Guards the search itself: if the layout of the files changed so that `type_start` matched few
  // lines, the checks above would pass with almost nothing tested.
  EXPECT_GT(types, 5000u);
}

}  // namespace
}  // namespace zarn::testing
