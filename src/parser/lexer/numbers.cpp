// The extent and kind of numeric literals. Their values are computed in literal_values.cpp.

#include "parser/lexer/lexer.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {

// Picks a scanner from the first two bytes; setting bit 0x20 folds case, so `0X1F` and `0x1f` take
// the same branch. The scanner moves `pos` to the literal's end and may replace `kind`, and the
// token is made only after the byte that follows has been checked.
LexErrorCode Lexer::scan_numeric_literal(Token& token) {
  const uint32_t start = pos;
  TokenKind kind;
  LexErrorCode error;
  switch (source[start] == '0' ? source[size_t{start} + 1] | 0x20 : 0) {
    case 'b':
      kind = TokenKind::Binary;
      error = scan_radix_literal(2, LexErrorCode::MissingBinaryDigits, kind);
      break;
    case 'o':
      kind = TokenKind::Octal;
      error = scan_radix_literal(8, LexErrorCode::MissingOctalDigits, kind);
      break;
    case 'x':
      kind = TokenKind::Hex;
      error = scan_radix_literal(16, LexErrorCode::MissingHexDigits, kind);
      break;
    default: kind = TokenKind::Decimal; error = scan_decimal_literal(kind);
  }
  if (failed(error)) return error;
  // A number must not run into a name, so `3in` fails. The scanners also count on this check for
  // bytes they leave unread, such as the 'n' of `017n` or the '_' of `0_1`.
  if (ast::is_ascii_identifier_start(source[pos]) || source[pos] == '\\') {
    return LexErrorCode::IdentifierAfterNumber;
  }
  return make_token(token, word_of(kind), start, pos);
}

LexErrorCode Lexer::scan_radix_literal(uint32_t radix, LexErrorCode without_digits,
                                       TokenKind& kind) {
  pos += 2;
  if (const LexErrorCode error = scan_required_digits(radix, without_digits); failed(error)) {
    return error;
  }
  // The suffix replaces the radix kind: `0xFFn` becomes a BigInt, not a Hex.
  if (source[pos] == 'n') {
    ++pos;
    kind = TokenKind::BigInt;
  }
  return LexErrorCode::None;
}

LexErrorCode Lexer::scan_decimal_literal(TokenKind& kind) {
  const uint32_t start = pos;
  if (source[start] == '0') {
    pos = static_cast<uint32_t>(skip_decimal_digits(source, start));
    // The legacy forms take no separators and no BigInt suffix: 017 is octal, 018 is decimal.
    if (pos - start > 1) {
      // An 8 or 9 makes the literal decimal, so `089.5` may have a fraction. `kind` keeps the
      // caller's Decimal.
      if (source.slice({start, pos}).find_first_of("89") != std::string_view::npos) {
        return scan_fraction_and_exponent();
      }
      // A legacy octal has no fraction: in `017.x` the dot stays unread.
      kind = TokenKind::Octal;
      return LexErrorCode::None;
    }
  } else if (const LexErrorCode error = scan_separated_digits(10); failed(error)) {
    return error;
  }

  // A dot or an exponent moves `pos` past this mark, so `1n` is a BigInt while `1.n` and `1e3n`
  // are refused.
  const uint32_t integer_end = pos;
  if (const LexErrorCode error = scan_fraction_and_exponent(); failed(error)) return error;
  if (source[pos] == 'n') {
    if (pos != integer_end) return LexErrorCode::InvalidBigInt;
    ++pos;
    kind = TokenKind::BigInt;
  }
  return LexErrorCode::None;
}

LexErrorCode Lexer::scan_fraction_and_exponent() {
  if (source[pos] == '.') {
    ++pos;
    // The digits may be absent, as in `1.`, but `1._5` fails.
    if (const LexErrorCode error = scan_separated_digits(10); failed(error)) return error;
  }
  if ((source[pos] | 0x20) != 'e') return LexErrorCode::None;
  ++pos;
  if (source[pos] == '+' || source[pos] == '-') ++pos;
  return scan_required_digits(10, LexErrorCode::MissingExponent);
}

// Any number of digits, with single underscores between them.
LexErrorCode Lexer::scan_separated_digits(uint32_t radix) {
  if (source[pos] == '_') return LexErrorCode::MisplacedSeparator;
  for (;; ++pos) {
    if (ast::digit_value(source[pos]) < radix) continue;
    if (source[pos] != '_') return LexErrorCode::None;
    // The loop steps over an underscore only when a digit follows it. In `1_` the scan fails with
    // `pos` still on the underscore.
    const size_t next = size_t{pos} + 1;
    if (source[next] == '_') return fail_at(next, LexErrorCode::ConsecutiveSeparators);
    if (ast::digit_value(source[next]) >= radix) return LexErrorCode::MisplacedSeparator;
  }
}

LexErrorCode Lexer::scan_required_digits(uint32_t radix, LexErrorCode without_digits) {
  const uint32_t start = pos;
  const LexErrorCode error = scan_separated_digits(radix);
  // A separator error wins over missing digits: `0x` gives `without_digits`, `0x_1` gives
  // MisplacedSeparator.
  return !failed(error) && pos == start ? without_digits : error;
}

}  // namespace zarn::parser
