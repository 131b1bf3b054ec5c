#include "pipeline/parse.h"

#include <iterator>

#include "ast/flat_ast.h"
#include "parser/parse.h"
#include "pipeline/options.h"
#include "semantic/walk.h"

namespace zarn::pipeline {
namespace {

// A parse takes about this many bytes of its arena for each byte of source, the most for small
// sources. Those of a few kilobytes fit in the first block, on the stack.
constexpr size_t kArenaBytesPerSourceByte = 16;
constexpr size_t kFirstBlockSize = 64 * 1024;
// Below this length the first block comes from the process's allocator all the same. glibc's
// malloc sorts the small blocks freed since its last large request when it gets the next one, and
// the engine frees the small result Buffers of such calls on threads of its own: without a large
// request in the call, the engine's own allocations for the next result get slower than the one
// that the stack saves.
constexpr size_t kSmallestSourceOnTheStack = 512;

}  // namespace

void parse_sync(SourceArgument source, uint32_t options_word, const ResultAllocator& allocate) {
  const ParseOptions options = decode_parse_options(options_word);
  alignas(allocator::Arena::kMaxAlignment) std::byte first_block[kFirstBlockSize];
  const std::span<std::byte> lent =
      source.bytes.size() >= kSmallestSourceOnTheStack ? first_block : std::span<std::byte>();
  allocator::Arena arena(lent, kArenaBytesPerSourceByte * source.bytes.size());
  ast::Utf16OffsetTable offsets;
  const ast::SourceText text = check_source(arena, source, offsets);
  auto [tree, diagnostics] = parser::parse_source(arena, text, parse_flags(options));
  // After the parser's, in the order found; a parse that failed still gets the pass.
  if (options.semantic.value_or(false)) {
    std::vector<ast::Diagnostic> found = semantic::semantic_diagnostics(tree, arena);
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
  }
  ast::write_flat_ast(tree, diagnostics, offsets,
                      allocate_result(allocate, ast::flat_ast_size(tree, diagnostics)));
}

}  // namespace zarn::pipeline
