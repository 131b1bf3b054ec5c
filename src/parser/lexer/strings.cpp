// The extent and validity of string literals and template chunks. A token whose value is not its
// spelling gets kHasEscape, and is decoded later by literal_values.cpp.

#include "parser/lexer/lexer.h"
#include "parser/lexer/literal_values.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {

LexErrorCode Lexer::scan_string_literal(Token& token) {
  const uint32_t start = pos++;
  const uint8_t quote = source[start];
  for (;;) {
    pos = static_cast<uint32_t>(find_string_stop(source, pos, quote));
    if (source[pos] == quote) return make_token(token, word_of(TokenKind::Str), start, pos + 1);
    if (source[pos] != '\\') return LexErrorCode::UnterminatedString;
    if (const LexErrorCode error = scan_escape_sequence(EscapeMode::String); failed(error)) {
      return error;
    }
  }
}

// Every failure is reported on the character after the backslash. Only as much is consumed as
// could be mistaken for the end of the literal or must be checked; the further digits of an octal
// escape and the further bytes of a character read as plain text.
LexErrorCode Lexer::scan_escape_sequence(EscapeMode mode) {
  pending_flags_ |= kHasEscape;
  if (++pos == source.size()) return LexErrorCode::UnterminatedString;

  const uint8_t letter = source[pos];
  size_t end = size_t{pos} + 1;
  if (letter == 'u') {
    const std::optional<Escape> escape = parse_unicode_escape_body(source.view(), end);
    if (!escape) return LexErrorCode::InvalidUnicodeEscape;
    end = escape->end;
  } else if (letter == 'x') {
    const std::optional<Escape> escape = parse_hex_digits(source.view(), end, 2);
    if (!escape) return LexErrorCode::InvalidHexEscape;
    end = escape->end;
  } else if (letter == '\r' && source[end] == '\n') {
    ++end;
  } else if (mode == EscapeMode::Template && ast::is_decimal_digit(letter)) {
    if (letter != '0' || ast::is_decimal_digit(source[end]))
      return LexErrorCode::InvalidOctalEscape;
  }
  pos = static_cast<uint32_t>(end);
  return LexErrorCode::None;
}

// `start` is at the backquote or '}' that opens the chunk. A bad escape does not fail the scan,
// because a tagged template may hold one.
LexErrorCode Lexer::scan_template_chunk(Token& token, uint32_t start, TokenKind at_backquote,
                                        TokenKind at_substitution) {
  pos = start + 1;
  for (;;) {
    pos = static_cast<uint32_t>(source.find(
        pos, [](ast::ByteBlock b) { return (b == '`') | (b == '$') | (b == '\\') | (b == '\r'); }));
    if (pos == source.size()) return LexErrorCode::UnterminatedTemplate;
    if (source[pos] == '`') return make_token(token, word_of(at_backquote), start, pos + 1);
    if (source.has_at(pos, "${"))
      return make_token(token, word_of(at_substitution), start, pos + 2);

    if (source[pos] == '\\') {
      if (failed(scan_escape_sequence(EscapeMode::Template))) pending_flags_ |= kInvalidEscape;
    } else if (source[pos++] == '\r') {
      pending_flags_ |= kHasEscape;
    }
  }
}

LexErrorCode Lexer::rescan_template_continuation(Token& token) {
  pending_flags_ = 0;
  return finish_token(token, scan_template_chunk(token, token.span.start, TokenKind::TemplateTail,
                                                 TokenKind::TemplateMiddle));
}

}  // namespace zarn::parser
