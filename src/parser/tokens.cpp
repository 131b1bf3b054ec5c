// Advancing and looking ahead.

#include "parser/parser.h"

namespace zarn::parser {

bool Parser::lex_token_or_report() {
  const LexErrorCode error = lexer.lex_token(token);
  if (failed(error)) report_lex_error(error, lexer.error_span());
  return !failed(error);
}

Token Parser::lookahead_next_token(Token& slot) {
  return lexer.next_token(slot) || !failed(lexer.lex_token(slot)) ? slot : Token{};
}

Token Parser::peek_token() {
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  const Token next = lookahead_next_token(slot);
  lexer.restore(saved);
  return next;
}

Token Parser::peek_second_token() {
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  Token second = lookahead_next_token(slot);
  if (!second.is(TokenKind::None)) second = lookahead_next_token(slot);
  lexer.restore(saved);
  return second;
}

// Scanning the same token for real runs into the same error, and reports it.
NodeId Parser::fail_unscannable() {
  if (bump_unchecked()) fatal("a token that a lookahead could not scan was scanned");
  return kFailed;
}

// Whether the next token can only be an operand of the current word, and not go on after it.
Lookahead Parser::peek_starts_operand() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  if (next.has(kBinaryOperator | kLineBreakBefore) ||
      next.is(TokenKind::As, TokenKind::Satisfies, TokenKind::Of)) {
    return Lookahead::No;
  }
  const bool starts = next.has(kNumericLiteral | kIdentifierName) || next.is(TokenKind::Str);
  return starts ? Lookahead::Yes : Lookahead::No;
}

}  // namespace zarn::parser
