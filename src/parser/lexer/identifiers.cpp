// The slow path for names: private names, JSX names, escapes and characters beyond ASCII.

#include <string>

#include "ast/utf8.h"
#include "parser/lexer/keywords.h"
#include "parser/lexer/lexer.h"
#include "parser/lexer/literal_values.h"
#include "parser/lexer/scan.h"

namespace zarn::parser {

// Moves pos over the whole name before choosing a word, so the slot is written only on success and
// a failing helper leaves pos on the character to report.
LexErrorCode Lexer::scan_identifier_or_private_name(Token& token, NameMode mode) {
  const uint32_t start = pos;
  const bool is_private = source[pos] == '#';
  if (is_private) ++pos;
  if (const LexErrorCode error = scan_identifier_start(mode); failed(error)) return error;
  if (const LexErrorCode error = scan_identifier_rest(mode); failed(error)) return error;

  // Inside a JSX tag every name is a name, whatever it spells and even after a '#'.
  if (mode == NameMode::Jsx) return make_token(token, word_of(TokenKind::JsxName), start, pos);
  if (is_private) return make_token(token, word_of(TokenKind::PrivateName), start, pos);
  // A keyword written with escapes keeps its kind; the parser knows whether that is an error.
  const std::string_view name = source.slice({start, pos});
  // The flag has to be read before make_token, which clears pending_flags_.
  if (!(pending_flags_ & kHasEscape)) return make_token(token, keyword_lookup(name), start, pos);
  std::string decoded;
  unescape_identifier(name, decoded);
  return make_token(token, keyword_lookup(decoded), start, pos);
}

LexErrorCode Lexer::scan_identifier_start(NameMode mode) {
  // A lone '#' at the end of the source fails here, before anything is decoded.
  if (pos == source.size()) return LexErrorCode::InvalidIdentifierStart;
  if (source[pos] == '\\') {
    if (mode == NameMode::Jsx) return LexErrorCode::BackslashStartsJsxName;
    return scan_identifier_escape(ast::is_identifier_start, LexErrorCode::InvalidIdentifierStart);
  }
  const std::optional<ast::DecodedChar> first = ast::decode_char_at(source.view(), pos);
  if (!first) return LexErrorCode::InvalidUtf8;
  if (!ast::is_identifier_start(first->code_point)) return LexErrorCode::InvalidIdentifierStart;
  pos += first->length;
  return LexErrorCode::None;
}

// Each turn skips a run of ASCII name bytes, then deals with the one character that stopped it. It
// may match nothing, which rescan_regexp needs for a pattern without flags.
LexErrorCode Lexer::scan_identifier_rest(NameMode mode) {
  for (;;) {
    pos = static_cast<uint32_t>(skip_ascii_name(source, pos));
    // The loop has no end check, so the byte at source.size() must be readable and fall through to
    // the last branch.
    const uint8_t byte = source[pos];
    if (byte == '\\') {
      if (mode == NameMode::Jsx) return LexErrorCode::EscapeInJsxName;
      const LexErrorCode error =
          scan_identifier_escape(ast::is_identifier_part, LexErrorCode::InvalidIdentifierPart);
      if (failed(error)) return error;
    } else if (byte >= 0x80) {
      const std::optional<ast::DecodedChar> next = ast::decode_char_at(source.view(), pos);
      if (!next) return LexErrorCode::InvalidUtf8;
      // Not an error: a no-break space after a name, for one, is left for the next token.
      if (!ast::is_identifier_part(next->code_point)) return LexErrorCode::None;
      pos += next->length;
    } else if (byte == '-' && mode == NameMode::Jsx) {
      ++pos;
    } else {
      return LexErrorCode::None;
    }
  }
}

// Every failure is reported on the character after the backslash.
LexErrorCode Lexer::scan_identifier_escape(bool (*is_allowed)(char32_t), LexErrorCode otherwise) {
  ++pos;
  if (source[pos] != 'u') return LexErrorCode::InvalidUnicodeEscape;
  pending_flags_ |= kHasEscape;
  const std::optional<Escape> escape = parse_unicode_escape_body(source.view(), size_t{pos} + 1);
  if (!escape) return LexErrorCode::InvalidUnicodeEscape;
  if (!is_allowed(escape->value)) return otherwise;
  pos = static_cast<uint32_t>(escape->end);
  return LexErrorCode::None;
}

}  // namespace zarn::parser
