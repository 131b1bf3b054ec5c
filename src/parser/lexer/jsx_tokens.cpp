// The tokens of JSX: those between the '<' and the '>' of a tag, the value after an attribute's
// '=', and the children between tags. JSX strings have no escapes, so a string is its quotes and
// everything between them, line ends included.

#include "parser/lexer/lexer.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {
namespace {

// The size of the source when the quote at `opening` is never closed.
size_t find_closing_quote(const ast::SourceText& source, size_t opening) {
  return source.find(opening + 1,
                     [quote = source[opening]](ast::ByteBlock b) { return b == quote; });
}

size_t skip_jsx_name(const ast::SourceText& source, size_t from) {
  return source.skip(from, [](ast::ByteBlock b) { return ascii_name_bytes(b) | (b == '-'); });
}

}  // namespace

LexErrorCode Lexer::scan_jsx_tag_token(Token& token) {
  return scan_jsx_tag_token_fast(token) ? LexErrorCode::None : scan_jsx_tag_token_full(token);
}

LexErrorCode Lexer::scan_jsx_tag_token_full(Token& token) {
  if (const LexErrorCode error = start_token(token); failed(error)) return error;
  return finish_token(token, scan_jsx_token(token));
}

// Comments, CR, escapes, non-ASCII names and the end of the source are left to the full scanner,
// so no comment waits for this token, and a line break before it can only have been an LF.
bool Lexer::scan_jsx_tag_token_fast(Token& token) {
  TokenFlags flags = 0;
  const size_t start = skip_plain_blanks(source, pos, flags);
  if (start == source.size()) return false;
  const uint8_t first = source[start];
  const uint8_t second = source[start + 1];
  size_t end = start + 1;
  switch (first) {
    case '"':
    case '\'':
      end = find_closing_quote(source, start) + 1;
      if (end > source.size()) return false;
      break;
    case '/':
      // A comment, `/=`, or a '/' at the very end.
      if (second == '*' || second == '/' || second == '=' || end == source.size()) return false;
      break;
    case '=':
      // `==` and `=>` are operators here as anywhere.
      if (second == '=' || second == '>') return false;
      break;
    case '>':
    case '{': break;
    default:
      if (kFirstByteClass[first] != FirstByteClass::Name) return false;
      end = skip_jsx_name(source, start);
      if (needs_full_name_scan(source[end])) return false;
      pending_flags_ = 0;
      return accept(token, word_of(TokenKind::JsxName) | flags, start, end);
  }
  pending_flags_ = 0;
  const uint32_t word = kFirstByteClass[first] == FirstByteClass::Quote ? word_of(TokenKind::Str)
                                                                        : kOneByteWords[first];
  return accept(token, word | flags, start, end);
}

LexErrorCode Lexer::scan_jsx_token(Token& token) {
  if (pos == source.size()) return make_token(token, word_of(TokenKind::Eof), pos, pos);
  const uint8_t first = source[pos];
  switch (kFirstByteClass[first]) {
    case FirstByteClass::Digit: return scan_numeric_literal(token);
    case FirstByteClass::Name: return scan_identifier_or_private_name(token, NameMode::Jsx);
    case FirstByteClass::Quote: return scan_jsx_string(token);
    default: break;
  }
  // Never `>>` or `>=`, which would swallow the end of the tag.
  if (first == '>') return make_punctuator(token, TokenKind::Gt);
  // Whatever else the ordinary scanner would give to the name scanner, which also rejects the
  // characters that can start no token.
  if (first == '\\' || first == '#' || first <= 0x20 || first >= 0x7F) {
    return scan_identifier_or_private_name(token, NameMode::Jsx);
  }
  return scan_token(token);
}

LexErrorCode Lexer::scan_jsx_string(Token& token) {
  const size_t closing = find_closing_quote(source, pos);
  if (closing == source.size()) return fail_at(closing, LexErrorCode::UnterminatedString);
  return make_token(token, word_of(TokenKind::Str), pos, closing + 1);
}

// A CR before the value, an unclosed quote and every other token go to the tag scanner, which
// skips the trivia and reports the errors.
LexErrorCode Lexer::scan_jsx_attribute_value(Token& token) {
  TokenFlags flags = 0;
  const size_t start = skip_plain_blanks(source, pos, flags);
  const uint8_t first = source[start];
  size_t end = start + 1;
  uint32_t word;
  if (first == '"' || first == '\'') {
    end = find_closing_quote(source, start) + 1;
    if (end > source.size()) return scan_jsx_tag_token_full(token);
    word = word_of(TokenKind::Str);
  } else if (first == '<' && source[end] != '<' && source[end] != '=' && source[end] != '!') {
    word = word_of(TokenKind::Lt);
  } else if (first == '{') {
    word = word_of(TokenKind::LBrace);
  } else {
    return scan_jsx_tag_token_full(token);
  }
  pending_flags_ = 0;
  accept(token, word | flags, start, end);
  return LexErrorCode::None;
}

void Lexer::scan_jsx_child_token(Token& token) {
  const size_t start = pos;
  size_t end = start + 1;
  uint32_t word;
  if (start == source.size()) {
    end = start;
    word = word_of(TokenKind::Eof);
  } else if (source[start] == '<') {
    word = word_of(TokenKind::Lt);
  } else if (source[start] == '{') {
    word = word_of(TokenKind::LBrace);
  } else {
    // Text keeps every character, '>' and '}' among them.
    end = source.find(end, [](ast::ByteBlock b) { return (b == '<') | (b == '{'); });
    word = word_of(TokenKind::JsxText);
  }
  accept(token, word | std::exchange(pending_flags_, 0), start, end);
  anchor_waiting_comments(token);
  prev_token_word_ = word;
}

}  // namespace zarn::parser
