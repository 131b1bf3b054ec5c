// UTF-8, and WTF-8: UTF-8 that may also hold lone surrogates, as JavaScript strings do.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarn::ast {

struct DecodedChar {
  char32_t code_point;
  uint32_t length;

  bool operator==(const DecodedChar&) const = default;
};

constexpr bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr uint32_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

// The character or lone surrogate that starts at `offset`, which lies inside the text. Nothing for
// a sequence that is ill-formed, overlong or cut short.
std::optional<DecodedChar> decode_wtf8_at(std::string_view text, size_t offset);

// The same for UTF-8, where a surrogate is ill-formed.
inline std::optional<DecodedChar> decode_char_at(std::string_view text, size_t offset) {
  const std::optional<DecodedChar> decoded = decode_wtf8_at(text, offset);
  if (decoded && is_surrogate(decoded->code_point)) return std::nullopt;
  return decoded;
}

inline constexpr DecodedChar kReplacementChar{0xFFFD, 1};

// Never fails: one byte of an ill-formed sequence reads as U+FFFD.
inline DecodedChar decode_utf8_char_at(std::string_view text, size_t offset) {
  return decode_char_at(text, offset).value_or(kReplacementChar);
}

// Appends `c`; a trail surrogate joins a lead surrogate at the end of the buffer.
void push_code_point_wtf8(std::string& buffer, char32_t c);

// The same for the first `length` bytes of `text`, which has room for four more; returns the new
// length.
size_t write_code_point_wtf8(char* text, size_t length, char32_t c);

// The length of the text in UTF-16 units; nothing when it is not valid UTF-8.
std::optional<size_t> utf16_length(std::string_view text);

inline bool is_valid_utf8(std::string_view text) { return utf16_length(text).has_value(); }

// Writes the text as UTF-16 and returns the number of units. `units` has room for as many as the
// text has bytes.
size_t transcode_to_utf16(std::string_view text, char16_t* units);

}  // namespace zarn::ast
