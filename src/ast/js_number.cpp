/*
 * Turns a finite double into the text JavaScript prints for it. Whole numbers below 2^53 go
 * straight through integer formatting. Every other value is split into its shortest digits and a
 * decimal point position, and that position picks the exponent, leading-zero, trailing-zero or
 * plain form. No terminator is written, so the returned end is the only mark of the length.
 */
#include "ast/js_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace zarn::ast {
namespace {

// A positive value as 0.<digits> times ten to the `point`, with the fewest digits that read back
// as the same double.
struct ShortestDecimal {
  explicit ShortestDecimal(double value) {
    // The text is d[.ddd]e±dd.
    char* end = std::to_chars(text, std::end(text), value, std::chars_format::scientific).ptr;
    char* e = std::find(text, end, 'e');
    // from_chars rejects a plus sign, so it is skipped, while a minus is left to be read.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, point);
    ++point;
    digits = {text, std::remove(text, e, '.')};
  }

  // `digits` points into this array, so a copied object would still view the original's text.
  char text[32];
  std::string_view digits;
  int point = 0;
};

char* write(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

}  // namespace

char* write_js_number(char* buffer, double value) {
  char* const limit = buffer + kMaxJsNumberLength;
  char* out = value < 0 ? write(buffer, "-") : buffer;
  value = std::fabs(value);
  // The range test must come first, because converting a double outside int64_t's range is
  // undefined. Negative zero also lands here and gives "0".
  if (value < 0x1p53 && value == static_cast<double>(static_cast<int64_t>(value))) {
    return std::to_chars(out, limit, static_cast<int64_t>(value)).ptr;
  }

  const ShortestDecimal decimal(value);
  const std::string_view digits = decimal.digits;
  const int count = static_cast<int>(digits.size());
  const int point = decimal.point;
  // 1.5e-7 has digits "15" and point -6, so it is written as "1.5e-7".
  if (point <= -6 || point > 21) {
    *out++ = digits[0];
    if (count > 1) out = write(write(out, "."), digits.substr(1));
    return std::to_chars(write(out, point > 0 ? "e+" : "e-"), limit, std::abs(point - 1)).ptr;
  }
  if (point <= 0) return write(std::fill_n(write(out, "0."), -point, '0'), digits);
  if (point >= count) return std::fill_n(write(out, digits), point - count, '0');
  return write(write(write(out, digits.substr(0, point)), "."), digits.substr(point));
}

}  // namespace zarn::ast
