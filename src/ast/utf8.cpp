/*
 * Converts between UTF-8 bytes, code points and UTF-16 units. Decoding reads one sequence and
 * refuses ill-formed ones; encoding looks back at the last three bytes, so that a surrogate pair
 * arriving in halves ends up as one character. The two UTF-16 passes skip over ASCII runs and
 * decode what lies between, but differ on bad input: counting gives up, transcoding writes U+FFFD
 * and goes on.
 */
#include "ast/utf8.h"

#include <bit>

#include "ast/byte_scan.h"

namespace zarn::ast {

std::optional<DecodedChar> decode_wtf8_at(std::string_view text, size_t offset) {
  const auto lead = static_cast<uint8_t>(text[offset]);
  if (lead < 0x80) return DecodedChar{lead, 1};

  // The leading one bits count the bytes: 0xE2 has three, so E2 82 AC builds up 0x2, 0x82, 0x20AC.
  // A count of 1 is a continuation byte, which cannot start a sequence.
  const auto length = static_cast<uint32_t>(std::countl_one(lead));
  if (length < 2 || length > 4 || length > text.size() - offset) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (uint32_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[offset + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (next & 0x3F);
  }
  // C0 80 decodes to 0, below 0x80, and is refused as overlong; F4 90 80 80 gives 0x110000, beyond
  // Unicode.
  static constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallestOfLength[length] || c > 0x10FFFF) return std::nullopt;
  return DecodedChar{c, length};
}

size_t write_code_point_wtf8(char* text, size_t length, char32_t c) {
  if (c >= 0xDC00 && c <= 0xDFFF && length >= 3) {
    const std::optional<DecodedChar> last =
        decode_wtf8_at(std::string_view(text, length), length - 3);
    if (last && last->code_point >= 0xD800 && last->code_point <= 0xDBFF) {
      length -= 3;
      // D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, whose four bytes overwrite the
      // lead's three.
      c = 0x10000 + ((last->code_point - 0xD800) << 10) + (c - 0xDC00);
    }
  }
  if (c < 0x80) {
    text[length] = static_cast<char>(c);
    return length + 1;
  }
  const int continuations = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  // The cast keeps the low byte, so the shifted 0xFF80 leaves the marker C0, E0 or F0.
  text[length++] = static_cast<char>(0xFF80 >> continuations | c >> 6 * continuations);
  for (int shift = 6 * (continuations - 1); shift >= 0; shift -= 6) {
    text[length++] = static_cast<char>(0x80 | (c >> shift & 0x3F));
  }
  return length;
}

void push_code_point_wtf8(std::string& buffer, char32_t c) {
  const size_t length = buffer.size();
  buffer.resize(length + 4);
  buffer.resize(write_code_point_wtf8(buffer.data(), length, c));
}

std::optional<size_t> utf16_length(std::string_view text) {
  size_t units = text.size();
  for (size_t at = find_non_ascii(text); at < text.size(); at = find_non_ascii(text, at)) {
    const std::optional<DecodedChar> decoded = decode_char_at(text, at);
    if (!decoded) return std::nullopt;
    // Starting from one unit per byte, a two-byte character takes off 1, and a three- or four-byte
    // one takes off 2.
    units -= decoded->length - utf16_units(decoded->code_point);
    at += decoded->length;
  }
  return units;
}

size_t transcode_to_utf16(std::string_view text, char16_t* units) {
  char16_t* out = units;
  for (size_t at = 0;;) {
    const size_t run_end = find_non_ascii(text, at);
    out = std::copy(text.begin() + at, text.begin() + run_end, out);
    if (run_end == text.size()) return out - units;

    const auto [c, length] = decode_utf8_char_at(text, run_end);
    if (c > 0xFFFF) {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(c);
    }
    at = run_end + length;
  }
}

}  // namespace zarn::ast
