#include "pipeline/parse.h"

#include "ast/flat_ast.h"
#include "parser/parse.h"
#include "pipeline/options.h"

namespace zarn::pipeline {
namespace {

// A parse takes about this many bytes of its arena for each byte of source, the most for small
// sources. Those of a few kilobytes fit in the first block, on the stack.
constexpr size_t kArenaBytesPerSourceByte = 16;
constexpr size_t kFirstBlockSize = 64 * 1024;

}  // namespace

void parse_sync(SourceArgument source, uint32_t options_word, const ResultAllocator& allocate) {
  const ParseOptions options = decode_parse_options(options_word);
  alignas(allocator::Arena::kMaxAlignment) std::byte first_block[kFirstBlockSize];
  allocator::Arena arena(first_block, kArenaBytesPerSourceByte * source.bytes.size());
  const ast::SourceText text = check_source(arena, source);
  const auto [tree, diagnostics] = parser::parse_source(arena, text, parse_flags(options));
  const ast::Utf16OffsetTable offsets =
      ast::build_utf16_offset_table(text.view(), source.utf16_length);
  ast::write_flat_ast(tree, diagnostics, offsets,
                      allocate_result(allocate, ast::flat_ast_size(tree, diagnostics)));
}

}  // namespace zarn::pipeline
