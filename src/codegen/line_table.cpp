#include "codegen/line_table.h"

#include <algorithm>
#include <bit>

#include "ast/ast_view.h"
#include "ast/byte_scan.h"
#include "ast/unicode.h"
#include "ast/utf8.h"
#include "codegen/json_escape.h"

namespace zarn::codegen {

LineTable::LineTable(std::string_view source) : source_size_(source.size()) {
  // Real code has a line break every few dozen bytes.
  starts_.reserve(source.size() / 32 + 2);
  starts_.push_back(0);
  // Sixty-four bytes at a time. In an ASCII stretch only line feeds need a look, and their
  // successors are the line starts; anything else goes through `visit_special` in order.
  //
  // The same pass counts the JSON escapes of the source, for the map's copy of it: each lane of
  // `escapes` counts those of its bytes, and is emptied before it can overflow. The control
  // characters other than line feeds, which are few, are looked at one by one for their long
  // escapes.
  constexpr size_t kStride = 4 * ast::kBlockSize;
  constexpr size_t kStridesPerSum = 255 / 4;
  const char* bytes = source.data();
  size_t at = 0;
  ast::ByteBlock escapes{};
  size_t strides_in_sum = 0;
  const auto sum_escapes = [&] {
    for (size_t lane = 0; lane < ast::kBlockSize; ++lane) json_escape_growth_ += escapes[lane];
    escapes = ast::ByteBlock{};
    strides_in_sum = 0;
  };
  for (; at + kStride <= source.size(); at += kStride) {
    uint64_t feeds = 0;
    uint64_t others = 0;
    uint64_t controls = 0;
    for (size_t i = 0; i < 4; ++i) {
      const ast::ByteBlock block = ast::load_block(bytes + at + i * ast::kBlockSize);
      const ast::ByteMatches control = block < 0x20;
      feeds |= uint64_t{ast::match_bits(block == '\n')} << (i * ast::kBlockSize);
      others |= uint64_t{ast::match_bits((block == '\r') | ast::non_ascii(block))}
                << (i * ast::kBlockSize);
      controls |= uint64_t{ast::match_bits(control)} << (i * ast::kBlockSize);
      // A match is all ones, which adds one as it is taken away.
      escapes -= reinterpret_cast<ast::ByteBlock>(control | (block == '"') | (block == '\\'));
    }
    for (controls &= ~feeds; controls != 0; controls &= controls - 1) {
      const auto byte = static_cast<uint8_t>(bytes[at + std::countr_zero(controls)]);
      json_escape_growth_ += codegen::json_escape_growth(byte) - 1;
    }
    if (++strides_in_sum == kStridesPerSum) sum_escapes();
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
  sum_escapes();
  for (; at < source.size(); ++at) {
    const auto byte = static_cast<uint8_t>(source[at]);
    json_escape_growth_ += codegen::json_escape_growth(byte);
    if (byte == '\n' || byte == '\r' || byte >= 0x80) visit_special(source, at);
  }
  // The last line, which runs to the end of the source.
  end_line(source, SIZE_MAX);
  starts_.push_back(UINT32_MAX);
  nearby_limit_ = static_cast<uint32_t>(std::min<size_t>(source_size_, UINT32_MAX - 1));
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
      if (static_cast<uint8_t>(source[at]) < 0x80) {
        columns_.push_back(column++);
        ++at;
        continue;
      }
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

// The lines are searched in steps that double, and then between the last two, so that a short
// jump looks at a few nearby starts only.
LineTable::Position LineTable::locate_after(uint32_t offset, size_t line) const {
  size_t step = 1;
  size_t past = line + step;
  for (; past < line_count() && starts_[past] <= offset; past = line + step) {
    line = past;
    step *= 2;
  }
  const auto first = starts_.begin() + static_cast<ptrdiff_t>(line);
  const auto last = starts_.begin() + static_cast<ptrdiff_t>(std::min(past, line_count()));
  line = static_cast<size_t>(std::upper_bound(first, last, offset) - starts_.begin() - 1);
  return {static_cast<uint32_t>(line), column_on_line(line, offset)};
}

LineTable::Position LineTable::locate_far(uint32_t offset) const {
  if (offset > source_size_) throw ast::MalformedAst("index out of bounds");
  const auto line = static_cast<uint32_t>(
      std::upper_bound(starts_.begin(), starts_.end() - 1, offset) - starts_.begin() - 1);
  return {line, column_on_line(line, offset)};
}

}  // namespace zarn::codegen
