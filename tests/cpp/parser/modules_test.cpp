/*
 * Feeds short import and export sources to the parser and compares the outcome with text written
 * out by hand: a printed tree, a list of diagnostics, raw record words or a decided source type.
 * Most tests are tables handed to `expect_trees`, `expect_problems` or `expect_cases`, where a row
 * is a source and its expected result. JavaScript forms come first and TypeScript ones later,
 * because words such as `type` and `require` change meaning with the language. A few tests look
 * past the printed text through `first_statement` and `record_of`. The last ones check how an
 * undecided source becomes a module, and run conformance files.
 */
#include <regex>

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

// The TypeScript counterpart of `kModule`. Some texts are tried under both to pin the difference:
// `import type {T} from 'm'` parses with these flags, while `kModule` takes `type` as the default
// binding and stops at the `{`.
constexpr parser::ParseFlags kTsModule{.source_type = ast::SourceType::Module,
                                       .lang = ast::Lang::Ts};

// This has to be a macro, not a constant, because the tables rely on the compiler joining adjacent
// string literals: `"23-26 " SEMICOLON "''n''\nstop"` becomes one expected string. The trailing
// space matters, since the found token follows directly.
#define SEMICOLON "Expected a semicolon or an implicit semicolon after a statement, but found "

// The program's first statement.
ast::NodeId first_statement(const Parsed& parsed) {
  // The root's payload holds a range into `extra_data`, not the statements themselves. Reading the
  // range gives the position where the list of statement ids begins.
  const ast::ExtraRange statements =
      parsed.ast().get<ast::payload::Program>(parsed.ast().root).statements;
  // The word at the start of the range is the id of the first statement. The range's length isn't
  // checked, so callers must pass a source that produced at least one statement.
  return ast::NodeId{parsed.ast().extra_data[statements.start]};
}

// The words of the statement's record in `extra_data`.
std::vector<uint32_t> record_of(const Parsed& parsed, size_t words) {
  // The reference stays valid only as long as `parsed` does, which is why the words are copied out
  // below before returning.
  const ast::Ast& ast = parsed.ast();
  // Two steps lead to the record: the node's payload word at `kRecordIndexWord` is an index, and
  // that index is where the record starts in `extra_data`. This holds only for statement kinds
  // that keep a record, such as the import and export declarations used in this test.
  const uint32_t index = ast.nodes.payload(first_statement(parsed)).words[ast::kRecordIndexWord];
  // Two pointers select the vector's iterator-range constructor, so this copies `words`
  // consecutive words rather than making a two-element list. The copy lets callers pass a
  // temporary `Parsed` and keep the result. `words` must not exceed the record's length, or the
  // copy runs into whatever follows it.
  return {&ast.extra_data[index], &ast.extra_data[index] + words};
}

// Spans are start and end offsets into the source, with the end exclusive. In `import 'm';` the
// literal occupies 7-10 and the declaration 0-11, so the semicolon belongs to the statement.
// Without a semicolon the statement ends with its last token, as in `import {} from 'm'` at 0-18.
TEST(Modules, ImportForms) {
  // An empty `{}` leaves no trace in the tree: `import {} from 'm'` prints like a bare `import
  // 'm'`, and `import a, {}` prints only the default specifier. For a specifier without `as`, the
  // imported name and the local binding are two nodes over the same text, like `b` at 11-12.
  // Trailing commas are accepted and add nothing.
  expect_trees(
      kModule, {.spans = true},
      {
          {"import 'm';",
           "(ImportDeclaration@0-11 kind=\"value\" source=(StringLiteral@7-10 \"m\"))"},
          {"import a, * as ns from 'm'",
           "(ImportDeclaration@0-26 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"a\")) (ImportNamespaceSpecifier@10-17 (BindingIdentifier@15-17 \"ns\"))] "
           "kind=\"value\" source=(StringLiteral@23-26 \"m\"))"},
          {"import a, {b, c as d,} from 'm'",
           "(ImportDeclaration@0-31 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"a\")) (ImportSpecifier@11-12 imported=(IdentifierName@11-12 \"b\") "
           "local=(BindingIdentifier@11-12 \"b\") kind=\"value\") (ImportSpecifier@14-20 "
           "imported=(IdentifierName@14-15 \"c\") local=(BindingIdentifier@19-20 \"d\") "
           "kind=\"value\")] kind=\"value\" source=(StringLiteral@28-31 \"m\"))"},
          {"import * as ns from 'm';",
           "(ImportDeclaration@0-24 specifiers=[(ImportNamespaceSpecifier@7-14 "
           "(BindingIdentifier@12-14 \"ns\"))] kind=\"value\" source=(StringLiteral@20-23 \"m\"))"},
          {"import {} from 'm'",
           "(ImportDeclaration@0-18 kind=\"value\" source=(StringLiteral@15-18 \"m\"))"},
          {"import a, {} from 'm'",
           "(ImportDeclaration@0-21 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"a\"))] kind=\"value\" source=(StringLiteral@18-21 \"m\"))"},
          {"import {'a-b' as ab} from 'm'",
           "(ImportDeclaration@0-29 specifiers=[(ImportSpecifier@8-19 imported=(StringLiteral@8-13 "
           "\"a-b\") local=(BindingIdentifier@17-19 \"ab\") kind=\"value\")] kind=\"value\" "
           "source=(StringLiteral@26-29 \"m\"))"},
          // `import(` and `import.` begin expression statements.
          {"import(a)", "(ExpressionStatement@0-9 (ImportExpression@0-9 source=a@7-8))"},
          {"import.meta.url",
           "(ExpressionStatement@0-15 (MemberExpression@0-15 object=(MetaProperty@0-11 "
           "meta=(IdentifierName@0-6 \"import\") property=(IdentifierName@7-11 \"meta\")) "
           "property=(IdentifierName@12-15 \"url\")))"},
      });
}

// `source` and `defer` are ordinary identifiers that may also mark a phase, so the parser has to
// look at what follows. In `import source from 'm'` the word is the binding, while in `import
// source from from 'm'` it is the phase and the first `from` is the binding. The two words differ:
// `source` goes before a default binding, `defer` before `* as`.
TEST(Modules, ImportPhasesAreWordsOnlyWhereTheyCannotBeTheBinding) {
  // A line break between the phase and the binding changes nothing, as the `source\nx` row shows.
  // An escaped `source` is still read as the phase and only earns a diagnostic. That row also
  // shows the format: diagnostics are printed directly before the tree, with no separator.
  expect_trees(kModule, {},
               {
                   {"import source from 'm'",
                    "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
                    "\"source\"))] kind=\"value\" source=(StringLiteral \"m\"))"},
                   {"import source x from 'm'",
                    "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
                    "\"x\"))] kind=\"value\" source=(StringLiteral \"m\") phase=\"source\")"},
                   {"import source\nx from 'm'",
                    "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
                    "\"x\"))] kind=\"value\" source=(StringLiteral \"m\") phase=\"source\")"},
                   {"import source from from 'm'",
                    "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
                    "\"from\"))] kind=\"value\" source=(StringLiteral \"m\") phase=\"source\")"},
                   {"import source, {a} from 'm'",
                    "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
                    "\"source\")) (ImportSpecifier imported=(IdentifierName \"a\") "
                    "local=(BindingIdentifier \"a\") kind=\"value\")] kind=\"value\" "
                    "source=(StringLiteral \"m\"))"},
                   {"import defer * as ns from 'm'",
                    "(ImportDeclaration specifiers=[(ImportNamespaceSpecifier (BindingIdentifier "
                    "\"ns\"))] kind=\"value\" source=(StringLiteral \"m\") phase=\"defer\")"},
                   {"import defer from 'm'",
                    "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
                    "\"defer\"))] kind=\"value\" source=(StringLiteral \"m\"))"},
                   {"import \\u0073ource from from 'm'",
                    "7-18 Keywords cannot contain escape characters(ImportDeclaration "
                    "specifiers=[(ImportDefaultSpecifier (BindingIdentifier \"from\"))] "
                    "kind=\"value\" source=(StringLiteral \"m\") phase=\"source\")"},
               });
  // The place of the error shows which reading was chosen. In `import defer x from 'm'`, `defer`
  // became the default binding, so `from` is missing at `x`, 13-14. In `import source from 'm'
  // 'n'`, the import was already complete at 22, and the second string at 23-26 is what lacks a
  // semicolon. A closing `stop` marks an error that ended the parse; rows without it recovered.
  expect_problems(kModule, {
                               {"import defer x from 'm'",
                                "13-14 Expected 'from' after import clause, but found 'x'\nstop"},
                               {"import source from 'm' 'n'", "23-26 " SEMICOLON "''n''\nstop"},
                               {"import \\u0073ource x from 'm'",
                                "7-18 Keywords cannot contain escape characters"},
                           });
}

// An import specifier has two sides with different rules. The imported name may be a reserved word
// or a string, since it only refers to a name in the other module. The local one creates a binding
// and has to be a valid identifier here.
TEST(Modules, ImportSpecifiers) {
  expect_trees(
      kModule, {},
      {
          // Any name may be imported, keywords included.
          {"import {default as d, if as i, as, from, of as o} from 'm'",
           "(ImportDeclaration specifiers=[(ImportSpecifier imported=(IdentifierName \"default\") "
           "local=(BindingIdentifier \"d\") kind=\"value\") (ImportSpecifier "
           "imported=(IdentifierName \"if\") local=(BindingIdentifier \"i\") kind=\"value\") "
           "(ImportSpecifier imported=(IdentifierName \"as\") local=(BindingIdentifier \"as\") "
           "kind=\"value\") (ImportSpecifier imported=(IdentifierName \"from\") "
           "local=(BindingIdentifier \"from\") kind=\"value\") (ImportSpecifier "
           "imported=(IdentifierName \"of\") local=(BindingIdentifier \"o\") kind=\"value\")] "
           "kind=\"value\" source=(StringLiteral \"m\"))"},
          {"import {'\\uD800\\uDC00' as x} from 'm'",
           "(ImportDeclaration specifiers=[(ImportSpecifier imported=(StringLiteral "
           "\"\U00010000\") "
           "local=(BindingIdentifier \"x\") kind=\"value\")] kind=\"value\" source=(StringLiteral "
           "\"m\"))"},
      });
  // Errors fall into two groups. A string that lacks a usable local name stops the parse, as
  // `{'a-b'}` does. A reserved or escaped word still gives a usable name, so it is reported and
  // parsing goes on. The last row relies on this: the escaped `import` at 0-11 and the escaped
  // `from` at 14-23 are reported together from one statement.
  expect_problems(
      kModule,
      {
          {"import {'a-b'} from 'm'", "8-13 String literal imports require an 'as' clause\nstop"},
          {"import {a as 'b'} from 'm'", "13-16 Import local binding must be an identifier\nstop"},
          {"import {'\\uD800' as x} from 'm'",
           "8-16 An export name cannot include a unicode lone surrogate"},
          {"import {if} from 'm'",
           "8-10 'if' is reserved and cannot be used as a binding identifier"},
          {"import {a as if} from 'm'",
           "13-15 'if' is reserved and cannot be used as a binding identifier"},
          {"import if from 'm'", "7-9 'if' is reserved and cannot be used as a binding identifier"},
          {"import {await} from 'm'",
           "8-13 'await' cannot be used as a binding identifier in this context"},
          {"import {a \\u0061s b} from 'm'", "10-17 Keywords cannot contain escape characters"},
          {"import * \\u0061s x from 'm'", "9-16 Keywords cannot contain escape characters"},
          {"\\u0069mport x \\u0066rom 'm'",
           "0-11 Keywords cannot contain escape characters\n"
           "14-23 Keywords cannot contain escape characters"},
      });
  // Nothing in a script's names is reserved for modules.
  expect_problems(kScript, {{"import {await} from 'm'", ""}});
}

// Both `with` and `assert` introduce attributes, but `assert` must stand on the same line as the
// source string. A break after `assert` is fine, as `assert\n{type: 'a'}` shows. A key may be a
// name or a string and is printed as the node kind that was written.
TEST(Modules, ImportAttributes) {
  // The declaration's span runs to the closing brace, whereas an attribute covers just its key and
  // value. In `with {'type': 'json',}` the attribute is 24-38 although the declaration ends at 40,
  // so the trailing comma belongs to neither key nor value.
  expect_trees(
      kModule, {.spans = true},
      {
          {"import x from 'm' with { type: 'json' }",
           "(ImportDeclaration@0-39 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"x\"))] kind=\"value\" source=(StringLiteral@14-17 \"m\") "
           "attributes=[(ImportAttribute@25-37 key=(IdentifierName@25-29 \"type\") "
           "value=(StringLiteral@31-37 \"json\"))])"},
          {"import x from 'm' with {'type': 'json',}",
           "(ImportDeclaration@0-40 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"x\"))] kind=\"value\" source=(StringLiteral@14-17 \"m\") "
           "attributes=[(ImportAttribute@24-38 key=(StringLiteral@24-30 \"type\") "
           "value=(StringLiteral@32-38 \"json\"))])"},
          {"import x from 'm' assert\n{type: 'a'}",
           "(ImportDeclaration@0-36 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"x\"))] kind=\"value\" source=(StringLiteral@14-17 \"m\") "
           "attributes=[(ImportAttribute@26-35 key=(IdentifierName@26-30 \"type\") "
           "value=(StringLiteral@32-35 \"a\"))])"},
          {"import 'm' with {type: 'json'}",
           "(ImportDeclaration@0-30 kind=\"value\" source=(StringLiteral@7-10 \"m\") "
           "attributes=[(ImportAttribute@17-29 key=(IdentifierName@17-21 \"type\") "
           "value=(StringLiteral@23-29 \"json\"))])"},
          // `assert` after a line break begins the next statement.
          {"import x from 'm'\nassert({})",
           "(ImportDeclaration@0-17 specifiers=[(ImportDefaultSpecifier@7-8 (BindingIdentifier@7-8 "
           "\"x\"))] kind=\"value\" source=(StringLiteral@14-17 \"m\")) (ExpressionStatement@18-28 "
           "(CallExpression@18-28 callee=assert@18-24 arguments=[(ObjectExpression@25-27)]))"},
      });
  // The clause's own errors are soft; the statement then fails at the token left over.
  expect_problems(
      kModule,
      {
          {"import x from 'm' with {type: 1}",
           "30-31 Import attribute value must be a string literal\n30-31 " SEMICOLON "'1'\nstop"},
          {"import x from 'm' with type",
           "23-27 Expected '{' after 'with' in import attributes, but found "
           "'type'\n23-27 " SEMICOLON "'type'\nstop"},
          {"import x from 'm' assert type",
           "25-29 Expected '{' after 'with' in import attributes, but found "
           "'type'\n25-29 " SEMICOLON "'type'\nstop"},
          {"import x from 'm' with {1: 'a'}",
           "24-25 Expected identifier or string literal for attribute key, but found "
           "'1'\n24-25 " SEMICOLON "'1'\nstop"},
          {"import x from 'm' with {type 'a'}",
           "29-32 Expected ':' in import attribute, but found ''a''\n29-32 " SEMICOLON
           "''a''\nstop"},
          {"import x from 'm' with {type: 'a' b}",
           "34-35 Expected '}' to close import attributes, but found 'b'\n34-35 " SEMICOLON
           "'b'\nstop"},
          // At the end of input no semicolon is needed.
          {"import x from 'm' with {type: 'a'",
           "33-33 Expected '}' to close import attributes, but found 'end of file'"},
          {"import x from 'm' \\u0077ith {}", "18-27 Keywords cannot contain escape characters"},
      });
}

// Checks the raw words behind the nodes, which the printed trees can't show. For an import the
// record holds the id of the source, the start and end of the attribute list, and the phase.
// Anything that changes this layout has to change these numbers too.
TEST(Modules, ImportRecords) {
  // The phase word needs a value for "no phase" that differs from 0, because 0 already stands for
  // `source`.
  constexpr uint32_t kNone = 255;
  const Parsed side_effect("import 'm';", kModule);
  // Four words cover the whole import layout checked here: source, attribute start, attribute end
  // and phase.
  const std::vector<uint32_t> record = record_of(side_effect, 4);
  // The first word is a node id, so it is checked through the kind of the node it names instead of
  // by number, which would depend on the order in which nodes are created.
  EXPECT_EQ(side_effect.ast().kind(ast::NodeId{record[0]}), ast::NodeKind::StringLiteral);
  // With no attribute clause the range is exactly 0 to 0, and the phase word holds `kNone`.
  EXPECT_EQ(std::vector(record.begin() + 1, record.end()), (std::vector<uint32_t>{0, 0, kNone}));
  // The specifiers aren't among the four words read above, so they are fetched through the decoded
  // payload.
  const ast::payload::ImportDeclaration node =
      side_effect.ast().get<ast::payload::ImportDeclaration>(first_statement(side_effect));
  // A bare `import 'm'` has no specifiers, and its range is the plain zero range rather than an
  // empty range at some later position.
  EXPECT_EQ(node.specifiers, (ast::ExtraRange{0, 0}));

  // A clause without attributes is an empty list, like every other.
  const Parsed empty_clause("import x from 'm' with {}", kModule);
  // The default specifier `x` doesn't show up in these words; the two compared below are the
  // bounds of the empty `with {}` list.
  const std::vector<uint32_t> clause = record_of(empty_clause, 4);
  // Only equality is checked here. An empty list may begin at any position in `extra_data`, so its
  // bounds are equal without having to be 0.
  EXPECT_EQ(clause[1], clause[2]);
  EXPECT_EQ(clause[3], kNone);
  // The temporary `Parsed` lives until the end of the full expression, long enough for `record_of`
  // to copy the words. `defer` is stored as 1.
  EXPECT_EQ(record_of(Parsed("import defer * as x from 'm'", kModule), 4)[3], 1u);
  // `source` is stored as 0, so a test for a phase has to compare with `kNone` and not with zero.
  EXPECT_EQ(record_of(Parsed("import source x from 'm'", kModule), 4)[3], 0u);

  // A declaration and a list without a source store no attributes.
  EXPECT_EQ(record_of(Parsed("export const a = 1", kModule), 4),
            (std::vector<uint32_t>{0, 0, 0, 0}));
  // For a named export the first two words bound the specifier list and the next two bound the
  // attributes. This is a different layout from that of an import, whose first word is the source.
  const std::vector<uint32_t> list = record_of(Parsed("export {a}", kModule), 4);
  // The difference of the bounds is the number of specifiers, one for `{a}`. The start itself
  // isn't checked, because it depends on what was written to `extra_data` earlier.
  EXPECT_EQ(list[1] - list[0], 1u);
  EXPECT_EQ(std::vector(list.begin() + 2, list.end()), (std::vector<uint32_t>{0, 0}));
  // The record of `export *` is read as two words only, the bounds of its attribute list, since
  // this form has no specifier list.
  EXPECT_EQ(record_of(Parsed("export * from 'm'", kModule), 2), (std::vector<uint32_t>{0, 0}));
}

// Each of these errors ends the parse, so each row has one diagnostic and a `stop`. The span is
// that of the token found where another was needed.
TEST(Modules, ImportErrors) {
  // At the end of input there is no token to point at, so the span is empty and sits at the length
  // of the text: `import a` gives 8-8. Unterminated strings are reported where they break off:
  // `import a from 'm` at 16-16, the end, and `import 'a\n` at 9-10, the line break. The found
  // token is quoted as written, which is why a string shows doubled quotes. `import x =
  // require('m')` fails at the `=` because this is plain JavaScript.
  expect_problems(
      kModule,
      {
          {"import a, b from 'm'",
           "10-11 Expected namespace import (* as name) or named imports ({...}) after ',', but "
           "found 'b'\nstop"},
          {"import * from 'm'",
           "9-13 Expected 'as' after '*' in namespace import, but found 'from'\nstop"},
          {"import * as 'x' from 'm'", "12-15 Expected an identifier, but found ''x''\nstop"},
          {"import {a b} from 'm'",
           "10-11 Expected '}' to close named imports, but found 'b'\nstop"},
          {"import {a,",
           "10-10 Expected '}' to close named imports, but found 'end of file'\nstop"},
          {"import {1} from 'm'", "8-9 Expected identifier or string literal, but found '1'\nstop"},
          {"import a", "8-8 Expected 'from' after import clause, but found 'end of file'\nstop"},
          {"import a from b", "14-15 Expected module specifier, but found 'b'\nstop"},
          {"import a from 'm' b", "18-19 " SEMICOLON "'b'\nstop"},
          {"import", "6-6 Expected an identifier, but found 'end of file'\nstop"},
          {"import x = require('m')",
           "9-10 Expected 'from' after import clause, but found '='\nstop"},
          {"import a from 'm", "16-16 Unterminated string literal\nstop"},
          {"import 'a\n", "9-10 Unterminated string literal\nstop"},
      });
}

// Names in an export list are printed as `IdentifierName`, not as bindings, because a list refers
// to names and declares none. Bindings appear only inside an exported declaration.
TEST(Modules, ExportForms) {
  // Without `as`, the local and exported names are separate nodes with the same span, such as `a`
  // at 8-9. When a declaration ends in a semicolon, both it and the export around it include it:
  // `export var a, b;` gives 7-16 inside 0-16. A decorated class begins at its decorator, so in
  // `export @d class C {}` the class starts at 7 and not at 10.
  expect_trees(
      kModule, {.spans = true},
      {
          {"export {a, b as c,}",
           "(ExportNamedDeclaration@0-19 kind=\"value\" specifiers=[(ExportSpecifier@8-9 "
           "local=(IdentifierName@8-9 \"a\") exported=(IdentifierName@8-9 \"a\") kind=\"value\") "
           "(ExportSpecifier@11-17 local=(IdentifierName@11-12 \"b\") "
           "exported=(IdentifierName@16-17 "
           "\"c\") kind=\"value\")])"},
          {"export {default} from 'm'",
           "(ExportNamedDeclaration@0-25 source=(StringLiteral@22-25 \"m\") kind=\"value\" "
           "specifiers=[(ExportSpecifier@8-15 local=(IdentifierName@8-15 \"default\") "
           "exported=(IdentifierName@8-15 \"default\") kind=\"value\")])"},
          {"export {x as default}",
           "(ExportNamedDeclaration@0-21 kind=\"value\" specifiers=[(ExportSpecifier@8-20 "
           "local=(IdentifierName@8-9 \"x\") exported=(IdentifierName@13-20 \"default\") "
           "kind=\"value\")])"},
          {"export {'a' as 'b'} from 'm'",
           "(ExportNamedDeclaration@0-28 source=(StringLiteral@25-28 \"m\") kind=\"value\" "
           "specifiers=[(ExportSpecifier@8-18 local=(StringLiteral@8-11 \"a\") "
           "exported=(StringLiteral@15-18 \"b\") kind=\"value\")])"},
          {"export {a} from 'm' with {type: 'json'};",
           "(ExportNamedDeclaration@0-40 source=(StringLiteral@16-19 \"m\") kind=\"value\" "
           "specifiers=[(ExportSpecifier@8-9 local=(IdentifierName@8-9 \"a\") "
           "exported=(IdentifierName@8-9 \"a\") kind=\"value\")] "
           "attributes=[(ImportAttribute@26-38 "
           "key=(IdentifierName@26-30 \"type\") value=(StringLiteral@32-38 \"json\"))])"},
          {"export * from 'm'",
           "(ExportAllDeclaration@0-17 source=(StringLiteral@14-17 \"m\") kind=\"value\")"},
          {"export * as ns from 'm' with {type: 'json'}",
           "(ExportAllDeclaration@0-43 exported=(IdentifierName@12-14 \"ns\") "
           "source=(StringLiteral@20-23 \"m\") kind=\"value\" attributes=[(ImportAttribute@30-42 "
           "key=(IdentifierName@30-34 \"type\") value=(StringLiteral@36-42 \"json\"))])"},
          {"export * as 'a b' from 'm'",
           "(ExportAllDeclaration@0-26 exported=(StringLiteral@12-17 \"a b\") "
           "source=(StringLiteral@23-26 \"m\") kind=\"value\")"},
          {"export var a, b;",
           "(ExportNamedDeclaration@0-16 declaration=(VariableDeclaration@7-16 "
           "declarators=[(VariableDeclarator@11-12 target=(BindingIdentifier@11-12 \"a\")) "
           "(VariableDeclarator@14-15 target=(BindingIdentifier@14-15 \"b\"))] kind=\"var\") "
           "kind=\"value\")"},
          {"export let a = 1",
           "(ExportNamedDeclaration@0-16 declaration=(VariableDeclaration@7-16 "
           "declarators=[(VariableDeclarator@11-16 target=(BindingIdentifier@11-12 \"a\") "
           "initializer=(NumericLiteral@15-16 1))] kind=\"let\") kind=\"value\")"},
          {"export function f() {}",
           "(ExportNamedDeclaration@0-22 declaration=(Function@7-22 name=(BindingIdentifier@16-17 "
           "\"f\") parameters=(FormalParameters@17-19 kind=\"function\") "
           "body=(FunctionBody@20-22)) kind=\"value\")"},
          {"export async function f() {}",
           "(ExportNamedDeclaration@0-28 declaration=(Function@7-28 name=(BindingIdentifier@22-23 "
           "\"f\") is_async parameters=(FormalParameters@23-25 kind=\"function\") "
           "body=(FunctionBody@26-28)) kind=\"value\")"},
          {"export class C {}",
           "(ExportNamedDeclaration@0-17 declaration=(Class@7-17 name=(BindingIdentifier@13-14 "
           "\"C\") body=(ClassBody@15-17)) kind=\"value\")"},
          {"export @d class C {}",
           "(ExportNamedDeclaration@0-20 declaration=(Class@7-20 name=(BindingIdentifier@16-17 "
           "\"C\") decorators=[(Decorator@7-9 d@8-9)] body=(ClassBody@18-20)) kind=\"value\")"},
      });
}

// After `export default`, functions and classes may lack a name and end without a semicolon, while
// anything else is an expression that needs a real or implicit one. `export default function f()
// {} export default 1` fits on one line for that reason. Its second default export isn't reported
// at this stage.
TEST(Modules, ExportDefaultForms) {
  // For an expression the semicolon belongs to the export alone: `export default (1 + 2);` spans
  // 0-23 while the parenthesized expression spans 15-22. `async` begins a function only if
  // `function` follows on the same line, and the arrow row shows that it may also begin an arrow
  // function.
  expect_trees(
      kModule, {.spans = true},
      {
          {"export default function () {}",
           "(ExportDefaultDeclaration@0-29 (Function@15-29 parameters=(FormalParameters@24-26 "
           "kind=\"function\") body=(FunctionBody@27-29)))"},
          {"export default class {}",
           "(ExportDefaultDeclaration@0-23 (Class@15-23 body=(ClassBody@21-23)))"},
          {"export default async function () {}",
           "(ExportDefaultDeclaration@0-35 (Function@15-35 is_async "
           "parameters=(FormalParameters@30-32 "
           "kind=\"function\") body=(FunctionBody@33-35)))"},
          // Across a line break, `async` is the exported expression.
          {"export default async\nfunction f() {}",
           "(ExportDefaultDeclaration@0-20 async@15-20) (Function@21-36 "
           "name=(BindingIdentifier@30-31 "
           "\"f\") parameters=(FormalParameters@31-33 kind=\"function\") "
           "body=(FunctionBody@34-36))"},
          {"export default async () => {}",
           "(ExportDefaultDeclaration@0-29 (ArrowFunctionExpression@15-29 "
           "parameters=(FormalParameters@21-23 kind=\"arrow\") is_async "
           "body=(FunctionBody@27-29)))"},
          {"export default @d class {}",
           "(ExportDefaultDeclaration@0-26 (Class@15-26 decorators=[(Decorator@15-17 d@16-17)] "
           "body=(ClassBody@24-26)))"},
          {"export default (1 + 2);",
           "(ExportDefaultDeclaration@0-23 (ParenthesizedExpression@15-22 (BinaryExpression@16-21 "
           "left=(NumericLiteral@16-17 1) right=(NumericLiteral@20-21 2) op=\"+\")))"},
          {"export default a\nb",
           "(ExportDefaultDeclaration@0-16 a@15-16) (ExpressionStatement@17-18 b@17-18)"},
          {"export default function f() {} export default 1",
           "(ExportDefaultDeclaration@0-30 (Function@15-30 name=(BindingIdentifier@24-25 \"f\") "
           "parameters=(FormalParameters@25-27 kind=\"function\") body=(FunctionBody@28-30))) "
           "(ExportDefaultDeclaration@31-47 (NumericLiteral@46-47 1))"},
      });
  // The exported value is a single assignment expression, not a comma sequence. In `export default
  // x = 1, y` it ends at 20, and the comma left at 20-21 is where the semicolon is missing. The
  // escaped keywords are reported but still do their work.
  expect_problems(kModule,
                  {{"export default x = 1, y", "20-21 " SEMICOLON "','\nstop"},
                   {"export \\u0064efault 1", "7-19 Keywords cannot contain escape characters"},
                   {"\\u0065xport default 1", "0-11 Keywords cannot contain escape characters"}});
}

// Each repeated `export` is reported, and the declaration's span takes it in; an expression's
// span stays its own.
TEST(Modules, RepeatedExportModifiers) {
  // A result is the diagnostics, then ` | ` and the statement's span, then the span of what is
  // exported, if there is one. For `export export const a = 1` that gives `0-25 7-25`: the inner
  // span starts at the second `export`, although `const` begins at 14.
  expect_cases(
      [](std::string_view source) {
        // `parsed` owns the tree that the later lookups read, so it is kept as a local until the
        // result string is built.
        const Parsed parsed(source, kModule);
        std::string result = parsed.problems();
        // A parse that stopped has no tree, so there is no first statement to ask for. The `export
        // export return` row ends here with its diagnostics only, and the `stop` of the other
        // tables doesn't appear.
        if (parsed.tree().empty()) return result;
        const ast::NodeId statement = first_statement(parsed);
        ast::NodeId exported;
        // The payload type passed to `get` has to match the node's kind. The table contains only
        // named and default exports, so everything that isn't named is read as a default export; a
        // row with `export *` would need a branch of its own.
        if (parsed.ast().kind(statement) == ast::NodeKind::ExportNamedDeclaration) {
          exported = parsed.ast().get<ast::payload::ExportNamedDeclaration>(statement).declaration;
        } else {
          exported =
              parsed.ast().get<ast::payload::ExportDefaultDeclaration>(statement).declaration;
        }
        const ast::Span span = parsed.ast().span(statement);
        result += " | " + std::to_string(span.start) + "-" + std::to_string(span.end);
        // `export export {a}` has a list and no declaration, so its id is null and the row ends
        // after the outer span, `0-17`.
        if (!exported) return result;
        // For a parenthesized function this is the expression's own span, 22-39. The parentheses
        // make it an expression, so it isn't widened to the repeated `export` at 7 as a
        // declaration would be.
        const ast::Span inner = parsed.ast().span(exported);
        return result + " " + std::to_string(inner.start) + "-" + std::to_string(inner.end);
      },
      {
          {"export export const a = 1", "7-13 Duplicate export modifier | 0-25 7-25"},
          {"export export export default function f() {}",
           "7-13 Duplicate export modifier\n14-20 Duplicate export modifier | 0-44 7-44"},
          {"export export default class {}", "7-13 Duplicate export modifier | 0-30 7-30"},
          {"export export default (function f() {})",
           "7-13 Duplicate export modifier | 0-39 22-39"},
          {"export export default a", "7-13 Duplicate export modifier | 0-23 22-23"},
          {"export export {a}", "7-13 Duplicate export modifier | 0-17"},
          {"export export @d class C {}", "7-13 Duplicate export modifier | 0-27 7-27"},
          {"export export return",
           "7-13 Duplicate export modifier\n14-20 Expected declaration after 'export', but found "
           "'return'"},
      });
}

// Whether a list is valid may depend on the `from` that comes after it, so the complaint about a
// string or reserved word has to wait until the parser knows that no source follows. `export {'a',
// if} from 'm'` is accepted for this reason.
TEST(Modules, ExportErrors) {
  // Only the local side of a specifier is held to the binding rule: in `{if, let as x, yield, a as
  // if}` the first three local names are reported, but the final `if` is just an exported name. A
  // lone surrogate is wrong even with a source. Attributes need a source as well, so `export {a}
  // with` fails at the `with`. `export async x` is committed to a function and misses that
  // keyword, while a line break after `async` gives the general declaration error.
  expect_problems(
      kModule,
      {
          // Without a source, a local name must name a binding of this module.
          {"export {'a'}",
           "8-11 A string literal cannot be used as an exported binding without 'from'"},
          {"export {default}",
           "8-15 A reserved word cannot be used as an exported binding without 'from'"},
          {"export {if, let as x, yield, a as if}",
           "8-10 A reserved word cannot be used as an exported binding without 'from'\n"
           "12-15 A reserved word cannot be used as an exported binding without 'from'\n"
           "22-27 A reserved word cannot be used as an exported binding without 'from'"},
          {"export {'a', if} from 'm'", ""},
          {"export {'\\uD800'} from 'm'",
           "8-16 An export name cannot include a unicode lone surrogate"},
          {"export {a b}", "10-11 Expected '}' to close export specifiers, but found 'b'\nstop"},
          {"export {a,",
           "10-10 Expected '}' to close export specifiers, but found 'end of file'\nstop"},
          {"export {a} with {type: 'json'}", "11-15 " SEMICOLON "'with'\nstop"},
          {"export * as ns", "14-14 Expected 'from' after export *, but found 'end of file'\nstop"},
          {"export * as 1 from 'm'",
           "12-13 Expected identifier or string literal, but found '1'\nstop"},
          {"export * from m", "14-15 Expected module specifier, but found 'm'\nstop"},
          {"export {a} from m", "16-17 Expected module specifier, but found 'm'\nstop"},
          {"export", "6-6 Expected declaration after 'export', but found 'end of file'\nstop"},
          {"export return", "7-13 Expected declaration after 'export', but found 'return'\nstop"},
          {"export using x = y",
           "7-12 Expected declaration after 'export', but found 'using'\nstop"},
          {"export type T = 1", "7-11 Expected declaration after 'export', but found 'type'\nstop"},
          {"export import x from 'm'",
           "7-13 Expected declaration after 'export', but found 'import'\nstop"},
          {"export async x", "13-14 Expected 'function' keyword, but found 'x'\nstop"},
          {"export async\nfunction f() {}",
           "7-12 Expected declaration after 'export', but found 'async'\nstop"},
          {"export var await",
           "11-16 'await' cannot be used as a binding identifier in this context"},
      });
}

// The TypeScript module forms that the JavaScript ones lead to: a `type` that is a binding,
// `require`, and the modifiers before an exported import.
TEST(Modules, TypeScriptForms) {
  // The words after `type` decide its role. In `{type as x}` and `{type as as}` it is the imported
  // name, renamed to `x` and to `as`. Compare `{type as as x}` in the next import test, where one
  // more word turns it into a modifier. `import type = require('m')` likewise binds the name
  // `type`.
  expect_trees(
      kTsModule, {},
      {
          {"import type from 'm'",
           "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier \"type\"))] "
           "kind=\"value\" source=(StringLiteral \"m\"))"},
          {"import type, {a} from 'm'",
           "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier \"type\")) "
           "(ImportSpecifier imported=(IdentifierName \"a\") local=(BindingIdentifier \"a\") "
           "kind=\"value\")] kind=\"value\" source=(StringLiteral \"m\"))"},
          {"import x = require('m')",
           "(TsImportEqualsDeclaration name=(BindingIdentifier \"x\") "
           "module_reference=(TsExternalModuleReference (StringLiteral \"m\")) kind=\"value\")"},
          {"import type = require('m')",
           "(TsImportEqualsDeclaration name=(BindingIdentifier \"type\") "
           "module_reference=(TsExternalModuleReference (StringLiteral \"m\")) kind=\"value\")"},
          // A `type` that is not followed by a second name is the imported name itself.
          {"import {type, type as x, type as as} from 'm'",
           "(ImportDeclaration specifiers=[(ImportSpecifier imported=(IdentifierName \"type\") "
           "local=(BindingIdentifier \"type\") kind=\"value\") (ImportSpecifier "
           "imported=(IdentifierName \"type\") local=(BindingIdentifier \"x\") kind=\"value\") "
           "(ImportSpecifier imported=(IdentifierName \"type\") local=(BindingIdentifier \"as\") "
           "kind=\"value\")] kind=\"value\" source=(StringLiteral \"m\"))"},
          {"export {type as x}",
           "(ExportNamedDeclaration kind=\"value\" specifiers=[(ExportSpecifier "
           "local=(IdentifierName \"type\") exported=(IdentifierName \"x\") kind=\"value\")])"},
          {"export import x = require('m')",
           "(ExportNamedDeclaration declaration=(TsImportEqualsDeclaration name=(BindingIdentifier "
           "\"x\") module_reference=(TsExternalModuleReference (StringLiteral \"m\")) "
           "kind=\"value\") kind=\"value\")"},
          {"export default abstract class {}",
           "(ExportDefaultDeclaration (Class abstract body=(ClassBody)))"},
      });
  // The modifier gets no diagnostic and isn't printed, but the declaration's span takes it in: it
  // starts at 7, at `public`, though `import` begins at 14.
  expect_trees(kTsModule, {.spans = true},
               {{"export public import x = require('m')",
                 "(ExportNamedDeclaration@0-37 declaration=(TsImportEqualsDeclaration@7-37 "
                 "name=(BindingIdentifier@21-22 \"x\") "
                 "module_reference=(TsExternalModuleReference@25-37 (StringLiteral@33-36 \"m\")) "
                 "kind=\"value\") kind=\"value\")"}});
  // `export import x from 'm'` has a complete import to report on, so the diagnostic covers all of
  // 7-24 and parsing goes on. With a modifier in front the parse stops, and the blame falls on the
  // modifier at 7-13. The modifier must share a line with `import`; after a break it is merely a
  // word that begins no declaration.
  expect_problems(
      kTsModule,
      {
          {"export import x from 'm'", "7-24 expected an import-equals declaration after 'export'"},
          // Only an import-equals declaration may follow such a modifier.
          {"export public import x from 'm'", "7-13 Unexpected token\nstop"},
          {"export static import 'm'", "7-13 Unexpected token\nstop"},
          {"export private\nimport x = require('m')",
           "7-14 Expected declaration after 'export', but found 'private'\nstop"},
          {"import x = require(a)", "19-20 Expected a string literal, but found 'a'\nstop"},
          {"import x = require('m'",
           "22-22 Expected ')' to close 'require', but found 'end of file'\nstop"},
          {"import x = require('m'), y", "23-24 " SEMICOLON "','\nstop"},
      });
}

// The kind is kept at two levels, the declaration and the specifier, and neither copies the other.
// `import type {T}` marks the declaration `type` and leaves its specifier at `value`; `import
// {type x as y}` does the reverse.
TEST(Modules, TypeScriptImportForms) {
  // `import type from from 'm'` is read as a type-only import of `from`, whereas one `from` fewer
  // makes `type` the binding. In `{type as, type as as x}` the first entry is a modifier with the
  // name `as`, and the second a modifier with `as` renamed to `x`. `require` is special only
  // before a `(`, so `require.y` is a plain qualified name.
  expect_trees(
      kTsModule, {},
      {
          // `type` before the clause makes the import type-only, unless it is the binding.
          {"import type T from 'm'",
           "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier \"T\"))] "
           "kind=\"type\" source=(StringLiteral \"m\"))"},
          {"import type {T} from 'm'",
           "(ImportDeclaration specifiers=[(ImportSpecifier imported=(IdentifierName \"T\") "
           "local=(BindingIdentifier \"T\") kind=\"value\")] kind=\"type\" "
           "source=(StringLiteral \"m\"))"},
          {"import type * as T from 'm'",
           "(ImportDeclaration specifiers=[(ImportNamespaceSpecifier (BindingIdentifier \"T\"))] "
           "kind=\"type\" source=(StringLiteral \"m\"))"},
          {"import type from from 'm'",
           "(ImportDeclaration specifiers=[(ImportDefaultSpecifier (BindingIdentifier "
           "\"from\"))] kind=\"type\" source=(StringLiteral \"m\"))"},
          {"import type X = require('m')",
           "(TsImportEqualsDeclaration name=(BindingIdentifier \"X\") "
           "module_reference=(TsExternalModuleReference (StringLiteral \"m\")) kind=\"type\")"},
          // A `type` before a specifier's name marks the specifier.
          {"import {type as, type as as x, type x as y} from 'm'",
           "(ImportDeclaration specifiers=[(ImportSpecifier imported=(IdentifierName \"as\") "
           "local=(BindingIdentifier \"as\") kind=\"type\") (ImportSpecifier "
           "imported=(IdentifierName \"as\") local=(BindingIdentifier \"x\") kind=\"type\") "
           "(ImportSpecifier imported=(IdentifierName \"x\") local=(BindingIdentifier \"y\") "
           "kind=\"type\")] kind=\"value\" source=(StringLiteral \"m\"))"},
          // An entity name, `require` included when no '(' follows.
          {"import x = require.y",
           "(TsImportEqualsDeclaration name=(BindingIdentifier \"x\") "
           "module_reference=(TsQualifiedName left=require right=(IdentifierName \"y\")) "
           "kind=\"value\")"},
      });
  // Qualified names nest to the left: `A.B` at 11-14 becomes the left side of the name at 11-16.
  // Only the leftmost part is a reference; the parts after a dot are bare names.
  expect_trees(kTsModule, {.spans = true},
               {{"import x = A.B.C;",
                 "(TsImportEqualsDeclaration@0-17 name=(BindingIdentifier@7-8 \"x\") "
                 "module_reference=(TsQualifiedName@11-16 left=(TsQualifiedName@11-14 "
                 "left=A@11-12 right=(IdentifierName@13-14 \"B\")) right=(IdentifierName@15-16 "
                 "\"C\")) kind=\"value\")"}});
  // A reserved word in an entity name is reported and kept as the name, so the parse goes on. A
  // missing name, as in `A.` or `1`, leaves nothing to keep and stops it. The last row checks that
  // `import type x = A.B` raises no diagnostic in the parser.
  expect_problems(
      kTsModule,
      {
          {"import x = A.default",
           "13-20 'default' is reserved and cannot be used as an identifier"},
          {"import x = if.y", "11-13 'if' is reserved and cannot be used as an identifier"},
          {"import x = A.", "13-13 Expected an identifier, but found 'end of file'\nstop"},
          {"import x = 1", "11-12 Expected an identifier, but found '1'\nstop"},
          {"import type x = A.B", ""},
      });
  // Elsewhere `type` is only a name.
  expect_problems(kModule, {{"import type {T} from 'm'",
                             "12-13 Expected 'from' after import clause, but found '{'\nstop"}});
}

// `type` may stand before a list, before `*`, or before a single specifier, and the kind is
// recorded where the word was written. `export type {T}` keeps its specifier at `value`, while
// `export {type x}` keeps its statement at `value`.
TEST(Modules, TypeScriptExportForms) {
  // `export =` and `export as namespace` produce their own statement kinds and not a named or
  // default export. `export = a ? b : c` shows that a full conditional expression is taken, not
  // just a name.
  expect_trees(
      kTsModule, {},
      {
          {"export type {T}",
           "(ExportNamedDeclaration kind=\"type\" specifiers=[(ExportSpecifier "
           "local=(IdentifierName \"T\") exported=(IdentifierName \"T\") kind=\"value\")])"},
          {"export type {T} from 'm'",
           "(ExportNamedDeclaration source=(StringLiteral \"m\") kind=\"type\" "
           "specifiers=[(ExportSpecifier local=(IdentifierName \"T\") exported=(IdentifierName "
           "\"T\") kind=\"value\")])"},
          {"export type * from 'm'",
           "(ExportAllDeclaration source=(StringLiteral \"m\") kind=\"type\")"},
          {"export type * as ns from 'm'",
           "(ExportAllDeclaration exported=(IdentifierName \"ns\") source=(StringLiteral \"m\") "
           "kind=\"type\")"},
          {"export {type x, type y as z}",
           "(ExportNamedDeclaration kind=\"value\" specifiers=[(ExportSpecifier "
           "local=(IdentifierName \"x\") exported=(IdentifierName \"x\") kind=\"type\") "
           "(ExportSpecifier local=(IdentifierName \"y\") exported=(IdentifierName \"z\") "
           "kind=\"type\")])"},
          {"export = foo", "(TsExportAssignment foo)"},
          {"export = a ? b : c",
           "(TsExportAssignment (ConditionalExpression test=a "
           "consequent=b alternate=c))"},
          {"export as namespace Lib", "(TsNamespaceExportDeclaration (IdentifierName \"Lib\"))"},
          {"export import A = B.C",
           "(ExportNamedDeclaration declaration=(TsImportEqualsDeclaration "
           "name=(BindingIdentifier \"A\") module_reference=(TsQualifiedName left=B "
           "right=(IdentifierName \"C\")) kind=\"value\") kind=\"value\")"},
          {"export const enum E {}",
           "(ExportNamedDeclaration declaration=(TsEnumDeclaration name=(BindingIdentifier "
           "\"E\") body=(TsEnumBody) is_const) kind=\"value\")"},
      });
  // The statement's kind tells whether only types are exported.
  const auto export_kind = [](std::string_view source) {
    // A row's result is normally a single word, `type` or `value`.
    const Parsed parsed(source, kTsModule);
    const ast::NodeId statement = first_statement(parsed);
    // When something is reported, or the statement is of another kind, the problems are returned
    // instead of the word. A failing row then shows why it failed, and the payload below is never
    // read with the wrong type.
    if (!parsed.diagnostics().empty() ||
        parsed.ast().kind(statement) != ast::NodeKind::ExportNamedDeclaration) {
      return parsed.problems();
    }
    // The explicit `std::string` gives both returns the same type, which a lambda without a
    // declared return type requires.
    return std::string(
        ast::text_of(parsed.ast().get<ast::payload::ExportNamedDeclaration>(statement).kind));
  };
  // Rows come mostly in pairs, with and without `declare`: `export enum E {}` is `value` and
  // `export declare enum E {}` is `type`, since a declared entity has no code of its own. A type
  // alias is `type` either way. The last row is the exception to keep in mind: `declare` before an
  // import-equals leaves the kind at `value`.
  expect_cases(export_kind, {
                                {"export type T = number", "type"},
                                {"export declare type T = number", "type"},
                                {"export declare const x", "type"},
                                {"export const x = 1", "value"},
                                {"export declare let x", "type"},
                                {"export enum E {}", "value"},
                                {"export declare enum E {}", "type"},
                                {"export declare const enum E {}", "type"},
                                {"export declare function f()", "type"},
                                {"export declare async function f()", "type"},
                                {"export declare class C {}", "type"},
                                {"export namespace N {}", "value"},
                                {"export declare namespace N {}", "type"},
                                {"export module 'm' {}", "value"},
                                {"export declare module 'm'", "type"},
                                {"export global {}", "value"},
                                {"export declare global {}", "type"},
                                {"export declare import x = y", "value"},
                            });
  // The declaration's span includes the `declare` before it, starting at 7 where `const` starts at
  // 15, and a repeated `export` is taken in the same way. `export = a;` counts its semicolon in
  // the statement but not in the expression at 9-10.
  expect_trees(kTsModule, {.spans = true},
               {{"export declare const x = 1;",
                 "(ExportNamedDeclaration@0-27 declaration=(VariableDeclaration@7-27 "
                 "declarators=[(VariableDeclarator@21-26 target=(BindingIdentifier@21-22 \"x\") "
                 "initializer=(NumericLiteral@25-26 1))] kind=\"const\" declare) "
                 "kind=\"type\")"},
                {"export export namespace N {}",
                 "7-13 Duplicate export modifier(ExportNamedDeclaration@0-28 "
                 "declaration=(TsModuleDeclaration@7-28 name=(BindingIdentifier@24-25 \"N\") "
                 "body=(TsModuleBlock@26-28) keyword=\"namespace\") kind=\"value\")"},
                {"export = a;", "(TsExportAssignment@0-11 a@9-10)"},
                {"export as namespace N;",
                 "(TsNamespaceExportDeclaration@0-22 (IdentifierName@20-21 \"N\"))"}});
  // `export as namespace` takes one identifier, so `A.B` ends at the dot, and `export =` takes one
  // assignment expression, so `a, b` ends at the comma. In `{type default}` the modifier is
  // skipped and the check falls on `default` at 13-20. `type` has to be followed on the same line;
  // after a break it no longer begins a declaration.
  expect_problems(
      kTsModule, {
                     {"export as foo N",
                      "10-13 Expected 'namespace' after 'export as', but found 'foo'\nstop"},
                     {"export as namespace default",
                      "20-27 'default' is reserved and cannot be used as an identifier"},
                     {"export as namespace 1", "20-21 Expected an identifier, but found '1'\nstop"},
                     {"export as namespace A.B", "21-22 " SEMICOLON "'.'\nstop"},
                     {"export = a, b", "10-11 " SEMICOLON "','\nstop"},
                     {"export {type default}",
                      "13-20 A reserved word cannot be used as an exported binding without 'from'"},
                     {"export type\nT = 1",
                      "7-11 Expected declaration after 'export', but found 'type'\nstop"},
                 });
  // Elsewhere these are no exports.
  expect_problems(
      kModule,
      {
          {"export = foo", "7-8 Expected declaration after 'export', but found '='\nstop"},
          {"export type {T}", "7-11 Expected declaration after 'export', but found 'type'\nstop"},
      });
}

// What proves an undecided source to be a module, and what the decision then reports.
TEST(Modules, ImportsAndExportsDecideTheSourceType) {
  // A result is the decided type, a space and the diagnostics, so a clean row ends in a space.
  // Errors that depend on the decision have to be held until it is made: in `return; import x from
  // 'y'` the `return` at 0-6 is reported although the proof comes after it, and `var await; export
  // {}` works the same way. A lone `return` leads to `commonjs`, whereas `import(a)` proves
  // nothing and leaves a script.
  expect_cases(
      decided_source_type(kUnambiguous),
      {
          {"import 'm'", "module "},
          {"import x from 'm'", "module "},
          {"import {a as b} from 'm'", "module "},
          {"export {}", "module "},
          {"export {a} from 'm'", "module "},
          {"export * from 'm'", "module "},
          {"export default 1", "module "},
          {"export var a", "module "},
          {"export function f() {}", "module "},
          {"export class C {}", "module "},
          {"export @d class C {}", "module "},
          {"@d export class C {}", "module "},
          {"@d export default class {}", "module "},
          {"a; b; export {}", "module "},
          // An export settles the decision even when it then fails.
          {"export", "module 6-6 Expected declaration after 'export', but found 'end of file'"},
          {"export return", "module 7-13 Expected declaration after 'export', but found 'return'"},
          {"@d export 1", "module 10-11 Expected 'class' keyword, but found '1'"},
          // A failed import proves nothing, and the script reading fails alike.
          {"import {", "module 8-8 Expected '}' to close named imports, but found 'end of file'"},
          // Calls and meta properties.
          {"import(a)", "script "},
          {"import('a').then(f)", "script "},
          {"import.meta", "module "},
          // What a script excuses, a module reports.
          {"return; import x from 'y'",
           "module 0-6 'return' statement is only valid inside a function"},
          {"import x from 'y'; return",
           "module 19-25 'return' statement is only valid inside a function"},
          {"return; export {}", "module 0-6 'return' statement is only valid inside a function"},
          {"new.target; export default 1",
           "module 0-10 'new.target' is only valid inside functions, class field initializers, or "
           "static blocks"},
          {"export {}; var await",
           "module 15-20 'await' cannot be used as a binding identifier in this context"},
          {"var await; export {}",
           "module 4-9 'await' cannot be used as a binding identifier in this context"},
          {"export {} <!-- c", "module 10-16 Legacy comments cannot be used in module code"},
          {"export {}; await x", "module "},
          // Only the top level proves anything; placement is the semantic pass's concern.
          {"{ export {} }", "script "},
          {"function f() { import('m'); }", "script "},
          {"return", "commonjs "},
      });
  // The TypeScript import-equals forms prove a module just as the JavaScript ones do, both bare
  // and exported.
  expect_cases(
      decided_source_type({.source_type = ast::SourceType::Unambiguous, .lang = ast::Lang::Ts}),
      {
          {"import x = require('m')", "module "},
          {"export import x = require('m')", "module "},
          {"import type from 'm'", "module "},
      });
  // A given source type is never changed.
  expect_cases(decided_source_type(kScript), {{"export {}", "script "}});
  // The `return` at the top level stays without a diagnostic, which shows that the import didn't
  // turn the source into a module.
  expect_cases(decided_source_type(kCommonJs), {{"import 'm'; return", "commonjs "}});
}

// test262-parser-tests: each module accepted, and each invalid one rejected, except where only
// the placement of an import or export is wrong, which the semantic pass checks.
TEST(Modules, ConformanceModules) {
  // Matches an `import` or `export` that comes right after a `{` or `)`, with optional space
  // between, and has space after it. That finds items inside a block or as the body of an `if
  // (...)`, whose placement the parser leaves alone. It works on the text alone, so it is a filter
  // for the files and not a grammar check.
  const std::regex nested_module_item(R"([{)]\s*(import|export)\s)");
  // A second group of files for which no rejection is demanded: those containing a backslash
  // followed by `1`, and those beginning with `01`. In a raw string the doubled backslash reaches
  // the regex unchanged and stands for one literal backslash.
  const std::regex excused(R"(\\1|^01)");
  // Counts the files that were really parsed, since a loop over an empty list would pass without
  // testing anything.
  size_t modules = 0;
  for (const SourceFile& file : conformance_files("pass")) {
    if (!file.is_module) continue;
    ++modules;
    // The source text is added to the failure message, because the diagnostics alone don't tell
    // which file was being read.
    EXPECT_EQ(Parsed(file.text, kModule).problems(), "") << file.text;
  }
  // A lower bound rather than an exact count, so added files don't break the test, while a list
  // that is empty or mostly filtered out does.
  EXPECT_GE(modules, 70u);
  for (const SourceFile& file : conformance_files("fail")) {
    // `regex_search` looks for a match anywhere in the file, where `regex_match` would need the
    // pattern to cover the whole text.
    if (!file.is_module || std::regex_search(file.text, nested_module_item) ||
        std::regex_search(file.text, excused)) {
      continue;
    }
    // Only some diagnostic is required here, not a particular message or place. The exact wording
    // is pinned by the tables above.
    EXPECT_NE(Parsed(file.text, kModule).problems(), "") << file.text;
  }
}

}  // namespace
}  // namespace zarn::testing
