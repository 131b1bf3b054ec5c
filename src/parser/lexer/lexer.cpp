// The full scanner's frame and dispatch, and the regular-expression re-scan.

#include "parser/lexer/lexer.h"

#include "ast/utf8.h"
#include "parser/lexer/keywords.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {

Lexer::Lexer(allocator::Arena& arena, ast::SourceText source, Options options)
    : source(source), comments(arena), legacy_comments(arena), options_(options) {
  constexpr uint32_t kLargeSource = 256 * 1024;
  if (options.collect_comments && source.size() >= kLargeSource) {
    // One comment is reckoned for every 256 bytes, so a source of 256 KiB reserves room for 1024.
    comments.reserve(source.size() / 256);
  }
  if (source.has_at(0, "#!")) {
    // Stops at the line terminator, not behind it, so the line end is still there for the first
    // skip_trivia to meet.
    pos = prev_token_end = static_cast<uint32_t>(ast::find_line_terminator(source.view(), 2));
    hashbang = ast::Span{0, pos};
  }
}

LexErrorCode Lexer::lex_token(Token& token) {
  if (const LexErrorCode error = start_token(token); failed(error)) return error;
  return finish_token(token, scan_token(token));
}

// Must run while the slot still holds the previous token, since the fast scanners do not record
// its word. An Eof there is the initial token, and skipping it keeps kNoPreviousToken in place.
LexErrorCode Lexer::start_token(const Token& previous) {
  if (!previous.is(TokenKind::Eof)) prev_token_word_ = static_cast<uint32_t>(previous.word);
  pending_flags_ = 0;
  return skip_trivia();
}

LexErrorCode Lexer::finish_token(const Token& token, LexErrorCode outcome) {
  if (failed(outcome)) return outcome;
  anchor_waiting_comments(token);
  prev_token_word_ = static_cast<uint32_t>(token.word);
  return LexErrorCode::None;
}

LexErrorCode Lexer::scan_token(Token& token) {
  const uint32_t start = pos;
  const uint8_t first = source[start];
  switch (kFirstByteClass[first]) {
    case FirstByteClass::Name: {
      const size_t end = skip_ascii_name(source, start);
      // pos has not moved yet, so the full scanner starts the name again from its first byte.
      if (needs_full_name_scan(source[end])) break;
      // The lookup loads twelve bytes however short the name is, so a one-letter name at the end
      // of the source needs eleven readable bytes behind it.
      return make_token(token, keyword_lookup_padded(source.data() + start, end - start), start,
                        end);
    }
    case FirstByteClass::Single: return make_token(token, kOneByteWords[first], start, start + 1);
    case FirstByteClass::Digit: return scan_numeric_literal(token);
    case FirstByteClass::Dot: return scan_dot(token);
    case FirstByteClass::Quote: return scan_string_literal(token);
    case FirstByteClass::Operator:
    case FirstByteClass::Slash: return make_punctuator(token, scan_operator(source, start));
    case FirstByteClass::Other:
      if (start == source.size()) return make_token(token, word_of(TokenKind::Eof), start, start);
      if (first == '-') return make_punctuator(token, scan_operator(source, start));
      if (first == '`') {
        return scan_template_chunk(token, start, TokenKind::NoSubstitutionTemplate,
                                   TokenKind::TemplateHead);
      }
      break;
  }
  // This also reports every character that can start no token at all.
  return scan_identifier_or_private_name(token);
}

LexErrorCode Lexer::scan_dot(Token& token) {
  if (ast::is_decimal_digit(source[size_t{pos} + 1])) return scan_numeric_literal(token);
  // `..5` becomes a Dot and then the number `.5`, as the first '.' has neither a digit nor two
  // more dots after it.
  return make_punctuator(token, source.has_at(pos, "...") ? TokenKind::Ellipsis : TokenKind::Dot);
}

LexErrorCode Lexer::rescan_regexp(Token& token, uint32_t& closing_slash) {
  const uint32_t start = token.span.start;
  bool in_class = false;
  bool escaped = false;
  // Counts from the token's start rather than from pos, so the '=' of a '/=' is read again as part
  // of the pattern.
  size_t at = size_t{start} + 1;
  for (;; ++at) {
    if (at == source.size()) return fail_at(at, LexErrorCode::UnterminatedRegExp);
    const uint8_t byte = source[at];
    // The line terminators U+2028 and U+2029 begin with 0xE2 in UTF-8; any other byte can be
    // judged undecoded.
    const char32_t c = byte == 0xE2 ? ast::decode_utf8_char_at(source.view(), at).code_point : byte;
    // Tested before the escape, so a backslash cannot carry the pattern over a line end.
    if (ast::is_line_terminator(c)) return fail_at(at, LexErrorCode::LineTerminatorInRegExp);
    // An escaped character neither ends the pattern nor opens or closes a class. In `/[/\]]/` the
    // second '/' is inside the class, the first ']' is escaped, and the '/' at offset 6 closes the
    // pattern.
    if (std::exchange(escaped, false)) continue;
    if (c == '/' && !in_class) break;
    escaped = c == '\\';
    in_class = c == '[' || (in_class && c != ']');
  }

  closing_slash = static_cast<uint32_t>(at);
  pos = closing_slash + 1;
  pending_flags_ = 0;
  // Takes any run of name characters as flags, without checking which letters they are or whether
  // one repeats.
  if (const LexErrorCode error = scan_identifier_rest(); failed(error)) return error;
  return finish_token(token, make_token(token, word_of(TokenKind::RegExp), start, pos));
}

// Relies on pos being where the failed scanner left it. The span covers one whole character, two
// bytes for 'é', and is empty at the end of the source.
ast::Span Lexer::error_span() const {
  if (pos == source.size()) return {pos, pos};
  return {pos, pos + ast::decode_utf8_char_at(source.view(), pos).length};
}

}  // namespace zarn::parser
