// The byte-level steps that the fast and the full scanners share. None changes any state.

#pragma once

#include <array>
#include <cstdint>

#include "ast/source_text.h"
#include "ast/unicode.h"
#include "parser/lexer/token.h"

namespace zarn::parser {

enum class FirstByteClass : uint8_t { Other, Name, Single, Digit, Dot, Operator, Quote, Slash };

// For each byte that is a token by itself, that token's word.
inline constexpr auto kOneByteWords = [] {
  std::array<uint32_t, 256> words{};
  for (size_t kind = 0; kind < kTokenKindCount; ++kind) {
    if (kTokenTexts[kind].size() == 1) words[kTokenTexts[kind][0]] = kTokenWords[kind];
  }
  return words;
}();

// '-' is left to the full scanner, because it may open an HTML-like comment.
inline constexpr auto kFirstByteClass = [] {
  std::array<FirstByteClass, 256> classes{};
  const auto set = [&](std::string_view bytes, FirstByteClass value) {
    for (const char byte : bytes) classes[byte] = value;
  };
  for (char32_t c = 0; c < 0x80; ++c) {
    if (ast::is_ascii_identifier_start(c)) classes[c] = FirstByteClass::Name;
  }
  set("(),:;@[]{}~", FirstByteClass::Single);
  set("0123456789", FirstByteClass::Digit);
  set(".", FirstByteClass::Dot);
  set("!%&*+<=>?^|", FirstByteClass::Operator);
  set("\"'", FirstByteClass::Quote);
  set("/", FirstByteClass::Slash);
  return classes;
}();

// Whether every token that starts with this byte is a punctuator that scans without fail. '<' and
// '-' may open HTML-like comments, and '.' and '/' begin other tokens too.
constexpr bool starts_plain_punctuator(uint8_t byte) {
  const FirstByteClass first_class = kFirstByteClass[byte];
  return first_class == FirstByteClass::Single ||
         (first_class == FirstByteClass::Operator && byte != '<');
}

inline ast::ByteMatches ascii_name_bytes(ast::ByteBlock b) {
  return ast::in_range(b | 0x20, 'a', 'z') | ast::in_range(b, '0', '9') | (b == '$') | (b == '_');
}

[[gnu::always_inline]] inline size_t skip_ascii_name(const ast::SourceText& source, size_t from) {
  return source.skip(from, [](ast::ByteBlock b) { return ascii_name_bytes(b); });
}

// Whether a name may go on at this byte with an escape or a character beyond ASCII.
constexpr bool needs_full_name_scan(uint8_t next) { return next == '\\' || next >= 0x80; }

[[gnu::always_inline]] inline size_t skip_indentation(const ast::SourceText& source, size_t from) {
  return source.skip(from, [](ast::ByteBlock b) { return (b == ' ') | (b == '\t') | (b == '\n'); });
}

// Skips tabs, spaces and line feeds, and notes a line feed in `flags`.
inline size_t skip_plain_blanks(const ast::SourceText& source, size_t from, TokenFlags& flags) {
  while (source[from] == ' ' || source[from] == '\t') ++from;
  if (source[from] != '\n') return from;
  flags |= kLineBreakBefore;
  return skip_indentation(source, from);
}

inline size_t skip_decimal_digits(const ast::SourceText& source, size_t from) {
  while (ast::is_decimal_digit(source[from])) ++from;
  return from;
}

// The first byte that ends a string's plain text: its quote, a backslash or a line end.
[[gnu::always_inline]] inline size_t find_string_stop(const ast::SourceText& source, size_t from,
                                                      uint8_t quote) {
  return source.find(from, [quote](ast::ByteBlock b) {
    return (b == quote) | (b == '\\') | (b == '\n') | (b == '\r');
  });
}

// The longest operator at `at`, where one of "!%&*+-/<=>?^|" stands.
inline TokenKind scan_operator(const ast::SourceText& source, size_t at) {
  using enum TokenKind;
  const uint8_t first = source[at];
  // The operator that ends before offset `n`, or the longer one if a '=' stands there.
  const auto or_with_eq = [&](size_t n, TokenKind plain, TokenKind with_eq) {
    return source[at + n] == '=' ? with_eq : plain;
  };
  const uint8_t second = source[at + 1];
  const bool doubled = second == first;
  switch (first) {
    case '!': return second == '=' ? or_with_eq(2, BangEq, BangEqEq) : Bang;
    case '%': return or_with_eq(1, Percent, PercentEq);
    case '&': return doubled ? or_with_eq(2, AmpAmp, AmpAmpEq) : or_with_eq(1, Amp, AmpEq);
    case '*': return doubled ? or_with_eq(2, StarStar, StarStarEq) : or_with_eq(1, Star, StarEq);
    case '+': return doubled ? PlusPlus : or_with_eq(1, Plus, PlusEq);
    case '-': return doubled ? MinusMinus : or_with_eq(1, Minus, MinusEq);
    case '/': return or_with_eq(1, Slash, SlashEq);
    case '<': return doubled ? or_with_eq(2, LtLt, LtLtEq) : or_with_eq(1, Lt, LtEq);
    case '=': return doubled ? or_with_eq(2, EqEq, EqEqEq) : second == '>' ? Arrow : Eq;
    case '>':
      if (!doubled) return or_with_eq(1, Gt, GtEq);
      return source[at + 2] == '>' ? or_with_eq(3, GtGtGt, GtGtGtEq) : or_with_eq(2, GtGt, GtGtEq);
    case '?':
      if (doubled) return or_with_eq(2, QuestionQuestion, QuestionQuestionEq);
      // In `a?.5:b` the dot belongs to the number.
      return second == '.' && !ast::is_decimal_digit(source[at + 2]) ? QuestionDot : Question;
    case '^': return or_with_eq(1, Caret, CaretEq);
    default: return doubled ? or_with_eq(2, PipePipe, PipePipeEq) : or_with_eq(1, Pipe, PipeEq);
  }
}

}  // namespace zarn::parser
