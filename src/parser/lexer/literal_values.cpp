#include "parser/lexer/literal_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "allocator/failure.h"
#include "ast/byte_scan.h"
#include "ast/unicode.h"
#include "ast/utf8.h"

namespace zarn::parser {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// For each character after a backslash that has one value whatever follows, that value; zero for
// the characters that begin longer escapes or line continuations, and for those beyond ASCII.
constexpr auto kSimpleEscapes = [] {
  std::array<uint8_t, 256> values{};
  for (size_t c = 0; c < 0x80; ++c) values[c] = static_cast<uint8_t>(c);
  for (const char c : std::string_view("01234567xu\n\r")) values[static_cast<uint8_t>(c)] = 0;
  values['b'] = '\b';
  values['f'] = '\f';
  values['n'] = '\n';
  values['r'] = '\r';
  values['t'] = '\t';
  values['v'] = '\v';
  return values;
}();

// The escape whose first character, after the backslash, is at `at`. Nothing for a character that
// stands for itself.
std::optional<Escape> parse_string_escape(std::string_view text, size_t at) {
  switch (text[at]) {
    case 'b': return Escape{'\b', at + 1};
    case 'f': return Escape{'\f', at + 1};
    case 'n': return Escape{'\n', at + 1};
    case 'r': return Escape{'\r', at + 1};
    case 't': return Escape{'\t', at + 1};
    case 'v': return Escape{'\v', at + 1};
    case 'x': return parse_hex_digits(text, at + 1, 2);
    case 'u': return parse_unicode_escape_body(text, at + 1);
    default:
      if (ast::digit_value(static_cast<uint8_t>(text[at])) < 8) {
        return ast::parse_legacy_octal_escape(text, at);
      }
      return std::nullopt;
  }
}

// Whether a literal that no double can hold is too large rather than too small.
bool exceeds_one(std::string_view text) {
  const size_t exponent_at = std::min(text.find_first_of("eE"), text.size());
  int64_t exponent = 0;
  for (const char c : text.substr(exponent_at)) {
    // Beyond the length of any source, further digits cannot change the answer.
    if (ast::is_decimal_digit(c) && exponent < int64_t{1} << 40) exponent = exponent * 10 + c - '0';
  }
  if (text.find('-') != std::string_view::npos) exponent = -exponent;
  const auto point = static_cast<int64_t>(std::min(text.find('.'), exponent_at));
  return point - static_cast<int64_t>(text.find_first_not_of("0.")) + exponent > 0;
}

double parse_decimal_literal(std::string_view text) {
  constexpr size_t kExactDigits = 15;
  if (text.size() <= kExactDigits) {
    int64_t value = 0;
    size_t at = 0;
    for (; at < text.size() && ast::is_decimal_digit(text[at]); ++at) {
      value = value * 10 + (text[at] - '0');
    }
    if (at == text.size()) return static_cast<double>(value);
  }

  std::string without_separators;
  if (text.find('_') != std::string_view::npos) {
    without_separators = text;
    std::erase(without_separators, '_');
    text = without_separators;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) {
    fatal("the lexer only produces valid decimal numeric literals");
  }
  if (error == std::errc::result_out_of_range) return exceeds_one(text) ? kInfinity : 0;
  return value;
}

// Keeps at least 60 leading bits and folds the rest into the lowest one, which is far enough below
// a double's 53 to make the one conversion at the end round as the whole number would.
double parse_radix_digits_to_f64(std::string_view digits, int bits_per_digit) {
  uint64_t leading = 0;
  int dropped_bits = 0;
  for (const char c : digits) {
    if (c == '_') continue;
    const uint32_t digit = ast::digit_value(c);
    if (std::countl_zero(leading) >= bits_per_digit) {
      leading = leading << bits_per_digit | digit;
    } else {
      leading |= digit != 0;
      dropped_bits += bits_per_digit;
      if (dropped_bits > std::numeric_limits<double>::max_exponent) return kInfinity;
    }
  }
  const auto value = static_cast<double>(leading);
  return dropped_bits == 0 ? value : std::ldexp(value, dropped_bits);
}

}  // namespace

void unescape_identifier(std::string_view name, std::string& out) {
  out.clear();
  for (size_t at = 0; at < name.size();) {
    if (name[at] != '\\') {
      out.push_back(name[at++]);
      continue;
    }
    const std::optional<Escape> escape = parse_unicode_escape_body(name, at + 2);
    if (!escape) fatal("the lexer validated this escaped identifier");
    ast::push_code_point_wtf8(out, escape->value);
    at = escape->end;
  }
}

void unescape_string(std::string_view text, std::string& out) {
  const auto line_end_length = [text](size_t at) -> size_t {
    if (text.substr(at).starts_with("\r\n")) return 2;
    const ast::DecodedChar c = ast::decode_utf8_char_at(text, at);
    return ast::is_line_terminator(c.code_point) ? c.length : 0;
  };

  // No escape is shorter than its value, so the value fits in as many bytes as the text.
  out.resize(text.size());
  char* const value = out.data();
  size_t length = 0;
  for (size_t at = 0;;) {
    // Escapes often follow each other, as in "\n\t\t".
    size_t stop = at;
    if (at == text.size() || text[at] != '\\') {
      stop = ast::find_byte(text, at, [](ast::ByteBlock b) { return (b == '\\') | (b == '\r'); });
      ast::copy_short(value + length, text.data() + at, stop - at);
      length += stop - at;
      if (stop == text.size()) break;
    }

    at = stop + 1;
    if (text[stop] == '\r') {
      value[length++] = '\n';
      at = stop + line_end_length(stop);
    } else if (at == text.size()) {
      break;
    } else if (const uint8_t simple = kSimpleEscapes[static_cast<uint8_t>(text[at])]) {
      value[length++] = static_cast<char>(simple);
      ++at;
    } else if (const std::optional<Escape> escape = parse_string_escape(text, at)) {
      length = ast::write_code_point_wtf8(value, length, escape->value);
      at = escape->end;
    } else if (const size_t continuation = line_end_length(at)) {
      at += continuation;
    } else {
      value[length++] = text[at++];
    }
  }
  out.resize(length);
}

void normalize_template_line_ends(std::string_view text, std::string& out) {
  out.clear();
  for (size_t at = 0;;) {
    const size_t stop = ast::find_byte(text, at, [](ast::ByteBlock b) { return b == '\r'; });
    out.append(text, at, stop - at);
    if (stop == text.size()) return;
    out.push_back('\n');
    at = text.substr(stop).starts_with("\r\n") ? stop + 2 : stop + 1;
  }
}

double numeric_literal_value(TokenKind kind, std::string_view text) {
  switch (kind) {
    case TokenKind::Hex: return parse_radix_digits_to_f64(text.substr(2), 4);
    case TokenKind::Binary: return parse_radix_digits_to_f64(text.substr(2), 1);
    case TokenKind::Octal:
      return parse_radix_digits_to_f64(text.substr(ast::is_decimal_digit(text[1]) ? 1 : 2), 3);
    default: return parse_decimal_literal(text);
  }
}

}  // namespace zarn::parser
