// TypeScript declaration statements: the words that begin them, type aliases, `declare`, enums,
// namespaces, ambient modules and global augmentations.

#include "parser/parser.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using parser::Lookahead;

// Fixing the source type to module has visible effects below: 'type await = 1' and 'namespace
// await {}' are errors, because a module reserves 'await' as a binding name. It also leaves no
// source-type decision to make, so results under these flags do not depend on what the source
// imports or exports.
constexpr parser::ParseFlags kTs{.source_type = ast::SourceType::Module, .lang = ast::Lang::Ts};
// The parser has to choose the source type itself under these flags. The tests pair them with
// decided_source_type, whose answer is the chosen type, a space, and then any problems.
constexpr parser::ParseFlags kTsUnambiguous{.source_type = ast::SourceType::Unambiguous,
                                            .lang = ast::Lang::Ts};
// A declaration file is ambient from its first token, so under these flags a top-level 'const b;'
// needs neither 'declare' nor an initializer.
constexpr parser::ParseFlags kDts{.source_type = ast::SourceType::Module, .lang = ast::Lang::Dts};

// This is a macro and not a constant because the tables splice it between string literals: a span,
// SEMICOLON and the quoted token join into one literal at compile time. The trailing space is part
// of the message, so the found token follows it directly.
#define SEMICOLON "Expected a semicolon or an implicit semicolon after a statement, but found "

// The answer of the lookahead at the first token, which must leave the parser as it found it.
std::string peek_at(std::string_view source, parser::ParseFlags flags) {
  // Declared before the parser so that it is destroyed after it; both the parser and the source
  // text are built on this arena.
  allocator::Arena arena;
  parser::Parser parser(arena, ast::SourceText(arena, source), flags);
  // The lookahead starts from the current token, so one has to be scanned first. A failure here
  // gets its own text, which keeps it apart from 'unscannable', the answer when a later token
  // fails.
  if (!parser.bump_token()) return "unscannable first token";
  // The current token and the lexer's state are held separately by the parser, so both are copied
  // before the call. Comparing just one of them would miss a lookahead that restored the other.
  const parser::Token token = parser.token;
  const parser::Lexer::Snapshot before = parser.lexer.snapshot();
  const Lookahead answer = parser.peek_ts_declaration();
  // This check comes before the answer is read, so each row of the table also tests the rewind. A
  // row such as "type 'a" passes only if the lexer was put back after its scan failed.
  if (parser.token != token || parser.lexer.snapshot() != before) return "moved";
  // There is no default case, so a compiler that checks enum switches can point here when
  // Lookahead gains a value.
  switch (answer) {
    case Lookahead::No: return "no";
    case Lookahead::Yes: return "yes";
    case Lookahead::ScanFailed: return "unscannable";
  }
  // Reached only for a value outside the three enumerators. No row expects an empty string, so
  // such an answer fails the test.
  return "";
}

// The rows come in near pairs that differ in one line break or one token, to pin down which of
// them decides. The longest looks take three tokens after the first word: 'declare async function
// f' needs 'async', 'function' and 'f', and 'declare import x =' needs the '=' to tell it from
// 'import x from'. 'type yield' is a yes even though strict code reserves 'yield', while 'type if'
// is a no.
TEST(TsDeclarations, TheWordsThatBeginADeclaration) {
  expect_cases([](std::string_view source) { return peek_at(source, kTs); },
               {
                   // Only a name on the same line makes these words declare.
                   {"type T", "yes"},
                   {"type\nT", "no"},
                   {"type = 1", "no"},
                   {"type if", "no"},
                   {"type yield", "yes"},
                   {"interface I", "yes"},
                   {"interface\nI", "no"},
                   {"namespace N", "yes"},
                   {"namespace\nN", "no"},
                   {"namespace 'm'", "no"},
                   {"namespace.x", "no"},
                   // A module may also be named by a string.
                   {"module M", "yes"},
                   {"module 'm'", "yes"},
                   {"module\nM", "no"},
                   {"module.exports", "no"},
                   // A line break may follow `enum` and `global`.
                   {"enum E", "yes"},
                   {"enum\nE", "yes"},
                   {"enum {", "no"},
                   {"enum default", "no"},
                   {"global {", "yes"},
                   {"global\n{", "yes"},
                   {"global.x", "no"},
                   {"abstract class", "yes"},
                   {"abstract\nclass", "no"},
                   {"abstract x", "no"},
                   // After `declare`, on the same line, any declaration.
                   {"declare const x", "yes"},
                   {"declare\nconst x", "no"},
                   {"declare var x", "yes"},
                   {"declare let x", "yes"},
                   {"declare function f", "yes"},
                   {"declare class C", "yes"},
                   {"declare enum\nE", "yes"},
                   {"declare type T", "yes"},
                   {"declare type\nT", "no"},
                   {"declare abstract class C", "yes"},
                   {"declare abstract\nclass C", "no"},
                   {"declare global\n{", "yes"},
                   {"declare module 'm'", "yes"},
                   {"declare declare const x", "no"},
                   {"declare x", "no"},
                   {"declare = 1", "no"},
                   {"declare using x", "no"},
                   {"declare async function f", "yes"},
                   {"declare async\nfunction f", "no"},
                   {"declare async function\nf", "no"},
                   {"declare async function* f", "no"},
                   {"declare async f", "no"},
                   {"declare import x =", "yes"},
                   {"declare import\nx =", "no"},
                   {"declare import x\n=", "no"},
                   {"declare import x from", "no"},
                   // Without `declare` these begin other statements.
                   {"const enum E", "no"},
                   {"async function f", "no"},
                   {"import x = y", "no"},
                   {"function f", "no"},
                   // The token that cannot be scanned may be any of the three after the word.
                   {"type 'a", "unscannable"},
                   {"declare '", "unscannable"},
                   {"declare async '", "unscannable"},
                   {"declare async function '", "unscannable"},
                   {"declare import x '", "unscannable"},
               });
  // The same three sources answer "yes" under kTs in the table above, so the lookahead itself
  // depends on the flags and does not rely on its caller to ask only in TypeScript.
  for (const std::string_view source : {"type T", "enum E", "declare const x"}) {
    EXPECT_EQ(peek_at(source, kModule), "no") << source;
  }
}

// A word that turns out not to declare is an identifier; a token that cannot be scanned is
// reported, also when it lies several tokens ahead.
TEST(TsDeclarations, WhatTheWordsAreOtherwise) {
  // These trees show where the line-break rule leads. In 'type' followed by 'Foo = 1' on the next
  // line, the break ends an expression statement and the assignment stands alone. After 'declare'
  // and a break, 'global {}' still begins a declaration of its own, but its tree lacks the
  // 'declare' mark.
  expect_trees(kTs, {},
               {
                   {"type = 1",
                    "(ExpressionStatement (AssignmentExpression target=type "
                    "value=(NumericLiteral 1) op=\"=\"))"},
                   {"type\nFoo = 1",
                    "(ExpressionStatement type) (ExpressionStatement "
                    "(AssignmentExpression target=Foo value=(NumericLiteral 1) "
                    "op=\"=\"))"},
                   {"declare\nconst x = 1",
                    "(ExpressionStatement declare) (VariableDeclaration "
                    "declarators=[(VariableDeclarator target=(BindingIdentifier \"x\") "
                    "initializer=(NumericLiteral 1))] kind=\"const\")"},
                   {"abstract\nclass A {}",
                    "(ExpressionStatement abstract) (Class name=(BindingIdentifier \"A\") "
                    "body=(ClassBody))"},
                   {"module\nM", "(ExpressionStatement module) (ExpressionStatement M)"},
                   {"declare\nglobal {}",
                    "(ExpressionStatement declare) (TsGlobalDeclaration name=(IdentifierName "
                    "\"global\") body=(TsModuleBlock))"},
                   {"global.x = module.exports",
                    "(ExpressionStatement (AssignmentExpression "
                    "target=(MemberExpression object=global "
                    "property=(IdentifierName \"x\")) "
                    "value=(MemberExpression object=module "
                    "property=(IdentifierName \"exports\")) "
                    "op=\"=\"))"},
               });
  // Each expected line is a start-end span and a message; a final 'stop' marks a parse that ended
  // at the error. An unterminated string is reported with an empty span at the end of the input,
  // not at its quote: in "export declare import x '" the quote is at 24 and the report at 25-25.
  expect_problems(kTs, {
                           {"declare declare", "8-15 " SEMICOLON "'declare'\nstop"},
                           {"namespace 'm' {}", "10-13 " SEMICOLON "''m''\nstop"},
                           {"type 'a", "7-7 Unterminated string literal\nstop"},
                           {"declare async function 'x", "25-25 Unterminated string literal\nstop"},
                           {"export declare import x '", "25-25 Unterminated string literal\nstop"},
                           {"const '", "7-7 Unterminated string literal\nstop"},
                       });
}

TEST(TsDeclarations, TypeAliases) {
  // Spans are half-open offsets into the source. 'type T = number;' has 16 characters, so the
  // declaration is 0-16 with its semicolon, while the type ends at 15. With 'declare' the node
  // begins at that word, at 0, and the type parameters at 14-17 include both angle brackets.
  expect_trees(kTs, {.spans = true},
               {
                   {"type T = number;",
                    "(TsTypeAliasDeclaration@0-16 name=(BindingIdentifier@5-6 \"T\") "
                    "type=(TsNumberKeyword@9-15))"},
                   {"declare type T<U> = U",
                    "(TsTypeAliasDeclaration@0-21 name=(BindingIdentifier@13-14 \"T\") "
                    "type_parameters=(TsTypeParameterDeclaration@14-17 [(TsTypeParameter@15-16 "
                    "name=(BindingIdentifier@15-16 \"U\"))]) type=(TsTypeReference@20-21 "
                    "name=U@20-21) declare)"},
               });
  // Whether 'intrinsic' is the keyword depends on the token after it: a semicolon, a line break or
  // a closing brace leaves it a keyword, and a '.' turns it into the left part of a qualified
  // name. The escaped spelling yields the same name text but a type reference.
  expect_trees(
      kTs, {},
      {
          // The aliased type may always be conditional.
          {"type T<U> = U extends string ? 1 : 2",
           "(TsTypeAliasDeclaration name=(BindingIdentifier \"T\") "
           "type_parameters=(TsTypeParameterDeclaration [(TsTypeParameter "
           "name=(BindingIdentifier \"U\"))]) type=(TsConditionalType check_type=(TsTypeReference "
           "name=U) extends_type=(TsStringKeyword) true_type=(TsLiteralType (NumericLiteral 1)) "
           "false_type=(TsLiteralType (NumericLiteral 2))))"},
          // `intrinsic` alone is a keyword; before a '.' or written with escapes, a name.
          {"type T = intrinsic;",
           "(TsTypeAliasDeclaration name=(BindingIdentifier \"T\") type=(TsIntrinsicKeyword))"},
          {"type T = intrinsic\nfoo",
           "(TsTypeAliasDeclaration name=(BindingIdentifier \"T\") type=(TsIntrinsicKeyword)) "
           "(ExpressionStatement foo)"},
          {"{ type T = intrinsic }",
           "(BlockStatement [(TsTypeAliasDeclaration "
           "name=(BindingIdentifier \"T\") type=(TsIntrinsicKeyword))])"},
          {"type T = intrinsic.X",
           "(TsTypeAliasDeclaration name=(BindingIdentifier \"T\") type=(TsTypeReference "
           "name=(TsQualifiedName left=intrinsic right=(IdentifierName \"X\"))))"},
          {"type T = \\u0069ntrinsic",
           "(TsTypeAliasDeclaration name=(BindingIdentifier \"T\") type=(TsTypeReference "
           "name=intrinsic))"},
      });
  // Rows without 'stop' are errors the parser goes on after. Spans count source characters, not
  // decoded ones: the escaped 'type' is six characters of escape and three letters, hence 0-9. In
  // 'type T = intrinsic<X>' the word fills 9-18, and the report falls on the '<' at 18-19, since
  // the keyword takes no type arguments.
  expect_problems(
      kTs,
      {
          {"type T number",
           "7-13 Expected '=' in type alias declaration, but found 'number'\nstop"},
          {"type T", "6-6 Expected '=' in type alias declaration, but found 'end of file'\nstop"},
          {"type T = 1 2", "11-12 " SEMICOLON "'2'\nstop"},
          {"type T = intrinsic<X>",
           "18-19 Expected a semicolon after an intrinsic type, but found '<'"},
          {"\\u0074ype T = 1", "0-9 Keywords cannot contain escape characters"},
          {"type await = 1", "5-10 'await' cannot be used as a binding identifier in this context"},
      });
}

TEST(TsDeclarations, DeclareForms) {
  // Declarations start at 'declare', so all three nodes begin at 0. The import form prints no
  // 'declare' mark, and its span is the only sign in the tree that the word was read. 'declare
  // const x' has no initializer and draws no error, because the declaration is ambient.
  expect_trees(kTs, {.spans = true},
               {
                   {"declare const x;",
                    "(VariableDeclaration@0-16 declarators=[(VariableDeclarator@14-15 "
                    "target=(BindingIdentifier@14-15 \"x\"))] kind=\"const\" declare)"},
                   {"declare async function f()",
                    "(TsFunction@0-26 name=(BindingIdentifier@23-24 \"f\") is_async declare "
                    "parameters=(FormalParameters@24-26 kind=\"function\"))"},
                   {"declare import x = require('m')",
                    "(TsImportEqualsDeclaration@0-31 name=(BindingIdentifier@15-16 \"x\") "
                    "module_reference=(TsExternalModuleReference@19-31 (StringLiteral@27-30 "
                    "\"m\")) kind=\"value\")"},
               });
  // A line break is allowed between 'const' and 'enum' although none is allowed right after
  // 'declare'. In the last row the problem text comes directly before the tree, with nothing
  // between them: the escaped 'declare' is reported at 0-12, six characters of escape plus six
  // letters, and the declaration is still built with its 'declare' mark.
  expect_trees(
      kTs, {},
      {
          {"declare var a; declare let b, c",
           "(VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "
           "\"a\"))] kind=\"var\" declare) (VariableDeclaration "
           "declarators=[(VariableDeclarator target=(BindingIdentifier \"b\")) "
           "(VariableDeclarator target=(BindingIdentifier \"c\"))] kind=\"let\" declare)"},
          {"declare function f(): void;",
           "(TsFunction name=(BindingIdentifier \"f\") declare parameters=(FormalParameters "
           "kind=\"function\") return_type=(TsTypeAnnotation (TsVoidKeyword)))"},
          {"declare let x: number",
           "(VariableDeclaration declarators=[(VariableDeclarator target=(BindingIdentifier "
           "\"x\") type_annotation=(TsTypeAnnotation (TsNumberKeyword)))] kind=\"let\" declare)"},
          {"declare class C {}", "(Class name=(BindingIdentifier \"C\") declare body=(ClassBody))"},
          {"declare const\nenum E {}",
           "(TsEnumDeclaration name=(BindingIdentifier \"E\") body=(TsEnumBody) is_const "
           "declare)"},
          {"\\u0064eclare var x",
           "0-12 Keywords cannot contain escape characters(VariableDeclaration "
           "declarators=[(VariableDeclarator target=(BindingIdentifier \"x\"))] kind=\"var\" "
           "declare)"},
      });
}

// Everything inside a `declare` declaration is ambient, and nothing after it.
TEST(TsDeclarations, DeclareMakesItsBodiesAmbient) {
  // Each source puts the same construct inside and after an ambient body, so one expected line
  // proves both halves. In the first row 'a' and 'b' pass, also in the nested namespace, and only
  // 'c' at 64-65 is reported; if the ambient state leaked past the closing brace, that line would
  // vanish. A function body is the reverse: wrong inside, at its brace, and fine for 'g' outside.
  // A namespace without 'declare' is not ambient by itself.
  expect_problems(
      kTs, {
               {"declare namespace N { const a; namespace M { const b; } } const c;",
                "64-65 'const' declarations must be initialized"},
               {"declare module 'm' { const a; } const b;",
                "38-39 'const' declarations must be initialized"},
               {"declare global { const a; } const b;",
                "34-35 'const' declarations must be initialized"},
               {"declare namespace N { function f() {} } function g() {}",
                "35-36 An implementation cannot be declared in ambient contexts"},
               {"namespace N { const a; }", "20-21 'const' declarations must be initialized"},
           });
  // A declaration file is ambient throughout.
  expect_problems(kDts, {{"declare namespace N {} const b;", ""}});
}

TEST(TsDeclarations, Enums) {
  // The two brackets are treated differently in a computed member's span. For ['c'] the '[' is at
  // 29 and the member begins at 30, with the string. For [`d`] the name ends at 44 and the member
  // at 45, so the closing bracket is included. 'default' is accepted as a name, although it is a
  // reserved word.
  expect_trees(kTs, {.spans = true},
               {
                   // A bracketed name's member begins at the name.
                   {"enum E { default, 'a-b' = 2, ['c'] = 3, [`d`] }",
                    "(TsEnumDeclaration@0-47 name=(BindingIdentifier@5-6 \"E\") "
                    "body=(TsEnumBody@7-47 [(TsEnumMember@9-16 name=(IdentifierName@9-16 "
                    "\"default\")) (TsEnumMember@18-27 name=(StringLiteral@18-23 \"a-b\") "
                    "initializer=(NumericLiteral@26-27 2)) (TsEnumMember@30-38 "
                    "name=(StringLiteral@30-33 \"c\") initializer=(NumericLiteral@37-38 3) "
                    "computed) (TsEnumMember@41-45 name=(TemplateLiteral@41-44 "
                    "quasis=[(TemplateElement@42-43 cooked=\"d\" tail)]) computed)]))"},
                   {"declare const enum E { A }",
                    "(TsEnumDeclaration@0-26 name=(BindingIdentifier@19-20 \"E\") "
                    "body=(TsEnumBody@21-26 [(TsEnumMember@23-24 name=(IdentifierName@23-24 "
                    "\"A\"))]) is_const declare)"},
               });
  // A trailing comma adds no member, and an escape in a member name is decoded without complaint,
  // unlike one in a keyword. In the last two rows 'yield' and 'await' stand directly before the
  // closing brace and come out as plain identifiers, even inside a generator or an async function.
  expect_trees(
      kTs, {},
      {
          {"enum E {}", "(TsEnumDeclaration name=(BindingIdentifier \"E\") body=(TsEnumBody))"},
          {"enum\nE { A, B = A << 1, }",
           "(TsEnumDeclaration name=(BindingIdentifier \"E\") body=(TsEnumBody [(TsEnumMember "
           "name=(IdentifierName \"A\")) (TsEnumMember name=(IdentifierName \"B\") "
           "initializer=(BinaryExpression left=A right=(NumericLiteral 1) op=\"<<\"))]))"},
          {"const enum E { \\u0041 }",
           "(TsEnumDeclaration name=(BindingIdentifier \"E\") body=(TsEnumBody [(TsEnumMember "
           "name=(IdentifierName \"A\"))]) is_const)"},
          // The values are no place for `yield` and `await` as operators.
          {"function* g() { enum E { A = yield } }",
           "(Function name=(BindingIdentifier \"g\") generator parameters=(FormalParameters "
           "kind=\"function\") body=(FunctionBody statements=[(TsEnumDeclaration "
           "name=(BindingIdentifier \"E\") body=(TsEnumBody [(TsEnumMember name=(IdentifierName "
           "\"A\") initializer=yield)]))]))"},
          {"async function g() { enum E { A = await } }",
           "(Function name=(BindingIdentifier \"g\") is_async parameters=(FormalParameters "
           "kind=\"function\") body=(FunctionBody statements=[(TsEnumDeclaration "
           "name=(BindingIdentifier \"E\") body=(TsEnumBody [(TsEnumMember name=(IdentifierName "
           "\"A\") initializer=await)]))]))"},
      });
  // A plain template name such as `a` is reported and parsing goes on, since the name is still
  // known; a name that is no string at all stops the parse. For '[x]' the report is on 'x' at
  // 10-11, not on the bracket. For a template with a substitution it covers just the opening
  // piece, 9-13. The last row expects no problems, so a comma before the closing brace is legal.
  expect_problems(
      kTs,
      {
          {"enum E { `a` }", "9-12 Template literal enum member names must be computed"},
          {"enum E { 1 }", "9-10 Unexpected token '1' as enum member name\nstop"},
          {"enum E { [x] }", "10-11 Unexpected token 'x' as enum member name\nstop"},
          {"enum E { `a${b}` }", "9-13 Unexpected token '`a${' as enum member name\nstop"},
          {"enum E { A = 1, 2 }", "16-17 Unexpected token '2' as enum member name\nstop"},
          {"enum E { A B }", "11-12 Expected '}' to close an enum body, but found 'B'\nstop"},
          {"enum E { A", "10-10 Expected '}' to close an enum body, but found 'end of file'\nstop"},
          {"enum E { ['a' }",
           "14-15 Expected ']' to close a computed enum member name, but found '}'\nstop"},
          {"enum E;", "6-7 Expected '{' to start an enum body, but found ';'\nstop"},
          {"enum E { A = 1, B = 2, }", ""},
      });
}

TEST(TsDeclarations, Namespaces) {
  // A dotted name makes one declaration, not nested ones: its name grows to the left, A.B at 10-13
  // inside A.B.C at 10-15, and only the first part is a binding. A module named by a string may
  // have no body. It then ends after its semicolon, at 19, or at the name, at 18, when a line
  // break follows, and 'foo' becomes a separate statement.
  expect_trees(kTs, {.spans = true},
               {
                   {"namespace A.B.C { export const x = 1 }",
                    "(TsModuleDeclaration@0-38 name=(TsQualifiedName@10-15 "
                    "left=(TsQualifiedName@10-13 left=(BindingIdentifier@10-11 \"A\") "
                    "right=(IdentifierName@12-13 \"B\")) right=(IdentifierName@14-15 \"C\")) "
                    "body=(TsModuleBlock@16-38 statements=[(ExportNamedDeclaration@18-36 "
                    "declaration=(VariableDeclaration@25-36 declarators=[(VariableDeclarator@31-36 "
                    "target=(BindingIdentifier@31-32 \"x\") initializer=(NumericLiteral@35-36 "
                    "1))] kind=\"const\") kind=\"value\")]) keyword=\"namespace\")"},
                   {"declare module 'm';",
                    "(TsModuleDeclaration@0-19 name=(StringLiteral@15-18 \"m\") keyword=\"module\" "
                    "declare)"},
                   {"declare module 'm'\nfoo",
                    "(TsModuleDeclaration@0-18 name=(StringLiteral@15-18 \"m\") keyword=\"module\" "
                    "declare) (ExpressionStatement@19-22 foo@19-22)"},
                   {"declare global { }",
                    "(TsGlobalDeclaration@0-18 name=(IdentifierName@8-14 \"global\") "
                    "body=(TsModuleBlock@15-18) declare)"},
               });
  // A body has its own directive list, so 'use strict' at its start is kept apart from the
  // statements. 'global' is recognized inside another module's body without a 'declare' of its
  // own, and so is 'export default'.
  expect_trees(
      kTs, {},
      {
          {"module M {}",
           "(TsModuleDeclaration name=(BindingIdentifier \"M\") body=(TsModuleBlock) "
           "keyword=\"module\")"},
          {"module 'm' {}",
           "(TsModuleDeclaration name=(StringLiteral \"m\") body=(TsModuleBlock) "
           "keyword=\"module\")"},
          {"global\n{}",
           "(TsGlobalDeclaration name=(IdentifierName \"global\") body=(TsModuleBlock))"},
          {"namespace N { 'use strict'; import x = M.y; let z; }",
           "(TsModuleDeclaration name=(BindingIdentifier \"N\") body=(TsModuleBlock "
           "directives=[(Directive (StringLiteral \"use strict\"))] "
           "statements=[(TsImportEqualsDeclaration name=(BindingIdentifier \"x\") "
           "module_reference=(TsQualifiedName left=M right=(IdentifierName \"y\")) "
           "kind=\"value\") (VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"z\"))] kind=\"let\")]) keyword=\"namespace\")"},
          {"declare module 'm' { global { } export default x }",
           "(TsModuleDeclaration name=(StringLiteral \"m\") body=(TsModuleBlock "
           "statements=[(TsGlobalDeclaration name=(IdentifierName \"global\") "
           "body=(TsModuleBlock)) (ExportDefaultDeclaration x)]) keyword=\"module\" declare)"},
          // `await` is neither an operator nor reserved in a block of a module.
          {"namespace N { var await }",
           "(TsModuleDeclaration name=(BindingIdentifier \"N\") body=(TsModuleBlock "
           "statements=[(VariableDeclaration declarators=[(VariableDeclarator "
           "target=(BindingIdentifier \"await\"))] kind=\"var\")]) keyword=\"namespace\")"},
      });
  // A missing body is handled by the kind of name. After an identifier a '{' is required, and its
  // absence is reported without stopping; after a string the body is optional, so 'x' in the third
  // row is a missing semicolon instead. The last two rows differ only in 'declare': in an ambient
  // declaration 'await' may name the namespace even in a module.
  expect_problems(
      kTs,
      {
          {"namespace A.B", "13-13 Expected '{' to start a module body, but found 'end of file'"},
          {"namespace A. {}", "13-14 Expected an identifier after '.', but found '{'\nstop"},
          {"declare module 'm' x", "19-20 " SEMICOLON "'x'\nstop"},
          {"namespace N { let",
           "17-17 Expected '}' to close a module body, but found 'end of file'\nstop"},
          {"namespace await {}",
           "10-15 'await' cannot be used as a binding identifier in this context"},
          {"declare namespace await {}", ""},
      });
  // Without a body the declaration ends at its name, and what follows is a statement.
  expect_trees(kTs, {.spans = true},
               {{"namespace N;",
                 "11-12 Expected '{' to start a module body, but found "
                 "';'(TsModuleDeclaration@0-11 name=(BindingIdentifier@10-11 \"N\") "
                 "keyword=\"namespace\") (EmptyStatement@11-12)"}});
}

// Only `'resolution-mode': 'kind'` is an attribute; the first that is not is reported, at what
// makes it wrong.
TEST(TsDeclarations, ModuleDeclarationAttributes) {
  // The attributes are kept as a type literal, with property signatures and literal types as its
  // parts, and its span starts at the brace at 24, not at 'with'. An empty list is accepted, and
  // attributes do not require a body: the second row ends with the semicolon at 27.
  expect_trees(
      kTs, {.spans = true},
      {{"declare module 'm' with { 'resolution-mode': 'import' } {}",
        "(TsModuleDeclaration@0-58 name=(StringLiteral@15-18 \"m\") "
        "attributes=(TsTypeLiteral@24-55 [(TsPropertySignature@26-53 "
        "key=(StringLiteral@26-43 \"resolution-mode\") type_annotation=(TsTypeAnnotation@43-53 "
        "(TsLiteralType@45-53 (StringLiteral@45-53 \"import\"))))]) body=(TsModuleBlock@56-58) "
        "keyword=\"module\" declare)"},
       {"declare module 'm' with {};",
        "(TsModuleDeclaration@0-27 name=(StringLiteral@15-18 \"m\") "
        "attributes=(TsTypeLiteral@24-26) keyword=\"module\" declare)"}});
  // Shared by the helper below so that the rows of the table differ just in the source and the
  // span.
  constexpr std::string_view kInvalid = "Invalid import attribute in module declaration";
  // Builds an expected line from a span: invalid_at("26-30") gives "26-30 Invalid import attribute
  // in module declaration". There is no 'stop' in it, so these rows also require that the parser
  // reads on to the end after a wrong attribute.
  const auto invalid_at = [&](std::string_view span) {
    return std::string(span) + ' ' + std::string(kInvalid);
  };
  // The span tells what was wrong. A wrong key is marked alone, 'mode' at 26-30; a wrong value
  // alone, '1' at 45-46; a member of the wrong form is marked whole, as 26-54 with the '?'. With
  // two extra attributes only the first, 'a' at 55-56, is reported. The unquoted name fails
  // earlier, at the '-', as a type member. After 'module M' the parser gives up on a body, and
  // 'with' then fails again as a statement.
  expect_problems(
      kTs,
      {
          {"declare module 'm' with { resolution-mode: 'import' } {}",
           "36-37 Expected ';', ',', or newline between type members, but found '-'\nstop"},
          {"declare module 'm' with { mode: 'import' } {}", invalid_at("26-30")},
          {"declare module 'm' with { 'resolution-mode': 1 } {}", invalid_at("45-46")},
          {"declare module 'm' with { 'resolution-mode': `import` } {}", invalid_at("45-53")},
          {"declare module 'm' with { 'resolution-mode'?: 'import' } {}", invalid_at("26-54")},
          {"declare module 'm' with { readonly 'resolution-mode': 'import' } {}",
           invalid_at("26-62")},
          {"declare module 'm' with { ['resolution-mode']: 'import' } {}", invalid_at("26-55")},
          {"declare module 'm' with { 'resolution-mode' } {}", invalid_at("26-43")},
          {"declare module 'm' with { m(): void } {}", invalid_at("26-35")},
          {"declare module 'm' with { 'resolution-mode': 'import', a: 1, b: 2 } {}",
           invalid_at("55-56")},
          {"declare module 'm' with x {}",
           "24-25 Expected '{' after 'with' in module attributes, but found 'x'\nstop"},
          // Only a module named by a string has attributes.
          {"declare module M with {} {}",
           "17-21 Expected '{' to start a module body, but found 'with'\n"
           "22-23 Expected '(' after 'with', but found '{'\nstop"},
      });
}

// Enum, namespace and module bodies are no function: a `return` there is reported at once, never
// held back for the source-type decision, and a `new.target` likewise.
TEST(TsDeclarations, ReturnInsideBodiesIsReportedOnceAndAtOnce) {
  // Kept as views and turned into std::string where they are joined, since a string view cannot be
  // added to a literal or a string.
  constexpr std::string_view kReturn = "'return' statement is only valid inside a function";
  constexpr std::string_view kNewTarget =
      "'new.target' is only valid inside functions, class field initializers, or static blocks";
  // In 'namespace N { return }' the word starts after 14 characters, hence 14-20. The three tables
  // share this text to show that the report is the same whether the source type is open, CommonJS
  // or module.
  const std::string return_at = "14-20 " + std::string(kReturn);
  // An enclosing function helps 'new.target' but not 'return'. 'function f() { namespace N {
  // return } }' is still an error at 29-35, because the namespace body cuts off the function,
  // whereas 'new.target' in an enum inside 'f' is accepted. A 'return' at the top level is not an
  // error here: it settles the source as CommonJS.
  expect_cases(
      decided_source_type(kTsUnambiguous),
      {
          // A syntax error in both readings: the module reading stands.
          {"namespace N { return }", "module " + return_at},
          {"module N { return 1 }", "module 11-17 " + std::string(kReturn)},
          {"declare module 'm' { return }", "module 21-27 " + std::string(kReturn)},
          {"declare global { return }", "module 17-23 " + std::string(kReturn)},
          {"function f() { namespace N { return } }", "module 29-35 " + std::string(kReturn)},
          // Where the construct alone is misplaced, the script reading stands.
          {"enum E { A = new.target }", "script 13-23 " + std::string(kNewTarget)},
          {"namespace N { new.target }", "script " + ("14-24 " + std::string(kNewTarget))},
          // At the top level the decision still waits.
          {"return; namespace N {}", "commonjs "},
          {"function f() { enum E { A = new.target } }", "script "},
      });
  // CommonJS allows a 'return' at the top level, so this row shows that a namespace body does not
  // inherit that permission.
  expect_cases(
      decided_source_type({.source_type = ast::SourceType::CommonJs, .lang = ast::Lang::Ts}),
      {{"namespace N { return }", "commonjs " + return_at}});
  expect_cases(decided_source_type(kTs), {{"namespace N { return }", "module " + return_at}});
}

// Which TypeScript statements make an undecided source a module.
TEST(TsDeclarations, UnambiguousTypeScriptSources) {
  // What counts is an import or export at the top level that concerns the file itself: 'import x =
  // require(...)' makes a module, the alias 'import x = A.B' does not, and exports within a
  // namespace or a declared module are ignored. Type-only forms count too. Each expected text ends
  // in a space with nothing after it, so the rows also assert that no problem was reported.
  const auto cases = {
      Case{"export = foo", "module "},
      Case{"export as namespace Lib", "module "},
      Case{"import x = require('m')", "module "},
      Case{"declare import x = require('m')", "module "},
      Case{"import type T from 'm'", "module "},
      Case{"export type {T}", "module "},
      Case{"export namespace N {}", "module "},
      Case{"export declare const x", "module "},
      Case{"import x = A.B", "script "},
      Case{"declare module 'm'", "script "},
      Case{"declare module 'm' { export const x = 1; import y from 'y' }", "script "},
      Case{"namespace N { export {} }", "script "},
      Case{"declare global { export {} }", "script "},
      Case{"enum E { A }", "script "},
      Case{"type T = 1", "script "},
  };
  // One list serves both calls, which states that ordinary TypeScript and declaration files reach
  // the same decision for these sources.
  expect_cases(decided_source_type(kTsUnambiguous), cases);
  expect_cases(
      decided_source_type({.source_type = ast::SourceType::Unambiguous, .lang = ast::Lang::Dts}),
      cases);
}

// Every prefix of these parses to a well-formed tree or stops with a diagnostic.
TEST(TsDeclarations, EveryPrefixOfADeclarationParses) {
  // Several declarations share a line so that cuts fall in many states: inside a string, a
  // template, a bracketed name, an attribute list or a run of words such as 'type as as y'. When a
  // declaration form is added, a source that contains it belongs here.
  constexpr std::string_view kSources[] = {
      "declare const enum E { A = 1, ['b'] = A << 1, `c` } export declare namespace N.M { }",
      "export declare module 'm' with { 'resolution-mode': 'import' } { global { var x } }",
      "declare async function f(): void; declare import x = require('m'); type T<U> = intrinsic",
      "import type X, {type as as y} from 'm'; export type * as ns from 'n'; export = a.b",
      "export as namespace N; import x = A.B.C; export import y = require('z'); module 'q';",
  };
  for (const std::string_view source : kSources) {
    // The bound is inclusive, so the run goes from the empty source to the complete one. A length
    // equal to the size is still valid for substr.
    for (size_t length = 0; length <= source.size(); ++length) {
      // The three flag sets take different routes: a fixed module, a source whose type is still to
      // be decided, and one that is ambient throughout.
      for (const parser::ParseFlags flags : {kTs, kTsUnambiguous, kDts}) {
        // The parsed result is thrown away and no text is compared, so the check rests on the
        // construction of Parsed alone. The prefix is printed on failure because the loops give no
        // other hint of which cut went wrong.
        EXPECT_NO_THROW(Parsed(source.substr(0, length), flags)) << source.substr(0, length);
      }
    }
  }
}

// The printer prints each declaration and module form in full.
TEST(TsDeclarations, PrintingKeepsEveryForm) {
  // Returns the printed code, or the problems if there are any. Both calls must have the same
  // return type, since the lambda's type is deduced from the two returns.
  const auto printed = [](std::string_view source) {
    const Parsed parsed(source, kTs);
    // A source that fails to parse shows its diagnostics in the failing row, which says more than
    // a wrong or partial print would.
    if (!parsed.diagnostics().empty()) return parsed.problems();
    return parsed.print();
  };
  // The output is normalized, not copied: strings get double quotes, statements get semicolons and
  // a line of their own, and named lists get inner spaces. Empty bodies differ, as an enum stays
  // on one line and a namespace breaks before its closing brace. A 'type' on the whole statement
  // and one on a single name are kept distinct.
  expect_cases(
      printed,
      {
          {"type T = 1", "type T = 1;\n"},
          {"export type T = 1", "export type T = 1;\n"},
          {"enum E {}", "enum E {}\n"},
          {"export const enum E {}", "export const enum E {}\n"},
          {"namespace N {}", "namespace N {\n}\n"},
          {"declare module 'm';", "declare module \"m\";\n"},
          {"declare global {}", "declare global {\n}\n"},
          {"import x = require('m')", "import x = require(\"m\");\n"},
          {"export import x = A.B", "export import x = A.B;\n"},
          {"export = a", "export = a;\n"},
          {"export as namespace N", "export as namespace N;\n"},
          {"import type T, {type U as V} from 'm'", "import type T, { type U as V } from \"m\";\n"},
          {"export type {T}; export {type U}", "export type { T };\nexport { type U };\n"},
          {"export type * as ns from 'm'", "export type * as ns from \"m\";\n"},
          {"declare var a; export declare let b", "declare var a;\nexport declare let b;\n"},
      });
}

// One level of each of these is a statement and a block.
constexpr std::pair<std::string_view, std::string_view> kNamespaceNestings[] = {
    {"namespace a{", "}"},    {"module a.b{", "}"},         {"export namespace a{", "}"},
    {"declare global{", "}"}, {"declare module 'm'{", "}"},
};

// Checks both sides of the limit for each way to nest: too deep gives one diagnostic, and just
// below it gives none.
TEST(TsDeclarations, NestedNamespacesMeetTheDepthGuard) {
  for (const auto& [open, close] : kNamespaceNestings) {
    // Names the opening text in any failure below, as the assertions themselves do not say which
    // nesting was being parsed.
    SCOPED_TRACE(open);
    // The closers match the openers, so the source is balanced and depth is the only thing to
    // report. With two units of depth for each level, this many levels goes to about twice the
    // limit.
    const std::string source =
        repeat(open, parser::kMaxNestingDepth) + repeat(close, parser::kMaxNestingDepth);
    // The sizes are 262144 and 4194304. The same single diagnostic is expected on both, so the
    // guard has to act before the smaller stack runs out; an overflow would end the whole test
    // program instead of failing one case.
    for (const size_t stack : {size_t{256} << 10, size_t{4} << 20}) {
      run_with_stack(stack, [&] {
        const Parsed parsed(source, kTs);
        // An ASSERT is needed here because the next line reads the first diagnostic: on a failure
        // it leaves the lambda, and an empty list is not indexed. Exactly one is expected, so
        // unwinding from the depth error must not add complaints about unclosed bodies.
        ASSERT_EQ(parsed.diagnostics().size(), 1u) << parsed.problems();
        EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded");
      });
    }
    // Each level uses two units, one for the statement and one for the block, so half the limit
    // would just fill it, and one level less leaves room. If the limit were 200, this would give
    // 99 levels and 198 units.
    const size_t levels = parser::kMaxNestingDepth / 2 - 1;
    // Nesting that is allowed must parse in full without a problem; this would catch a guard that
    // counts too much for a level.
    run_with_stack(4 << 20, [&] {
      EXPECT_EQ(Parsed(repeat(open, levels) + repeat(close, levels), kTs).problems(), "");
    });
  }
  // A dotted name is read in a loop, however long.
  const Parsed dotted("namespace a" + repeat(".a", 100000) + " {}", kTs);
  // The name has 100001 parts, and its tree is nested to the left as deeply as that, yet no depth
  // error is expected. It is parsed on the test's own stack, so reading it by recursion would risk
  // overflow or meet the guard.
  EXPECT_EQ(dotted.problems(), "");
}

}  // namespace
}  // namespace zarn::testing
