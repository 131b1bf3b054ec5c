// The character classes of ECMAScript source text, by Unicode 17.0.

#pragma once

#include <cstdint>
#include <span>

namespace zarn::ast {

// A set of code points in two levels: each block of 512 code points names a leaf with one bit for
// each. Equal blocks share a leaf.
struct CodePointSet {
  std::span<const uint8_t> leaf_of_block;
  const uint64_t (*leaves)[8];

  bool contains(char32_t c) const {
    const size_t block = c / 512;
    return block < leaf_of_block.size() && (leaves[leaf_of_block[block]][c / 64 % 8] >> c % 64 & 1);
  }
};

extern const CodePointSet kIdStart;
extern const CodePointSet kIdContinue;

constexpr bool is_decimal_digit(char32_t c) { return c - '0' < 10; }
constexpr bool is_ascii_letter(char32_t c) { return (c | 0x20) - 'a' < 26; }

constexpr bool is_ascii_identifier_start(char32_t c) {
  return is_ascii_letter(c) || c == '$' || c == '_';
}
constexpr bool is_ascii_identifier_part(char32_t c) {
  return is_ascii_identifier_start(c) || is_decimal_digit(c);
}

inline bool is_identifier_start(char32_t c) {
  return c < 0x80 ? is_ascii_identifier_start(c) : kIdStart.contains(c);
}
inline bool is_identifier_part(char32_t c) {
  if (c < 0x80) return is_ascii_identifier_part(c);
  return c == 0x200C || c == 0x200D || kIdContinue.contains(c);
}

constexpr bool is_line_terminator(char32_t c) {
  return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// ECMAScript's WhiteSpace, and U+0085 as in TypeScript.
constexpr bool is_blank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The value of a digit in any radix up to 16; 16 for every other character.
constexpr uint32_t digit_value(char32_t c) {
  if (is_decimal_digit(c)) return c - '0';
  return (c | 0x20) - 'a' < 6 ? (c | 0x20) - 'a' + 10 : 16;
}

}  // namespace zarn::ast
