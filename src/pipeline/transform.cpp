#include "pipeline/transform.h"

#include <algorithm>

#include "ast/wire_diagnostic.h"
#include "pipeline/options.h"
#include "pipeline/source_map_json.h"

namespace zarn::pipeline {
namespace {

using codegen::TextBuffer;

struct TransformOutput {
  TextBuffer code;
  std::vector<ast::Diagnostic> diagnostics;
  std::optional<TextBuffer> source_map_json;
};

bool has_error(std::span<const ast::Diagnostic> diagnostics) {
  return std::ranges::count(diagnostics, ast::Severity::Error, &ast::Diagnostic::severity) > 0;
}

TransformOutput transform(allocator::Arena& arena, ast::SourceText source,
                          const TransformOptions& options) {
  auto [tree, diagnostics] = parser::parse_source(arena, source, parse_flags(options));
  if (has_error(diagnostics)) return {TextBuffer(), std::move(diagnostics), std::nullopt};

  auto [code, source_map] = codegen::generate_code(tree.view(), codegen_options(options));
  std::optional<TextBuffer> json;
  if (source_map) json = source_map_json(*source_map);
  return {std::move(code), std::move(diagnostics), std::move(json)};
}

}  // namespace

std::optional<TextBuffer> transform_sync(SourceArgument source, std::string_view options_buffer,
                                         const ResultAllocator& allocate) {
  const TransformOptions options = decode_transform_options(options_buffer);
  allocator::Arena arena;
  const ast::SourceText text = check_source(arena, source);
  auto [code, diagnostics, json] = transform(arena, text, options);
  if (!json && diagnostics.empty()) return std::move(code);

  constexpr uint32_t kNoMap = UINT32_MAX;
  const std::string_view map = json ? json->view() : std::string_view();
  ast::WireWriter writer(allocate_result(allocate, 3 * sizeof(uint32_t) + code.size() + map.size() +
                                                       ast::wire_diagnostics_size(diagnostics)));
  // The whole result is below 4 GiB, so each length fits and the map's differs from kNoMap.
  writer.write_u32(static_cast<uint32_t>(code.size()));
  writer.write_u32(json ? static_cast<uint32_t>(map.size()) : kNoMap);
  writer.write_u32(ast::wire_diagnostic_count(diagnostics));
  writer.write_array(code.view());
  writer.write_array(map);
  if (!diagnostics.empty()) {
    const auto offsets = ast::build_utf16_offset_table(text.view(), source.utf16_length);
    ast::Utf16OffsetCursor cursor(offsets);
    ast::write_diagnostics(diagnostics, writer, cursor);
  }
  return std::nullopt;
}

}  // namespace zarn::pipeline
