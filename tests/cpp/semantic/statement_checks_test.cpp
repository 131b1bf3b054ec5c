// The early errors of statements, as the semantic walk reports them: message, the text it points
// at, and its labels.

#include "semantic/walk_case.h"

namespace zarn::testing {
namespace {

// A label is a duplicate only while an enclosing statement in the same function still carries it,
// so `a: { b: { a: ; } }` is reported and a label of the same name inside a nested function is
// not. `break` may leave any labelled statement, but `continue` needs a label that ends at a loop.
TEST(StatementChecks, LabelsAndJumps) {
  // An empty second string means that the source must give no report. A label ends with its
  // statement, so after `b: ;` a `break b;` is undefined. A label outside the enclosing function
  // is still recognised, which is why those rows expect the message about function boundaries and
  // not the one about an undefined label.
  expect_reports(
      kScript,
      {
          {"a: a: ;", "Duplicate label 'a' @ `a`\n"},
          {"a: { b: { a: ; } }", "Duplicate label 'a' @ `a`\n"},
          {"a: b: ;", ""},
          // A function is a boundary for labels.
          {"a: function f() { a: ; }", ""},
          {"a: () => { a: ; };", ""},
          {"a: { break a; }", ""},
          {"a: { continue a; }",
           "Label 'a' does not denote an iteration statement @ `continue a;`\n"},
          // A label whose body is another label denotes a loop only when the chain ends at one.
          {"a: b: { continue a; }",
           "Label 'a' does not denote an iteration statement @ `continue a;`\n"},
          {"a: b: while (1) continue a;", ""},
          {"a: b: c: for (;;) { continue a; }", ""},
          {"a: while (1) { b: { continue a; } }", ""},
          {"a: while (1) { () => { break a; }; }",
           "Cannot break to label 'a' across function boundaries @ `break a;`\n"},
          {"a: while (1) { (function () { continue a; }); }",
           "Cannot continue to label 'a' across function boundaries @ `continue a;`\n"},
          {"while (1) { break a; }", "Use of undefined label 'a' @ `break a;`\n"},
          {"while (1) { continue a; }", "Use of undefined label 'a' @ `continue a;`\n"},
          {"b: ; while (1) { break b; }", "Use of undefined label 'b' @ `break b;`\n"},
      });
}

// A `switch` is a target for `break` but not for `continue`, which passes through it to the
// enclosing loop: `continue` in a bare `switch` is illegal, yet the same jump is valid once a
// `while` surrounds it. Functions, arrow functions and class static blocks hide the loops around
// them, while plain blocks do not.
TEST(StatementChecks, UnlabeledJumps) {
  expect_reports(
      kScript,
      {
          {"while (1) break;", ""},
          {"do { if (a) continue; } while (1);", ""},
          {"for (x of y) { { break; } }", ""},
          {"switch (a) { case 1: break; }", ""},
          {"switch (a) { case 1: continue; }", "Illegal continue statement @ `continue;`\n"},
          {"while (1) { switch (a) { default: continue; } }", ""},
          {"while (1) { function f() { break; } }", "Illegal break statement @ `break;`\n"},
          {"for (;;) { () => { continue; }; }", "Illegal continue statement @ `continue;`\n"},
          {"while (1) { class C { static { break; } } }", "Illegal break statement @ `break;`\n"},
          {"{ break; }", "Illegal break statement @ `break;`\n"},
      });
  // The trailing `true` adds the help text to the expected string. The rows above leave it out, so
  // this call alone pins the wording of the help for the three jump errors.
  expect_reports(
      kScript,
      {
          {"break;",
           "Illegal break statement @ `break;` | help: A 'break' statement can only be used "
           "within an enclosing iteration or switch statement\n"},
          {"continue;",
           "Illegal continue statement @ `continue;` | help: A 'continue' statement can only be "
           "used within an enclosing iteration statement\n"},
          {"x: { continue x; }",
           "Label 'x' does not denote an iteration statement @ `continue x;` | help: A 'continue' "
           "statement can only jump to a label of an enclosing 'for', 'while', 'do-while', "
           "'for-in', or 'for-of' statement\n"},
      },
      true);
}

// Every later `default` is reported against the first one, not against the one before it. With
// three of them there are two reports, and both labels read `default: f();`, the only clause that
// has a body. The label covers the whole first clause, while the report itself points at the
// repeated one.
TEST(StatementChecks, DuplicateDefaultClauses) {
  expect_reports(
      kScript,
      {
          {"switch (a) { case 1: default: }", ""},
          {"switch (a) { default: case 1: default: }",
           "A switch statement can only have one default clause @ `default:` | first default "
           "defined here @ `default:`\n"},
          {"switch (a) { default: f(); default: default: }",
           "A switch statement can only have one default clause @ `default:` | first default "
           "defined here @ `default: f();`\n"
           "A switch statement can only have one default clause @ `default:` | first default "
           "defined here @ `default: f();`\n"},
      });
}

// Strictness can come from a directive of the program, from a directive of the enclosing function
// or from a class body, which is strict without any directive. In sloppy code even nested `with`
// statements pass. The report covers the whole statement, body included.
TEST(StatementChecks, WithInStrictCode) {
  expect_reports(kScript,
                 {
                     {"with (a) with (b);", ""},
                     {"'use strict'; with (a) {}",
                      "'with' statements are not allowed in strict mode @ `with (a) {}`\n"},
                     {"function f() { 'use strict'; with (a); }",
                      "'with' statements are not allowed in strict mode @ `with (a);`\n"},
                     {"class C { m() { with (a); } }",
                      "'with' statements are not allowed in strict mode @ `with (a);`\n"},
                 });
  // Module code is strict from the start, so the statement is rejected here with no directive.
  expect_reports(kModule, {{"with (a) {}",
                            "'with' statements are not allowed in strict mode @ `with (a) {}`\n"}});
}

// The source type decides these reports, not the syntax of the declaration: each form that is
// rejected below is accepted in the module case.
TEST(StatementChecks, ImportAndExportPlacement) {
  expect_reports(kScript,
                 {
                     {"import a from 'a';",
                      "Cannot use import statement outside a module @ `import a from 'a';`\n"},
                 });
  // A CommonJS file is not a module for this check either, and the message names the `export *`
  // form.
  expect_reports(
      kCommonJs,
      {
          {"export * from 'a';",
           "Cannot use 'export *' declaration outside a module @ `export * from 'a';`\n"},
      });
  // All four forms stand together in one module. Their exported names, `a` and `default`, differ,
  // and `export *` contributes no name, so the duplicate check stays silent as well.
  expect_reports(kModule,
                 {
                     {"import a from 'a'; export { a }; export default 1; export * from 'b';", ""},
                 });
  // The parser places module items only at the top level of a module; TypeScript namespaces
  // hold them too.
  expect_reports(kTsModule, {{"namespace N { export const a = 1; export import b = N; }", ""}});
}

// The exported name is what must be unique, not the local one. In `{ a, a as b, a }` only the
// third specifier collides, since the second exports `b`; in the next row `a as b` collides with
// the declared `b`.
TEST(StatementChecks, DuplicateExports) {
  // The place a label points at depends on the form: the binding name for `export let b`, the
  // specifier for a list, and the whole statement for `export default` and `export * as`. String
  // names compare by value, so `'x'` and `"x"` are the same export whatever their quotes. Two bare
  // `export *` never collide.
  expect_reports(
      kModule,
      {
          {"var a; export { a, a as b, a };",
           "Duplicate export of 'a' @ `a` | first exported here @ `a` | exported again here @ "
           "`a`\n"},
          {"export var a; export let b; export { a as b };",
           "Duplicate export of 'b' @ `a as b` | first exported here @ `b` | exported again here "
           "@ `a as b`\n"},
          {"export default 1; export { a as default }; var a;",
           "Duplicate export of 'default' @ `a as default` | first exported here @ `export "
           "default 1;` | exported again here @ `a as default`\n"},
          {"export * as a from 'm'; export * as a from 'n';",
           "Duplicate export of 'a' @ `export * as a from 'n';` | first exported here @ `export * "
           "as a from 'm';` | exported again here @ `export * as a from 'n';`\n"},
          {"export { a as 'x' } from 'm'; export { b as \"x\" } from 'n';",
           "Duplicate export of 'x' @ `b as \"x\"` | first exported here @ `a as 'x'` | exported "
           "again here @ `b as \"x\"`\n"},
          {"export * from 'm'; export * from 'n';", ""},
      });
  // TypeScript sources leave duplicate exports to the binder.
  expect_reports(kTsModule, {{"var a; export { a, a };", ""}});
}

// Keys compare by value, so `type` and `'type'` are equal. Each repeat is measured against the
// first use: the third key in the second row is labelled with the unquoted `type`, not with the
// quoted second one.
TEST(StatementChecks, DuplicateImportAttributeKeys) {
  // The same rule holds for imports, `export *` and export lists with a source. Only keys count,
  // so the value `'json'` may appear under two different keys.
  expect_reports(
      kModule, {
                   {"import a from 'a' with { type: 'json', type: 'css' };",
                    "Duplicate import attribute key 'type' @ `type` | first used here @ `type`\n"},
                   {"import a from 'a' with { type: 'json', 'type': 'css', type: 'x' };",
                    "Duplicate import attribute key 'type' @ `'type'` | first used here @ `type`\n"
                    "Duplicate import attribute key 'type' @ `type` | first used here @ `type`\n"},
                   {"export * from 'a' with { a: '', b: '', a: '' };",
                    "Duplicate import attribute key 'a' @ `a` | first used here @ `a`\n"},
                   {"export { x } from 'a' with { a: '', a: '' };",
                    "Duplicate import attribute key 'a' @ `a` | first used here @ `a`\n"},
                   {"import a from 'a' with { type: 'json', other: 'json' };", ""},
               });
}

// The message follows the role of the word: label, binding identifier or plain identifier. A catch
// parameter counts as a binding, and both the assignment target `implements` and the operand
// `package` count as plain identifiers.
TEST(StatementChecks, StrictReservedWords) {
  // The sloppy rows show that the same words are ordinary names until strict mode applies, even in
  // a `let` declaration.
  expect_reports(
      kScript,
      {
          {"yield: ;", ""},
          {"'use strict'; yield: ;",
           "'yield' is reserved in strict mode and cannot be used as a label @ `yield`\n"},
          {"'use strict'; a: while (1) { break a; continue a; }", ""},
          {"'use strict'; var interface;",
           "'interface' is reserved in strict mode and cannot be used as a binding identifier @ "
           "`interface`\n"},
          {"'use strict'; implements = 1; +package;",
           "'implements' is reserved in strict mode and cannot be used as an identifier @ "
           "`implements`\n"
           "'package' is reserved in strict mode and cannot be used as an identifier @ "
           "`package`\n"},
          {"function f() { 'use strict'; try {} catch (static) {} }",
           "'static' is reserved in strict mode and cannot be used as a binding identifier @ "
           "`static`\n"},
          {"var private, protected, public; let implements;", ""},
      });
  // No directive is needed here, because a module is strict by itself.
  expect_reports(kModule,
                 {{"let protected;",
                   "'protected' is reserved in strict mode and cannot be used as a binding "
                   "identifier @ `protected`\n"}});
}

// Backslashes are doubled for C++, so `'\\08'` is the JavaScript string `'\08'`. There `\0` is
// followed by a digit and counts as octal, while a lone `\0` is valid. `'\\\\1'` is an escaped
// backslash and then a plain 1, so escapes must be read pair by pair and not by searching for a
// backslash before a digit.
TEST(StatementChecks, OctalEscapesInStrictStrings) {
  // A string gives at most one report, which covers the whole literal, even when it holds two bad
  // escapes.
  expect_reports(
      kScript,
      {
          {"'\\08';", ""},
          {"'use strict'; '\\08';",
           "Octal escape sequences are not allowed in strict mode. @ `'\\08'`\n"},
          {"'use strict'; '\\8';", "\\8 and \\9 are not allowed in strict mode. @ `'\\8'`\n"},
          {"'use strict'; '\\0'; '\\\\1'; '\\x41';", ""},
          // The last escape decides.
          {"'use strict'; '\\1 \\9';",
           "\\8 and \\9 are not allowed in strict mode. @ `'\\1 \\9'`\n"},
          {"'use strict'; '\\9 \\1';",
           "Octal escape sequences are not allowed in strict mode. @ `'\\9 \\1'`\n"},
          // A directive before "use strict" is strict code too.
          {"function f() { '\\07'; 'use strict'; }",
           "Octal escape sequences are not allowed in strict mode. @ `'\\07'`\n"},
      });
  // Import sources and call arguments are checked like any other string. The hex escape in the
  // template gives no report.
  expect_reports(kModule,
                 {
                     {"import a from '\\1';",
                      "Octal escape sequences are not allowed in strict mode. @ `'\\1'`\n"},
                     {"f('\\01', `\\x41`);",
                      "Octal escape sequences are not allowed in strict mode. @ `'\\01'`\n"},
                 });
  // In a type a string is no value.
  expect_reports(kTsModule, {{"let a: '\\1';", ""}});
  // With `true` the help text is part of the expected report.
  expect_reports(kScript,
                 {{"'use strict'; '\\1';",
                   "Octal escape sequences are not allowed in strict mode. @ `'\\1'` | help: Use "
                   "\\xHH (hex) or \\uHHHH (unicode) escape instead\n"}},
                 true);
}

// Defaults, rest elements and destructuring patterns each make a parameter list non-simple. The
// label points at the first such parameter: `a, ...r` gives `...r`, and `[a], b = 1` gives `[a]`.
TEST(StatementChecks, UseStrictWithNonSimpleParameters) {
  // The report covers the directive statement, so its text ends in a semicolon only where the
  // source has one. Another directive, such as `'not strict'`, is allowed with any parameters, and
  // a program-level directive has no parameter list to check.
  expect_reports(
      kScript,
      {
          {"'use strict';", ""},
          {"function f(a, b) { 'use strict'; }", ""},
          {"function f(a = 1) { 'use strict'; }",
           "Illegal 'use strict' directive in function with non-simple parameter list @ `'use "
           "strict';` | non-simple parameter @ `a = 1`\n"},
          {"function f(a, ...r) { 'use strict' }",
           "Illegal 'use strict' directive in function with non-simple parameter list @ `'use "
           "strict'` | non-simple parameter @ `...r`\n"},
          {"({ m([a], b = 1) { 'use strict'; } });",
           "Illegal 'use strict' directive in function with non-simple parameter list @ `'use "
           "strict';` | non-simple parameter @ `[a]`\n"},
          {"({a}) => { 'use strict'; };",
           "Illegal 'use strict' directive in function with non-simple parameter list @ `'use "
           "strict';` | non-simple parameter @ `{a}`\n"},
          {"function f(a = 1) { 'not strict'; }", ""},
      });
}

// In ambient code a dotted name passes, also in parentheses, while a call or an element access
// such as `a[0]` does not.
TEST(StatementChecks, ExportAssignmentsInAmbientCode) {
  // The report points at the expression alone, not at the whole `export =` statement. The body of
  // an ambient module is checked like the top level of the file, whereas the same call inside a
  // declared namespace gives no report.
  expect_reports(
      kDtsModule,
      {
          {"export = a.b;", ""},
          {"export = (a);", ""},
          {"export = f();",
           "The expression of an export assignment must be an identifier or qualified name in an "
           "ambient context @ `f()`\n"},
          {"declare module 'm' { export = a[0]; }",
           "The expression of an export assignment must be an identifier or qualified name in an "
           "ambient context @ `a[0]`\n"},
          {"declare namespace N { export = f(); }", ""},
      });
  // Outside ambient code any expression may be exported.
  expect_reports(kTsModule, {{"export = f();", ""}});
}

}  // namespace
}  // namespace zarn::testing
