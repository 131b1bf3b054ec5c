// Statement lists printed in parts on several threads give what one thread gives.

#include <memory>

#include "allocator/failure.h"
#include "codegen/codegen.h"
#include "support/gtest_helpers.h"
#include "support/parsed.h"

namespace zarn::testing {
namespace {

using namespace zarn::codegen;

// The code, then the map's mappings and names. The source's line table is made beforehand, as a
// transform makes it, so that a map over a long source is written on a thread of its own.
std::string printed(const ast::AstView& ast, CodegenOptions options, ParallelPrinting parallel) {
  std::optional<LineTable> lines;
  if (options.source_name) lines.emplace(ast.source());
  const CodegenOutput output = generate_code(ast, std::move(options), std::move(lines), parallel);
  std::string text(output.code.view());
  if (output.source_map) {
    text += "\n--\n";
    text += output.source_map->mappings.view();
    for (const std::string_view name : output.source_map->names) (text += ' ') += name;
  }
  return text;
}

constexpr ParallelPrinting kOneThread{.threads = 1};

// Parts of a byte or more cut every list that has three statements or more, at places that move
// with the number of threads.
constexpr ParallelPrinting kCuts[] = {
    {.part_weight = 1, .threads = 2},
    {.part_weight = 1, .threads = 3},
    {.part_weight = 1, .threads = 7},
    {.part_weight = 30, .threads = 4},
};

const CodegenOptions kOptionSets[] = {
    {},
    {.print_comments = true},
    {.source_name = "a.js", .print_comments = true},
    {.source_name = "a.js", .ascii_only = true, .escape_script = true},
    {.minify = true},
    {.minify = true, .print_comments = true},
};

void expect_same_in_parts(std::string_view source, parser::ParseFlags flags) {
  const Parsed parsed(source, flags);
  if (!parsed.diagnostics().empty()) return;
  for (const CodegenOptions& options : kOptionSets) {
    const std::string expected = printed(parsed.ast().view(), options, kOneThread);
    for (const ParallelPrinting& parallel : kCuts) {
      ASSERT_EQ(printed(parsed.ast().view(), options, parallel), expected)
          << source << "\nin parts of " << parallel.part_weight << " on " << parallel.threads;
    }
  }
}

TEST(Parallel, ConformanceFilesPrintAsOnOneThread) {
  for (const SourceFile& file : conformance_files("pass")) {
    expect_same_in_parts(file.text, file.is_module ? kModule : kScript);
  }
}

// The comments that a statement takes past its end, or leaves for the next one, the lines that a
// statement leaves open, and lists within lists.
TEST(Parallel, CommentsAroundTheCutsStayInPlace) {
  const std::string statements = R"(/* head */ a(); // after a
function f() {} // trailing f
function g() {
  /* inner */
} /* after g */ /* and more */
/* before b */ b(/* argument */ 1, 2 /* last */);
class C { m() {} } /* after C */
if (x) { y(); } else if (z) { w(); } else { v(); } // else
label: for (;;) break label;
do x(); while (y) // do
;
var v = function () { /* inside */ }, u = () => { /* arrow */ };
/*! legal */
"string";
x = `a
b`; /** doc */
)";
  expect_same_in_parts(repeat(statements, 3), kScript);
  expect_same_in_parts("function outer() {\n" + repeat(statements, 3) + "}\n", kScript);
  expect_same_in_parts("'use strict';\n" + repeat(statements, 2) + "export default 1;\n", kModule);
  expect_same_in_parts(repeat("a();\n{\n" + statements + "}\n", 3), kScript);
  expect_same_in_parts(repeat("é = '\u2028'; /* ü */ b();\n", 20), kScript);
}

// A statement that holds a long list of its own, such as a bundle's one big function, is printed
// by the calling thread, so that its list is shared out too; so is a list within that one. The
// source is long enough for the map's segments to be written on a thread of their own.
TEST(Parallel, AListWithinALongStatementIsSharedOutToo) {
  const std::string small = repeat("a(b); // c\nvar d = [e, 'é'];\n", 40);
  const std::string inner = "function inner() {\n" + repeat("f(g, h);\n", 3000) + "}\n";
  const std::string outer = "function outer() {\n" + repeat("x = y + z; /* w */\n", 3000) + inner +
                            repeat("k(l) /* m */;\n", 3000) + "}\n";
  const std::string iife = "(function () {\n" + repeat("n.o = p;\n", 8000) + "})();\n";
  const std::string source = small + outer + small + iife + small + iife + small;
  const Parsed parsed(source, kScript);
  ASSERT_EQ(parsed.problems(), "");
  for (const CodegenOptions& options : kOptionSets) {
    const std::string expected = printed(parsed.ast().view(), options, kOneThread);
    for (const ParallelPrinting parallel :
         {ParallelPrinting{.part_weight = 4096, .threads = 4},
          ParallelPrinting{.part_weight = 40'000, .threads = 8}}) {
      ASSERT_EQ(printed(parsed.ast().view(), options, parallel), expected)
          << "in parts of " << parallel.part_weight << " on " << parallel.threads;
    }
  }
}

// A part's thread writes the segments after its first one: on lines that begin with a mapping and
// lines that do not, lines within a template, and after characters beyond ASCII.
TEST(Parallel, ThePartsThreadsWriteTheSegmentsOfALongPart) {
  const std::string source = repeat("a(b, 'é', c.d);\n/* c */\nx = [\n  y,\n  `\n`];\n", 8000);
  const Parsed parsed(source, kScript);
  ASSERT_EQ(parsed.problems(), "");
  const CodegenOptions options{.source_name = "a.js", .print_comments = true};
  EXPECT_EQ(printed(parsed.ast().view(), options, {.part_weight = 100'000, .threads = 2}),
            printed(parsed.ast().view(), options, kOneThread));
}

// The caller learns whether other threads read the tree, which they do for a list printed in parts
// and for a map whose segments are written on a thread of their own.
TEST(Parallel, TheOutputTellsWhetherOtherThreadsReadTheTree) {
  const Parsed short_source("a(b);\nc(d);\ne(f);\n", kScript);
  const Parsed long_source(repeat("a(b);\n", 50'000), kScript);
  const struct {
    const Parsed& parsed;
    CodegenOptions options;
    ParallelPrinting parallel;
    bool shared;
  } cases[] = {
      {short_source, {}, kOneThread, false},
      {short_source, {}, {.part_weight = 1, .threads = 2}, true},
      {short_source, {.source_name = "a.js"}, kOneThread, false},
      {long_source, {}, kOneThread, false},
      {long_source, {.source_name = "a.js"}, kOneThread, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(generate_code(c.parsed.ast().view(), c.options, std::nullopt, c.parallel).tree_shared,
              c.shared)
        << c.parsed.ast().view().source().substr(0, 12) << " with parts of "
        << c.parallel.part_weight << " on " << c.parallel.threads;
  }
}

// A part whose printer runs short of its thread's stack is printed again on the calling thread,
// which has room for it, or else fails as printing the list on one thread fails.
TEST(Parallel, APartThatFailsIsPrintedAgainOnTheCallingThread) {
  // As deep as the parser allows, far deeper than the stack of a part's thread can print.
  const size_t depth = parser::kMaxNestingDepth - 100;
  const std::string deep = repeat("[", depth) + repeat("]", depth);
  // Each of the others about as long, so that the deep one is in a part of its own.
  const std::string other = "a('" + std::string(depth, 'x') + "');\n";
  const std::string source = repeat(other, 4) + "x = " + deep + ";\n" + repeat(other, 4);
  // Room for the parse and the print of the deep statement, even with the larger frames of a
  // sanitized build.
  constexpr size_t kLargeStack = size_t{64} << 20;
  std::unique_ptr<Parsed> parsed;
  run_with_stack(kLargeStack, [&] { parsed = std::make_unique<Parsed>(source, kScript); });
  ASSERT_EQ(parsed->problems(), "");
  for (const CodegenOptions& options : kOptionSets) {
    std::string expected;
    std::string result;
    run_with_stack(kLargeStack, [&] {
      expected = printed(parsed->ast().view(), options, kOneThread);
      result = printed(parsed->ast().view(), options, kCuts[0]);
    });
    EXPECT_EQ(result, expected);
  }
  for (const ParallelPrinting& parallel : {kOneThread, kCuts[0]}) {
    std::string failure;
    run_with_stack(256 << 10, [&] {
      failure = thrown_text<LimitError>([&] { printed(parsed->ast().view(), {}, parallel); });
    });
    EXPECT_EQ(failure, "Maximum nesting depth exceeded");
  }
}

}  // namespace
}  // namespace zarn::testing
