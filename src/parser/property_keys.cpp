// The keys of object-literal properties.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_property_key() {
  if (token.has(kIdentifierName)) return parse_name<payload::IdentifierName>();
  if (token.is(TokenKind::PrivateName)) {
    report(Message::PrivateNameAsPropertyKey, token.span);
    return parse_private_identifier();
  }
  if (token.is(TokenKind::LBracket)) return parse_computed_property_key();
  if (token.is(TokenKind::Str)) return parse_string_literal();
  if (token.has(kNumericLiteral)) return parse_numeric_literal();
  return fail_unexpected(Message::UnexpectedPropertyKey);
}

NodeId Parser::parse_computed_property_key() {
  if (!bump_unchecked()) return kFailed;
  NodeId key;
  {
    const ScopedValue scope(context, context.bracketed());
    key = parse_assignment_expression();
    if (key && token.is(TokenKind::Comma)) {
      report(Message::CommaInComputedKey, token.span);
      key = parse_sequence_expression(key);
    }
  }
  if (!key) return kFailed;
  if (!token.is(TokenKind::RBracket)) {
    report_expected(Message::ExpectedComputedKeyEnd);
    return kFailed;
  }
  return bump_unchecked() ? key : kFailed;
}

}  // namespace zarn::parser
