// The old form of a TypeScript type assertion, `<Type>expression`, which `.tsx` sources do not
// have: there the `<` opens a JSX element.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_type_assertion() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId type = parse_type_conditional_allowed();
  if (!type) return kFailed;
  // The list form's splitting does not apply: `<T>>= x` is no assertion.
  if (!token.is(TokenKind::Gt)) {
    report_expected(Message::ExpectedTypeAssertionEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  // It binds as a prefix operator does: `<T>a.b()` asserts the call, `<T>a + b` only `a`.
  const NodeId expression = parse_expression(Precedence::Prefix);
  if (!expression) return kFailed;
  if (token.has(kAssignmentOperator)) {
    report(Message::AssertionAsAssignmentTarget, span_from(start));
  }
  return ast.push(span_from(start), payload::TsTypeAssertion{type, expression});
}

}  // namespace zarn::parser
