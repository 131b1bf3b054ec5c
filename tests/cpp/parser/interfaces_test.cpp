// TypeScript interfaces and their heritage lists.

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// Module source makes 'await' a reserved name, which the two 'await' rows below depend on, and
// lets 'export' stand at the top level.
constexpr parser::ParseFlags kTs{.source_type = SourceType::Module, .lang = Lang::Ts};

TEST(Interfaces, Declarations) {
  // Spans are on here, as half-open ranges of offsets. In the first row 'B.C<T>' is the heritage
  // entry at 26-32, while its expression stops at 29, where the type arguments begin. A property
  // signature takes in its separator: 'x: T;' is 35-40 although its type ends at 39. The method
  // after it has no separator and ends with its return type at 50.
  expect_trees(
      kTs, {.spans = true},
      {
          {"interface I<T> extends A, B.C<T> { x: T; m(): void }",
           "(TsInterfaceDeclaration@0-52 name=(BindingIdentifier@10-11 \"I\") "
           "type_parameters=(TsTypeParameterDeclaration@11-14 [(TsTypeParameter@12-13 "
           "name=(BindingIdentifier@12-13 \"T\"))]) extends=[(TsInterfaceHeritage@23-24 "
           "expression=A@23-24) "
           "(TsInterfaceHeritage@26-32 expression=(MemberExpression@26-29 object=B@26-27 "
           "property=(IdentifierName@28-29 \"C\")) "
           "type_arguments=(TsTypeParameterInstantiation@29-32 [(TsTypeReference@30-31 "
           "name=T@30-31)]))] body=(TsInterfaceBody@33-52 [(TsPropertySignature@35-40 "
           "key=(IdentifierName@35-36 \"x\") type_annotation=(TsTypeAnnotation@36-39 "
           "(TsTypeReference@38-39 name=T@38-39))) (TsMethodSignature@41-50 "
           "key=(IdentifierName@41-42 \"m\") kind=\"method\" parameters=(FormalParameters@42-44 "
           "kind=\"signature\") return_type=(TsTypeAnnotation@44-50 (TsVoidKeyword@46-50)))]))"},
          // The declaration begins at `declare`, and an export at `export`.
          {"declare interface I {}",
           "(TsInterfaceDeclaration@0-22 name=(BindingIdentifier@18-19 \"I\") declare "
           "body=(TsInterfaceBody@20-22))"},
          {"export default interface I {}",
           "(ExportDefaultDeclaration@0-29 (TsInterfaceDeclaration@15-29 "
           "name=(BindingIdentifier@25-26 \"I\") body=(TsInterfaceBody@27-29)))"},
      });
  // Spans are off, so these rows pin structure and flags. 'export interface' gets the kind "type"
  // although no 'type' keyword is written. Names are not resolved: 'readonly x?: T' uses T outside
  // the construct signature that declares it and still yields a plain type reference. The flags
  // 'optional' and 'readonly' are printed after the children, whatever their place in the source.
  expect_trees(
      kTs, {},
      {
          // An interface exports no value.
          {"export interface I {}",
           "(ExportNamedDeclaration declaration=(TsInterfaceDeclaration name=(BindingIdentifier "
           "\"I\") body=(TsInterfaceBody)) kind=\"type\")"},
          {"interface I extends A.#b<T> {}",
           "(TsInterfaceDeclaration name=(BindingIdentifier \"I\") "
           "extends=[(TsInterfaceHeritage expression=(MemberExpression object=A "
           "property=(PrivateIdentifier \"b\")) type_arguments=(TsTypeParameterInstantiation "
           "[(TsTypeReference name=T)]))] body=(TsInterfaceBody))"},
          // Type parameters in the members are checked as names of an interface's own.
          {"interface I { new <T>(): I<T>; <U>(u: U): void; [k: string]: any; readonly x?: T }",
           "(TsInterfaceDeclaration name=(BindingIdentifier \"I\") body=(TsInterfaceBody "
           "[(TsConstructSignatureDeclaration type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\"))]) parameters=(FormalParameters "
           "kind=\"signature\") return_type=(TsTypeAnnotation (TsTypeReference name=I "
           "type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)])))) "
           "(TsCallSignatureDeclaration type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"U\"))]) parameters=(FormalParameters "
           "parameters=[(FormalParameter target=(BindingIdentifier \"u\") "
           "type_annotation=(TsTypeAnnotation (TsTypeReference name=U)))] kind=\"signature\") "
           "return_type=(TsTypeAnnotation (TsVoidKeyword))) (TsIndexSignature "
           "parameters=[(TsIndexSignatureParameter name=(BindingIdentifier \"k\") "
           "type_annotation=(TsTypeAnnotation (TsStringKeyword)))] "
           "type_annotation=(TsTypeAnnotation (TsAnyKeyword))) (TsPropertySignature "
           "key=(IdentifierName \"x\") type_annotation=(TsTypeAnnotation (TsTypeReference "
           "name=T)) optional readonly)]))"},
          {"namespace N { interface I {} }",
           "(TsModuleDeclaration name=(BindingIdentifier \"N\") body=(TsModuleBlock "
           "statements=[(TsInterfaceDeclaration name=(BindingIdentifier \"I\") "
           "body=(TsInterfaceBody))]) keyword=\"namespace\")"},
      });
}

TEST(Interfaces, Diagnostics) {
  // A row gives the range and message of a problem, and 'stop' where the parser gives up instead
  // of recovering. The trailing comma in 'extends A, {}' is reported on the '{' and parsing goes
  // on, whereas 'extends {}' has no name to build from and stops. At the end of the source the
  // range is empty, as in 11-11 for 'interface I'. An empty list is reported on its '>', and a
  // misplaced return type from its colon on: ': T' is 22-25.
  expect_problems(
      kTs,
      {
          {"interface I extends A, {}", "23-24 Expected a heritage type after ',', but found '{'"},
          {"interface I extends A. {}",
           "23-24 Expected property name after '.', but found '{'\nstop"},
          {"interface I extends {}", "20-21 Expected an identifier, but found '{'\nstop"},
          {"interface I extends A B {}",
           "22-23 Expected '{' to start an interface body, but found 'B'\nstop"},
          {"interface I",
           "11-11 Expected '{' to start an interface body, but found 'end of file'"
           "\nstop"},
          {"interface I { x: T",
           "18-18 Expected ';', ',', or newline between type members, but found 'end of file'"
           "\nstop"},
          // The type arguments end the name.
          {"interface I extends A<T>.c {}",
           "24-25 Expected '{' to start an interface body, but found '.'\nstop"},
          {"interface I extends A<> {}", "22-23 A type argument list cannot be empty"},
          {"interface I extends A<T {}",
           "24-25 Expected '>' to close a type argument list, but found '{'\nstop"},
          {"interface I<> {}", "12-13 A type parameter list cannot be empty"},
          {"interface I \\u0065xtends A {}", "12-24 Keywords cannot contain escape characters"},
          {"\\u0069nterface I {}", "0-14 Keywords cannot contain escape characters"},
          {"interface await {}",
           "10-15 'await' cannot be used as a binding identifier in this context"},
          {"interface I extends await {}",
           "20-25 'await' cannot be used as an identifier in this context"},
          {"export default interface 'I' {}",
           "25-28 Expected an identifier, but found ''I''\nstop"},
          {"interface I { set x(v): T }",
           "22-25 A 'set' accessor cannot have a return type annotation"},
      });
}

TEST(Interfaces, RecordsHoldEmptyRangesWhereNothingWasWritten) {
  const Parsed parsed("interface I {}", kTs);
  const AstView view = parsed.ast().view();
  // The source holds a single statement, so entry 0 of the program's list is the interface. The
  // reads below depend on that, since the payload type asked for has to fit the node's kind.
  const NodeId node = view.list(view.get<payload::Program>(view.root()).statements)[0];
  const auto interface = view.get<payload::TsInterfaceDeclaration>(node);
  // Both ends must be 0, which is stricter than being empty: a range such as 4-4 holds nothing
  // either, but would fail here.
  EXPECT_EQ(interface.extends, (ExtraRange{0, 0}));
  // A child that was not written converts to false, so absence can be told from a list that is
  // present.
  EXPECT_FALSE(interface.type_parameters);
  // The body is a node of its own even for '{}', so it is read without a presence test. For its
  // members emptiness is enough; where that range starts is left open.
  EXPECT_TRUE(view.get<payload::TsInterfaceBody>(interface.body).members.empty());
}

}  // namespace
}  // namespace zarn::testing
