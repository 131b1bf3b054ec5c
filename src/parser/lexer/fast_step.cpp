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

// The shapes that make up most of any source are decided here; the others cost a further jump.
[[gnu::always_inline]] inline bool Lexer::scan_token_fast(Token& token, size_t start,
                                                          TokenFlags flags) {
  const uint8_t first = source[start];
  const FirstByteClass first_class = kFirstByteClass[first];
  if (first_class == FirstByteClass::Single) {
    return accept(token, kOneByteWords[first] | flags, start, start + 1);
  }
  if (first_class != FirstByteClass::Name) return scan_token_fast_by_class(token, start, flags);
  const size_t end = skip_ascii_name(source, start);
  if (needs_full_name_scan(source[end])) return false;
  return accept(token, keyword_lookup_padded(source.data() + start, end - start) | flags, start,
                end);
}

[[gnu::noinline]] bool Lexer::scan_token_fast_by_class(Token& token, size_t start,
                                                       TokenFlags flags) {
  const uint8_t first = source[start];
  const uint8_t second = source[start + 1];
  switch (kFirstByteClass[first]) {
    case FirstByteClass::Dot:
      if (second == '.' || ast::is_decimal_digit(second)) return false;
      return accept(token, word_of(TokenKind::Dot) | flags, start, start + 1);
    case FirstByteClass::Digit: {
      // Hexadecimal constants fill whole declaration files, as in `readonly FLAG: 0x0001`.
      if (first == '0' && (second | 0x20) == 'x') {
        size_t end = start + 2;
        while (ast::digit_value(source[end]) < 16) ++end;
        const uint8_t next = source[end];
        if (end == start + 2 || ast::is_ascii_identifier_part(next) || next == '.' ||
            needs_full_name_scan(next)) {
          return false;
        }
        return accept(token, word_of(TokenKind::Hex) | flags, start, end);
      }
      const size_t end = first == '0' ? start + 1 : skip_decimal_digits(source, start);
      const uint8_t next = source[end];
      if (ast::is_ascii_identifier_part(next) || next == '.' || needs_full_name_scan(next)) {
        return false;
      }
      return accept(token, word_of(TokenKind::Decimal) | flags, start, end);
    }
    case FirstByteClass::Quote: return scan_string_fast(token, start, flags);
    case FirstByteClass::Operator:
      if (second == ' ') return accept(token, kOneByteWords[first] | flags, start, start + 1);
      if (source.has_at(start, "<!--")) return false;
      break;
    case FirstByteClass::Slash:
      if (is_comment_start(source, start)) return skip_comments_fast(token, start, flags);
      break;
    default: return false;
  }
  const TokenKind kind = scan_operator(source, start);
  return accept(token, word_of(kind) | flags, start, start + token_kind_text(kind).size());
}

// Escapes that stand for the one character after the backslash are common in long strings, such
// as shader sources; `\u`, `\x` and a backslash before CR need the checks of the full scanner.
bool Lexer::scan_string_fast(Token& token, size_t start, TokenFlags flags) {
  const uint8_t quote = source[start];
  for (size_t at = start + 1;; at += 2) {
    // Escapes often follow each other, as in "\n\t\t".
    if (source[at] != '\\') at = find_string_stop(source, at, quote);
    if (source[at] == quote) return accept(token, word_of(TokenKind::Str) | flags, start, at + 1);
    const uint8_t letter = source[at + 1];
    if (source[at] != '\\' || letter == 'u' || letter == 'x' || letter == '\r' ||
        at + 1 >= source.size()) {
      return false;
    }
    flags |= kHasEscape;
  }
}

bool Lexer::next_token(Token& token) {
  const size_t at = pos;
  const uint8_t byte = source[at];
  if (byte == '\n')
    return scan_token_fast(token, skip_indentation(source, at + 1), kLineBreakBefore);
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
