#include "pipeline/parse.h"

#include <iterator>

#include "ast/flat_ast.h"
#include "parser/parse.h"
#include "pipeline/options.h"
#include "semantic/walk.h"

namespace zarn::pipeline {

void parse_sync(SourceArgument source, uint32_t options_word, const ResultAllocator& allocate) {
  const ParseOptions options = decode_parse_options(options_word);
  allocator::Arena arena;
  const ast::SourceText text = check_source(arena, source);
  auto [tree, diagnostics] = parser::parse_source(arena, text, parse_flags(options));
  // After the parser's, in the order found; a parse that failed still gets the pass.
  if (options.semantic.value_or(false)) {
    std::vector<ast::Diagnostic> found = semantic::semantic_diagnostics(tree, arena);
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
  }
  const ast::Utf16OffsetTable offsets =
      ast::build_utf16_offset_table(text.view(), source.utf16_length);
  ast::write_flat_ast(tree, diagnostics, offsets,
                      allocate_result(allocate, ast::flat_ast_size(tree, diagnostics)));
}

}  // namespace zarn::pipeline
