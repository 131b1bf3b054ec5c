// Character escapes: control escapes, \c, \0, \x and \u, the legacy octal escapes of Annex B, and
// the identity escapes of each mode.

#include "ast/escapes.h"

#include "ast/unicode.h"
#include "regex/pattern_reader.h"

namespace zarn::regex {
namespace {

constexpr bool is_lead_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool is_trail_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Exactly `count` hexadecimal digits after the position.
std::optional<char32_t> read_hex_digits(PatternReader& reader, size_t count) {
  const std::optional<ast::Escape> escape =
      ast::parse_hex_digits(reader.text(), reader.position(), count);
  if (!escape) return std::nullopt;
  reader.move_to(escape->end);
  return escape->value;
}

// A character that stands for itself after a backslash.
std::optional<char32_t> read_identity_escape(PatternReader& reader) {
  const char32_t c = reader.peek();
  if (c == kEnd) return std::nullopt;
  if (reader.mode().unicode) {
    if (c != '/' && std::u32string_view(U"^$\\.*+?()[]{}|").find(c) == std::u32string_view::npos) {
      return std::nullopt;
    }
  } else if ((c == 'k' && reader.mode().named_groups) || ast::is_line_terminator(c)) {
    return std::nullopt;
  }
  reader.advance();
  return c;
}

std::optional<char32_t> read_unicode_mode_escape(PatternReader& reader) {
  switch (reader.peek()) {
    case '0':
      reader.skip(1);
      if (ast::is_decimal_digit(reader.peek())) return std::nullopt;
      return 0;
    case 'u': reader.skip(1); return read_unicode_escape(reader);
    case 'x': reader.skip(1); return read_hex_digits(reader, 2);
    default: return read_identity_escape(reader);
  }
}

// Without their digits, \u and \x stand for the letter.
std::optional<char32_t> read_annex_b_escape(PatternReader& reader) {
  const char32_t c = reader.peek();
  switch (c) {
    case 'u':
    case 'x': {
      reader.skip(1);
      const std::optional<char32_t> value = read_hex_digits(reader, c == 'u' ? 4 : 2);
      return value ? value : c;
    }
    default:
      if (c >= '0' && c <= '7') {
        const ast::Escape escape = ast::parse_legacy_octal_escape(reader.text(), reader.position());
        reader.move_to(escape.end);
        return escape.value;
      }
      return read_identity_escape(reader);
  }
}

}  // namespace

std::optional<char32_t> read_unicode_escape(PatternReader& reader) {
  const bool braced = reader.looking_at("{");
  const std::optional<ast::Escape> escape =
      ast::parse_unicode_escape_body(reader.text(), reader.position());
  if (!escape) return std::nullopt;
  reader.move_to(escape->end);
  if (braced || !is_lead_surrogate(escape->value) || !reader.looking_at("\\u")) {
    return escape->value;
  }
  // A lead surrogate joins a trail surrogate written as a second escape; otherwise it stands alone
  // and the second escape is read after it.
  const std::optional<ast::Escape> trail =
      ast::parse_hex_digits(reader.text(), reader.position() + 2, 4);
  if (!trail || !is_trail_surrogate(trail->value)) return escape->value;
  reader.move_to(trail->end);
  return 0x10000 + ((escape->value - 0xD800) << 10) + (trail->value - 0xDC00);
}

std::optional<char32_t> read_character_escape(PatternReader& reader) {
  switch (reader.peek()) {
    case 'f': reader.skip(1); return '\f';
    case 'n': reader.skip(1); return '\n';
    case 'r': reader.skip(1); return '\r';
    case 't': reader.skip(1); return '\t';
    case 'v': reader.skip(1); return '\v';
    case 'c': {
      const char32_t letter = reader.byte_ahead(1);
      if (!ast::is_ascii_letter(letter)) return std::nullopt;
      reader.skip(2);
      return letter % 32;
    }
    default:
      return reader.mode().unicode ? read_unicode_mode_escape(reader) : read_annex_b_escape(reader);
  }
}

}  // namespace zarn::regex
