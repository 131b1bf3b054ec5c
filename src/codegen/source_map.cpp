#include "codegen/source_map.h"

#include <algorithm>
#include <bit>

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

template <typename Word>
Word load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

constexpr size_t kShortName = 16;

NameIndex::Key name_key(std::string_view name) {
  const char* bytes = name.data();
  const size_t n = name.size();
  if (n >= 8) return {load<uint64_t>(bytes), load<uint64_t>(bytes + n - 8), n};
  if (n >= 4) return {load<uint32_t>(bytes), load<uint32_t>(bytes + n - 4), n};
  if (n == 0) return {0, 0, 0};
  const uint64_t short_name = uint64_t{static_cast<uint8_t>(bytes[0])} |
                              uint64_t{static_cast<uint8_t>(bytes[n / 2])} << 8 |
                              uint64_t{static_cast<uint8_t>(bytes[n - 1])} << 16;
  return {short_name, 0, n};
}

uint64_t hash_name(const NameIndex::Key& key, std::string_view name) {
  uint64_t middle = 0;
  for (size_t at = 8; at + 8 < name.size(); at += 8) {
    middle = std::rotl(middle, 23) ^ load<uint64_t>(name.data() + at);
  }
  uint64_t h = (key.head ^ std::rotl(key.tail, 29) ^ middle ^ key.size) * 0x9E3779B97F4A7C15;
  h ^= h >> 29;
  return h * 0xBF58476D1CE4E5B9;
}

// The ASCII characters that take one column each; the others are looked at one by one.
ast::ByteMatches needs_decoding(ast::ByteBlock block) {
  return (block <= static_cast<uint8_t>('\r')) | ast::non_ascii(block);
}

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The sign goes to the lowest bit; then five bits to a base64 digit, with 32 for "more follow".
[[gnu::always_inline]] inline char* write_vlq(char* to, int64_t value) {
  uint64_t bits = value < 0 ? -2 * value + 1 : 2 * value;
  for (; bits >= 32; bits >>= 5) *to++ = kBase64Digits[32 | (bits & 31)];
  *to++ = kBase64Digits[bits];
  return to;
}

}  // namespace

LineTable::LineTable(std::string_view source) : source_size_(source.size()) {
  // Real code has a line break every few dozen bytes.
  lines_.reserve(source.size() / 32 + 1);
  size_t non_ascii = ast::find_non_ascii(source);
  size_t start = 0;
  for_each_match(
      source, [](ast::ByteBlock b) { return (b == '\n') | (b == '\r') | (b == 0xE2); },
      [&](size_t at) {
        const std::string_view rest = source.substr(at);
        // The line feed of a pair ends the line; a three-byte character that is not U+2028 or
        // U+2029 ends none.
        if (rest.starts_with("\r\n") ||
            (rest[0] == '\xE2' && !rest.starts_with("\u2028") && !rest.starts_with("\u2029"))) {
          return;
        }
        const size_t end = at + line_break_length(source, at);
        add_line(source, start, end, non_ascii);
        if (non_ascii < end) non_ascii = ast::find_non_ascii(source, end);
        start = end;
      });
  add_line(source, start, source.size(), non_ascii);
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
  // Mappings come in output order, which is nearly source order: the offset is on the hinted
  // line or a little after it.
  constexpr size_t kNearby = 4;
  size_t line = hint;
  if (offset > source_size_ || line >= lines_.size() || offset < lines_[line].start ||
      (line + kNearby < lines_.size() && offset >= lines_[line + kNearby].start)) {
    return locate_far(offset);
  }
  while (line + 1 < lines_.size() && lines_[line + 1].start <= offset) ++line;

  const OriginalLine& found = lines_[line];
  const uint32_t column = offset <= found.first_non_ascii
                              ? offset - found.start
                              : columns_[found.first_column + (offset - found.first_non_ascii)];
  return {static_cast<uint32_t>(line), column};
}

LineTable::Position LineTable::locate_far(uint32_t offset) const {
  if (offset > source_size_) throw ast::MalformedAst("index out of bounds");
  const auto line = static_cast<uint32_t>(
      std::ranges::upper_bound(lines_, offset, {}, &OriginalLine::start) - lines_.begin() - 1);
  // The line is found, so the walk of `locate` stops at once.
  return locate(offset, line);
}

NameIndex::NameIndex() : slots_(1024), shift_(64 - 10) {}

uint32_t NameIndex::intern(std::string_view name, std::vector<std::string_view>& names) {
  const Key key = name_key(name);
  const uint64_t hash = hash_name(key, name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash >> shift_;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == 0) {
      names.push_back(name);
      slot = {key.head, key.tail, static_cast<uint32_t>(key.size),
              static_cast<uint32_t>(names.size())};
      // At most three quarters full, so that probes stay short.
      if (4 * names.size() > 3 * slots_.size()) grow(names);
      return static_cast<uint32_t>(names.size() - 1);
    }
    if (Key{slot.head, slot.tail, slot.size} == key &&
        (key.size <= kShortName || same_text(names[slot.index - 1], name))) {
      return slot.index - 1;
    }
  }
}

void NameIndex::grow(const std::vector<std::string_view>& names) {
  slots_.assign(2 * slots_.size(), Slot{});
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < names.size(); ++i) {
    const Key key = name_key(names[i]);
    size_t at = hash_name(key, names[i]) >> shift_;
    while (slots_[at].index != 0) at = (at + 1) & mask;
    slots_[at] = {key.head, key.tail, static_cast<uint32_t>(key.size),
                  static_cast<uint32_t>(i + 1)};
  }
}

SourceMapBuilder::SourceMapBuilder(std::string_view source)
    : source_(source), lines_(source), mappings_(source.size()) {}

void SourceMapBuilder::record_mapping(uint32_t source_position, std::string_view name,
                                      std::string_view out) {
  last_position_ = source_position;
  last_output_length_ = out.size();
  last_name_ = name;

  advance_generated_position(out);
  if (generated_column_ > 0) continue_previous_mapping();
  const LineTable::Position original = lines_.locate(source_position, previous_original_.line);
  char* to = write_segment(mappings_.reserve(kMaxSegmentSize), generated_column_, original);
  if (!name.empty()) {
    const uint32_t index = name_index_.intern(name, names_);
    to = write_vlq(to, int64_t{index} - previous_name_);
    previous_name_ = index;
  }
  mappings_.commit(to);
}

SourceMap SourceMapBuilder::finish(std::string_view out, std::string source_name) && {
  advance_generated_position(out);
  return {std::move(source_name), source_, std::move(names_), std::move(mappings_)};
}

// Sixteen bytes at a time; a short rest is read as the end of the last sixteen.
void SourceMapBuilder::advance_generated_position(std::string_view out) {
  const size_t end = out.size();
  uint32_t column = generated_column_;
  for (size_t at = std::exchange(scanned_, end); at < end;) {
    const size_t count = std::min(end - at, ast::kBlockSize);
    uint32_t special = 0;
    if (end >= ast::kBlockSize) {
      const size_t block_start = std::min(at, end - ast::kBlockSize);
      special = ast::match_bits(needs_decoding(ast::load_block(out.data() + block_start))) >>
                (at - block_start);
    } else {
      for (size_t i = 0; i < count; ++i) {
        special |= static_cast<uint32_t>(static_cast<int8_t>(out[at + i]) <= '\r') << i;
      }
    }
    special &= (1u << count) - 1;
    if (special == 0) {
      column += static_cast<uint32_t>(count);
      at += count;
      continue;
    }
    const int plain = std::countr_zero(special);
    column += plain;
    at += plain;

    const ast::DecodedChar c = ast::decode_utf8_char_at(out, at);
    if (ast::is_line_terminator(c.code_point)) {
      end_generated_line();
      column = 0;
      at += line_break_length(out, at);
    } else {
      column += ast::utf16_units(c.code_point);
      at += c.length;
    }
  }
  generated_column_ = column;
}

void SourceMapBuilder::end_generated_line() {
  continue_previous_mapping();
  mappings_.push(';');
  previous_column_ = 0;
  segment_on_line_ = false;
}

// A mapping ends with its generated line, so a line that does not begin with one of its own
// repeats the last one.
void SourceMapBuilder::continue_previous_mapping() {
  if (has_previous_ && !segment_on_line_) {
    mappings_.commit(write_segment(mappings_.reserve(kMaxSegmentSize), 0, previous_original_));
  }
}

char* SourceMapBuilder::write_segment(char* to, uint32_t generated_column,
                                      LineTable::Position original) {
  if (segment_on_line_) *to++ = ',';
  to = write_vlq(to, int64_t{generated_column} - previous_column_);
  *to++ = 'A';  // The index of the only source, which never changes.
  to = write_vlq(to, int64_t{original.line} - previous_original_.line);
  to = write_vlq(to, int64_t{original.column} - previous_original_.column);
  previous_column_ = generated_column;
  previous_original_ = original;
  has_previous_ = segment_on_line_ = true;
  return to;
}

}  // namespace zarn::codegen
