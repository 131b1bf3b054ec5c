/*
 * Parses a source, prints it again and packs the outcome for the caller. `transform` runs the
 * parser, the optional semantic pass and the printer, and stops at the first stage that leaves an
 * error. `transform_sync` decodes the options, checks the source and then picks one of two result
 * forms: the bare code, or a buffer with three lengths or counts followed by code, map and
 * diagnostics. The arena and the tree have to live until that buffer is written.
 */
#include "pipeline/transform.h"

#include <algorithm>
#include <iterator>

#include "ast/wire_diagnostic.h"
#include "pipeline/options.h"
#include "pipeline/source_map_json.h"
#include "semantic/binder/resolve.h"

namespace zarn::pipeline {
namespace {

using codegen::TextBuffer;

struct TransformOutput {
  // The map borrows its names and source from the tree.
  ast::Ast tree;
  TextBuffer code;
  std::vector<ast::Diagnostic> diagnostics;
  // Written as JSON straight into the result.
  std::optional<codegen::SourceMap> source_map;
};

// Diagnostics of a lower severity do not stop the transform.
bool has_error(std::span<const ast::Diagnostic> diagnostics) {
  return std::ranges::count(diagnostics, ast::Severity::Error, &ast::Diagnostic::severity) > 0;
}

TransformOutput transform(allocator::Arena& arena, ast::SourceText source,
                          const TransformOptions& options) {
  auto [tree, diagnostics] = parser::parse_source(arena, source, parse_flags(options));
  if (has_error(diagnostics)) {
    return {std::move(tree), TextBuffer(), std::move(diagnostics), std::nullopt};
  }
  // Runs only on a tree that parsed without errors.
  if (options.parse.semantic.value_or(false)) {
    std::vector<ast::Diagnostic> found =
        semantic::semantic_diagnostics_with_resolution(tree, arena);
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
    if (has_error(diagnostics)) {
      return {std::move(tree), TextBuffer(), std::move(diagnostics), std::nullopt};
    }
  }
  auto [code, source_map] = codegen::generate_code(tree.view(), codegen_options(options));
  // The tree is handed on with the map, which would otherwise refer to a tree that ends with this
  // function.
  return {std::move(tree), std::move(code), std::move(diagnostics), std::move(source_map)};
}

}  // namespace

std::optional<TextBuffer> transform_sync(SourceArgument source, std::string_view options_buffer,
                                         const ResultAllocator& allocate) {
  const TransformOptions options = decode_transform_options(options_buffer);
  allocator::Arena arena;
  const ast::SourceText text = check_source(arena, source);
  auto [tree, code, diagnostics, source_map] = transform(arena, text, options);
  // With neither map nor diagnostics, `allocate` is not called and the code itself is the result.
  // A failed transform has diagnostics, so it takes the other way, with a code length of 0.
  if (!source_map && diagnostics.empty()) return std::move(code);

  constexpr uint32_t kNoMap = UINT32_MAX;
  std::optional<SourceMapJson> json;
  if (source_map) json.emplace(*source_map);
  const size_t map_size = json ? json->size() : 0;
  // The size must match the writes below. Code of 10 bytes and a map of 100 take 12 + 10 + 100 =
  // 122 bytes before the diagnostics.
  ast::WireWriter writer(allocate_result(allocate, 3 * sizeof(uint32_t) + code.size() + map_size +
                                                       ast::wire_diagnostics_size(diagnostics)));
  // The whole result is below 4 GiB, so each length fits and the map's differs from kNoMap.
  writer.write_u32(static_cast<uint32_t>(code.size()));
  writer.write_u32(json ? static_cast<uint32_t>(map_size) : kNoMap);
  writer.write_u32(ast::wire_diagnostic_count(diagnostics));
  writer.write_array(code.view());
  if (json) json->write({reinterpret_cast<char*>(writer.take(map_size)), map_size});
  if (!diagnostics.empty()) {
    // The offset table is built only here, so a transform without diagnostics does not pay for it.
    const auto offsets = ast::build_utf16_offset_table(text.view(), source.utf16_length);
    ast::Utf16OffsetCursor cursor(offsets);
    ast::write_diagnostics(diagnostics, writer, cursor);
  }
  return std::nullopt;
}

}  // namespace zarn::pipeline
