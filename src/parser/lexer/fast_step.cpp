// The fast step. It runs before the full scanner on every advance and declines whatever is not
// common: escapes, non-ASCII text, most numbers, templates, unusual blanks and the end of input.

#include "parser/lexer/keywords.h"
#include "parser/lexer/lexer.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {
namespace {

bool is_comment_start(const ast::SourceText& source, size_t at) {
  return source[at] == '/' && (source[at + 1] == '/' || source[at + 1] == '*');
}

}  // namespace

[[gnu::always_inline]] inline bool Lexer::scan_token_fast(Token& token, size_t start,
                                                          TokenFlags flags) {
  const auto accept = [&](uint32_t word, size_t end) {
    pos = static_cast<uint32_t>(end);
    token = {word | flags, {static_cast<uint32_t>(start), pos}};
    return true;
  };
  const auto accept_operator = [&] {
    const TokenKind kind = scan_operator(source, start);
    return accept(word_of(kind), start + token_kind_text(kind).size());
  };

  const uint8_t first = source[start];
  const FirstByteClass first_class = kFirstByteClass[first];
  if (first_class == FirstByteClass::Single) return accept(kOneByteWords[first], start + 1);
  if (first_class == FirstByteClass::Name) {
    const size_t end = skip_ascii_name(source, start);
    if (needs_full_name_scan(source[end])) return false;
    return accept(keyword_lookup_padded(source.data() + start, end - start), end);
  }

  const uint8_t second = source[start + 1];
  switch (first_class) {
    case FirstByteClass::Dot:
      if (second == '.' || ast::is_decimal_digit(second)) return false;
      return accept(word_of(TokenKind::Dot), start + 1);
    case FirstByteClass::Operator:
      if (second == ' ') return accept(kOneByteWords[first], start + 1);
      return !source.has_at(start, "<!--") && accept_operator();
    case FirstByteClass::Digit: {
      const size_t end = first == '0' ? start + 1 : skip_decimal_digits(source, start);
      const uint8_t next = source[end];
      if (ast::is_ascii_identifier_part(next) || next == '.' || needs_full_name_scan(next)) {
        return false;
      }
      return accept(word_of(TokenKind::Decimal), end);
    }
    case FirstByteClass::Quote: {
      const size_t stop = find_string_stop(source, start + 1, first);
      return source[stop] == first && accept(word_of(TokenKind::Str), stop + 1);
    }
    case FirstByteClass::Slash:
      return is_comment_start(source, start) ? skip_comments_fast(token, start, flags)
                                             : accept_operator();
    default: return false;
  }
}

bool Lexer::next_token(Token& token) {
  const size_t at = pos;
  const uint8_t byte = source[at];
  if (byte == '\n') return scan_token_fast(token, skip_indentation(source, at + 1), kLineBreakBefore);
  if (byte == ' ') return scan_token_fast(token, at + 1, 0);
  return scan_token_fast(token, at, 0);
}

[[gnu::noinline]] bool Lexer::skip_comments_fast(Token& token, size_t start, TokenFlags flags) {
  if (token.is(TokenKind::Eof)) return false;
  const auto previous_word = static_cast<uint32_t>(token.word);
  const Snapshot entry = snapshot();
  const auto decline = [&] {
    restore(entry);
    return false;
  };

  size_t at = start;
  do {
    if (source[at + 1] == '/') {
      at = skip_line_comment(at, previous_word, flags);
      if (source[at] != '\n') return decline();
    } else {
      const std::optional<size_t> end = skip_block_comment(at, previous_word, flags);
      if (!end) return decline();
      at = *end;
    }
    at = skip_plain_blanks(source, at, flags);
  } while (is_comment_start(source, at));

  if (!scan_token_fast(token, at, flags)) return decline();
  anchor_waiting_comments(token);
  return true;
}

}  // namespace zarn::parser
