// The tokens between the '<' and the '>' of a JSX tag.

#include "parser/lexer/lexer.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {
namespace {

size_t find_closing_quote(const ast::SourceText& source, size_t opening) {
  return source.find(opening + 1,
                     [quote = source[opening]](ast::ByteBlock b) { return b == quote; });
}

}  // namespace

LexErrorCode Lexer::scan_jsx_tag_token(Token& token) {
  return scan_jsx_tag_token_fast(token) ? LexErrorCode::None : scan_jsx_tag_token_full(token);
}

LexErrorCode Lexer::scan_jsx_tag_token_full(Token& token) {
  if (const LexErrorCode error = start_token(token); failed(error)) return error;
  return finish_token(token, scan_jsx_token(token));
}

bool Lexer::scan_jsx_tag_token_fast(Token& token) {
  TokenFlags flags = 0;
  const size_t start = skip_plain_blanks(source, pos, flags);
  const uint8_t first = source[start];
  const uint8_t second = source[start + 1];
  switch (first) {
    case '"':
    case '\'': {
      const size_t closing = find_closing_quote(source, start);
      return closing < source.size() &&
             accept(token, word_of(TokenKind::Str) | flags, start, closing + 1);
    }
    case '/':
      if (second == '*' || second == '/' || second == '=') return false;
      break;
    case '=':
      if (second == '=' || second == '>') return false;
      break;
    case '>':
    case '{': break;
    default: {
      if (kFirstByteClass[first] != FirstByteClass::Name) return false;
      const size_t end =
          source.skip(start, [](ast::ByteBlock b) { return ascii_name_bytes(b) | (b == '-'); });
      return !needs_full_name_scan(source[end]) &&
             accept(token, word_of(TokenKind::JsxName) | flags, start, end);
    }
  }
  return accept(token, kOneByteWords[first] | flags, start, start + 1);
}

LexErrorCode Lexer::scan_jsx_token(Token& token) {
  const uint8_t first = source[pos];
  if (first == '>') return make_punctuator(token, TokenKind::Gt);
  if (kFirstByteClass[first] == FirstByteClass::Quote) return scan_jsx_string(token);
  if (kFirstByteClass[first] == FirstByteClass::Name || first == '#' ||
      needs_full_name_scan(first)) {
    return scan_identifier_or_private_name(token, NameMode::Jsx);
  }
  return scan_token(token);
}

LexErrorCode Lexer::scan_jsx_string(Token& token) {
  const size_t closing = find_closing_quote(source, pos);
  if (closing == source.size()) return fail_at(closing, LexErrorCode::UnterminatedString);
  return make_token(token, word_of(TokenKind::Str), pos, closing + 1);
}

}  // namespace zarn::parser
