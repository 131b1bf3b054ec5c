// The keys of object-literal properties and of the members of object types.

#include "parser/parser.h"

namespace zarn::parser {

// Chooses the key form from the current token; is_property only selects between the messages for
// properties and those for signatures. A `[` leads to parse_computed_property_key, which takes
// everything through the `]`. A private name is reported yet still parsed, so parsing can go on,
// whereas a token that fits no form fails the key.
NodeId Parser::parse_property_key(bool is_property) {
  if (token.has(kIdentifierName)) return parse_name<payload::IdentifierName>();
  if (token.is(TokenKind::PrivateName)) {
    report(Message::PrivateNameAsPropertyKey, token.span);
    return parse_private_identifier();
  }
  if (token.is(TokenKind::LBracket)) return parse_computed_property_key(is_property);
  if (token.is(TokenKind::Str)) return parse_string_literal();
  if (token.has(kNumericLiteral)) return parse_numeric_literal();
  return fail_unexpected(is_property ? Message::UnexpectedPropertyKey
                                     : Message::UnexpectedSignatureKey);
}

NodeId Parser::parse_computed_property_key(bool is_property) {
  if (!bump_unchecked()) return kFailed;
  NodeId key;
  {
    // The outer context returns at the end of this block, before the `]` is consumed.
    const ScopedValue scope(context, context.bracketed().without(kInParameterList));
    key = type_state.in_type_lookahead ? parse_identifier_expression_memoized()
                                       : parse_assignment_expression();
    // In `[a, b]` the comma is reported and the whole sequence becomes the key, so parsing can
    // still reach the `]`.
    if (key && token.is(TokenKind::Comma)) {
      report(Message::CommaInComputedKey, token.span);
      key = parse_sequence_expression(key);
    }
  }
  if (!key) return kFailed;
  if (!token.is(TokenKind::RBracket)) {
    report_expected(is_property ? Message::ExpectedComputedKeyEnd
                                : Message::ExpectedSignatureComputedKeyEnd);
    return kFailed;
  }
  return bump_unchecked() ? key : kFailed;
}

}  // namespace zarn::parser
