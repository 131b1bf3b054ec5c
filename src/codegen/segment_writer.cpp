#include "codegen/segment_writer.h"

#include <bit>
#include <optional>
#include <utility>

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

// The bytes that do not simply take one column each: line breaks and the bytes of characters
// beyond ASCII.
ast::ByteMatches needs_decoding(ast::ByteBlock block) {
  return (block == '\n') | (block == '\r') | ast::non_ascii(block);
}

// Which of the sixty-four bytes from `bytes` on `needs_decoding` picks, as bits from the lowest.
uint64_t special_bits(const char* bytes) {
  uint64_t bits = 0;
  for (size_t i = 0; i < 4; ++i) {
    bits |= uint64_t{ast::match_bits(needs_decoding(ast::load_block(bytes + i * ast::kBlockSize)))}
            << (i * ast::kBlockSize);
  }
  return bits;
}

// A segment has five values of at most seven digits each, and a separator.
constexpr size_t kMaxSegmentSize = 40;

// Real code names a distinct identifier in every four hundred bytes or so.
constexpr size_t kSourceBytesPerName = 400;

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The sign goes to the lowest bit; then five bits to a base64 digit, with 32 for "more follow".
[[gnu::always_inline]] inline char* write_vlq(char* to, int64_t value) {
  uint64_t bits = value < 0 ? -2 * value + 1 : 2 * value;
  for (; bits >= 32; bits >>= 5) *to++ = kBase64Digits[32 | (bits & 31)];
  *to++ = kBase64Digits[bits];
  return to;
}

}  // namespace

SegmentWriter::SegmentWriter(std::string_view source)
    : lines_(source), mappings_(source.size()), names_(source.size() / kSourceBytesPerName) {}

// Inlined, like write_segment, into the loop over a batch, which is most of the map's work.
[[gnu::always_inline]] inline void SegmentWriter::write_mapping(const Mapping& mapping,
                                                                std::string_view out) {
  const uint32_t column = generated_column(mapping.output_offset, out);
  const LineTable::Position original =
      lines_.locate(mapping.source_position, previous_original_.line);
  if (column > 0) continue_previous_mapping();
  char* to = mappings_.reserve(kMaxSegmentSize);
  if (segment_on_line_) *to++ = ',';
  to = write_segment(to, column, original);
  if (!mapping.name.empty()) to = write_name(to, names_.intern(mapping.name));
  mappings_.commit(to);
}

SourceMap SegmentWriter::finish(std::string_view out, std::string_view source,
                                std::string source_name) && {
  // The line breaks after the last mapping still end lines of the map.
  if (out.size() > plain_to_) skip_to(out.size(), out);
  // Every character of the output has been read on the way, so the check of the output is made
  // here, in the place of a pass of its own.
  if (!output_valid_) throw ast::MalformedAst("generated code must be valid UTF-8");
  auto [names, name_text] = std::move(names_).take();
  SourceMap map{.source_name = std::move(source_name),
                .source_content = source,
                .source_content_escape_growth = lines_.json_escape_growth(),
                .names = std::move(names),
                .name_text = std::move(name_text),
                .mappings = std::move(mappings_)};
  return map;
}

// Printed code is ASCII nearly throughout, so the column of an offset is mostly its distance
// from the start of its line: only the line breaks and characters beyond ASCII on the way are
// looked at, and each is found once.
uint32_t SegmentWriter::generated_column(size_t offset, std::string_view out) {
  if (offset > plain_to_) skip_to(offset, out);
  return static_cast<uint32_t>(offset - column_base_);
}

// The first byte at or after `at` that `needs_decoding` picks, or the size of the output. Lines of
// code are a few dozen bytes long, so the output is looked at sixty-four bytes at a time, and what
// was found in the last sixty-four serves the searches that follow within them. Only bytes that
// the output held when they were looked at are kept, as what it holds never changes.
[[gnu::always_inline]] inline size_t SegmentWriter::find_special(size_t at, std::string_view out) {
  constexpr size_t kStride = 64;
  for (;;) {
    if (const size_t into = at - window_start_; into < kStride) {
      if (const uint64_t bits = window_bits_ >> into; bits != 0) {
        return at + static_cast<size_t>(std::countr_zero(bits));
      }
      at = window_start_ + kStride;
    }
    if (at + kStride > out.size()) return ast::find_byte(out, at, needs_decoding);
    window_start_ = at;
    window_bits_ = special_bits(out.data() + at);
  }
}

// Looks at the output from `plain_to_` on at the line breaks and the characters beyond ASCII, up
// to the first that lies at or after `offset`, where `plain_to_` then stays. The search runs on
// past `offset`, so that the mappings after this one have nothing to look at until the next of
// those bytes.
void SegmentWriter::skip_to(size_t offset, std::string_view out) {
  size_t at = plain_to_;
  for (;;) {
    at = find_special(at, out);
    if (at >= offset) break;
    if (out[at] == '\n') {
      end_generated_line(++at);
      continue;
    }
    const std::optional<ast::DecodedChar> decoded = ast::decode_char_at(out, at);
    output_valid_ &= decoded.has_value();
    const ast::DecodedChar c = decoded.value_or(ast::kReplacementChar);
    if (ast::is_line_terminator(c.code_point)) {
      at += line_break_length(out, at);
      end_generated_line(at);
    } else {
      column_base_ += c.length - ast::utf16_units(c.code_point);
      at += c.length;
    }
  }
  plain_to_ = at;
}

void SegmentWriter::end_generated_line(size_t next_line_start) {
  column_base_ = next_line_start;
  continue_previous_mapping();
  mappings_.push(';');
  previous_column_ = 0;
  segment_on_line_ = false;
}

// A mapping ends with its generated line, so a line that does not begin with one of its own
// repeats the last one. As the first on its line, at its start, the repeat differs from the
// segment before it in nothing: each of its four differences is a zero.
void SegmentWriter::continue_previous_mapping() {
  if (has_previous_ && !segment_on_line_) {
    mappings_.append("AAAA");
    segment_on_line_ = true;
  }
}

char* SegmentWriter::write_name(char* to, uint32_t index) {
  to = write_vlq(to, int64_t{index} - previous_name_);
  previous_name_ = index;
  return to;
}

// A segment without its name and the separator before it, as its differences from the one before
// it on the line and from the one before it at all, which it then takes the place of.
[[gnu::always_inline]] inline char* SegmentWriter::write_segment(char* to,
                                                                 uint32_t generated_column,
                                                                 LineTable::Position original) {
  to = write_vlq(to, int64_t{generated_column} - previous_column_);
  *to++ = 'A';  // The index of the only source, which never changes.
  to = write_vlq(to, int64_t{original.line} - previous_original_.line);
  to = write_vlq(to, int64_t{original.column} - previous_original_.column);
  previous_column_ = generated_column;
  previous_original_ = original;
  has_previous_ = segment_on_line_ = true;
  return to;
}

void SegmentWriter::write(std::span<const Mapping> mappings, std::string_view out) {
  for (const Mapping& mapping : mappings) write_mapping(mapping, out);
}

}  // namespace zarn::codegen
