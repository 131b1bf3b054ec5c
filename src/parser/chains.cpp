// Member accesses, calls and optional chains. A chain of any length is built in one loop.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_call_member_chain(NodeId operand, ChainRules rules) {
  using enum TokenKind;
  NodeId node = operand;
  bool in_chain = false;
  while (node) {
    if (token.is(Dot)) {
      node = bump_unchecked() ? parse_named_member(node, false) : kFailed;
    } else if (token.is(LParen)) {
      node = parse_call(node, false);
    } else if (token.is(LBracket) && (in_chain || rules == ChainRules::Expression)) {
      node = parse_computed_member(node, false);
    } else if (token.is(QuestionDot)) {
      in_chain = true;
      node = bump_unchecked() ? parse_optional_chain(node) : kFailed;
    } else if (token.is(NoSubstitutionTemplate, TemplateHead)) {
      node = parse_tagged_template(node, {}, in_chain);
    } else if (typescript && token.is(Bang) && !token.has(kLineBreakBefore)) {
      node = parse_non_null_expression(node);
    } else if (may_open_type_arguments()) {
      return fail_unsupported("Type arguments");
    } else {
      return in_chain ? ast.push(ast.span(node), payload::ChainExpression{node}) : node;
    }
  }
  return kFailed;
}

// Telling `a<b>(c)` from two comparisons takes the type grammar. Without it, a '<' in TypeScript is
// known to be an operator only when no '>' follows it anywhere.
bool Parser::may_open_type_arguments() const {
  return token.is(TokenKind::Lt, TokenKind::LtLt) && token.span.start < type_arguments_limit;
}

// The one link after a '?.'.
NodeId Parser::parse_optional_chain(NodeId object) {
  using enum TokenKind;
  if (token.is(LParen)) return parse_call(object, true);
  if (token.is(LBracket)) return parse_computed_member(object, true);
  if (token.is(NoSubstitutionTemplate, TemplateHead)) {
    return parse_tagged_template(object, {}, true);
  }
  if (may_open_type_arguments()) return fail_unsupported("Type arguments");
  return parse_named_member(object, true);
}

// Any identifier name is a property name, reserved or not, escaped or not.
NodeId Parser::parse_named_member(NodeId object, bool optional) {
  NodeId property;
  if (token.has(kIdentifierName)) {
    property = parse_name<payload::IdentifierName>();
  } else if (token.is(TokenKind::PrivateName)) {
    property = parse_private_identifier();
  } else {
    report_expected(optional ? Message::ExpectedOptionalLink : Message::ExpectedPropertyName);
  }
  if (!property) return kFailed;
  return ast.push(span_from(object), payload::MemberExpression{object, property, false, optional});
}

NodeId Parser::parse_computed_member(NodeId object, bool optional) {
  const Span opening = token.span;
  if (!bump_unchecked()) return kFailed;
  const ScopedValue scope(context, context.bracketed());
  const NodeId key = parse_expression();
  if (!key || !expect_closing(TokenKind::RBracket, Message::ExpectedComputedPropertyEnd, opening)) {
    return kFailed;
  }
  return ast.push(span_from(object), payload::MemberExpression{object, key, true, optional});
}

NodeId Parser::parse_call(NodeId callee, bool optional) {
  const std::optional<ExtraRange> arguments = parse_arguments();
  if (!arguments) return kFailed;
  return ast.push(span_from(callee), payload::CallExpression{
                                         .callee = callee,
                                         .optional = optional,
                                         .arguments = *arguments,
                                     });
}

std::optional<ExtraRange> Parser::parse_arguments(Message unclosed) {
  const Span opening = token.span;
  if (!bump_unchecked()) return std::nullopt;
  const ScopedValue scope(context, context.bracketed());
  ScratchList arguments(item_stack);
  while (!token.is(TokenKind::RParen, TokenKind::Eof)) {
    if (!arguments.push_parsed(parse_spread_or_assignment_expression())) return std::nullopt;
    if (!token.is(TokenKind::Comma)) break;
    if (!bump_unchecked()) return std::nullopt;
  }
  const ExtraRange range = arguments.flush_scratch_to_extra(ast);
  if (!expect_closing(TokenKind::RParen, unclosed, opening)) {
    return std::nullopt;
  }
  return range;
}

// An argument or a parenthesized item, which may still become a parameter.
NodeId Parser::parse_spread_or_assignment_expression() {
  if (!token.is(TokenKind::Ellipsis)) return parse_assignment_element();
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId argument = parse_assignment_element();
  return argument ? ast.push(span_from(start), payload::SpreadElement{argument}) : kFailed;
}

NodeId Parser::parse_non_null_expression(NodeId expression) {
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(expression), payload::TsNonNullExpression{expression});
}

}  // namespace zarn::parser
