// Printed code parses back to the tree it was printed from.

#include <random>

#include "ast/tree_validation.h"
#include "pipeline/paths.h"
#include "support/gtest_helpers.h"
#include "support/tree_compare.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// False when the source is not valid to begin with.
bool round_trips(const std::string& source, parser::ParseFlags flags) {
  // The chain stops at the first check that answers false. Two of the calls keep the parentheses
  // of the source in the tree; the other three drop them, so the printer must put back each pair
  // that the meaning depends on. Options are combined, minifying with ASCII output and minifying
  // with comments, so that their interplay is covered too.
  return check_round_trip(source, flags, {}) &&
         check_round_trip(source, without_parens(flags), {}) &&
         check_round_trip(source, without_parens(flags), {.ascii_only = true, .minify = true}) &&
         check_round_trip(source, without_parens(flags), {.print_comments = true}) &&
         check_round_trip(source, flags, {.minify = true, .print_comments = true});
}

std::string read_file(const std::string& path) {
  std::ostringstream text;
  // A file that cannot be opened yields an empty string, not an error, and looks the same as an
  // empty file. LargeFiles checks for that before it goes on.
  text << std::ifstream(path).rdbuf();
  return text.str();
}

std::vector<std::string> infix_operators() {
  std::vector<std::string> operators(std::begin(kBinaryOperatorTexts),
                                     std::end(kBinaryOperatorTexts));
  operators.insert(operators.end(), std::begin(kLogicalOperatorTexts),
                   std::end(kLogicalOperatorTexts));
  operators.insert(operators.end(), std::begin(kAssignmentOperatorTexts),
                   std::end(kAssignmentOperatorTexts));
  // The comma and the conditional are not in the operator tables. Placed between two operands, `?
  // x :` gives `a ? x : b`, so the conditional can be treated as one more infix operator.
  operators.insert(operators.end(), {",", "? x :"});
  return operators;
}

TEST(RoundTrip, ConformanceSuite) {
  size_t checked = 0;
  for (const char* folder : {"pass", "early"}) {
    for (const SourceFile& file : conformance_files(folder)) {
      // Adds one for a source that passed and nothing for one that is not valid, so a rejected
      // file does not fail the test by itself.
      checked += round_trips(file.text, file.is_module ? kModule : kScript);
    }
  }
  // The lower bound keeps the test from passing when the folders come back empty or the parser
  // starts refusing most of the files.
  EXPECT_GT(checked, 850u);
}

TEST(TreeCompare, SeesWhatMattersAndOnlyThat) {
  const auto difference = [](std::string_view left, std::string_view right) {
    const Parsed a(left, kScript);
    const Parsed b(right, kScript);
    return tree_difference(a.ast().view(), b.ast().view());
  };
  // These pairs must count as equal: quote style, the base of a number, digit separators, spacing
  // and optional semicolons are spelling, not meaning.
  for (const auto& [left, right] : {
           std::pair{"'a'; 16; 1_0n; x  =  y", "\"a\"; 0x10; 10n;\nx = y"},
           std::pair{"`a${b}`", "`a${b}`"},
       }) {
    EXPECT_EQ(difference(left, right), "") << left;
  }
  expect_cases(
      [&](std::string_view pair) {
        // Splits at the first bar, so the left program must not contain `|` itself. `a + b|a - b`
        // becomes `a + b` and `a - b`. The expected text is the path from the root down to the
        // node that differs. In the number row the two values are neighbouring doubles, one bit
        // step apart, which shows that numbers are compared exactly.
        const size_t bar = pair.find('|');
        return difference(pair.substr(0, bar), pair.substr(bar + 1));
      },
      {
          {"a|b",
           "Program > statements[0]=ExpressionStatement > expression=IdentifierReference: name: "
           "\"a\" against \"b\""},
          {"a + b|a - b",
           "Program > statements[0]=ExpressionStatement > expression=BinaryExpression: op: 8 "
           "against 9"},
          {"a|a()",
           "Program > statements[0]=ExpressionStatement > expression=IdentifierReference: "
           "IdentifierReference against CallExpression"},
          {"f(a)|f(a, b)",
           "Program > statements[0]=ExpressionStatement > expression=CallExpression: "
           "arguments: 1 items against 2"},
          {"1|1.0000000000000002",
           "Program > statements[0]=ExpressionStatement > "
           "expression=NumericLiteral: value: bits 4607182418800017408 against "
           "4607182418800017409"},
          {"a?.b|a.b",
           "Program > statements[0]=ExpressionStatement > expression=ChainExpression: "
           "ChainExpression against MemberExpression"},
          {"return|return a",
           "Program > statements[0]=ReturnStatement > argument=_: one of the two is absent"},
      });
}

// Comments, block or line, with or without a line break, between any two tokens: wherever the
// printer puts them, the program means what it meant.
TEST(RoundTrip, CommentsAnywhere) {
  size_t checked = 0;
  for (const SourceFile& file : conformance_files("pass")) {
    const parser::ParseFlags flags = file.is_module ? kModule : kScript;
    size_t spaces = 0;
    for (size_t at = 0; at < file.text.size(); ++at) {
      // After an opening parenthesis, which is gone once parsed, and before some spaces.
      const bool opens = at > 0 && file.text[at - 1] == '(';
      // The counter moves only for a space that does not directly follow an opening parenthesis,
      // because `||` and `&&` skip the increment otherwise. Of the counted spaces the first,
      // fourth, seventh and so on are used, which keeps the number of runs down.
      if (!opens && (file.text[at] != ' ' || ++spaces % 3 != 1)) continue;
      // The kinds differ in effect: a block comment holding a line break counts as a line break
      // for semicolon insertion, and a line comment has to bring its own break or it would swallow
      // the code after it.
      for (const char* comment : {"/*a*/", "/*\n*/", "//a\n", "/*! b */"}) {
        std::string source = file.text;
        source.insert(at, comment);
        for (const bool minify : {false, true}) {
          // The changed source is compared with its own printed form, not with the original file.
          // A break after `return` may therefore make another program and still pass, and an
          // insertion that makes the source invalid, such as a line break inside a string, just
          // adds nothing to the count.
          checked += check_round_trip(source, without_parens(flags),
                                      {.minify = minify, .print_comments = true});
        }
      }
    }
  }
  EXPECT_GT(checked, 10000u);
}

// Whole libraries, from the day the parser takes them.
TEST(RoundTrip, LargeFiles) {
  size_t checked = 0;
  for (const auto& [path, flags] : {
           std::pair{"typescript/lib/typescript.js", kScript},
           std::pair{"three/build/three.module.js", kModule},
       }) {
    const std::string source = read_file(ZARN_ROOT "/node_modules/" + std::string(path));
    // A file that is absent fails the test here; only a file that is present but not accepted can
    // lead to the skip below.
    ASSERT_FALSE(source.empty()) << path;
    checked += round_trips(source, flags);
  }
  // The skip needs both files to be refused. Once either one parses, the test counts as run.
  if (checked == 0) GTEST_SKIP() << "the parser takes neither file yet";
}

// Every file of one folder under node_modules whose path passes `select`, round-tripped as the
// language its name says, and its tree taken by the checks of generateSync. Answers how many files
// there were.
size_t round_trip_folder(const std::string& folder, auto select) {
  size_t checked = 0;
  // An empty folder name walks the whole of node_modules.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(ZARN_ROOT "/node_modules/" + folder)) {
    const std::string path = entry.path().string();
    // The walk also yields directories, which are dropped first. Files left out here are not
    // counted, so they do not help to reach the lower bounds of the callers.
    if (!entry.is_regular_file() || !select(path) || ships_invalid_typescript(path)) continue;
    const parser::ParseFlags flags{.source_type = pipeline::source_type_from_path(path),
                                   .lang = pipeline::lang_from_path(path)};
    const std::string source = read_file(path);
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value. A failure is
    // recorded with its path instead, and the walk goes on to the next file.
    EXPECT_TRUE(round_trips(source, flags)) << path << " does not parse";
    // What generateSync is given of it, it prints too.
    try {
      // Parses a second time without parentheses and hands the tree to the validator, which throws
      // on a tree it refuses. The catch turns that into a failure naming the file, so one refusal
      // does not end the walk.
      ast::validate_tree(Parsed(source, without_parens(flags)).ast().view(),
                         parser::kMaxNestingDepth);
    } catch (const ast::MalformedAst& refused) {
      ADD_FAILURE() << path << ": " << refused.what();
    }
    ++checked;
  }
  return checked;
}

// The declarations of the standard library hold nearly every form of type and declaration.
TEST(RoundTrip, TypeScriptLibraryDeclarations) {
  // Takes files such as `lib.dom.d.ts` and leaves out `typescript.d.ts` in the same folder, which
  // has no `/lib.` in its path.
  const size_t checked = round_trip_folder("typescript/lib", [](std::string_view path) {
    return path.find("/lib.") != path.npos && path.ends_with(".d.ts");
  });
  EXPECT_GT(checked, 90u);
}

// Those of the other packages, written by other hands.
TEST(RoundTrip, OtherDeclarationFiles) {
  // Leaves out the library files of the test above so that they are not run twice.
  // `typescript/lib/typescript.d.ts` does not match that prefix and is covered here.
  const size_t checked = round_trip_folder("", [](std::string_view path) {
    return path.find("/typescript/lib/lib.") == path.npos &&
           (path.ends_with(".d.ts") || path.ends_with(".d.mts") || path.ends_with(".d.cts"));
  });
  EXPECT_GT(checked, 300u);
}

TEST(RoundTrip, TypeScriptSources) {
  // A declaration file also ends in `.ts`, hence the second condition.
  const size_t checked = round_trip_folder("rxjs/src", [](std::string_view path) {
    return path.ends_with(".ts") && !path.ends_with(".d.ts");
  });
  EXPECT_GT(checked, 200u);
}

// Parsers build these in a loop, and printing them must not recurse once per link either.
TEST(RoundTrip, MillionLinkChains) {
  // Each link wraps or extends what came before it, so most of these sources become trees about a
  // million levels deep. One stack frame per link, in the parser or the printer, would overflow
  // the stack.
  constexpr size_t kLinks = 1'000'000;
  for (const char* link : {".b", "()", "?.[0]", ", b", " + b", " && b"}) {
    std::string source = "a";
    for (size_t i = 0; i < kLinks; ++i) source += link;
    for (const bool minify : {false, true}) {
      EXPECT_TRUE(check_round_trip(source, kScript, {.minify = minify})) << link;
    }
  }
}

// The type forms that parsers build in a loop as well.
TEST(RoundTrip, LongTypeChains) {
  constexpr size_t kLinks = 200'000;
  const parser::ParseFlags flags{.source_type = SourceType::Module, .lang = Lang::Ts};
  // Each row is a head, a link to repeat and a tail that closes the statement: `let x: T` with
  // `[]` becomes `let x: T[][]...;`. The language has to be TypeScript, as none of these forms
  // exist in JavaScript.
  for (const auto& [head, link, tail] : {
           std::tuple{"let x: T", "[]", ";"},
           std::tuple{"let x: T", "[K]", ";"},
           std::tuple{"let x: A", ".B", ";"},
           std::tuple{"let x: A", " | B", ";"},
           std::tuple{"namespace A", ".B", " {}"},
           std::tuple{"x", " as T", ";"},
           std::tuple{"x", " satisfies T", ";"},
       }) {
    const std::string source = head + repeat(link, kLinks) + tail;
    for (const bool minify : {false, true}) {
      EXPECT_TRUE(check_round_trip(source, flags, {.minify = minify})) << link;
    }
  }
}

TEST(RoundTrip, NoOperatorFusesWithItsNeighbours) {
  const char* const lefts[] = {"a", "a++", "a--", "a!", "/a/", "/a/g", "1", "1.5"};
  // These operands begin with characters that could join the end of an operator: signs, slashes, a
  // dot, a keyword.
  const char* const rights[] = {"b",    "+b",    "-b",  "!b",  "~b", "++b",      "--b",   "! --b",
                                "- -b", "+ ++b", "/b/", "/=/", ".5", "typeof b", "void 0"};
  for (const std::string& op : infix_operators()) {
    for (const std::string left : lefts) {
      for (const std::string right : rights) {
        const std::string source = left + ' ' + op + ' ' + right;
        // Only the postfix `!` of `a!` needs TypeScript. The source type is Script because `<!--`
        // and `-->` open comments in scripts but not in modules.
        const parser::ParseFlags flags{.source_type = SourceType::Script,
                                       .lang = left == "a!" ? Lang::Ts : Lang::Js};
        if (!check_round_trip(source, flags, {.minify = true})) {
          // A refusal is accepted only where the left side may be no valid target, as in `1 += b`.
          // With `a` on the left, or an operator that does not end in `=`, every combination has
          // to parse.
          ASSERT_TRUE(op.ends_with('=') && left != "a") << source;
          continue;
        }
        const std::string code = Parsed(source, flags).print({.minify = true});
        // Minified code drops spaces, and `a / /b/` without its inner space would turn into a
        // comment. The text is searched directly for each opener; none of the operands contains
        // one, so a hit means that two tokens were joined.
        for (const char* opener : {"//", "/*", "<!--", "-->"}) {
          ASSERT_EQ(code.find(opener), std::string::npos) << code;
        }
      }
    }
  }
}

// Makes valid programs in which every operand is parenthesized, so any shape of tree can occur.
class Generator {
 public:
  std::string statement(int depth) {
    // The capitals S, E, T and O in a pattern are placeholders that expand replaces, so literal
    // text in a pattern must avoid them. At depth zero or below only `E;` is left, which ends the
    // recursion.
    return expand(depth <= 0
                      ? "E;"
                      : pick({"E;", ";", "{S S}", "if (E) S", "if (E) S else S", "while (E) S",
                              "do S while (E);", "l: S", "var v = E, w;", "throw E;",
                              "switch (E) { case E: S default: S S }", "try {S} catch {S}"}),
                  depth);
  }

 private:
  std::string expression(int depth) {
    if (depth <= 0)
      return pick({"a", "let", "async", "using", "é", "this", "1", "0.5", "1n", "'s'", "/r/"});
    // `E O E` is listed three times among 21 choices, so about one pick in seven is a binary or
    // logical expression. `await E` is valid at the top level only because the programs are parsed
    // as modules.
    return expand(
        pick({"E O E", "E O E", "E O E", "T = E",      "T >>= E", "E ? E : E", "E, E",
              "-E",    "+E",    "!E",    "typeof E",   "await E", "--T",       "T++",
              "T--",   "E.p",   "E[E]",  "E(E, ...E)", "E?.p.q",  "E?.(E)",    "#p in E"}),
        depth);
  }

  std::string expand(std::string_view pattern, int depth) {
    std::string text;
    for (const char c : pattern) {
      switch (c) {
        case 'S': text += statement(depth - 1); break;
        // An operand goes down one or two levels, so the two sides of an operator can differ in
        // depth. From depth 1 this can reach -1, which is why the depth tests use `<= 0`.
        case 'E': text += '(' + expression(depth - 1 - random_() % 2) + ')'; break;
        // A target keeps the current depth. That still ends, because none of its choices contains
        // another T, and each E in them goes deeper.
        case 'T': text += expand(pick({"a", "(let)", "E.p", "E[E]"}), depth); break;
        case 'O':
          // Three draws in four take a binary operator, the fourth a logical one. The two
          // constants must not exceed the sizes of their tables, or the index would run past the
          // end.
          text += random_() % 4 ? kBinaryOperatorTexts[random_() % 22]
                                : kLogicalOperatorTexts[random_() % 3];
          break;
        default: text += c;
      }
    }
    return text;
  }

  const char* pick(std::initializer_list<const char*> choices) {
    // The list must not be empty, since the remainder would divide by zero. The returned pointer
    // outlives the list because the choices are string literals.
    return choices.begin()[random_() % choices.size()];
  }

  // With its default seed the engine gives the same sequence on each run, so a failing program
  // comes up again. Adding a pattern or a draw changes the programs made after it.
  std::mt19937 random_;
};

TEST(RoundTrip, RandomPrograms) {
  // One generator serves all rounds. A new one in each round would start the sequence over and
  // produce the same program 3000 times.
  Generator generator;
  for (int i = 0; i < 3000; ++i) {
    const std::string source = generator.statement(5);
    ASSERT_TRUE(round_trips(source, kModule)) << source;
  }
}

}  // namespace
}  // namespace zarn::testing
