#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "allocator/arena.h"
#include "ast/byte_scan.h"
#include "ast/ids.h"
#include "ast/utf16_offsets.h"

namespace zarn::ast {

// A call's own copy of the source, followed by zero bytes.
//
// The padding lets scanners look ahead and load whole blocks without testing for the end. The copy
// also keeps the text still when the caller's memory is shared with another thread.
class SourceText {
 public:
  static constexpr size_t kPadding = 2 * kBlockSize;

  // `text` has at most 4294967295 bytes.
  SourceText(allocator::Arena& arena, std::string_view text);

  // The same, reading the copy as UTF-8 as it is made rather than in a pass of its own.
  // `utf16_length` receives the copy's length in UTF-16 units, or nothing when it is not valid
  // UTF-8; `offsets`, when given and the copy is valid, receives its offset table.
  SourceText(allocator::Arena& arena, std::string_view text, std::optional<size_t>& utf16_length,
             Utf16OffsetTable* offsets);

  uint32_t size() const { return size_; }
  const char* data() const { return data_; }
  std::string_view view() const { return {data_, size_}; }
  std::string_view slice(Span span) const { return {data_ + span.start, span.size()}; }

  // Zero for the kPadding offsets from the end on.
  uint8_t operator[](size_t offset) const { return static_cast<uint8_t>(data_[offset]); }

  // `text` is no longer than the padding and holds no zero byte.
  bool has_at(size_t offset, std::string_view text) const {
    return std::memcmp(data_ + offset, text.data(), text.size()) == 0;
  }

  // The offset of the first matching byte at or after `from`, or the size. `from` is at most the
  // size, and the matcher does not match a zero byte.
  template <typename Matcher>
  [[gnu::always_inline]] size_t find(size_t from, Matcher matcher) const {
    do {
      const uint32_t bits = match_bits(matcher(load_block(data_ + from)));
      if (bits != 0) return from + std::countr_zero(bits);
      from += kBlockSize;
    } while (from < size_);
    return size_;
  }

  // The end of the run of matching bytes that starts at `from`; same conditions.
  template <typename Matcher>
  [[gnu::always_inline]] size_t skip(size_t from, Matcher matcher) const {
    for (;; from += kBlockSize) {
      const uint32_t others = match_bits(matcher(load_block(data_ + from))) ^ 0xFFFF;
      if (others != 0) [[likely]] {
        return from + static_cast<uint32_t>(std::countr_zero(others));
      }
    }
  }

 private:
  const char* data_;
  uint32_t size_;
};

}  // namespace zarn::ast
