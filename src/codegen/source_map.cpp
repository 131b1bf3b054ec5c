#include "codegen/source_map.h"

#include <algorithm>

#include "ast/ast_view.h"
#include "ast/byte_scan.h"
#include "ast/unicode.h"
#include "ast/utf8.h"

namespace zarn::codegen {
namespace {

// The length of the line terminator that starts at `at`.
size_t line_break_length(std::string_view text, size_t at) {
  if (text[at] == '\n') return 1;
  if (text[at] == '\r') return text.substr(at).starts_with("\r\n") ? 2 : 1;
  return ast::decode_utf8_char_at(text, at).length;
}

}  // namespace

LineTable::LineTable(std::string_view source) : source_size_(source.size()) {
  size_t non_ascii = ast::find_non_ascii(source);
  for (size_t start = 0;;) {
    const size_t line_break = ast::find_line_terminator(source, start);
    const bool is_last = line_break == source.size();
    const size_t end = is_last ? line_break : line_break + line_break_length(source, line_break);
    add_line(source, start, end, non_ascii);
    if (is_last) return;
    if (non_ascii < end) non_ascii = ast::find_non_ascii(source, end);
    start = end;
  }
}

void LineTable::add_line(std::string_view source, size_t start, size_t end,
                         size_t first_non_ascii) {
  if (first_non_ascii >= end) {
    lines_.push_back({static_cast<uint32_t>(start), UINT32_MAX, 0});
    return;
  }
  lines_.push_back(
      {static_cast<uint32_t>(start), static_cast<uint32_t>(first_non_ascii), columns_.size()});
  auto column = static_cast<uint32_t>(first_non_ascii - start);
  for (size_t at = first_non_ascii; at < end;) {
    const ast::DecodedChar c = ast::decode_utf8_char_at(source, at);
    columns_.push_back(column);
    column += ast::utf16_units(c.code_point);
    columns_.insert(columns_.end(), c.length - 1, column);
    at += c.length;
  }
  // For the end of the source, which lies on the last line.
  columns_.push_back(column);
}

LineTable::Position LineTable::locate(uint32_t offset, uint32_t hint) const {
  if (offset > source_size_) throw ast::MalformedAst("index out of bounds");

  constexpr size_t kNearby = 4;
  size_t line = hint;
  if (lines_[line].start <= offset &&
      (line + kNearby >= lines_.size() || offset < lines_[line + kNearby].start)) {
    while (line + 1 < lines_.size() && lines_[line + 1].start <= offset) ++line;
  } else {
    line = std::ranges::upper_bound(lines_, offset, {}, &OriginalLine::start) - lines_.begin() - 1;
  }

  const OriginalLine& found = lines_[line];
  const uint32_t column = offset <= found.first_non_ascii
                              ? offset - found.start
                              : columns_[found.first_column + (offset - found.first_non_ascii)];
  return {static_cast<uint32_t>(line), column};
}

SourceMapBuilder::SourceMapBuilder(std::string_view source)
    : source_(source), lines_(source), mappings_(source.size()) {}

void SourceMapBuilder::add_mapping(uint32_t source_position, std::string_view name,
                                   std::string_view out) {
  // Nested routines map the same token again and again.
  if (last_mapping_ && last_mapping_->source_position == source_position &&
      (last_mapping_->output_length == out.size() || last_mapping_->name == name)) {
    return;
  }
  last_mapping_ = {source_position, out.size(), name};

  advance_generated_position(out);
  if (generated_column_ > 0) continue_previous_mapping();
  write_mapping_segment(generated_column_, lines_.locate(source_position, previous_original_.line));
  if (!name.empty()) write_name(name);
}

SourceMap SourceMapBuilder::finish(std::string_view out, std::string source_name) && {
  advance_generated_position(out);
  return {std::move(source_name), source_, std::move(names_), std::move(mappings_)};
}

void SourceMapBuilder::advance_generated_position(std::string_view out) {
  for (size_t at = std::exchange(scanned_, out.size()); at < out.size();) {
    const size_t run_start = at;
    while (at < out.size() && static_cast<int8_t>(out[at]) > '\r') ++at;
    generated_column_ += static_cast<uint32_t>(at - run_start);
    if (at == out.size()) return;

    const ast::DecodedChar c = ast::decode_utf8_char_at(out, at);
    if (ast::is_line_terminator(c.code_point)) {
      end_generated_line();
      at += line_break_length(out, at);
    } else {
      generated_column_ += ast::utf16_units(c.code_point);
      at += c.length;
    }
  }
}

void SourceMapBuilder::end_generated_line() {
  continue_previous_mapping();
  mappings_.push(';');
  generated_column_ = previous_column_ = 0;
  segment_on_line_ = false;
}

// A mapping ends with its generated line, so a line that does not begin with one of its own
// repeats the last one.
void SourceMapBuilder::continue_previous_mapping() {
  if (has_previous_ && !segment_on_line_) write_mapping_segment(0, previous_original_);
}

void SourceMapBuilder::write_mapping_segment(uint32_t generated_column,
                                             LineTable::Position original) {
  if (segment_on_line_) mappings_.push(',');
  write_vlq(int64_t{generated_column} - previous_column_);
  write_vlq(0);  // The index of the only source.
  write_vlq(int64_t{original.line} - previous_original_.line);
  write_vlq(int64_t{original.column} - previous_original_.column);
  previous_column_ = generated_column;
  previous_original_ = original;
  has_previous_ = segment_on_line_ = true;
}

void SourceMapBuilder::write_name(std::string_view name) {
  const auto [entry, is_new] = name_index_.try_emplace(name, static_cast<uint32_t>(names_.size()));
  if (is_new) names_.push_back(name);
  write_vlq(int64_t{entry->second} - previous_name_);
  previous_name_ = entry->second;
}

// The sign goes to the lowest bit; then five bits to a base64 digit, with 32 for "more follow".
inline void SourceMapBuilder::write_vlq(int64_t value) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  uint64_t bits = value < 0 ? -2 * value + 1 : 2 * value;
  for (; bits >= 32; bits >>= 5) mappings_.push(kDigits[32 | (bits & 31)]);
  mappings_.push(kDigits[bits]);
}

}  // namespace zarn::codegen
