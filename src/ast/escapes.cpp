/*
 * Turns the digits of escapes into code points. Each read goes through digit_at(), which takes a
 * position past the end as a zero byte, so the loops stop there without a length test of their
 * own.
 */
#include "ast/escapes.h"

#include "ast/unicode.h"

namespace zarn::ast {
namespace {

uint32_t digit_at(std::string_view text, size_t at) {
  return digit_value(at < text.size() ? static_cast<uint8_t>(text[at]) : 0);
}

}  // namespace

std::optional<Escape> parse_hex_digits(std::string_view text, size_t at, size_t count) {
  char32_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (digit_at(text, i) >= 16) return std::nullopt;
    value = value * 16 + digit_at(text, i);
  }
  return Escape{value, at + count};
}

std::optional<Escape> parse_unicode_escape_body(std::string_view text, size_t at) {
  if (!text.substr(at).starts_with('{')) return parse_hex_digits(text, at, 4);
  char32_t value = 0;
  size_t end = at + 1;
  for (; digit_at(text, end) < 16; ++end) {
    value = value * 16 + digit_at(text, end);
    // Tested after each digit, so the value is at most 0x10FFFF before it is multiplied again and
    // cannot overflow.
    if (value > 0x10FFFF) return std::nullopt;
  }
  if (end == at + 1 || !text.substr(end).starts_with('}')) return std::nullopt;
  return Escape{value, end + 1};
}

Escape parse_legacy_octal_escape(std::string_view text, size_t at) {
  // `377` takes three digits and gives 255; `400` stops after two, with 32.
  const size_t limit = at + (digit_at(text, at) < 4 ? 3 : 2);
  char32_t value = 0;
  for (; at < limit && digit_at(text, at) < 8; ++at) value = value * 8 + digit_at(text, at);
  return {value, at};
}

}  // namespace zarn::ast
