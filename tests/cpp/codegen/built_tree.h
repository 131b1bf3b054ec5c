// Printing trees built from their text, which no source gives, and printing parsed sources.

#pragma once

#include "support/gtest_helpers.h"

namespace zarn::testing {

inline std::string print_built_tree(std::string_view tree, codegen::CodegenOptions options = {}) {
  allocator::Arena arena;
  ast::Ast ast(arena, "", ast::SourceType::Module, ast::Lang::Js);
  build_program(ast, tree);
  return std::string(codegen::generate_code(ast.view(), std::move(options)).code.view());
}

// Expects the normal output, a '|' and the minified output.
inline void expect_built(std::initializer_list<Case> cases) {
  expect_cases(
      [](std::string_view tree) {
        return print_built_tree(tree) + '|' + print_built_tree(tree, {.minify = true});
      },
      cases);
}

struct PrintedSource {
  std::string_view source;
  std::string_view normal;
  std::string_view minified;
};

// Each source, printed normal and minified with `options`, gives the expected texts and parses back
// from its output to the same tree. With `drop_parens` the parentheses are dropped first, so that
// the output shows those the printer finds it needs, and the round trip is also made with them.
inline void expect_printed_sources(std::initializer_list<PrintedSource> rows,
                                   parser::ParseFlags flags = kModule,
                                   codegen::CodegenOptions options = {}, bool drop_parens = true) {
  for (const auto& [source, normal, minified] : rows) {
    const Parsed parsed(source, drop_parens ? without_parens(flags) : flags);
    for (const bool minify : {false, true}) {
      options.minify = minify;
      EXPECT_EQ(parsed.problems() + parsed.print(options), minify ? minified : normal) << source;
      check_round_trip(source, flags, options);
      if (drop_parens) check_round_trip(source, without_parens(flags), options);
    }
  }
}

}  // namespace zarn::testing
