// The TypeScript forms of classes: type parameters, `implements`, `abstract` and `declare`
// classes, and members with accessibility, `readonly`, `override`, `abstract` and `declare`,
// optional and definite marks, index signatures and bodiless signatures.

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// Module source and TypeScript syntax together let `export` forms and type syntax parse in the
// same run. A test that needs the plain reading passes `kModule` or `kScript` instead, and one
// that needs an undecided source builds its own flags.
constexpr parser::ParseFlags kTs{.source_type = SourceType::Module, .lang = Lang::Ts};

// The members of the class that the first statement declares, each as its tree, then each
// diagnostic as `| 'text' message`; "stop" where no statement is left.
std::string members_of(std::string_view body, parser::ParseFlags flags = kTs) {
  // The prefix is ten characters long, so the body begins at offset 10. The closing `}` also ends
  // a last member that has no `;`, and it is the token named when the body breaks off early: `[k:
  // string]` reports '}' where ':' is missing. The text stays in a local because the diagnostic
  // spans index into it below.
  const std::string source = "class C { " + std::string(body) + " }";
  const Parsed parsed(source, flags);
  const AstView view = parsed.ast().view();
  const NodeList statements = view.list(view.get<payload::Program>(view.root()).statements);
  std::string text;
  // A parse that stops leaves the statement list empty, and reading `statements[0]` would then be
  // out of range. A problem the parser recovers from, such as `public public x`, still leaves the
  // class, so the result holds both the tree and the message.
  if (statements.empty()) {
    text = "stop";
  } else {
    // The wrapper puts nothing before `class`, so the first statement is the Class node itself.
    // With an `export` in front it would be an export declaration, and this typed read would not
    // fit.
    const auto class_node = view.get<payload::Class>(statements[0]);
    // Only the members are dumped, which keeps the class's name and head out of the expected
    // strings. A body without members and without diagnostics gives an empty string.
    for (const NodeId member : view.list(view.get<payload::ClassBody>(class_node.body).members)) {
      // The separator depends on whether text has been written yet, so two members read as `(A)
      // (B)` with no space in front. No dump options are passed, and the expected trees here carry
      // no `@start-end` spans.
      text += (text.empty() ? "" : " ") + dump_node(view, member);
    }
  }
  // Diagnostics follow in the order the parser lists them, after the trees or after "stop". A case
  // that expects a bare tree therefore also asserts that nothing was reported.
  for (const Diagnostic& diagnostic : parsed.diagnostics()) {
    // The span is turned back into source text so that expected strings need no offsets. In
    // `public public x` the second word starts at 10 + 7 = 17 with size 6, which prints
    // `'public'`. An empty span prints `''`, and a start beyond the end of the source makes
    // `substr` throw.
    text += " | '" + source.substr(diagnostic.span.start, diagnostic.span.size()) + "' " +
            diagnostic.message;
  }
  return text;
}

void expect_members(std::initializer_list<Case> cases) {
  // The lambda is needed because a default argument is not part of a function's type: `members_of`
  // passed directly would have to be called with both arguments. Going through it fixes the flags
  // to `kTs`.
  expect_cases([](std::string_view body) { return members_of(body); }, cases);
}

// `abstract` and `declare` are flags on the Class node, not wrappers around it, while `export`
// does wrap the class. The first group checks where each part of a head begins and ends, the
// second only its shape.
TEST(TsClasses, Heads) {
  // Spans are half-open. In the first source `B` is 19-20 and its `<T>` is 20-23, two separate
  // fields of the class, whereas a heritage entry keeps name and arguments in one node, so
  // `J.K<T>` covers 38-44. After `export ` the class starts at 7, the offset of `abstract`, not at
  // 0 and not at the word `class`.
  expect_trees(
      kTs, {.spans = true},
      {
          {"class C<T> extends B<T> implements I, J.K<T> {}",
           "(Class@0-47 name=(BindingIdentifier@6-7 \"C\") "
           "type_parameters=(TsTypeParameterDeclaration@7-10 [(TsTypeParameter@8-9 "
           "name=(BindingIdentifier@8-9 \"T\"))]) super_class=B@19-20 "
           "super_type_arguments=(TsTypeParameterInstantiation@20-23 [(TsTypeReference@21-22 "
           "name=T@21-22)]) implements=[(TsClassImplements@35-36 expression=I@35-36) "
           "(TsClassImplements@38-44 expression=(MemberExpression@38-41 object=J@38-39 "
           "property=(IdentifierName@40-41 \"K\")) "
           "type_arguments=(TsTypeParameterInstantiation@41-44 [(TsTypeReference@42-43 "
           "name=T@42-43)]))] body=(ClassBody@45-47))"},
          // The class begins at its first modifier.
          {"declare abstract class C {}",
           "(Class@0-27 name=(BindingIdentifier@23-24 \"C\") abstract declare "
           "body=(ClassBody@25-27))"},
          {"export abstract class C {}",
           "(ExportNamedDeclaration@0-26 declaration=(Class@7-26 name=(BindingIdentifier@22-23 "
           "\"C\") abstract body=(ClassBody@24-26)) kind=\"value\")"},
          {"export default abstract class {}",
           "(ExportDefaultDeclaration@0-32 (Class@15-32 abstract body=(ClassBody@30-32)))"},
          {"x = class implements I {}",
           "(ExpressionStatement@0-25 (AssignmentExpression@0-25 target=x@0-1 value=(Class@4-25 "
           "is_expression implements=[(TsClassImplements@21-22 expression=I@21-22)] "
           "body=(ClassBody@23-25)) op=\"=\"))"},
      });
  // Dotted heritage names nest to the left: `c.d.e` is the member `e` of the member `d` of `c`. In
  // `extends f<T> implements I` the type arguments are split off into `super_type_arguments`, so
  // `super_class` is the bare `f`, and the word after them still opens the clause.
  expect_trees(
      kTs, {},
      {
          // Only a declared class exports no value.
          {"export declare abstract class C {}",
           "(ExportNamedDeclaration declaration=(Class name=(BindingIdentifier \"C\") abstract "
           "declare body=(ClassBody)) kind=\"type\")"},
          {"class C implements A.#b, c.d.e {}",
           "(Class name=(BindingIdentifier \"C\") implements=[(TsClassImplements "
           "expression=(MemberExpression object=A property=(PrivateIdentifier \"b\"))) "
           "(TsClassImplements expression=(MemberExpression object=(MemberExpression object=c "
           "property=(IdentifierName "
           "\"d\")) property=(IdentifierName \"e\")))] body=(ClassBody))"},
          // `implements` before a name is the clause; before anything else, the class's name.
          {"x = class implements implements {}",
           "(ExpressionStatement (AssignmentExpression target=x value=(Class is_expression "
           "implements=[(TsClassImplements expression=implements)] body=(ClassBody)) op=\"=\"))"},
          {"x = class implements<T> {}",
           "(ExpressionStatement (AssignmentExpression target=x value=(Class "
           "name=(BindingIdentifier \"implements\") type_parameters=(TsTypeParameterDeclaration "
           "[(TsTypeParameter name=(BindingIdentifier \"T\"))]) is_expression body=(ClassBody)) "
           "op=\"=\"))"},
          {"class C extends B implements I {}",
           "(Class name=(BindingIdentifier \"C\") super_class=B implements=[(TsClassImplements "
           "expression=I)] body=(ClassBody))"},
          {"class C extends f<T> implements I {}",
           "(Class name=(BindingIdentifier \"C\") super_class=f "
           "super_type_arguments=(TsTypeParameterInstantiation [(TsTypeReference name=T)]) "
           "implements=[(TsClassImplements expression=I)] body=(ClassBody))"},
      });
}

// Expected text gives the span and then the message. A final `stop` marks a source the parser gave
// up on; the others are reported and parsing goes on. The line between them is fine: a missing
// first heritage name stops the parse, but a missing name after a comma is reported as a trailing
// comma and the class is still read.
TEST(TsClasses, HeadDiagnostics) {
  expect_problems(
      kTs,
      {
          {"class C implements {}", "19-20 Expected an identifier, but found '{'\nstop"},
          {"class C implements I, {}", "22-23 Expected a heritage type after ',', but found '{'"},
          {"class C implements I. {}",
           "22-23 Expected property name after '.', but found '{'\nstop"},
          {"class C implements I<> {}", "21-22 A type argument list cannot be empty"},
          {"class C implements I<T {}",
           "23-24 Expected '>' to close a type argument list, but found '{'\nstop"},
          {"class C implements I J {}",
           "21-22 Expected '{' to start class body, but found 'J'\nstop"},
          {"class C implements I extends B {}",
           "21-28 Expected '{' to start class body, but found 'extends'\nstop"},
          {"class C \\u0069mplements I {}", "8-23 Keywords cannot contain escape characters"},
          {"class C extends B, implements I {}",
           "17-18 A class extends clause cannot have a trailing comma"},
          {"class C implements if {}",
           "19-21 'if' is reserved and cannot be used as an identifier"},
          {"class implements I {}", "6-16 Class declaration requires a name"},
          {"abstract class {}", "15-16 Class declaration requires a name"},
          {"\\u0061bstract class C {}", "0-13 Keywords cannot contain escape characters"},
          {"if (x) abstract class C {}",
           "7-23 Class declarations are not allowed in single-statement contexts"},
          // Only a declaration is abstract.
          {"x = abstract class {}",
           "13-18 Expected a semicolon or an implicit semicolon after a statement, but found "
           "'class'\nstop"},
          {"x = @d abstract class {}", "7-15 Expected 'class' keyword, but found 'abstract'\nstop"},
      });
  // Without TypeScript the words are names, and the clause is not there.
  expect_problems(kModule,
                  {{"class C implements I {}",
                    "8-18 Expected '{' to start class body, but found 'implements'\nstop"},
                   {"abstract class C {}",
                    "9-14 Expected a semicolon or an implicit semicolon after a statement, but "
                    "found 'class'\nstop"}});
}

// A heritage list that does not close fails an attempt at call type arguments without a word:
// the list is reported once, when the text is read as the expression it is.
TEST(TsClasses, HeritageInsideAnAttemptAtTypeArguments) {
  // After `a <` the parser may try the braces as a type argument, and the computed key inside them
  // holds a class whose `I<T` never closes. One message at 28-29, the `{` after `T`, proves that
  // the attempt left none behind. The second source differs only in closing the list and expects
  // the empty string, so the error comes from the list and not from its surroundings.
  expect_problems(kTs,
                  {
                      {"a < { [class implements I<T {}]: 1 } > (b)",
                       "28-29 Expected '>' to close a type argument list, but found '{'\nstop"},
                      {"a < { [class implements I<T> {}]: 1 } > (b)", ""},
                  });
}

// Decorators before a TypeScript class, and where TypeScript lets a decorator end.
TEST(TsClasses, Decorators) {
  // A decorated class starts at its first decorator, wherever that stands. In `export @d declare
  // abstract class C {}` the class is 7-37, from the `@`. In `@d export default abstract class {}`
  // the decorator comes before `export`, so the class and the export around it both start at 0. In
  // the first source the decorator ends at 7, before the line break.
  expect_trees(
      kTs, {.spans = true},
      {
          // Type arguments without a call end the decorator where a line break follows them.
          {"@dec<T>\nclass C {}",
           "(Class@0-18 name=(BindingIdentifier@14-15 \"C\") decorators=[(Decorator@0-7 "
           "(TsInstantiationExpression@1-7 expression=dec@1-4 "
           "type_arguments=(TsTypeParameterInstantiation@4-7 [(TsTypeReference@5-6 "
           "name=T@5-6)])))] body=(ClassBody@16-18))"},
          {"export @d declare abstract class C {}",
           "(ExportNamedDeclaration@0-37 declaration=(Class@7-37 name=(BindingIdentifier@33-34 "
           "\"C\") abstract declare decorators=[(Decorator@7-9 d@8-9)] body=(ClassBody@35-37)) "
           "kind=\"value\")"},
          {"@d export default abstract class {}",
           "(ExportDefaultDeclaration@0-35 (Class@0-35 abstract decorators=[(Decorator@0-2 "
           "d@1-2)] body=(ClassBody@33-35)))"},
      });
  // Without the line break the same `<T>` is no part of the decorator, and the `<` at 4-5 is what
  // stands where `class` must come. A break between `abstract` and `class` undoes the modifiers,
  // and the error goes back to `declare` at 3-10. In the unterminated strings the lexer's own
  // error wins over the parser's: `@d declare 'x` has 13 characters, so the empty span 13-13 is
  // the end of the source.
  expect_problems(
      kTs,
      {
          {"@dec<T> class C {}", "4-5 Expected 'class' keyword, but found '<'\nstop"},
          {"@d declare abstract\nclass C {}",
           "3-10 Expected 'class' keyword, but found 'declare'\nstop"},
          {"@d declare interface I {}", "3-10 Expected 'class' keyword, but found 'declare'\nstop"},
          // The lookahead past `declare` reads up to two tokens.
          {"@d declare 'x", "13-13 Unterminated string literal\nstop"},
          {"@d declare abstract 'x", "22-22 Unterminated string literal\nstop"},
      });
}

// A `[` in a class body opens either an index signature or a computed key, and the token after the
// first name decides. In the first source the signature is 10-44, from the `@` through the `;`,
// yet the decorator itself is not in the tree. In the second a `,` counts as the separator and is
// included, giving 10-25, while the line break that ends the next signature is not, so that one
// stops at 35.
TEST(TsClassMembers, IndexSignatures) {
  // The signature begins with the member and takes in its separator.
  expect_trees(
      kTs, {.spans = true},
      {
          {"class C { @d static readonly [k: string]: T; x }",
           "(Class@0-48 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-48 "
           "[(TsIndexSignature@10-44 parameters=[(TsIndexSignatureParameter@30-39 "
           "name=(BindingIdentifier@30-31 \"k\") type_annotation=(TsTypeAnnotation@31-39 "
           "(TsStringKeyword@33-39)))] type_annotation=(TsTypeAnnotation@40-43 "
           "(TsTypeReference@42-43 name=T@42-43)) readonly is_static) (PropertyDefinition@45-46 "
           "accessibility=\"none\" key=(IdentifierName@45-46 \"x\"))]))"},
          {"class C { [k: number]: T, [l: T]: U\n[m] }",
           "(Class@0-41 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-41 "
           "[(TsIndexSignature@10-25 parameters=[(TsIndexSignatureParameter@11-20 "
           "name=(BindingIdentifier@11-12 \"k\") type_annotation=(TsTypeAnnotation@12-20 "
           "(TsNumberKeyword@14-20)))] type_annotation=(TsTypeAnnotation@21-24 "
           "(TsTypeReference@23-24 name=T@23-24))) (TsIndexSignature@26-35 "
           "parameters=[(TsIndexSignatureParameter@27-31 name=(BindingIdentifier@27-28 \"l\") "
           "type_annotation=(TsTypeAnnotation@28-31 (TsTypeReference@30-31 name=T@30-31)))] "
           "type_annotation=(TsTypeAnnotation@32-35 (TsTypeReference@34-35 name=U@34-35))) "
           "(PropertyDefinition@36-39 computed accessibility=\"none\" key=m@37-38)]))"},
      });
  // A signature can be followed by another member on the same line, as in `[k: string]: T x`,
  // where a field would need a `;`. Empty brackets are reported at `]` and still give a signature,
  // one without parameters. In `[a, b]: T` the comma already commits the parser to a signature, so
  // it stops there for want of a ':' and does not go back to a computed key.
  expect_members({
      // Neither the other modifiers nor a '*' is kept.
      {"public declare *[k: string]: T",
       "(TsIndexSignature parameters=[(TsIndexSignatureParameter name=(BindingIdentifier \"k\") "
       "type_annotation=(TsTypeAnnotation (TsStringKeyword)))] "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))"},
      {"[k: string]: T x",
       "(TsIndexSignature parameters=[(TsIndexSignatureParameter name=(BindingIdentifier \"k\") "
       "type_annotation=(TsTypeAnnotation (TsStringKeyword)))] "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T))) (PropertyDefinition "
       "accessibility=\"none\" key=(IdentifierName \"x\"))"},
      {"[]: T",
       "(TsIndexSignature type_annotation=(TsTypeAnnotation (TsTypeReference name=T))) | ']' An "
       "index signature must have exactly one parameter"},
      // Without ':' or ',' after the name, a computed key.
      {"[k]: T",
       "(PropertyDefinition computed accessibility=\"none\" key=k "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))"},
      {"[k: string]", "stop | '}' Expected ':' after index signature parameters, but found '}'"},
      {"[a, b]: T", "stop | ',' Expected ':' after index signature parameter name, but found ','"},
  });
  // `expect_members` always parses with `kTs`, so this case passes `kScript` itself. There the
  // index signature is not tried: `[k` can only be a computed key, and the ':' stands where its
  // `]` must be.
  expect_cases(
      [](std::string_view body) { return members_of(body, kScript); },
      {{"[k: string]: T", "stop | ':' Expected ']' after computed property key, but found ':'"}});
}

// The order of the modifiers is free; a repeated or conflicting one is reported and applied.
TEST(TsClassMembers, ModifierOrdersAndDuplicates) {
  // One expected tree serves all the orders below, because the dump lists the flags in an order of
  // its own and not in that of the source.
  constexpr std::string_view kField =
      "(PropertyDefinition is_static declare is_override readonly accessibility=\"private\" "
      "key=(IdentifierName \"x\"))";
  // Each string holds the same five modifiers before `x`, with a different one in front each time.
  for (const std::string_view body :
       {"private static declare override readonly x", "readonly override declare static private x",
        "static readonly private override declare x",
        "declare private readonly static override x"}) {
    // Equality also rules out diagnostics, since `members_of` would append them to the tree. The
    // streamed body tells which order failed.
    EXPECT_EQ(members_of(body), kField) << body;
  }
  // A repeated accessibility word overwrites the earlier one: `private protected x` ends as
  // protected, with the message on the second word. Words that are no member modifiers, like
  // `export` and `const`, are reported and dropped, and the field is still built. In `private
  // public` followed by a break, `private` has a name after it on its line and modifies, while
  // `public` has none and becomes the name. An escaped `public` is not taken as a modifier, so it
  // names the field and `x` is met where `;` is due.
  expect_members({
      {"protected abstract override m(): void;",
       "(TsMethodDefinition key=(IdentifierName \"m\") kind=\"method\" is_override abstract "
       "accessibility=\"protected\" value=(TsFunction parameters=(FormalParameters "
       "kind=\"method\") return_type=(TsTypeAnnotation (TsVoidKeyword))))"},
      {"abstract accessor x",
       "(PropertyDefinition accessor abstract accessibility=\"none\" key=(IdentifierName \"x\"))"},
      {"public public x",
       "(PropertyDefinition accessibility=\"public\" key=(IdentifierName \"x\")) | 'public' "
       "Duplicate or incompatible class member modifier"},
      {"private protected x",
       "(PropertyDefinition accessibility=\"protected\" key=(IdentifierName \"x\")) | "
       "'protected' Duplicate or incompatible class member modifier"},
      {"declare declare x",
       "(PropertyDefinition declare accessibility=\"none\" key=(IdentifierName \"x\")) | "
       "'declare' Duplicate or incompatible class member modifier"},
      {"abstract abstract x",
       "(PropertyDefinition abstract accessibility=\"none\" key=(IdentifierName \"x\")) | "
       "'abstract' Duplicate or incompatible class member modifier"},
      {"override override x",
       "(PropertyDefinition is_override accessibility=\"none\" key=(IdentifierName \"x\")) | "
       "'override' Duplicate or incompatible class member modifier"},
      {"export const x",
       "(PropertyDefinition accessibility=\"none\" key=(IdentifierName \"x\")) | 'export' "
       "Invalid class member modifier | 'const' Invalid class member modifier"},
      // After a line break the word is the member's name, also where it would repeat.
      {"public\nx",
       "(PropertyDefinition accessibility=\"none\" key=(IdentifierName \"public\")) "
       "(PropertyDefinition accessibility=\"none\" key=(IdentifierName \"x\"))"},
      {"private public\nx",
       "(PropertyDefinition accessibility=\"private\" key=(IdentifierName \"public\")) "
       "(PropertyDefinition accessibility=\"none\" key=(IdentifierName \"x\"))"},
      {"export\nx",
       "(PropertyDefinition accessibility=\"none\" key=(IdentifierName \"export\")) "
       "(PropertyDefinition accessibility=\"none\" key=(IdentifierName \"x\"))"},
      // Before anything that cannot begin a name, the word is the name.
      {"abstract?: T; override!: T; declare = 1; public() {}",
       "(PropertyDefinition optional accessibility=\"none\" key=(IdentifierName \"abstract\") "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T))) (PropertyDefinition "
       "definite accessibility=\"none\" key=(IdentifierName \"override\") "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T))) (PropertyDefinition "
       "accessibility=\"none\" key=(IdentifierName \"declare\") value=(NumericLiteral 1)) "
       "(MethodDefinition key=(IdentifierName \"public\") kind=\"method\" accessibility=\"none\" "
       "value=(Function is_expression parameters=(FormalParameters kind=\"method\") "
       "body=(FunctionBody)))"},
      {"readonly<T>() {}",
       "(MethodDefinition key=(IdentifierName \"readonly\") kind=\"method\" "
       "accessibility=\"none\" value=(Function type_parameters=(TsTypeParameterDeclaration "
       "[(TsTypeParameter name=(BindingIdentifier \"T\"))]) is_expression "
       "parameters=(FormalParameters kind=\"method\") body=(FunctionBody)))"},
      {"private #x; protected 'y'; public 1; readonly [z]",
       "(PropertyDefinition accessibility=\"private\" key=(PrivateIdentifier \"x\")) "
       "(PropertyDefinition accessibility=\"protected\" key=(StringLiteral \"y\")) "
       "(PropertyDefinition accessibility=\"public\" key=(NumericLiteral 1)) (PropertyDefinition "
       "computed readonly accessibility=\"none\" key=z)"},
      {"\\u0070ublic x", "stop | 'x' Expected ';' after class field, but found 'x'"},
  });
}

// The marks `?` and `!` set flags on the field and are not part of its key or its type annotation.
TEST(TsClassMembers, Fields) {
  // The first field is 10-33: it starts at `declare` and includes the `;` at 32. Its annotation
  // starts at the ':' at 29, one past the `?`. The second field has no `;` and ends with its type
  // at 39.
  expect_trees(kTs, {.spans = true},
               {{"class C { declare readonly x?: T; y!: U }",
                 "(Class@0-41 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-41 "
                 "[(PropertyDefinition@10-33 declare optional readonly accessibility=\"none\" "
                 "key=(IdentifierName@27-28 \"x\") type_annotation=(TsTypeAnnotation@29-32 "
                 "(TsTypeReference@31-32 name=T@31-32))) (PropertyDefinition@34-39 definite "
                 "accessibility=\"none\" key=(IdentifierName@34-35 \"y\") "
                 "type_annotation=(TsTypeAnnotation@36-39 (TsTypeReference@38-39 "
                 "name=U@38-39)))]))"}});
  // Both marks are accepted together, but only with `?` first; in `x!?` the field is over after
  // `!`, and the `?` stands where `;` is due. An optional field may have an initializer without
  // any message. A `!` on the next line is not joined to the type before it: the field ends at the
  // break, and `!` is then refused as the start of a member. The `constructor` field is reported
  // but kept.
  expect_members({
      {"x?: T = 1",
       "(PropertyDefinition optional accessibility=\"none\" key=(IdentifierName \"x\") "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) value=(NumericLiteral 1))"},
      {"x?!: T",
       "(PropertyDefinition optional definite accessibility=\"none\" key=(IdentifierName \"x\") "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)))"},
      {"x!?: T", "stop | '?' Expected ';' after class field, but found '?'"},
      {"static accessor x?: T = 1",
       "(PropertyDefinition is_static accessor optional accessibility=\"none\" "
       "key=(IdentifierName \"x\") type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) "
       "value=(NumericLiteral 1))"},
      {"x: T\n!y", "stop | '!' Unexpected token '!' as class element key"},
      {"declare constructor: T",
       "(PropertyDefinition declare accessibility=\"none\" key=(IdentifierName \"constructor\") "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T))) | 'constructor' Classes may "
       "not have a field named 'constructor'"},
  });
}

// The presence of a body picks the node types: with one, a MethodDefinition holding a Function;
// without, a TsMethodDefinition holding a TsFunction. The first signature is 10-20 and its
// function 11-20, both including the `;`. The second ends at 24, before the line break that closes
// it.
TEST(TsClassMembers, SignaturesAndOverloads) {
  // A method without a body ends with its ';', or with its signature.
  expect_trees(
      kTs, {.spans = true},
      {{"class C { m(): void; m()\n}",
        "(Class@0-26 name=(BindingIdentifier@6-7 \"C\") body=(ClassBody@8-26 "
        "[(TsMethodDefinition@10-20 key=(IdentifierName@10-11 \"m\") kind=\"method\" "
        "accessibility=\"none\" value=(TsFunction@11-20 parameters=(FormalParameters@11-13 "
        "kind=\"method\") return_type=(TsTypeAnnotation@13-19 (TsVoidKeyword@15-19)))) "
        "(TsMethodDefinition@21-24 key=(IdentifierName@21-22 \"m\") kind=\"method\" "
        "accessibility=\"none\" value=(TsFunction@22-24 parameters=(FormalParameters@22-24 "
        "kind=\"method\")))]))"}});
  // A `this` parameter and a rest parameter have fields of their own, so the first method lists
  // just `a` among its parameters. A signature must be ended by `;`, a line break or the closing
  // `}`: `get x(): T set x(v) {}` stops at `set` because all three are absent. No implementation
  // has to follow, as `async *m();` gives no message.
  expect_members({
      {"m<T>(this: W, a?: T, ...b: T[]): a is T;",
       "(TsMethodDefinition key=(IdentifierName \"m\") kind=\"method\" accessibility=\"none\" "
       "value=(TsFunction type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter "
       "name=(BindingIdentifier \"T\"))]) this_parameter=(TsThisParameter "
       "(TsTypeAnnotation (TsTypeReference name=W))) parameters=(FormalParameters "
       "parameters=[(FormalParameter target=(BindingIdentifier \"a\") "
       "type_annotation=(TsTypeAnnotation (TsTypeReference name=T)) optional)] "
       "rest=(FormalParameterRest target=(BindingIdentifier \"b\") "
       "type_annotation=(TsTypeAnnotation (TsArrayType (TsTypeReference name=T)))) "
       "kind=\"method\") return_type=(TsTypeAnnotation (TsTypePredicate "
       "parameter_name=(IdentifierName \"a\") type_annotation=(TsTypeAnnotation "
       "(TsTypeReference name=T))))))"},
      {"async *m(); get x(): T; set x(v)",
       "(TsMethodDefinition key=(IdentifierName \"m\") kind=\"method\" accessibility=\"none\" "
       "value=(TsFunction generator is_async parameters=(FormalParameters kind=\"method\"))) "
       "(TsMethodDefinition key=(IdentifierName \"x\") kind=\"get\" accessibility=\"none\" "
       "value=(TsFunction parameters=(FormalParameters kind=\"method\") "
       "return_type=(TsTypeAnnotation (TsTypeReference name=T)))) (TsMethodDefinition "
       "key=(IdentifierName \"x\") kind=\"set\" accessibility=\"none\" value=(TsFunction "
       "parameters=(FormalParameters parameters=[(FormalParameter target=(BindingIdentifier "
       "\"v\"))] kind=\"method\")))"},
      // A '{' after a line break is still the body.
      {"m()\n{}",
       "(MethodDefinition key=(IdentifierName \"m\") kind=\"method\" accessibility=\"none\" "
       "value=(Function is_expression parameters=(FormalParameters kind=\"method\") "
       "body=(FunctionBody)))"},
      {"m?(): void",
       "(TsMethodDefinition key=(IdentifierName \"m\") kind=\"method\" optional "
       "accessibility=\"none\" value=(TsFunction parameters=(FormalParameters kind=\"method\") "
       "return_type=(TsTypeAnnotation (TsVoidKeyword))))"},
      {"m(): void = 1",
       "stop | '=' Expected a semicolon or an implicit semicolon after a statement, but found "
       "'='"},
      {"get x(): T set x(v) {}",
       "stop | 'set' Expected a semicolon or an implicit semicolon after a statement, but found "
       "'set'"},
  });
}

// A modifier on a constructor parameter wraps the FormalParameter in a TsParameterProperty, which
// carries the accessibility and the flags; the parameter keeps its own type, `?` mark and
// initializer. Whether modifiers are accepted depends on the member being the class's constructor,
// not just on its name.
TEST(TsClassMembers, Constructors) {
  // `override` alone is enough to make a property, whose accessibility is then "none". A quoted
  // 'constructor' counts as the constructor as well. `static constructor` does not, so in its list
  // `private` is read as a parameter's name and `x` comes where `)` or a comma should, just as in
  // `m(public x)`. `get constructor` keeps its kind "get" and is reported without being dropped.
  expect_members({
      {"constructor(private x, public readonly y?: T, protected z = 1, override w) {}",
       "(MethodDefinition key=(IdentifierName \"constructor\") kind=\"constructor\" "
       "accessibility=\"none\" value=(Function is_expression parameters=(FormalParameters "
       "parameters=[(TsParameterProperty parameter=(FormalParameter target=(BindingIdentifier "
       "\"x\")) accessibility=\"private\") (TsParameterProperty parameter=(FormalParameter "
       "target=(BindingIdentifier \"y\") type_annotation=(TsTypeAnnotation (TsTypeReference "
       "name=T)) optional) readonly accessibility=\"public\") (TsParameterProperty "
       "parameter=(FormalParameter target=(BindingIdentifier \"z\") "
       "initializer=(NumericLiteral 1)) accessibility=\"protected\") (TsParameterProperty "
       "parameter=(FormalParameter target=(BindingIdentifier \"w\")) is_override "
       "accessibility=\"none\")] kind=\"method\") body=(FunctionBody)))"},
      // Overloads: signatures, then the implementation.
      {"constructor(); 'constructor'(a?) {}",
       "(TsMethodDefinition key=(IdentifierName \"constructor\") kind=\"constructor\" "
       "accessibility=\"none\" value=(TsFunction parameters=(FormalParameters kind=\"method\"))) "
       "(MethodDefinition key=(StringLiteral \"constructor\") kind=\"constructor\" "
       "accessibility=\"none\" value=(Function is_expression parameters=(FormalParameters "
       "parameters=[(FormalParameter target=(BindingIdentifier \"a\") optional)] "
       "kind=\"method\") body=(FunctionBody)))"},
      {"private constructor() {}",
       "(MethodDefinition key=(IdentifierName \"constructor\") kind=\"constructor\" "
       "accessibility=\"private\" value=(Function is_expression parameters=(FormalParameters "
       "kind=\"method\") body=(FunctionBody)))"},
      {"abstract constructor?()",
       "(TsMethodDefinition key=(IdentifierName \"constructor\") kind=\"constructor\" optional "
       "abstract accessibility=\"none\" value=(TsFunction parameters=(FormalParameters "
       "kind=\"method\")))"},
      // Only a constructor's parameters are properties.
      {"static constructor(private x) {}",
       "stop | 'x' Expected ')' to close parameter list, but found 'x'"},
      {"m(public x) {}", "stop | 'x' Expected ')' to close parameter list, but found 'x'"},
      {"get constructor(): T;",
       "(TsMethodDefinition key=(IdentifierName \"constructor\") kind=\"get\" "
       "accessibility=\"none\" value=(TsFunction parameters=(FormalParameters kind=\"method\") "
       "return_type=(TsTypeAnnotation (TsTypeReference name=T)))) | 'constructor' Constructor "
       "can't have get/set modifier"},
  });
}

// A `this` parameter is not one of an accessor's parameters.
TEST(TsClassMembers, AccessorParameters) {
  // The count is taken from the parameter list, which leaves `this` out. So `get x(this: C)` has
  // none and passes, `set x(this: C, v)` has its one, and `set x(this: C)` has none and is
  // reported over the whole list, parentheses included. The last case has no `this`: it shows that
  // after `accessor` a name followed by `(` stops the parse.
  expect_members({
      {"get x(this: C) {}",
       "(MethodDefinition key=(IdentifierName \"x\") kind=\"get\" accessibility=\"none\" "
       "value=(Function is_expression this_parameter=(TsThisParameter "
       "(TsTypeAnnotation (TsTypeReference name=C))) "
       "parameters=(FormalParameters kind=\"method\") body=(FunctionBody)))"},
      {"set x(this: C, v)",
       "(TsMethodDefinition key=(IdentifierName \"x\") kind=\"set\" accessibility=\"none\" "
       "value=(TsFunction this_parameter=(TsThisParameter (TsTypeAnnotation "
       "(TsTypeReference name=C))) parameters=(FormalParameters parameters=[(FormalParameter "
       "target=(BindingIdentifier \"v\"))] kind=\"method\")))"},
      {"set x(this: C)",
       "(TsMethodDefinition key=(IdentifierName \"x\") kind=\"set\" accessibility=\"none\" "
       "value=(TsFunction this_parameter=(TsThisParameter (TsTypeAnnotation "
       "(TsTypeReference name=C))) parameters=(FormalParameters kind=\"method\"))) | '(this: "
       "C)' Setter must have exactly one parameter"},
      {"accessor m(): void;", "stop | '(' Accessor properties cannot be methods"},
  });
}

// Which of these make an undecided source a module: only an export does.
TEST(TsClasses, UnambiguousSources) {
  // `auto` deduces an initializer list here, which needs elements of one stated type, hence the
  // repeated `Case`. Exporting an interface is enough for a module although it exports only a
  // type; `declare`, `abstract` and `implements` change nothing. The space at the end belongs to
  // the expected text.
  const auto cases = {
      Case{"interface I {}", "script "},
      Case{"abstract class C implements I {}", "script "},
      Case{"declare class C { declare x; }", "script "},
      Case{"export interface I {}", "module "},
      Case{"export default interface I {}", "module "},
      Case{"export abstract class C {}", "module "},
      Case{"@d export declare class C {}", "module "},
  };
  // The same table runs under both languages, so the decision must not differ between them.
  for (const Lang lang : {Lang::Ts, Lang::Dts}) {
    expect_cases(decided_source_type({.source_type = SourceType::Unambiguous, .lang = lang}),
                 cases);
  }
}

// The printer prints classes and interfaces with their types in full.
TEST(TsClasses, PrintingKeepsEveryForm) {
  const auto printed = [](std::string_view source) {
    const Parsed parsed(source, kTs);
    // A source with diagnostics returns them in place of printed code, so a case that fails to
    // parse shows its reason in the comparison instead of a puzzling difference in output.
    if (!parsed.diagnostics().empty()) return parsed.problems();
    return parsed.print();
  };
  // Output is normalized, not copied. Members go on lines of their own, indented by two spaces,
  // and gain a `;` if the source had none: `{ x?: T }` becomes `  x?: T;`. An empty class body is
  // printed over two lines but an empty interface body stays `{}`, so the two kinds of expected
  // text differ on purpose.
  expect_cases(
      printed,
      {
          {"class C<T> {}", "class C<T> {\n}\n"},
          {"class C implements I<T> {}", "class C implements I<T> {\n}\n"},
          {"class C { [k: string]: T }", "class C {\n  [k: string]: T;\n}\n"},
          {"class C { x?: T }", "class C {\n  x?: T;\n}\n"},
          {"class C { m(): void; }", "class C {\n  m(): void;\n}\n"},
          {"class C { m<T>() {} }", "class C {\n  m<T>() {\n  }\n}\n"},
          {"interface I {}", "interface I {}\n"},
          {"export default interface I {}", "export default interface I {}\n"},
          {"class C implements I, J.K {}", "class C implements I, J.K {\n}\n"},
          {"export declare abstract class C {}", "export declare abstract class C {\n}\n"},
          {"abstract class C { protected abstract override m(); private static readonly x? }",
           "abstract class C {\n  protected abstract override m();\n  private static readonly x?;"
           "\n}\n"},
          {"class C { declare x!; constructor(public readonly y) {} }",
           "class C {\n  declare x!;\n  constructor(public readonly y) {\n  }\n}\n"},
      });
}

// What the printer prints of these reads back as the same tree, also minified.
TEST(TsClasses, PrintedClassesReadBackTheSame) {
  // The sources put marks and modifiers beside tokens they could run into when spaces are dropped.
  // In `x! = 1` the mark meets the `=`, and `!=` written together lexes as one operator, so the
  // printer has to keep them apart for the field to read back as definite.
  for (const std::string_view source : {
           "class C implements I, J.K {}",
           "x = class implements I {}",
           "export default abstract class {}",
           "declare abstract class C { abstract m(); private static readonly x?; }",
           "class C { public static [a] = 1; protected static override async *[b]() {} }",
           "class C { private static accessor x!; static override readonly [y]?; }",
           "class C { m(); m?(); constructor(private x, protected readonly y = 1) {} }",
           "@d declare class C { declare static x; }",
           "class C { x! = 1; y? = 2 }",
       }) {
    // Both option sets are needed: the default layout has room between tokens, and the minified
    // one shows whether the spaces left out were truly optional.
    for (const codegen::CodegenOptions options :
         {codegen::CodegenOptions{}, codegen::CodegenOptions{.minify = true}}) {
      EXPECT_TRUE(check_round_trip(source, kTs, options)) << source;
    }
  }
}

// Every prefix of these parses to a well-formed tree or stops with a diagnostic.
TEST(TsClasses, EveryPrefixOfAClassParses) {
  // Between them the sources pass through heritage lists, marks, parameter properties, signatures
  // and interface members, so a cut can fall inside any of these. The first is not valid even at
  // full length, as its heritage list ends in a comma; that is fine, because diagnostics are
  // allowed here.
  constexpr std::string_view kSources[] = {
      "@d export declare abstract class C<T> extends B<T>.x implements I, J.K<T>, { }",
      "class C { public static readonly [k: string]: T; declare x?: T; y!: U = 1; }",
      "class C { constructor(private x?: T, ...r); abstract m<T>(this: C): a is T; get x(): T }",
      "interface I<T> extends A, B.C<T>, { new (): I; (a): void; [k: T]: U; m?(): void }",
  };
  for (const std::string_view source : kSources) {
    // Both ends count: length 0 is the empty source and `<=` brings in the full text. The sources
    // are plain ASCII, so no cut splits a character.
    for (size_t length = 0; length <= source.size(); ++length) {
      for (const Lang lang : {Lang::Ts, Lang::Dts}) {
        // With an undecided source type, prefixes that end before `export` and those that include
        // it are both covered without separate flags.
        const parser::ParseFlags flags{.source_type = SourceType::Unambiguous, .lang = lang};
        // Building the temporary runs the parse, and an exception is all that fails the case. The
        // result is not compared with anything, so a new source can be added without writing
        // expected text.
        EXPECT_NO_THROW(Parsed(source.substr(0, length), flags)) << source.substr(0, length);
      }
    }
  }
}

// Type arguments nest without limit in the grammar, so the parser has to refuse them by depth
// before its recursion uses up the stack. A stack overflow would end the whole test process rather
// than fail one test.
TEST(TsClasses, DeepHeritageTypesAreRefusedInASmallStack) {
  // Each pair is the text before and after the nested type, one for each place that reads it: a
  // class's `implements`, an interface's `extends` and the value type of an index signature.
  constexpr std::pair<std::string_view, std::string_view> kForms[] = {
      {"class A implements ", " {}"},
      {"interface A extends ", " {}"},
      {"class A { [k: string]: ", " }"},
  };
  // 256 << 10 is 262144 bytes, or 256 KiB. Raising the depth limit or making the recursive calls
  // use more stack can break this test even though the grammar is unchanged.
  run_with_stack(256 << 10, [&] {
    for (const auto& [open, close] : kForms) {
      const size_t levels = parser::kMaxNestingDepth;
      // The brackets balance, so depth is the one thing wrong with the source. The innermost `T`
      // adds a level to the `I<` ones: with a limit of 3, `I<I<I<T>>>` would already nest four
      // types, before counting the class or interface around them.
      const std::string source =
          std::string(open) + repeat("I<", levels) + "T" + repeat(">", levels) + std::string(close);
      const Parsed parsed(source, kTs);
      // The assertion must come first, since the next line reads element 0. On failure it returns
      // from the lambda, so the remaining forms are not tried.
      ASSERT_FALSE(parsed.diagnostics().empty()) << open;
      // Just the first diagnostic is compared: the depth error has to come before anything else
      // the parser may report while it stops.
      EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded") << open;
    }
  });
}

}  // namespace
}  // namespace zarn::testing
