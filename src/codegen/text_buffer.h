#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "ast/byte_scan.h"

namespace zarn::codegen {

// A text that only grows at its end. Unlike std::string it keeps no terminator and inlines short
// appends, which are nearly all that a printer does. Throws LimitError at 4294967295 bytes, more
// than any result can hold.
class TextBuffer {
 public:
  explicit TextBuffer(size_t capacity = 0);

  size_t size() const { return end_ - bytes_.get(); }
  bool empty() const { return end_ == bytes_.get(); }
  std::string_view view() const { return {bytes_.get(), size()}; }

  // Zero when the text is empty.
  uint8_t last_byte() const { return empty() ? 0 : static_cast<uint8_t>(end_[-1]); }

  void push(char byte) { *extend(1) = byte; }

  [[gnu::always_inline]] void append(std::string_view text) {
    ast::copy_short(extend(text.size()), text.data(), text.size());
  }

  // The text after a space when `spaced` holds, which is how a word joins what precedes it. Short
  // of room it goes out of line whole, so that the common path saves no registers for a call.
  [[gnu::always_inline]] void append_spaced(bool spaced, std::string_view text) {
    if (text.size() >= static_cast<size_t>(limit_ - end_)) [[unlikely]] {
      return grow_and_append_spaced(spaced, text);
    }
    // The space is written either way; unless it is wanted, the text overwrites it.
    char* to = end_;
    *to = ' ';
    to += spaced;
    end_ = to + text.size();
    ast::copy_short(to, text.data(), text.size());
  }

  // Like append_spaced, for a text of at most kWordBlock bytes of which a whole block may be read
  // from its start. One move of a fixed size takes the place of the choice among lengths, whose
  // branch guesses wrong on names of mixed lengths; what it copies past the text is overwritten.
  static constexpr size_t kWordBlock = 16;
  [[gnu::always_inline]] void append_spaced_block(bool spaced, std::string_view text) {
    if (kWordBlock + 1 > static_cast<size_t>(limit_ - end_)) [[unlikely]] {
      return grow_and_append_spaced(spaced, text);
    }
    char* to = end_;
    *to = ' ';
    to += spaced;
    end_ = to + text.size();
    std::memcpy(to, text.data(), kWordBlock);
  }

  // The same without the space.
  [[gnu::always_inline]] void append_block(std::string_view text) {
    if (kWordBlock > static_cast<size_t>(limit_ - end_)) [[unlikely]] {
      return grow_and_append_spaced(false, text);
    }
    std::memcpy(end_, text.data(), kWordBlock);
    end_ += text.size();
  }

  void append(size_t count, char byte) { std::memset(extend(count), byte, count); }

  // For a writer that knows only a bound on its length: room for `max_count` bytes at the end,
  // of which `commit` keeps those up to `end`.
  [[gnu::always_inline]] char* reserve(size_t max_count) {
    if (max_count > static_cast<size_t>(limit_ - end_)) [[unlikely]] {
      grow(max_count);
    }
    return end_;
  }
  void commit(char* end) { end_ = end; }

 private:
  char* extend(size_t count) {
    if (count > static_cast<size_t>(limit_ - end_)) [[unlikely]] {
      grow(count);
    }
    char* place = end_;
    end_ += count;
    return place;
  }

  void grow(size_t additional);
  [[gnu::noinline]] void grow_and_append_spaced(bool spaced, std::string_view text);

  std::unique_ptr<char[]> bytes_;
  char* end_;
  char* limit_;
};

}  // namespace zarn::codegen
