#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "ast/ids.h"
#include "ast/precedence.h"

namespace zarn::parser {

using ast::Precedence;

enum class TokenKind : uint8_t {
  // No token has this kind; it is the answer of a lookahead that could not scan.
  None,
#define ZARN_TOKEN(Kind, text, precedence, classes) Kind,
#include "parser/lexer/tokens.def"
#undef ZARN_TOKEN
};
static_assert(TokenKind::Ident == TokenKind{125} && TokenKind::Eof == TokenKind{159});

// The bits of a token word above the kind (bits 0-7) and the precedence (bits 8-12). Those below
// bit 32 follow from the kind; the others belong to one occurrence of it.
enum TokenClass : uint64_t {
  kNumericLiteral = 1 << 13,
  kBinaryOperator = 1 << 14,
  kLogicalOperator = 1 << 15,
  kUnaryOperator = 1 << 16,
  kAssignmentOperator = 1 << 17,
  // May stand as a property name.
  kIdentifierName = 1 << 18,
  kReservedWord = 1 << 19,
  kStrictReservedWord = 1 << 20,
  // Must not be written with escapes where it acts as a keyword.
  kKeyword = 1 << 21,
  // A block comment right after it on the same line trails it.
  kTrailingCommentAnchor = 1 << 22,
  kMayBeIdentifier = 1 << 23,
};

using TokenFlags = uint64_t;
inline constexpr TokenFlags kLineBreakBefore = uint64_t{1} << 32;
// A template chunk holds an escape that is not valid.
inline constexpr TokenFlags kInvalidEscape = uint64_t{1} << 33;
// The token's value differs from its spelling.
inline constexpr TokenFlags kHasEscape = uint64_t{1} << 34;

// The tightest precedence fits the five bits of a token word.
static_assert(static_cast<uint32_t>(Precedence::Member) < 1 << 5);

namespace detail {

constexpr uint32_t make_word(TokenKind kind, Precedence precedence, std::string_view classes) {
  constexpr std::string_view kClassLetters = "NBLUAIRSKTM";
  uint32_t word = static_cast<uint32_t>(kind) | static_cast<uint32_t>(precedence) << 8;
  for (const char letter : classes) word |= kNumericLiteral << kClassLetters.find(letter);
  return word;
}

}  // namespace detail

inline constexpr uint32_t kTokenWords[] = {
    0,
#define ZARN_TOKEN(Kind, text, precedence, classes) \
  detail::make_word(TokenKind::Kind, Precedence::precedence, classes),
#include "parser/lexer/tokens.def"
#undef ZARN_TOKEN
};

inline constexpr std::string_view kTokenTexts[] = {
    "",
#define ZARN_TOKEN(Kind, text, precedence, classes) text,
#include "parser/lexer/tokens.def"
#undef ZARN_TOKEN
};

inline constexpr size_t kTokenKindCount = std::size(kTokenWords);

constexpr uint32_t word_of(TokenKind kind) { return kTokenWords[static_cast<size_t>(kind)]; }

// The spelling of a punctuator or keyword; empty for the other kinds.
constexpr std::string_view token_kind_text(TokenKind kind) {
  return kTokenTexts[static_cast<size_t>(kind)];
}

static_assert(word_of(TokenKind::Ident) == 0xC4007D && word_of(TokenKind::Plus) == 0x14E0F &&
              word_of(TokenKind::Yield) == 0xB40057);

// Everything the parser asks of a token is in its word, so the hot loops need no table.
struct Token {
  uint64_t word = 0;
  ast::Span span;

  constexpr TokenKind kind() const { return static_cast<TokenKind>(word & 0xFF); }
  constexpr Precedence precedence() const { return static_cast<Precedence>(word >> 8 & 0x1F); }

  // Whether the kind is one of those given.
  template <typename... Kinds>
  constexpr bool is(Kinds... kinds) const {
    return ((kind() == kinds) || ...);
  }

  // Whether any of these TokenClass and TokenFlags bits is set.
  constexpr bool has(uint64_t bits) const { return (word & bits) != 0; }

  bool operator==(const Token&) const = default;
};

// What a message quotes for a token.
constexpr std::string_view token_text_for_message(std::string_view source, const Token& token) {
  if (token.is(TokenKind::Eof)) return "end of file";
  const std::string_view fixed = token_kind_text(token.kind());
  return fixed.empty() ? source.substr(token.span.start, token.span.size()) : fixed;
}

}  // namespace zarn::parser
