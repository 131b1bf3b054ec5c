// The escape spellings that string literals, identifiers and regular expressions share.

#pragma once

#include <optional>
#include <string_view>

namespace zarn::ast {

struct Escape {
  char32_t value;
  // The offset after the escape.
  size_t end;
};

// Exactly `count` hexadecimal digits at `at`.
std::optional<Escape> parse_hex_digits(std::string_view text, size_t at, size_t count);

// What follows "\u": four digits, or up to U+10FFFF in braces.
std::optional<Escape> parse_unicode_escape_body(std::string_view text, size_t at);

// A legacy octal escape whose first digit, 0 to 7, is at `at`: up to three digits, as long as
// the value stays below 256.
Escape parse_legacy_octal_escape(std::string_view text, size_t at);

}  // namespace zarn::ast
