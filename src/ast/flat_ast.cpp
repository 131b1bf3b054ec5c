/*
 * Packs a tree into one block in two passes: flat_ast_size() adds up the sections, and
 * write_flat_ast() writes them in the same order into a buffer of that size. The writer keeps the
 * position in the buffer, while one cursor turns byte offsets into UTF-16 offsets for spans,
 * comments and diagnostics in turn.
 */
#include "ast/flat_ast.h"

#include <array>

#include "ast/wire_diagnostic.h"

namespace zarn::ast {
namespace {

using WireComment = std::array<uint32_t, 4>;
constexpr size_t kKindsAlignment = 8;
constexpr size_t kStoreAlignment = 4;

void write_translated(std::span<const Span> spans, WireWriter& writer, Utf16OffsetCursor& cursor) {
  cursor.translate_spans(spans, writer.take(spans.size_bytes()));
}

}  // namespace

uint64_t flat_ast_size(const Ast& ast, std::span<const Diagnostic> diagnostics) {
  const uint64_t nodes = ast.nodes.size();
  // The terms mirror the writes in write_flat_ast(): a section that changes in one place must
  // change in the other.
  return sizeof(FlatAstHeader) + nodes * sizeof(Span) + round_up(nodes, kKindsAlignment) +
         nodes * sizeof(NodePayload) + ast.extra_data.size() * sizeof(uint32_t) +
         round_up(ast.strings.texts().store.size(), kStoreAlignment) +
         ast.comments.size() * sizeof(WireComment) + wire_diagnostics_size(diagnostics);
}

void write_flat_ast(const Ast& ast, std::span<const Diagnostic> diagnostics,
                    const Utf16OffsetTable& offsets, std::span<std::byte> buffer) {
  const std::string_view store = ast.strings.texts().store;
  WireWriter writer(buffer);
  Utf16OffsetCursor cursor(offsets);

  const FlatAstHeader header{
      .node_count = ast.nodes.size(),
      .extra_words = ast.extra_data.size(),
      .store_bytes = static_cast<uint32_t>(store.size()),
      .source_bytes = offsets.byte_len,
      .comment_count = ast.comments.size(),
      .reserved = 0,
      .diagnostic_count = wire_diagnostic_count(diagnostics),
      .root = ast.ast_root().index,
      .source_kind = pack_source_kind({ast.source_type, ast.lang}),
      .ascii_prefix_bytes = offsets.ascii_prefix_len,
  };
  writer.write_array(std::span(&header, 1));
  // Without entries the spans go out as they are; otherwise they are translated straight into
  // bytes taken from the writer.
  if (offsets.entries.empty()) {
    writer.write_array(ast.nodes.spans());
  } else {
    write_translated(ast.nodes.spans(), writer, cursor);
  }
  writer.write_padded(ast.nodes.kinds(), kKindsAlignment);
  writer.write_array(ast.nodes.payloads());
  writer.write_array(ast.extra_data);
  writer.write_padded(store, kStoreAlignment);
  for (const Comment& comment : ast.comments) {
    // Offsets are stored in both units; the comment's kind, anchor and trailing flag are left out.
    writer.write_array(WireComment{cursor.translate(comment.start), cursor.translate(comment.end),
                                   comment.start, comment.end});
  }
  write_diagnostics(diagnostics, writer, cursor);
  if (!writer.is_full()) fatal("assertion failed: the flat AST fills its buffer");
}

}  // namespace zarn::ast
