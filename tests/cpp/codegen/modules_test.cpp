// Imports and exports, printed from built trees.

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

// The macros in this block build tree text by joining adjacent string literals, so their arguments
// must be literals too. ID and NAME differ only in the node they spell: ID is for the local name
// that an import, a function, a class or a variable binds, NAME for a name that binds nothing,
// such as the exported side of a specifier or an attribute key.
#define ID(name) "(BindingIdentifier \"" name "\")"
#define NAME(name) "(IdentifierName \"" name "\")"
#define STRING(text) "(StringLiteral \"" text "\")"
// The leading space lets this follow a node name or a field directly: "(ImportDeclaration" SOURCE
// ")" gives (ImportDeclaration source=(StringLiteral "m")). Cases that need a different specifier,
// such as "a'b", write the source field out themselves.
#define SOURCE " source=" STRING("m")
// The imported side is a whole node, NAME or STRING, while the local side is bare text that gets
// wrapped in ID. IMPORT_AS(NAME("a"), "b") stands for `a as b`. There is no room for a kind field,
// so the `type g` specifier is spelled out by hand.
#define IMPORT_AS(imported, local) "(ImportSpecifier imported=" imported " local=" ID(local) ")"
// Both sides are whole nodes here, unlike in IMPORT_AS, because an export that has a source may
// name its local side with a string too, as in `"a-b" as c`.
#define EXPORT_AS(local, exported) "(ExportSpecifier local=" local " exported=" exported ")"
// Has no leading space, so each use puts one before it. The empty body prints as `{`, a line break
// and `}` in the spaced form, and as `{}` in the minified one.
#define EMPTY_FUNCTION "parameters=(FormalParameters) body=(FunctionBody)"

// Covers which clauses appear and when a specifier shortens. With no specifiers the whole clause
// goes, giving `import "m"`, but a type import keeps `{}`. An identifier imported under its own
// name prints once, as `{ a }`; a string name keeps both sides, so "f" gives `"f" as f`, and `f as
// f` when minified.
TEST(Modules, Imports) {
  // Each pair is a tree and its expected text. That text holds the spaced form with its final line
  // break, then `|`, then the minified form, which has no line break at the end.
  expect_built({
      {"(ImportDeclaration" SOURCE ")", "import \"m\";\n|import\"m\";"},
      {"(ImportDeclaration source=" STRING("a'b") ")", "import \"a'b\";\n|import\"a'b\";"},
      {"(ImportDeclaration kind=\"type\"" SOURCE ")",
       "import type {} from \"m\";\n|import type{}from\"m\";"},
      {"(ImportDeclaration specifiers=[(ImportDefaultSpecifier " ID(
           "a") ") (ImportNamespaceSpecifier " ID("b") ")]" SOURCE ")",
       "import a, * as b from \"m\";\n|import a,*as b from\"m\";"},
      {"(ImportDeclaration specifiers=[" IMPORT_AS(NAME("a"), "a") "]" SOURCE ")",
       "import { a } from \"m\";\n|import{a}from\"m\";"},
      // The braces come after the default binding, wherever the tree holds it.
      {"(ImportDeclaration specifiers=[" IMPORT_AS(NAME("a"), "b") " " IMPORT_AS(
           STRING("c-d"),
           "e") " " IMPORT_AS(STRING("f"),
                              "f") " (ImportSpecifier imported=" NAME("g") " local=" ID("g") " kind"
                                                                                             "=\"ty"
                                                                                             "pe\")"
                                                                                             " "
                                                                                             "(Impo"
                                                                                             "rtDef"
                                                                                             "aultS"
                                                                                             "pecif"
                                                                                             "ier"
                                                                                             " " ID(
                                                                                                 "h") ")]" SOURCE
                                                                                                      ")",
       "import h, { a as b, \"c-d\" as e, \"f\" as f, type g } from \"m\";\n"
       "|import h,{a as b,\"c-d\"as e,f as f,type g}from\"m\";"},
      {"(ImportDeclaration specifiers=[(ImportNamespaceSpecifier " ID("ns") ")]" SOURCE
                                                                            " phase=\"defer\")",
       "import defer * as ns from \"m\";\n|import defer*as ns from\"m\";"},
      {"(ImportDeclaration specifiers=[(ImportDefaultSpecifier " ID("x") ")]" SOURCE
                                                                         " phase=\"source\")",
       "import source x from \"m\";\n|import source x from\"m\";"},
  });
}

// The with clause follows the source in the same way on imports, named exports and export-all. A
// key keeps the kind of node it has in the tree: the string key "type" stays quoted even when
// minified, whereas a string used as an export name can lose its quotes.
TEST(Modules, ImportAttributes) {
  expect_built({
      {"(ImportDeclaration specifiers=[(ImportDefaultSpecifier " ID(
           "x") ")]" SOURCE
                " attributes=[(ImportAttribute key=" NAME("type") " value=" STRING("json") ")])",
       "import x from \"m\" with { type: \"json\" };\n|import x from\"m\"with{type:\"json\"};"},
      {"(ImportDeclaration" SOURCE
       " attributes=[(ImportAttribute key=" STRING("type") " value=" STRING(
           "json") ") (ImportAttribute key=" NAME("a") " value=" STRING("b") ")])",
       "import \"m\" with { \"type\": \"json\", a: \"b\" };\n"
       "|import\"m\"with{\"type\":\"json\",a:\"b\"};"},
      {"(ExportNamedDeclaration specifiers=[" EXPORT_AS(
           NAME("a"), NAME("a")) "]" SOURCE
                                 " attributes=[(ImportAttribute key=" NAME("type") " value=" STRING(
                                     "json") ")])",
       "export { a } from \"m\" with { type: \"json\" };\n|export{a}from\"m\"with{type:\"json\"};"},
      {"(ExportAllDeclaration" SOURCE
       " attributes=[(ImportAttribute key=" NAME("type") " value=" STRING("json") ")])",
       "export * from \"m\" with { type: \"json\" };\n|export*from\"m\"with{type:\"json\"};"},
  });
}

// An export without specifiers still prints its braces. The spaced form shows a string name as a
// string, so local d exported as "d" prints as `d as "d"`. Minifying drops the quotes first, which
// makes both sides equal and leaves just `d`; "f-g" is no identifier name, so it stays quoted as
// `e as"f-g"`.
TEST(Modules, NamedExports) {
  expect_built({
      {"(ExportNamedDeclaration)", "export {};\n|export{};"},
      {"(ExportNamedDeclaration specifiers=[" EXPORT_AS(NAME("a"), NAME("b")) " " EXPORT_AS(NAME("c"), NAME("c")) " " EXPORT_AS(
           NAME("d"),
           STRING("d")) " " EXPORT_AS(NAME("e"),
                                      STRING(
                                          "f-g")) " " EXPORT_AS(NAME("h"),
                                                                STRING(
                                                                    "i")) " (ExportSpecifier "
                                                                          "local=" NAME(
                                                                              "j") " exporte"
                                                                                   "d=" NAME(
                                                                                       "j") " kind="
                                                                                            "\"type"
                                                                                            "\")])",
       "export { a as b, c, d as \"d\", e as \"f-g\", h as \"i\", type j };\n"
       "|export{a as b,c,d,e as\"f-g\",h as i,type j};"},
      {"(ExportNamedDeclaration specifiers=[" EXPORT_AS(STRING("a-b"), NAME("c")) " " EXPORT_AS(
           STRING("d"), STRING("d")) "]" SOURCE ")",
       "export { \"a-b\" as c, \"d\" } from \"m\";\n|export{\"a-b\"as c,d}from\"m\";"},
      {"(ExportNamedDeclaration kind=\"type\" specifiers=[" EXPORT_AS(NAME("a"), NAME("a")) "])",
       "export type { a };\n|export type {a};"},
  });
}

// The extra statement `a` after the function and the class shows what ends each declaration: no
// semicolon is printed, so the minified text runs on as `export function f(){}a;`. The variable
// declaration does end in one. Decorators come after `export`, not before it.
TEST(Modules, ExportedDeclarations) {
  expect_built({
      {"(ExportNamedDeclaration declaration=(VariableDeclaration declarators=[(VariableDeclarator "
       "target=" ID("a") " initializer=(NumericLiteral 1))]))",
       "export var a = 1;\n|export var a=1;"},
      {"(ExportNamedDeclaration declaration=(Function name=" ID("f") " " EMPTY_FUNCTION ")) a",
       "export function f() {\n}\na;\n|export function f(){}a;"},
      {"(ExportNamedDeclaration declaration=(Class name=" ID("A") " body=(ClassBody))) a",
       "export class A {\n}\na;\n|export class A{}a;"},
      {"(ExportNamedDeclaration declaration=(Class decorators=[(Decorator d)] name=" ID(
           "A") " body=(ClassBody)))",
       "export @d class A {\n}\n|export@d class A{}"},
  });
}

// Whether parentheses and a semicolon appear depends on is_expression. Without the parentheses,
// `export default function(){}.call()` would end the declaration at the brace and leave `.call()`
// as a syntax error. A sequence needs them because `export default` takes a single assignment
// expression. An object literal needs none there, since a brace after `default` starts an
// expression, but as an arrow's body it does, or it would be read as a block.
TEST(Modules, DefaultExports) {
  expect_built({
      {"(ExportDefaultDeclaration a)", "export default a;\n|export default a;"},
      {"(ExportDefaultDeclaration (SequenceExpression [a b]))",
       "export default (a, b);\n|export default(a,b);"},
      {"(ExportDefaultDeclaration (Function " EMPTY_FUNCTION ")) a",
       "export default function() {\n}\na;\n|export default function(){}a;"},
      {"(ExportDefaultDeclaration (Function is_async name=" ID("f") " " EMPTY_FUNCTION "))",
       "export default async function f() {\n}\n|export default async function f(){}"},
      // An expression that would be read as a declaration keeps its parentheses.
      {"(ExportDefaultDeclaration (Function is_expression " EMPTY_FUNCTION "))",
       "export default (function() {\n});\n|export default(function(){});"},
      {"(ExportDefaultDeclaration (CallExpression callee=(MemberExpression object=(Function "
       "is_expression " EMPTY_FUNCTION ") property=" NAME("call") ")))",
       "export default (function() {\n}).call();\n|export default(function(){}).call();"},
      {"(ExportDefaultDeclaration (Class is_expression body=(ClassBody)))",
       "export default (class {\n});\n|export default(class{});"},
      {"(ExportDefaultDeclaration (Class body=(ClassBody)))",
       "export default class {\n}\n|export default class{}"},
      {"(ExportDefaultDeclaration (Class decorators=[(Decorator d)] body=(ClassBody)))",
       "export default @d class {\n}\n|export default@d class{}"},
      {"(ExportDefaultDeclaration (ObjectExpression))", "export default {};\n|export default{};"},
      {"(ExportDefaultDeclaration (ArrowFunctionExpression parameters=(FormalParameters) "
       "body=(ObjectExpression)))",
       "export default () => ({});\n|export default()=>({});"},
  });
}

// A quote separates tokens by itself, so the minified form can close up `as"a-b"from`, while a
// bare name needs a space before it, as in `*as b from`. The string "ab" becomes bare only when
// minified.
TEST(Modules, ExportAll) {
  expect_built({
      {"(ExportAllDeclaration" SOURCE ")", "export * from \"m\";\n|export*from\"m\";"},
      {"(ExportAllDeclaration exported=" NAME("b") SOURCE ")",
       "export * as b from \"m\";\n|export*as b from\"m\";"},
      {"(ExportAllDeclaration exported=" STRING("a-b") " source=" STRING("m'") ")",
       "export * as \"a-b\" from \"m'\";\n|export*as\"a-b\"from\"m'\";"},
      {"(ExportAllDeclaration exported=" STRING("ab") SOURCE ")",
       "export * as \"ab\" from \"m\";\n|export*as ab from\"m\";"},
      {"(ExportAllDeclaration kind=\"type\"" SOURCE ")",
       "export type * from \"m\";\n|export type*from\"m\";"},
  });
}

// The right side of `export =` is an expression, and a sequence there is parenthesized. Both forms
// keep the spaces around `=`, so the minified text differs only inside the parentheses.
TEST(Modules, TypeScriptForms) {
  expect_built({
      {"(TsExportAssignment (SequenceExpression [a b]))", "export = (a, b);\n|export = (a,b);"},
      {"(TsNamespaceExportDeclaration " NAME("N") ")",
       "export as namespace N;\n|export as namespace N;"},
  });
}

TEST(Modules, ExportNamesInMinifiedOutput) {
  // A string name is written bare only where it spells an identifier name.
  expect_cases(
      [](std::string_view name) {
        // The name is known only at run time, so STRING cannot be used and the literal is joined
        // by hand. The name goes in unescaped: a case with a double quote or a backslash in it
        // would change the tree text itself.
        const std::string tree =
            std::string("(ExportNamedDeclaration specifiers=[(ExportSpecifier local=" NAME(
                "a") " exported=") +
            "(StringLiteral \"" + std::string(name) + "\"))])";
        // Only the minified form is printed, so the expected texts here have no `|` and no spaced
        // half.
        return print_built_tree(tree, {.minify = true});
      },
      {
          {"b", "export{a as b};"},
          {"default", "export{a as default};"},
          {"$_\xC3\xA9\xE2\x80\x8C", "export{a as $_\xC3\xA9\xE2\x80\x8C};"},
          {"1a", "export{a as\"1a\"};"},
          {"a b", "export{a as\"a b\"};"},
          {"", "export{a as\"\"};"},
          {"\xED\xA0\x80", "export{a as\"\\uD800\"};"},
      });
}

// Starts from source text instead of a built tree, so that the parser and the printer are checked
// together. Single quotes come out double, a missing last semicolon is added, and `{a as a}`
// shortens to `{a}`. A parenthesized default function stays an expression, with its parentheses
// and semicolon, next to a plain default function that has neither.
TEST(Modules, FromSource) {
  // Each case holds three texts: the source, the spaced output and the minified output. Several
  // statements share one source, which also checks how they are joined: one per line when spaced,
  // and with nothing between them when minified.
  expect_printed_sources({
      {"import a, * as b from 'm'; import {a as a, 'c-d' as e} from \"m\"; import 'm'; "
       "import x from 'm' with { type: 'json' }",
       "import a, * as b from \"m\";\nimport { a, \"c-d\" as e } from \"m\";\nimport \"m\";\n"
       "import x from \"m\" with { type: \"json\" };\n",
       "import a,*as b from\"m\";import{a,\"c-d\"as e}from\"m\";import\"m\";"
       "import x from\"m\"with{type:\"json\"};"},
      {"export { a as b, c }; export * as 'a-b' from 'm'; export default (a, b); export * from 'm'",
       "export { a as b, c };\nexport * as \"a-b\" from \"m\";\nexport default (a, b);\n"
       "export * from \"m\";\n",
       "export{a as b,c};export*as\"a-b\"from\"m\";export default(a,b);export*from\"m\";"},
      {"export default function () {} export class C {} export var v = 1",
       "export default function() {\n}\nexport class C {\n}\nexport var v = 1;\n",
       "export default function(){}export class C{}export var v=1;"},
      {"export default (function () {}); export default class {}",
       "export default (function() {\n});\nexport default class {\n}\n",
       "export default(function(){});export default class{}"},
      {"import defer * as ns from 'm'; import source s from 'm'",
       "import defer * as ns from \"m\";\nimport source s from \"m\";\n",
       "import defer*as ns from\"m\";import source s from\"m\";"},
  });
}

}  // namespace
}  // namespace zarn::testing
