#include "pipeline/transform.h"

#include <algorithm>
#include <system_error>

#include "allocator/background.h"
#include "ast/wire_diagnostic.h"
#include "pipeline/options.h"
#include "pipeline/source_map_json.h"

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
  // The source as a JSON string, when it was made beforehand.
  std::optional<TextBuffer> quoted_source;
};

// What a large source's map needs of the source alone, made on a second thread while the source
// is parsed.
struct PreparedSource {
  TextBuffer quoted;
  codegen::LineTable lines;
};
using Preparation = std::optional<allocator::BackgroundTask<PreparedSource>>;

bool has_error(std::span<const ast::Diagnostic> diagnostics) {
  return std::ranges::count(diagnostics, ast::Severity::Error, &ast::Diagnostic::severity) > 0;
}

TransformOutput transform(allocator::Arena& arena, ast::SourceText source,
                          const TransformOptions& options, Preparation& preparation) {
  auto [tree, diagnostics] = parser::parse_source(arena, source, parse_flags(options));
  if (has_error(diagnostics)) {
    return {std::move(tree), TextBuffer(), std::move(diagnostics), std::nullopt, std::nullopt};
  }

  std::optional<TextBuffer> quoted_source;
  std::optional<codegen::LineTable> lines;
  if (preparation) {
    PreparedSource prepared = std::move(*preparation).get();
    quoted_source = std::move(prepared.quoted);
    lines = std::move(prepared.lines);
  }
  auto [code, source_map, tree_shared] =
      codegen::generate_code(tree.view(), codegen_options(options), std::move(lines));
  if (tree_shared) arena.mark_read_by_other_threads();
  return {std::move(tree), std::move(code), std::move(diagnostics), std::move(source_map),
          std::move(quoted_source)};
}

}  // namespace

std::optional<TextBuffer> transform_sync(SourceArgument source, std::string_view options_buffer,
                                         const ResultAllocator& allocate) {
  const TransformOptions options = decode_transform_options(options_buffer);
  allocator::Arena arena;
  const ast::SourceText text = check_source(arena, source);
  Preparation preparation;
  if (options.emit_source_map.value_or(false) &&
      text.view().size() >= codegen::SourceMapBuilder::kBackgroundFrom) {
    try {
      preparation.emplace([view = text.view()] {
        return PreparedSource{json_string(view), codegen::LineTable(view)};
      });
      arena.mark_read_by_other_threads();
    } catch (const std::system_error&) {
      // Without a second thread the map makes all of it after printing.
    }
  }
  auto [tree, code, diagnostics, source_map, quoted_source] =
      transform(arena, text, options, preparation);
  if (!source_map && diagnostics.empty()) return std::move(code);

  constexpr uint32_t kNoMap = UINT32_MAX;
  std::optional<SourceMapJson> json;
  if (source_map) {
    json.emplace(*source_map, std::move(quoted_source));
  }
  const size_t map_size = json ? json->size() : 0;
  ast::WireWriter writer(allocate_result(allocate, 3 * sizeof(uint32_t) + code.size() + map_size +
                                                       ast::wire_diagnostics_size(diagnostics)));
  // The whole result is below 4 GiB, so each length fits and the map's differs from kNoMap.
  writer.write_u32(static_cast<uint32_t>(code.size()));
  writer.write_u32(json ? static_cast<uint32_t>(map_size) : kNoMap);
  writer.write_u32(ast::wire_diagnostic_count(diagnostics));
  allocator::Copies copies;
  copies.copy(writer.take(code.size()), code.view().data(), code.size());
  if (json) json->write({reinterpret_cast<char*>(writer.take(map_size)), map_size}, copies);
  copies.finish();
  if (!diagnostics.empty()) {
    const auto offsets = ast::build_utf16_offset_table(text.view(), source.utf16_length);
    ast::Utf16OffsetCursor cursor(offsets);
    ast::write_diagnostics(diagnostics, writer, cursor);
  }
  return std::nullopt;
}

}  // namespace zarn::pipeline
