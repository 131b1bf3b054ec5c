// TypeScript types: each form as it prints, the parentheses that each needs where it stands, and
// random types that read back as the tree they were printed from.

#include <random>

#include "codegen/built_tree.h"

namespace zarn::testing {
namespace {

constexpr parser::ParseFlags kTs{.source_type = ast::SourceType::Module, .lang = ast::Lang::Ts};

// Makes types in which every operand is parenthesized, so that with the parentheses dropped any
// shape of tree can occur. `infer` stands only where the grammar allows it, in an `extends` clause.
class TypeGenerator {
 public:
  std::string type(int depth, bool in_extends = false) {
    if (depth <= 0) {
      return pick({"A", "string", "1", "-1", "1n", "'s'", "`t`", "this", "unique symbol", "T.U",
                   "typeof a.b"});
    }
    std::string pattern = pick({"T[]",
                                "T[T]",
                                "[T, a?: T, ...T[]]",
                                "T | T",
                                "T & T",
                                "| T",
                                "& T",
                                "T extends X ? T : T",
                                "keyof T",
                                "readonly T[]",
                                "(a: T) => T",
                                "new () => T",
                                "abstract new <U>(...a: T) => T",
                                "{ a: T; b?(): T; [k: string]: T; new (): T }",
                                "{ -readonly [K in T as T]+?: T }",
                                "import('m').A<T>",
                                "A<T, T>",
                                "`a${T}b`",
                                "(x: A) => x is T",
                                "() => asserts this is T",
                                "[T?]",
                                "typeof a<T>",
                                "{ [K in T] }"});
    if (in_extends && random_() % 3 == 0) pattern = pick({"infer U", "infer U extends T"});
    std::string text;
    for (const char c : pattern) {
      if (c == 'T') {
        text += '(' + type(depth - 1 - random_() % 2, in_extends) + ')';
      } else if (c == 'X') {
        text += '(' + type(depth - 1, true) + ')';
      } else {
        text += c;
      }
    }
    return text;
  }

 private:
  const char* pick(std::initializer_list<const char*> choices) {
    return choices.begin()[random_() % choices.size()];
  }

  std::mt19937 random_;
};

TEST(Types, RandomTypesReadBackAsPrinted) {
  TypeGenerator generator;
  size_t checked = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string source = "type Z = " + generator.type(5) + ";";
    for (const bool minify : {false, true}) {
      checked += check_round_trip(source, without_parens(kTs), {.minify = minify});
    }
  }
  EXPECT_GT(checked, 6000u);
}

// Types where expressions, declarations and their annotations hold them.
TEST(Types, RandomTypesInExpressionsReadBackAsPrinted) {
  TypeGenerator generator;
  size_t checked = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string places[] = {
        "let z: (T) = x as (T);",
        "f<(T)>(x satisfies (T));",
        "(a: (T)): (T) => a;",
        "x = <(T)>y;",
        "z = (x as (T)) ? y : w;",
        "z = (x as (T)) << 1;",
        "z = (x satisfies (T)) < y;",
        "class C<U extends (T)> implements I<(T)> { p?: (T); m(): (T) { } }",
        "function f(this: (T), ...r: (T)): (T) { }",
        "z = new A<(T)>();",
    };
    std::string source;
    for (const char c : places[i % std::size(places)]) {
      source += c == 'T' ? generator.type(3) : std::string(1, c);
    }
    for (const bool minify : {false, true}) {
      checked += check_round_trip(source, without_parens(kTs), {.minify = minify});
    }
  }
  EXPECT_GT(checked, 5000u);
}

}  // namespace
}  // namespace zarn::testing
