#include "codegen/source_map.h"

#include <algorithm>
#include <bit>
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

// The bytes that do not simply take one column each: line breaks and the bytes of characters
// beyond ASCII.
ast::ByteMatches needs_decoding(ast::ByteBlock block) {
  return (block == '\n') | (block == '\r') | ast::non_ascii(block);
}

// The offset of the first byte at or after `from` that `needs_decoding` picks, or the size. Lines
// of code are a few dozen bytes long, so the search looks at sixty-four at a time.
size_t find_special(std::string_view text, size_t from) {
  constexpr size_t kStride = 4 * ast::kBlockSize;
  for (; from + kStride <= text.size(); from += kStride) {
    uint64_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
      bits |= uint64_t{ast::match_bits(
                  needs_decoding(ast::load_block(text.data() + from + i * ast::kBlockSize)))}
              << (i * ast::kBlockSize);
    }
    if (bits != 0) return from + std::countr_zero(bits);
  }
  return ast::find_byte(text, from, needs_decoding);
}

// Looks at the output from `at` on at the line breaks and the characters beyond ASCII, up to the
// first that lies at or after `offset`, whose place it returns. `line_end` is told where each
// line that ends on the way is followed by the next, and `surplus` gains what the characters on
// the way take more in bytes than in UTF-16 units.
template <typename LineEnd>
size_t scan_output(std::string_view out, size_t at, size_t offset, size_t& surplus,
                   const LineEnd& line_end) {
  for (;;) {
    // The search runs on past `offset`, over all that is printed, so that the mappings after
    // this one have nothing to look at until the next break.
    at = find_special(out, at);
    if (at >= offset) return at;
    if (out[at] == '\n') {
      ++at;
      line_end(at);
      continue;
    }
    const ast::DecodedChar c = ast::decode_utf8_char_at(out, at);
    if (ast::is_line_terminator(c.code_point)) {
      at += line_break_length(out, at);
      line_end(at);
    } else {
      surplus += c.length - ast::utf16_units(c.code_point);
      at += c.length;
    }
  }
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

// A segment without its name, as its differences from the one before it on the line, `column`, and
// from the one before it at all, `original`, which it then takes the place of.
[[gnu::always_inline]] inline char* write_segment_fields(char* to, bool segment_on_line,
                                                         uint32_t generated_column,
                                                         uint32_t& column,
                                                         LineTable::Position original,
                                                         LineTable::Position& previous) {
  if (segment_on_line) *to++ = ',';
  to = write_vlq(to, int64_t{generated_column} - column);
  *to++ = 'A';  // The index of the only source, which never changes.
  to = write_vlq(to, int64_t{original.line} - previous.line);
  to = write_vlq(to, int64_t{original.column} - previous.column);
  column = generated_column;
  previous = original;
  return to;
}

}  // namespace

LineTable::LineTable(std::string_view source) : source_size_(source.size()) {
  // Real code has a line break every few dozen bytes.
  starts_.reserve(source.size() / 32 + 2);
  starts_.push_back(0);
  // Sixty-four bytes at a time. In an ASCII stretch only line feeds need a look, and their
  // successors are the line starts; anything else goes through `visit_special` in order.
  constexpr size_t kStride = 4 * ast::kBlockSize;
  const char* bytes = source.data();
  size_t at = 0;
  for (; at + kStride <= source.size(); at += kStride) {
    uint64_t feeds = 0;
    uint64_t others = 0;
    for (size_t i = 0; i < 4; ++i) {
      const ast::ByteBlock block = ast::load_block(bytes + at + i * ast::kBlockSize);
      feeds |= uint64_t{ast::match_bits(block == '\n')} << (i * ast::kBlockSize);
      others |= uint64_t{ast::match_bits((block == '\r') | ast::non_ascii(block))}
                << (i * ast::kBlockSize);
    }
    if (others == 0 && at >= consumed_to_ && line_first_non_ascii_ == SIZE_MAX) [[likely]] {
      for (; feeds != 0; feeds &= feeds - 1) {
        starts_.push_back(static_cast<uint32_t>(at + std::countr_zero(feeds) + 1));
      }
      continue;
    }
    for (uint64_t bits = feeds | others; bits != 0; bits &= bits - 1) {
      visit_special(source, at + std::countr_zero(bits));
    }
  }
  for (; at < source.size(); ++at) {
    const auto byte = static_cast<uint8_t>(source[at]);
    if (byte == '\n' || byte == '\r' || byte >= 0x80) visit_special(source, at);
  }
  // The last line, which runs to the end of the source.
  end_line(source, SIZE_MAX);
}

// A line feed, a carriage return or a byte beyond ASCII.
void LineTable::visit_special(std::string_view source, size_t at) {
  if (at < consumed_to_) return;
  const std::string_view rest = source.substr(at);
  if (rest[0] == '\n' || rest[0] == '\r') {
    consumed_to_ = at + (rest.starts_with("\r\n") ? 2 : 1);
    return end_line(source, consumed_to_);
  }
  if (line_first_non_ascii_ == SIZE_MAX) line_first_non_ascii_ = at;
  consumed_to_ = at + ast::decode_utf8_char_at(source, at).length;
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) end_line(source, consumed_to_);
}

// Ends the last line, and begins the next at `next_start` unless that is SIZE_MAX.
void LineTable::end_line(std::string_view source, size_t next_start) {
  const size_t start = starts_.back();
  const size_t end = std::min(next_start, source.size());
  if (line_first_non_ascii_ != SIZE_MAX) {
    wide_.resize(starts_.size());
    wide_.back() = {static_cast<uint32_t>(line_first_non_ascii_), columns_.size()};
    auto column = static_cast<uint32_t>(line_first_non_ascii_ - start);
    for (size_t at = line_first_non_ascii_; at < end;) {
      const ast::DecodedChar c = ast::decode_utf8_char_at(source, at);
      columns_.push_back(column);
      column += ast::utf16_units(c.code_point);
      columns_.insert(columns_.end(), c.length - 1, column);
      at += c.length;
    }
    // For the end of the source, which lies on the last line.
    columns_.push_back(column);
    line_first_non_ascii_ = SIZE_MAX;
  }
  if (next_start != SIZE_MAX) {
    starts_.push_back(static_cast<uint32_t>(next_start));
  } else if (!wide_.empty()) {
    wide_.resize(starts_.size());
  }
}

LineTable::Position LineTable::locate_far(uint32_t offset) const {
  if (offset > source_size_) throw ast::MalformedAst("index out of bounds");
  const auto line =
      static_cast<uint32_t>(std::ranges::upper_bound(starts_, offset) - starts_.begin() - 1);
  return {line, column_on_line(line, offset)};
}

NameIndex::NameIndex(size_t expected) {
  // Kept at most three quarters full; a small map starts small, since each call clears its slots.
  constexpr size_t kFewest = 64;
  constexpr size_t kMostAtFirst = size_t{1} << 20;
  const size_t slots = std::bit_ceil(std::clamp(expected / 3 * 4 + 1, kFewest, kMostAtFirst));
  slots_.resize(slots);
  shift_ = 64 - std::countr_zero(slots);
}

uint32_t NameIndex::intern(std::string_view name) {
  const Key key = name_key(name);
  const uint64_t hash = hash_name(key, name);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash >> shift_;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == 0) {
      text_.append(name);
      ends_.push_back(static_cast<uint32_t>(text_.size()));
      slot = {key.head, key.tail, static_cast<uint32_t>(key.size),
              static_cast<uint32_t>(ends_.size())};
      // At most three quarters full, so that probes stay short.
      if (4 * ends_.size() > 3 * slots_.size()) grow();
      return static_cast<uint32_t>(ends_.size() - 1);
    }
    if (Key{slot.head, slot.tail, slot.size} == key &&
        (key.size <= kShortName || same_text(this->name(slot.index - 1), name))) {
      return slot.index - 1;
    }
  }
}

void NameIndex::grow() {
  slots_.assign(2 * slots_.size(), Slot{});
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (size_t i = 0; i < ends_.size(); ++i) {
    const std::string_view text = name(i);
    const Key key = name_key(text);
    size_t at = hash_name(key, text) >> shift_;
    while (slots_[at].index != 0) at = (at + 1) & mask;
    slots_[at] = {key.head, key.tail, static_cast<uint32_t>(key.size),
                  static_cast<uint32_t>(i + 1)};
  }
}

std::pair<std::vector<std::string_view>, TextBuffer> NameIndex::take() && {
  std::vector<std::string_view> names(ends_.size());
  for (size_t i = 0; i < ends_.size(); ++i) names[i] = name(i);
  return {std::move(names), std::move(text_)};
}

SegmentWriter::SegmentWriter(std::string_view source)
    : lines_(source), mappings_(source.size()), names_(source.size() / kSourceBytesPerName) {}

void SegmentWriter::write(std::span<const Mapping> mappings, std::string_view out) {
  for (const Mapping& mapping : mappings) write_mapping(mapping, out);
}

void SegmentWriter::write_mapping(const Mapping& mapping, std::string_view out) {
  const uint32_t column = generated_column(mapping.output_offset, out);
  if (column > 0) continue_previous_mapping();
  const LineTable::Position original =
      lines_.locate(mapping.source_position, previous_original_.line);
  char* to = write_segment(mappings_.reserve(kMaxSegmentSize), column, original);
  if (!mapping.name.empty()) to = write_name(to, names_.intern(mapping.name));
  mappings_.commit(to);
}

SourceMap SegmentWriter::finish(std::string_view out, std::string_view source,
                                std::string source_name) && {
  // The line breaks after the last mapping still end lines of the map.
  if (out.size() > plain_to_) skip_to(out.size(), out);
  auto [names, name_text] = std::move(names_).take();
  return {std::move(source_name), source, std::move(names), std::move(name_text),
          std::move(mappings_)};
}

// Printed code is ASCII nearly throughout, so the column of an offset is mostly its distance
// from the start of its line: only the line breaks and characters beyond ASCII on the way are
// looked at, and each is found once.
uint32_t SegmentWriter::generated_column(size_t offset, std::string_view out) {
  if (offset > plain_to_) skip_to(offset, out);
  return static_cast<uint32_t>(offset - line_start_ - line_surplus_);
}

void SegmentWriter::skip_to(size_t offset, std::string_view out) {
  plain_to_ = scan_output(out, plain_to_, offset, line_surplus_,
                          [this](size_t next_line_start) { end_generated_line(next_line_start); });
}

void SegmentWriter::end_generated_line(size_t next_line_start) {
  line_start_ = next_line_start;
  line_surplus_ = 0;
  continue_previous_mapping();
  mappings_.push(';');
  previous_column_ = 0;
  segment_on_line_ = false;
}

// A mapping ends with its generated line, so a line that does not begin with one of its own
// repeats the last one.
void SegmentWriter::continue_previous_mapping() {
  if (has_previous_ && !segment_on_line_) {
    mappings_.commit(write_segment(mappings_.reserve(kMaxSegmentSize), 0, previous_original_));
  }
}

char* SegmentWriter::write_name(char* to, uint32_t index) {
  to = write_vlq(to, int64_t{index} - previous_name_);
  previous_name_ = index;
  return to;
}

char* SegmentWriter::write_segment(char* to, uint32_t generated_column,
                                   LineTable::Position original) {
  to = write_segment_fields(to, segment_on_line_, generated_column, previous_column_, original,
                            previous_original_);
  has_previous_ = segment_on_line_ = true;
  return to;
}

SourceMapBuilder::SourceMapBuilder(std::string_view source)
    : source_(source),
      batch_(std::make_unique_for_overwrite<Mapping[]>(kBatchSize)),
      next_(batch_.get()),
      batch_end_(batch_.get() + kBatchSize),
      writer_(source) {}

// The position is out of bounds, or the batch is full.
void SourceMapBuilder::record_after_check(uint32_t source_position, std::string_view name,
                                          std::string_view out) {
  // Checked before the request is kept, so that a bad position fails the call that passed it.
  if (source_position > source_.size()) throw ast::MalformedAst("index out of bounds");
  write_batch(out);
  *next_++ = {out.size(), source_position, name};
}

void SourceMapBuilder::write_batch(std::string_view out) {
  writer_.write({batch_.get(), next_}, out);
  next_ = batch_.get();
}

SourceMap SourceMapBuilder::finish(std::string_view out, std::string source_name) && {
  write_batch(out);
  return std::move(writer_).finish(out, source_, std::move(source_name));
}

}  // namespace zarn::codegen
