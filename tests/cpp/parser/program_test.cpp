/*
 * Parses whole source texts and checks what concerns the program as a whole: directives, comments,
 * the order of diagnostics, the choice of source type and the nesting limit. Most cases pair a
 * source with the expected text of its tree, problems or comment anchors. The nesting tests build
 * deep sources with `nested` and run under a fixed stack size, so they depend on how much stack
 * one level of parsing or printing takes.
 */
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

TEST(Program, HashbangAndDirectives) {
  // Offsets count UTF-8 bytes: '€' takes three, so the hashbang ends at 2 + 3 = 5 and the line
  // separator fills 5-8. A directive's span takes in its ';' (7-11), its literal's does not
  // (7-10).
  expect_trees(
      kScript, {.spans = true, .raw_texts = true},
      {
          {"#!", R"((Hashbang@0-2 ""))"},
          {"#!a b\r\n;", R"((Hashbang@0-5 "a b") (EmptyStatement@7-8))"},
          {"#!€\u2028;", R"((Hashbang@0-5 "€") (EmptyStatement@8-9))"},
          {"'\\x61'\n'b';", R"((Directive@0-6 raw="\x61" (StringLiteral@0-6 "a" raw="'\x61'")) )"
                            R"((Directive@7-11 raw="b" (StringLiteral@7-10 "b" raw="'b'")))"},
      });
  // The '(' on the next line turns the first string into the callee of a call, so it is no
  // directive, and `'c'` comes too late to be one.
  expect_trees(
      kScript, {},
      {
          {"'a'\n(b); 'c'",
           R"((ExpressionStatement (CallExpression callee=(StringLiteral "a") arguments=[b])) )"
           R"((ExpressionStatement (StringLiteral "c")))"},
          {"{'a'}", R"((BlockStatement [(ExpressionStatement (StringLiteral "a"))]))"},
      });
}

TEST(Program, AFailedParseLeavesAnEmptyProgram) {
  // In the second row `d` at 8-9 cannot follow `c`, so the span ends at 9 and not at the full
  // length, 11.
  const std::pair<std::string_view, Span> cases[] = {
      {"", {0, 0}}, {"a; b; c d e", {0, 9}}, {"  'x", {0, 0}}};
  for (const auto& [source, span] : cases) {
    const Parsed parsed(source);
    const auto program = parsed.ast().get<payload::Program>(parsed.ast().root);
    EXPECT_EQ(parsed.ast().span(parsed.ast().root), span) << source;
    EXPECT_EQ(program.directives, ExtraRange{});
    EXPECT_EQ(program.statements, ExtraRange{});
  }
}

TEST(Program, DiagnosticsAreSortedStably) {
  expect_problems(kScript,
                  {{"-a ** if ?? b || c",
                    "0-2 The left-hand side of '**' cannot be an unparenthesized unary expression\n"
                    "0-18 Logical expressions and nullish coalescing cannot be mixed\n"
                    "6-8 'if' is reserved and cannot be used as an identifier"}});
}

TEST(Program, TheSourceTypeIsDecided) {
  // `await` decides for a module only if the next token cannot continue an ordinary name, so
  // `await x` does and `await (x)` does not. A `return` gives commonjs unless module syntax comes
  // before or after it.
  expect_cases(
      decided_source_type(kUnambiguous),
      {
          {"", "script "},
          {"a; <!-- b", "script "},
          {"return 1; return 2", "commonjs "},
          {"var await = 1", "script "},
          {"await", "script "},
          {"await: await = 1; return", "commonjs "},
          {"await x", "module "},
          {"if (a) { f(await 1) }", "module "},
          {"await using x = y", "module "},
          {"await (x)", "script "},
          {"await\nx", "script "},
          {"await /x/g", "script "},
          {"await -1; await x", "module "},
          {"await !x", "module "},
          {"return; await x", "module 0-6 'return' statement is only valid inside a function"},
          {"await x; return", "module 9-15 'return' statement is only valid inside a function"},
          {"await x <!-- y", "module 8-14 Legacy comments cannot be used in module code"},
          {"await x; var await",
           "module 13-18 'await' cannot be used as a binding identifier in this context"},
          {"a +", "module 3-3 Unexpected token 'end of file'"},
          {"'x", "module 2-2 Unterminated string literal"},
      });
  expect_cases(decided_source_type({.source_type = SourceType::Unambiguous, .lang = Lang::Dts}),
               {{"return", "module 0-6 'return' statement is only valid inside a function"}});

  EXPECT_EQ(Parsed("await (x)", kUnambiguous).tree(), Parsed("await (x)", kScript).tree());
}

TEST(Program, RemovingParenthesesMovesTheirComments) {
  expect_trees(without_parens(kScript), {.spans = true},
               {{"((a));", "(ExpressionStatement@0-6 a@2-3)"}});
  // In the first row the anchor is 11, at `a`, and not 10, at the dropped '('. The parentheses of
  // the call `f (a)` remain, so the comment behind it is anchored at their end, 11.
  expect_cases(
      [](std::string_view source) {
        const Parsed parsed(source, without_parens(kScript));
        std::string anchors;
        for (const Comment& comment : parsed.ast().comments)
          anchors += std::to_string(comment.anchor) + ' ';
        return anchors;
      },
      {
          {"x = /*c*/ (a);", "11 "},
          {"/*1*/(/*2*/(a)) //3\nb", "12 12 13 "},
          {"f /*1*/ (a) //2\nb", "1 11 "},
          {"(a) /*1*/ + (b)\n//2", "10 14 "},
      });
}

TEST(Program, CommentsAreRecordedOnceAndOnlyOnRequest) {
  constexpr std::string_view kSource = "let /*1*/ a; await /*2*/ (b) <!-- 3";
  EXPECT_EQ(Parsed(kSource, kUnambiguous).ast().comments.size(), 3u);
  EXPECT_TRUE(Parsed(kSource, {.collect_comments = false}).ast().comments.empty());
}

// What opens and what closes one level of each recursive form.
constexpr std::pair<std::string_view, std::string_view> kNestings[] = {
    {"(", ")"},           {"a[", "]"},          {"f(", ")"},
    {"a?.(...", ")"},     {"async(", ")"},      {"!", ""},
    {"await ", ""},       {"a=", ""},           {"a**", ""},
    {"a?b:", ""},         {"a?", ":b"},         {"{", "}"},
    {"if(a)", ""},        {"if(a);else ", ""},  {"l:", ""},
    {"do ", ";while(a)"}, {"try{}catch{", "}"}, {"switch(a){default:", "}"}};

std::string nested(std::pair<std::string_view, std::string_view> form, size_t levels) {
  return repeat(form.first, levels) + "x" + repeat(form.second, levels);
}

void expect_too_deep(const Parsed& parsed) {
  // A failed ASSERT_EQ returns from this function, so an empty list is not indexed below.
  ASSERT_EQ(parsed.diagnostics().size(), 1u);
  EXPECT_EQ(parsed.diagnostics()[0].message, "Maximum nesting depth exceeded");
}

TEST(Nesting, TheDeepestTreeFitsInTheStackOfAWorker) {
  run_with_stack(4 << 20, [] {
    for (const auto& form : kNestings) {
      SCOPED_TRACE(form.first);
      // The innermost statement and expression take a level each.
      const Parsed deepest(nested(form, parser::kMaxNestingDepth - 2), kModule);
      EXPECT_EQ(deepest.problems(), "");
      EXPECT_NO_THROW(deepest.print({.minify = true}));
      // One form more, plus the two inner levels, comes to one over the limit.
      expect_too_deep(Parsed(nested(form, parser::kMaxNestingDepth - 1), kUnambiguous));
    }
  });
}

TEST(Nesting, ASmallStackIsNotOverrun) {
  const std::string source = nested({"f(", ")"}, parser::kMaxNestingDepth - 2);
  // Parsed before the small stack is entered, so that `print` has a full-depth tree to fail on.
  const Parsed deep(source);
  run_with_stack(256 << 10, [&] {
    expect_too_deep(Parsed(source));
    EXPECT_EQ(thrown_text<LimitError>([&] { deep.print(); }), "Maximum nesting depth exceeded");
  });
}

TEST(Nesting, ChainsHaveNoLimit) {
  run_with_stack(256 << 10, [] {
    // 256 KiB over 50,000 links is about five bytes a link, so neither parsing nor printing can
    // recurse once per link.
    for (const char* link : {"+a", "||a", ".a", "[a]", "()", "?.a()", "!.a", ",a"}) {
      const std::string source = 'a' + repeat(link, 50'000) + ';';
      EXPECT_EQ(Parsed(source, kTypeScript).print({.minify = true}), source) << link;
    }
  });
}

}  // namespace
}  // namespace zarn::testing
