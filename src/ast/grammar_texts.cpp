/*
 * Decides whether stored text can be written out unchanged and still read back as one token. The
 * entry points share no changing state, so they may be called in any order. The number, string and
 * template checks lean on small scanners that take a text and an offset and return the offset just
 * past what they recognised, or nothing when it is malformed. A number passes when that offset is
 * the text's end; strings and templates move on to it and continue. Names go through an ASCII
 * table first, with decoding kept for bytes from 0x80 up, and word_class answers separately
 * whether a name is reserved.
 */
#include "ast/grammar_texts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "ast/unicode.h"
#include "ast/utf8.h"

namespace zarn::ast::grammar {
namespace {

// Sorted, so that the words of each first letter lie together.
constexpr std::pair<std::string_view, WordClass> kWords[] = {
    {"break", WordClass::Reserved},
    {"case", WordClass::Reserved},
    {"catch", WordClass::Reserved},
    {"class", WordClass::Reserved},
    {"const", WordClass::Reserved},
    {"continue", WordClass::Reserved},
    {"debugger", WordClass::Reserved},
    {"default", WordClass::Reserved},
    {"delete", WordClass::Reserved},
    {"do", WordClass::Reserved},
    {"else", WordClass::Reserved},
    {"enum", WordClass::Reserved},
    {"export", WordClass::Reserved},
    {"extends", WordClass::Reserved},
    {"false", WordClass::Reserved},
    {"finally", WordClass::Reserved},
    {"for", WordClass::Reserved},
    {"function", WordClass::Reserved},
    {"if", WordClass::Reserved},
    {"implements", WordClass::StrictReserved},
    {"import", WordClass::Reserved},
    {"in", WordClass::Reserved},
    {"instanceof", WordClass::Reserved},
    {"interface", WordClass::StrictReserved},
    {"let", WordClass::StrictReserved},
    {"new", WordClass::Reserved},
    {"null", WordClass::Reserved},
    {"package", WordClass::StrictReserved},
    {"private", WordClass::StrictReserved},
    {"protected", WordClass::StrictReserved},
    {"public", WordClass::StrictReserved},
    {"return", WordClass::Reserved},
    {"static", WordClass::StrictReserved},
    {"super", WordClass::Reserved},
    {"switch", WordClass::Reserved},
    {"this", WordClass::Reserved},
    {"throw", WordClass::Reserved},
    {"true", WordClass::Reserved},
    {"try", WordClass::Reserved},
    {"typeof", WordClass::Reserved},
    {"var", WordClass::Reserved},
    {"void", WordClass::Reserved},
    {"while", WordClass::Reserved},
    {"with", WordClass::Reserved},
    {"yield", WordClass::StrictReserved},
};
// The ranges below are found in one forward pass, so a word out of order would fall outside its
// letter's range and word_class would miss it; here it stops the build instead.
static_assert(std::ranges::is_sorted(kWords, {}, &std::pair<std::string_view, WordClass>::first));

// For each lower-case letter, where the words that begin with it start in kWords; one more entry
// for the end.
constexpr auto kFirstWords = [] {
  // The indexes fit uint8_t as long as kWords has no more than 255 words.
  std::array<uint8_t, 27> first{};
  uint8_t word = 0;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // A letter without words gets the same start as the next one, so its range is empty: 'a' and
    // 'b' both start at 0, 'c' at 1 and 'd' at 6. A word that did not begin with a lower-case
    // letter would hold the index there for the letters still to come.
    first[letter - 'a'] = word;
    while (word < std::size(kWords) && kWords[word].first[0] == letter) ++word;
  }
  // Gives 'z' a following entry too, so word_class can read letter + 1 without a special case.
  first[26] = word;
  return first;
}();

// Bit 0: may begin an identifier; bit 1: may continue one. For ASCII characters.
constexpr auto kAsciiIdentifier = [] {
  std::array<uint8_t, 128> classes{};
  for (char32_t c = 0; c < 128; ++c) {
    // The result is a mask: a letter gives 3, a digit 2 because it may follow but not lead, and a
    // character that fits neither place 0.
    classes[c] = (is_ascii_identifier_start(c) ? 1 : 0) | (is_ascii_identifier_part(c) ? 2 : 0);
  }
  return classes;
}();

// Relies on digit_value giving 16 or more for a character that is no hex digit. The cast keeps
// bytes from 0x80 up from becoming negative where char is signed.
constexpr bool is_hex_digit(char c) { return digit_value(static_cast<unsigned char>(c)) < 16; }

// The end of "\u" escape's body at `at` (four digits, or up to U+10FFFF in braces); nothing when
// there is none.
std::optional<size_t> unicode_escape_end(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '{') {
    uint32_t value = 0;
    size_t end = at + 1;
    for (; end < text.size() && is_hex_digit(text[end]); ++end) {
      value = value * 16 + digit_value(static_cast<unsigned char>(text[end]));
      // Tested after each digit, so value is at most 0x10FFFF before the next multiplication and
      // cannot overflow, however long the escape is. Leading zeros cost nothing: `{000041}`
      // passes.
      if (value > 0x10FFFF) return std::nullopt;
    }
    // Refuses empty braces, a missing closing brace and a character that is no hex digit. For
    // `{1F}` from 0, end stops at 3 and the result is 4, just past the brace.
    if (end == at + 1 || end == text.size() || text[end] != '}') return std::nullopt;
    return end + 1;
  }
  // The clamp keeps the unsigned subtraction from wrapping if `at` lies past the end of the text.
  if (text.size() - std::min(at, text.size()) < 4) return std::nullopt;
  for (size_t i = at; i < at + 4; ++i) {
    if (!is_hex_digit(text[i])) return std::nullopt;
  }
  return at + 4;
}

std::optional<size_t> hex_escape_end(std::string_view text, size_t at) {
  // The length is tested first, so both digits can be read without leaving the text.
  if (at + 2 > text.size() || !is_hex_digit(text[at]) || !is_hex_digit(text[at + 1])) {
    return std::nullopt;
  }
  return at + 2;
}

// Digits of the radix with single separators between them, from `at`; where they end, or nothing
// when a separator is misplaced.
std::optional<size_t> separated_digits_end(std::string_view text, size_t at, uint32_t radix) {
  if (at < text.size() && text[at] == '_') return std::nullopt;
  for (; at < text.size(); ++at) {
    if (digit_value(static_cast<unsigned char>(text[at])) < radix) continue;
    if (text[at] != '_') break;
    // A separator needs a digit on both sides. The one before it is already certain, since a
    // leading '_' was refused and the first of two in a row fails here. `1_000` ends at 5, while
    // `1__0` and `1_` give nothing.
    if (at + 1 == text.size() || digit_value(static_cast<unsigned char>(text[at + 1])) >= radix) {
      return std::nullopt;
    }
  }
  // Finding no digits is not a failure: the result is then the starting offset, which is how `1.`
  // may have an empty fraction.
  return at;
}

std::optional<size_t> required_digits_end(std::string_view text, size_t at, uint32_t radix) {
  const std::optional<size_t> end = separated_digits_end(text, at, radix);
  // For places where at least one digit must stand. An empty optional never equals `at`, so a
  // misplaced separator still comes out as nothing through the return below.
  if (end == at) return std::nullopt;
  return end;
}

// Starts after the integer part; the fraction and the exponent may both be absent. For `1.5e-3`
// from 1, the fraction ends at 3, the sign moves the scan to 5 and the exponent ends at 6.
std::optional<size_t> fraction_and_exponent_end(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == '.') {
    const std::optional<size_t> end = separated_digits_end(text, at + 1, 10);
    if (!end) return std::nullopt;
    at = *end;
  }
  // Setting bit 0x20 turns 'E' into 'e'. Another character ends the scan without failing, and
  // check_number_spelling notices that text is left over.
  if (at == text.size() || (text[at] | 0x20) != 'e') return at;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  return required_digits_end(text, at, 10);
}

}  // namespace

// Reserved words pass, since they are identifier names too; where that matters, word_class has to
// be asked as well.
bool is_identifier_name(std::string_view text) {
  if (text.empty()) return false;
  // The bit of kAsciiIdentifier to ask for: 1 for the first character, 2 after the first round. So
  // `a1` passes and `1a` does not.
  uint8_t wanted = 1;
  for (size_t at = 0; at < text.size(); wanted = 2) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (!(kAsciiIdentifier[byte] & wanted)) return false;
      ++at;
      continue;
    }
    const std::optional<DecodedChar> decoded = decode_char_at(text, at);
    if (!decoded) return false;
    const bool fits = wanted == 1 ? is_identifier_start(decoded->code_point)
                                  : is_identifier_part(decoded->code_point);
    if (!fits) return false;
    at += decoded->length;
  }
  return true;
}

WordClass word_class(std::string_view name) {
  // Every word of the list is made of two to ten lower-case letters.
  if (name.size() < 2 || name.size() > 10 || name[0] < 'a' || name[0] > 'z') {
    return WordClass::Plain;
  }
  const size_t letter = name[0] - 'a';
  // For `do` this compares entries 6 to 9. `await` is not in the list and comes out Plain.
  for (size_t word = kFirstWords[letter]; word < kFirstWords[letter + 1]; ++word) {
    if (kWords[word].first == name) return kWords[word].second;
  }
  return WordClass::Plain;
}

NumberSpelling check_number_spelling(std::string_view text) {
  if (text.empty()) return {};
  std::optional<size_t> end;
  bool legacy = false;
  // Lower-cases a possible radix prefix, so `0X1F` and `0x1f` take the same branch; '\0' means
  // there is no second character.
  const char second = text.size() > 1 ? static_cast<char>(text[1] | 0x20) : '\0';
  if (text[0] == '.') {
    // The digit is demanded here because fraction_and_exponent_end accepts an empty fraction and
    // would let a lone '.' through.
    if (text.size() < 2 || !is_decimal_digit(static_cast<unsigned char>(text[1]))) return {};
    end = fraction_and_exponent_end(text, 0);
  } else if (text[0] == '0' && (second == 'b' || second == 'o' || second == 'x')) {
    end = required_digits_end(text, 2, second == 'b' ? 2 : second == 'o' ? 8 : 16);
  } else if (text[0] == '0') {
    size_t digits = 1;
    while (digits < text.size() && is_decimal_digit(static_cast<unsigned char>(text[digits]))) {
      ++digits;
    }
    // `0` and `0.5` have one leading digit and are not legacy. `010` is octal and ends at 3, so
    // `010.5` fails with text left over. `08.5` holds an 8, so it is decimal and may have a
    // fraction, but is still legacy.
    legacy = digits > 1;
    const bool octal =
        legacy && text.substr(0, digits).find_first_of("89") == std::string_view::npos;
    // A legacy octal literal takes no fraction, exponent or separator.
    end = octal ? std::optional(digits) : fraction_and_exponent_end(text, digits);
  } else if (is_decimal_digit(static_cast<unsigned char>(text[0]))) {
    end = separated_digits_end(text, 0, 10);
    if (end) end = fraction_and_exponent_end(text, *end);
  }
  // Catches both a failed scan and one that stopped early, such as `0b12` at the '2'. The empty
  // result also drops the legacy mark, which has meaning for valid spellings alone.
  if (end != text.size()) return {};
  return {.valid = true, .legacy = legacy};
}

bool is_bigint_digits(std::string_view digits) {
  std::string stripped;
  std::ranges::copy_if(digits, std::back_inserter(stripped), [](char c) { return c != '_'; });
  const std::string_view text = stripped;
  if (text.empty()) return false;
  uint32_t radix = 10;
  size_t first = 0;
  if (text.size() > 1 && text[0] == '0') {
    const char prefix = static_cast<char>(text[1] | 0x20);
    // `0` by itself skips this branch and stays decimal. `01` yields radix 0 and is refused,
    // because a BigInt may not have a leading zero.
    radix = prefix == 'b' ? 2 : prefix == 'o' ? 8 : prefix == 'x' ? 16 : 0;
    if (radix == 0) return false;
    first = 2;
  }
  // Needed for a bare `0x`, since all_of accepts an empty range.
  if (first == text.size()) return false;
  return std::ranges::all_of(text.substr(first), [radix](char c) {
    return digit_value(static_cast<unsigned char>(c)) < radix;
  });
}

StringSpelling check_string_spelling(std::string_view text) {
  // With fewer than two characters, the opening quote would also count as the closing one.
  if (text.size() < 2 || (text[0] != '"' && text[0] != '\'') || text.back() != text[0]) return {};
  const char quote = text[0];
  const std::string_view body = text.substr(1, text.size() - 2);
  bool legacy_escape = false;
  for (size_t at = 0; at < body.size();) {
    const char c = body[at];
    if (c == quote || c == '\n' || c == '\r') return {};
    if (c != '\\') {
      ++at;
      continue;
    }
    // A backslash at the end would escape the closing quote.
    if (at + 1 == body.size()) return {};
    const char letter = body[at + 1];
    // Two bytes cover the backslash and a one-byte character, including an escaped quote or line
    // feed. If the escaped character is longer, its remaining UTF-8 bytes are 0x80 or above and
    // pass as ordinary text in the next rounds.
    std::optional<size_t> end = at + 2;
    if (letter == 'u') {
      end = unicode_escape_end(body, at + 2);
    } else if (letter == 'x') {
      end = hex_escape_end(body, at + 2);
    } else if (letter == '\r' && at + 2 < body.size() && body[at + 2] == '\n') {
      // CR LF after a backslash is one line continuation; stepping over the CR alone would leave
      // the LF to be refused as a bare line break.
      end = at + 3;
    } else if (is_decimal_digit(static_cast<unsigned char>(letter))) {
      const bool followed_by_digit =
          at + 2 < body.size() && is_decimal_digit(static_cast<unsigned char>(body[at + 2]));
      // `\0` with no digit after it is the null character and fine in strict code; `\1`, `\8` and
      // `\01` are legacy. Further digits are read as plain text.
      legacy_escape = legacy_escape || letter != '0' || followed_by_digit;
    }
    if (!end) return {};
    at = *end;
  }
  return {.valid = true, .legacy_escape = legacy_escape};
}

bool is_template_piece(std::string_view raw, bool tagged) {
  for (size_t at = 0; at < raw.size();) {
    const char c = raw[at];
    // A '$' without '{' is ordinary text. An escaped backtick or `\${` never gets here, because
    // the escape step jumps over the character after the backslash.
    if (c == '`' || (c == '$' && at + 1 < raw.size() && raw[at + 1] == '{')) return false;
    if (c != '\\') {
      ++at;
      continue;
    }
    // A backslash at the end would escape the delimiter that follows.
    if (at + 1 == raw.size()) return false;
    const char letter = raw[at + 1];
    std::optional<size_t> end = at + 2;
    if (letter == 'u') {
      end = unicode_escape_end(raw, at + 2);
    } else if (letter == 'x') {
      end = hex_escape_end(raw, at + 2);
    } else if (letter == '\r' && at + 2 < raw.size() && raw[at + 2] == '\n') {
      end = at + 3;
    } else if (is_decimal_digit(static_cast<unsigned char>(letter)) &&
               (letter != '0' || (at + 2 < raw.size() &&
                                  is_decimal_digit(static_cast<unsigned char>(raw[at + 2]))))) {
      // Unlike in a string, a digit escape other than a lone `\0` is a bad escape here, not a
      // legacy one.
      end = std::nullopt;
    }
    if (end) {
      at = *end;
    } else if (tagged) {
      // A tagged template keeps a bad escape; the letter after the backslash reads as text.
      at += 1;
    } else {
      return false;
    }
  }
  return true;
}

// The messages are string literals, so the returned views stay valid after the call.
std::optional<std::string_view> regexp_problem(std::string_view pattern, std::string_view flags) {
  // `//` begins a comment and `/*` a block comment.
  if (pattern.empty()) return "a regular expression has an empty body";
  if (pattern[0] == '*') return "a regular expression's body begins with '*'";
  bool in_class = false;
  bool escaped = false;
  for (size_t at = 0; at < pattern.size();) {
    const DecodedChar c = decode_utf8_char_at(pattern, at);
    at += c.length;
    // Comes before the escape test because a backslash does not make a line break legal in a body.
    if (is_line_terminator(c.code_point)) return "a regular expression's body holds a line break";
    // Reads and clears the mark in one step, so a backslash covers exactly one character and that
    // character cannot open or close a class.
    if (std::exchange(escaped, false)) continue;
    if (c.code_point == '/' && !in_class) return "a regular expression's body holds a bare '/'";
    escaped = c.code_point == '\\';
    // A class lasts to the first unescaped ']', and a further '[' inside changes nothing. In `[/]`
    // the '/' is therefore allowed, while in `[a]/` it is bare.
    in_class = c.code_point == '[' || (in_class && c.code_point != ']');
  }
  if (escaped) return "a regular expression's body ends with a backslash";
  if (in_class) return "a regular expression's body ends inside a character class";
  constexpr std::string_view kFlags = "dgimsuvy";
  uint32_t seen = 0;
  for (const char flag : flags) {
    const size_t bit = kFlags.find(flag);
    if (bit == std::string_view::npos) return "a regular expression has an unknown flag";
    // The shift binds tighter than '&', so this tests the flag's own bit: 'g' is at index 1 and
    // uses mask 2.
    if (seen & 1u << bit) return "a regular expression repeats a flag";
    seen |= 1u << bit;
  }
  if (flags.find('u') != std::string_view::npos && flags.find('v') != std::string_view::npos) {
    return "a regular expression has both the 'u' and the 'v' flag";
  }
  return std::nullopt;
}

bool has_line_terminator(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    // Whole characters are decoded because JavaScript also counts U+2028 and U+2029 as line
    // terminators, which take three bytes each in UTF-8.
    const DecodedChar c = decode_utf8_char_at(text, at);
    if (is_line_terminator(c.code_point)) return true;
    at += c.length;
  }
  return false;
}

bool is_jsx_name(std::string_view text) {
  // The '#' is removed before the first character is judged, so what follows must still start like
  // an identifier: `#a-b` passes, `#` and `#-a` do not.
  if (text.starts_with('#')) text.remove_prefix(1);
  if (text.empty()) return false;
  bool first = true;
  for (size_t at = 0; at < text.size(); first = false) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      const bool fits = (kAsciiIdentifier[byte] & (first ? 1 : 2)) || (byte == '-' && !first);
      if (!fits) return false;
      ++at;
      continue;
    }
    const std::optional<DecodedChar> decoded = decode_char_at(text, at);
    if (!decoded) return false;
    const bool fits =
        first ? is_identifier_start(decoded->code_point) : is_identifier_part(decoded->code_point);
    if (!fits) return false;
    at += decoded->length;
  }
  return true;
}

bool is_jsx_string(std::string_view text) {
  if (text.size() < 2 || (text[0] != '"' && text[0] != '\'')) return false;
  // The first matching quote after the opening one must be the last character. A backslash is
  // plain text here, so `"a\"` passes.
  return text.back() == text[0] && text.find(text[0], 1) == text.size() - 1;
}

bool has_lone_surrogate(std::string_view text) {
  for (size_t at = text.find('\xED'); at != std::string_view::npos;
       at = text.find('\xED', at + 1)) {
    // Surrogates U+D800 to U+DFFF would be encoded as 0xED followed by 0xA0 or above, while
    // U+D7FF, the last character before them, is ED 9F BF. 0xED is never a continuation byte, so
    // the search cannot stop in the middle of another character.
    if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) return true;
  }
  return false;
}

}  // namespace zarn::ast::grammar
