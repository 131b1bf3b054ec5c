/*
 * Runs short sources through the statement parser and compares what comes out with expected text.
 * Trees are checked with their spans, declaration words by printing the program again, and errors
 * as lines of the form "start-end message". A last line "stop" in an expected text marks an error
 * that ends the parse, as opposed to one after which it goes on. The final test builds its sources
 * in a loop, to check that reading ahead does not swallow an error of the lexer.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

// A macro and not a constant, because the expected texts rely on the joining of adjacent string
// literals: "2-3 " SEMICOLON "'b'\nstop" becomes one literal at compile time.
#define SEMICOLON "Expected a semicolon or an implicit semicolon after a statement, but found "

// Spans are offsets with an exclusive end, and a statement includes its semicolon when there is
// one: in "a ;{b }" the first statement is 0-3, while "b", closed by the brace, is just 4-5. An
// escaped label spans its six source characters but carries the decoded name "a".
TEST(Statements, TreesAndSpans) {
  // The CommonJS flags let "return" stand at the top level, which is an error under the script
  // flags used in the error tests below. A line break ends "return" and "continue", so the "a"
  // after it is a statement of its own. After "do; while (a)" no break or semicolon is needed
  // before "b".
  expect_trees(
      kCommonJs, {.spans = true},
      {
          {"; {} {;}",
           "(EmptyStatement@0-1) (BlockStatement@2-4) (BlockStatement@5-8 [(EmptyStatement@6-7)])"},
          {"a ;{b }",
           "(ExpressionStatement@0-3 a@0-1) (BlockStatement@3-7 [(ExpressionStatement@4-5 "
           "b@4-5)])"},
          {"if (a) if (b); else;",
           "(IfStatement@0-20 test=a@4-5 consequent=(IfStatement@7-20 test=b@11-12 "
           "consequent=(EmptyStatement@13-14) alternate=(EmptyStatement@19-20)))"},
          {"while (a);", "(WhileStatement@0-10 test=a@7-8 body=(EmptyStatement@9-10))"},
          {"with (a);", "(WithStatement@0-9 object=a@6-7 body=(EmptyStatement@8-9))"},
          {"do; while (a) ;", "(DoWhileStatement@0-15 body=(EmptyStatement@2-3) test=a@11-12)"},
          {"do; while (a) b",
           "(DoWhileStatement@0-13 body=(EmptyStatement@2-3) test=a@11-12) "
           "(ExpressionStatement@14-15 b@14-15)"},
          {"switch (a) { case b: default: ;; }",
           "(SwitchStatement@0-34 cases=[(SwitchCase@13-20 test=b@18-19) (SwitchCase@21-32 "
           "statements=[(EmptyStatement@30-31) (EmptyStatement@31-32)])] discriminant=a@8-9)"},
          {"try {} catch (e) {} finally {}",
           "(TryStatement@0-30 block=(BlockStatement@4-6) handler=(CatchClause@7-19 "
           "parameter=(BindingIdentifier@14-15 \"e\") body=(BlockStatement@17-19)) "
           "finalizer=(BlockStatement@28-30))"},
          {"try {} catch {}",
           "(TryStatement@0-15 block=(BlockStatement@4-6) handler=(CatchClause@7-15 "
           "body=(BlockStatement@13-15)))"},
          {"\\u0061: break a;",
           "(LabeledStatement@0-16 label=(LabelIdentifier@0-6 \"a\") "
           "body=(BreakStatement@8-16 (LabelIdentifier@14-15 \"a\")))"},
          {"continue\na", "(ContinueStatement@0-8) (ExpressionStatement@9-10 a@9-10)"},
          {"return\na", "(ReturnStatement@0-6) (ExpressionStatement@7-8 a@7-8)"},
          {"return a; throw b\ndebugger",
           "(ReturnStatement@0-9 a@7-8) (ThrowStatement@10-17 b@16-17) (DebuggerStatement@18-26)"},
          {"var a = b, c;",
           "(VariableDeclaration@0-13 declarators=[(VariableDeclarator@4-9 "
           "target=(BindingIdentifier@4-5 "
           "\"a\") initializer=b@8-9) (VariableDeclarator@11-12 target=(BindingIdentifier@11-12 "
           "\"c\"))] "
           "kind=\"var\")"},
      });
}

// Words such as "let", "using", "async" and "type" begin a declaration or are plain names
// depending on what follows, on line breaks and on the position. "let" followed by a break and "x"
// is one declaration, but as the body of an "if" it is a name and a second statement begins.
// Written with an escape it is a name too.
TEST(Statements, DeclarationWordsAreAlsoIdentifiers) {
  // Printed again, each statement stands on a line of its own.
  const auto reprint = [](parser::ParseFlags flags) {
    // Takes the flags and returns the function applied per row. Problems come first in the result,
    // so an unexpected diagnostic makes the row fail even if the printed program is right.
    return [flags](std::string_view source) {
      const Parsed parsed(source, flags);
      return parsed.problems() + parsed.print();
    };
  };
  expect_cases(reprint(kScript), {
                                     {"let\nx", "let x;\n"},
                                     {"let let, yield, await", "let let, yield, await;\n"},
                                     {"let in x", "let in x;\n"},
                                     {"let\n= 1", "let = 1;\n"},
                                     {"let: let", "let: let;\n"},
                                     {"if (a) let\nx", "if (a) let;\nx;\n"},
                                     {"l\\u0065t\nx", "let;\nx;\n"},
                                     {"var \\u0061sync, l\\u0065t", "var async, let;\n"},
                                     {"using of = 1", "using of = 1;\n"},
                                     {"using\nx", "using;\nx;\n"},
                                     {"using[x] = using in y", "using[x] = using in y;\n"},
                                     {"async\nasync(a,)", "async;\nasync(a);\n"},
                                 });
  // "await using" needs both words and the binding on one line. With a break after "using" the
  // line is an await expression on a variable of that name, and "x" stands alone.
  expect_cases(reprint(kModule), {
                                     {"await using x = y", "await using x = y;\n"},
                                     {"await using\nx", "await using;\nx;\n"},
                                     {"await using.x + 1, y", "await using.x + 1, y;\n"},
                                     {"await\nusing", "await using;\n"},
                                 });
  // The "!" after a binding belongs to it if it stands on the same line; after a line break it
  // starts the next statement.
  expect_cases(reprint(kTypeScript), {
                                         {"let x! = 1", "let x! = 1;\n"},
                                         {"let x\n!y", "let x;\n!y;\n"},
                                         {"type\nx; module.y", "type;\nx;\nmodule.y;\n"},
                                     });
  // In a declaration file a "const" needs no initializer, and "await" may be its name.
  expect_cases(reprint({.lang = ast::Lang::Dts}), {{"const x, await", "const x, await;\n"}});
}

// Each source lacks a token that the grammar requires, and the parse ends there. The span is that
// of the token found instead, or an empty one at the end of the source, as in 2-2 for the open
// block.
TEST(Statements, HardErrors) {
  // In "if (a) let x" the body cannot be a declaration, so "let" is read as a name and the error
  // is a missing semicolon at "x". "(a): b" fails likewise, as a name in parentheses is no label.
  expect_problems(
      kScript,
      {
          {"a b", "2-3 " SEMICOLON "'b'\nstop"},
          {"(a): b", "3-4 " SEMICOLON "':'\nstop"},
          {"break 1", "6-7 " SEMICOLON "'1'\nstop"},
          {"var x! = 1", "5-6 " SEMICOLON "'!'\nstop"},
          {"if (a) let x", "11-12 " SEMICOLON "'x'\nstop"},
          {"{\n", "2-2 Expected '}' to close block statement, but found 'end of file'\nstop"},
          {"try a", "4-5 Expected '{' to start block statement, but found 'a'\nstop"},
          {"if a", "3-4 Expected '(' after 'if', but found 'a'\nstop"},
          {"if (a;", "5-6 Expected ')' after if condition, but found ';'\nstop"},
          {"while {", "6-7 Expected '(' after 'while', but found '{'\nstop"},
          {"do; while (a b", "13-14 Expected ')' after while condition, but found 'b'\nstop"},
          {"do; if", "4-6 Expected 'while' after do statement body, but found 'if'\nstop"},
          {"with (a}", "7-8 Expected ')' after with expression, but found '}'\nstop"},
          {"switch (a);", "10-11 Expected '{' to start switch body, but found ';'\nstop"},
          {"switch (a) { f() }", "13-14 Expected '}' to close switch body, but found 'f'\nstop"},
          {"switch (a) { default; }", "20-21 Expected ':' after case, but found ';'\nstop"},
          {"try {} catch (a, b) {}",
           "15-16 Expected ')' after catch parameter, but found ','\nstop"},
          {"try {} catch () {}", "14-15 Unexpected token ')' in binding pattern\nstop"},
          {"var 1", "4-5 Unexpected token '1' in binding pattern\nstop"},
          {"a; 'b", "5-5 Unterminated string literal\nstop"},
      });
}

// These errors are recorded and the parse goes on, so no row ends in "stop" and one source can
// report several: "await using x" gets one for its place and one for the lack of an initializer.
// Rows with an empty text are the allowed neighbours of a refused form.
TEST(Statements, SoftErrors) {
  // In the last row just the first "using", directly in the case, is refused. Its span 22-34
  // includes the semicolon; the one inside the inner block is accepted.
  expect_problems(
      kScript,
      {
          {"\\u0069f (a) b; els\\u0065;",
           "0-7 Keywords cannot contain escape characters\n15-24 Keywords cannot contain escape "
           "characters"},
          {"return", "0-6 'return' statement is only valid inside a function"},
          {"throw\nx", "6-7 Illegal newline after throw"},
          {"try {} x", "7-8 Try statement requires catch or finally clause"},
          {"break if", "6-8 'if' is reserved and cannot be used as a label"},
          {"var class", "4-9 'class' is reserved and cannot be used as a binding identifier"},
          {"var a, ;", "7-8 Expected a variable declarator after ',', but found ';'"},
          {"const x", "6-7 'const' declarations must be initialized"},
          {"using x", "6-7 'using' declarations must be initialized"},
          {"await using x",
           "0-5 'await using' is only valid in async functions or at the top level of modules\n"
           "12-13 'await using' declarations must be initialized"},
          {"if (a) const x = 1;",
           "7-19 Lexical declaration cannot appear in a single-statement context"},
          {"a: using x = 1",
           "3-14 Lexical declaration cannot appear in a single-statement context"},
          {"if (a) { const x = 1 } else var y", ""},
          {"switch (a) { default: using x = 1; { using y = 1 } default: }",
           "22-34 Using declaration cannot appear in the bare case statement."},
      });
}

// After "a++" an opening parenthesis cannot continue the expression, so the parser reports the
// missing semicolon and starts a new statement. It does so in a statement list, but stops in the
// body of an "if" or a label. A "." stops it as well, and "!" is survived in TypeScript but not in
// a script.
TEST(Statements, AMissingSemicolonIsSurvivedOnlyBeforeANewExpression) {
  expect_problems(kScript, {
                               {"a++ (b)", "4-5 " SEMICOLON "'('"},
                               {"{ x = a++ ++b }", "10-12 " SEMICOLON "'++'"},
                               {"a++ .b", "4-5 " SEMICOLON "'.'\nstop"},
                               {"a++ !b", "4-5 " SEMICOLON "'!'\nstop"},
                               {"if (c) a++ (b)", "11-12 " SEMICOLON "'('\nstop"},
                               {"l: a++ (b)", "7-8 " SEMICOLON "'('\nstop"},
                           });
  expect_problems(kTypeScript, {{"a++ !b", "4-5 " SEMICOLON "'!'"}});
  // Shows the recovery itself: both halves are kept as separate statements.
  EXPECT_EQ(Parsed("a++ (b)").print(), "a++;\n(b);\n");
}

// Telling a declaration from a name takes a look at the next token, which here is a broken string.
// Its error must still reach the diagnostics when the lookahead is given up. Seven beginnings and
// three sets of flags give 21 parses.
TEST(Statements, ALookaheadDoesNotLoseALexerError) {
  for (const std::string start :
       {"let", "using", "async", "async x", "await", "await using", "yield"}) {
    for (const parser::ParseFlags flags : {kScript, kModule, kTypeScript}) {
      // With an earlier diagnostic, the parse would otherwise stop without a word.
      const Parsed parsed("super; " + start + " 'x", flags);
      // Stops the test unless there are exactly two diagnostics, one for "super" and one for the
      // string, so the access by index below stays in range.
      ASSERT_EQ(parsed.diagnostics().size(), 2u) << parsed.problems();
      EXPECT_EQ(parsed.diagnostics()[1].message, "Unterminated string literal") << start;
    }
  }
}

}  // namespace
}  // namespace zarn::testing
