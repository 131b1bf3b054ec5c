// Literals and the texts of names. A text without escapes stays a range of the source.

#include "parser/lexer/literal_values.h"
#include "parser/parser.h"

namespace zarn::parser {

// Builds the nodes for numbers, strings and regular expressions, and decodes texts with escapes.
// Decoding fills the shared `byte_buffer` and interns the result straight away, before the next
// decode reuses the buffer. A string without escapes skips that path and is stored as a source
// range.
StrId Parser::intern_escaped_identifier(Span text) {
  unescape_identifier(lexer.source.slice(text), byte_buffer);
  return ast.strings.intern_string(byte_buffer);
}

StrId Parser::decode_string_literal_value(Span text) {
  unescape_string(lexer.source.slice(text), byte_buffer);
  return ast.strings.intern_string(byte_buffer);
}

NodeId Parser::parse_numeric_literal() {
  const Token number = token;
  const Span span = number.span;
  if (!bump_unchecked()) return kFailed;
  if (number.is(TokenKind::BigInt)) {
    // The range leaves out the `n` suffix: `10n` at 0..3 is stored as 0..2.
    return ast.push(span, payload::BigIntLiteral{{span.start, span.end - 1}});
  }
  const double value = numeric_literal_value(number.kind(), lexer.source.slice(span));
  return ast.push(span, payload::NumericLiteral{value, StrId::of_source(span)});
}

NodeId Parser::parse_string_literal() {
  const Token string = token;
  if (!expect(TokenKind::Str, Message::ExpectedString)) return kFailed;
  // Cuts off the quotes: `'ab'` at 5..9 has the text 6..8. The node's second id keeps them.
  const Span text{string.span.start + 1, string.span.end - 1};
  const StrId value =
      string.has(kHasEscape) ? decode_string_literal_value(text) : StrId::of_source(text);
  return ast.push(string.span, payload::StringLiteral{value, StrId::of_source(string.span)});
}

// Only the extent is checked here, not the pattern's grammar or the flags.
NodeId Parser::parse_regexp_literal() {
  uint32_t closing_slash = 0;
  if (const LexErrorCode error = lexer.rescan_regexp(token, closing_slash); failed(error)) {
    report_lex_error(error, token.span);
    return kFailed;
  }
  // With `/a/g` at 0..4 the closing slash is at 2, so the pattern is 1..2 and the flags are 3..4.
  return parse_token_as(payload::RegExpLiteral{{token.span.start + 1, closing_slash},
                                               {closing_slash + 1, token.span.end}});
}

}  // namespace zarn::parser
