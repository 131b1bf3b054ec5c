// Printed code parses back to the tree it was printed from.

#include <random>

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// False when the source is not valid to begin with.
bool round_trips(const std::string& source, parser::ParseFlags flags) {
  return check_round_trip(source, flags, {}) &&
         check_round_trip(source, without_parens(flags), {}) &&
         check_round_trip(source, without_parens(flags), {.ascii_only = true, .minify = true});
}

std::vector<std::string> infix_operators() {
  std::vector<std::string> operators(std::begin(kBinaryOperatorTexts),
                                     std::end(kBinaryOperatorTexts));
  operators.insert(operators.end(), std::begin(kLogicalOperatorTexts),
                   std::end(kLogicalOperatorTexts));
  operators.insert(operators.end(), std::begin(kAssignmentOperatorTexts),
                   std::end(kAssignmentOperatorTexts));
  operators.insert(operators.end(), {",", "? x :"});
  return operators;
}

TEST(RoundTrip, ConformanceSuite) {
  size_t checked = 0;
  for (const char* folder : {"pass", "early"}) {
    for (const SourceFile& file : conformance_files(folder)) {
      checked += round_trips(file.text, file.is_module ? kModule : kScript);
    }
  }
  EXPECT_GT(checked, 850u);
}

TEST(RoundTrip, NoOperatorFusesWithItsNeighbours) {
  const char* const lefts[] = {"a", "a++", "a--", "a!", "/a/", "/a/g", "1", "1.5"};
  const char* const rights[] = {"b",    "+b",    "-b",  "!b",  "~b", "++b",      "--b",   "! --b",
                                "- -b", "+ ++b", "/b/", "/=/", ".5", "typeof b", "void 0"};
  for (const std::string& op : infix_operators()) {
    for (const std::string left : lefts) {
      for (const std::string right : rights) {
        const std::string source = left + ' ' + op + ' ' + right;
        const parser::ParseFlags flags{.source_type = SourceType::Script,
                                       .lang = left == "a!" ? Lang::Ts : Lang::Js};
        if (!check_round_trip(source, flags, {.minify = true})) {
          ASSERT_TRUE(op.ends_with('=') && left != "a") << source;
          continue;
        }
        const std::string code = Parsed(source, flags).print({.minify = true});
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
        case 'E': text += '(' + expression(depth - 1 - random_() % 2) + ')'; break;
        case 'T': text += expand(pick({"a", "(let)", "E.p", "E[E]"}), depth); break;
        case 'O':
          text += random_() % 4 ? kBinaryOperatorTexts[random_() % 22]
                                : kLogicalOperatorTexts[random_() % 3];
          break;
        default: text += c;
      }
    }
    return text;
  }

  const char* pick(std::initializer_list<const char*> choices) {
    return choices.begin()[random_() % choices.size()];
  }

  std::mt19937 random_;
};

TEST(RoundTrip, RandomPrograms) {
  Generator generator;
  for (int i = 0; i < 3000; ++i) {
    const std::string source = generator.statement(5);
    ASSERT_TRUE(round_trips(source, kModule)) << source;
  }
}

}  // namespace
}  // namespace zarn::testing
