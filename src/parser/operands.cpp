// The operand position of the expression grammar: prefix operators and the dispatch of the rest.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

constexpr auto unary_operator_of = operators_by_token<UnaryOperator>(kUnaryOperatorTexts);

}  // namespace

NodeId Parser::parse_unary_or_primary_expression(uint32_t min_precedence) {
  using enum TokenKind;
  switch (token.kind()) {
    case PlusPlus:
    case MinusMinus: return parse_update_expression({});
    case Plus:
    case Minus:
    case Bang:
    case Tilde:
    case Typeof:
    case Void:
    case Delete: return parse_unary_expression();
    case LParen: return parse_parenthesized_or_arrow(min_precedence, {});
    case Async: return parse_async_operand(min_precedence);
    case Await:
      if (context.has(kInAsync)) return parse_await_operator();
      break;
    case Yield:
      if (context.has(kInGenerator) && min_precedence <= kShiftPrecedence) {
        return parse_yield_expression();
      }
      break;
    case New: return fail_unsupported("'new' expressions");
    case Lt:
      if (typescript && !has_jsx(flags.lang)) return fail_unsupported("Type assertions");
      break;
    default: break;
  }
  return parse_primary_expression(min_precedence);
}

NodeId Parser::parse_unary_expression() {
  const Token op = token;
  if (!bump_token()) return kFailed;
  const NodeId operand = parse_expression(kUnaryPrecedence);
  if (!operand) return kFailed;
  return ast.push(span_from(op.span.start),
                  payload::UnaryExpression{operand, unary_operator_of(op)});
}

NodeId Parser::parse_async_operand(uint32_t min_precedence) {
  const NodeId async = parse_identifier_reference();
  if (!async || token.has(kLineBreakBefore)) return async;
  if (token.is(TokenKind::LParen)) return parse_parenthesized_or_arrow(min_precedence, async);
  if (token.is(TokenKind::Function)) return fail_unsupported("Functions");
  if (min_precedence <= kAssignmentPrecedence && token.has(kIdentifierName)) {
    const Token next = peek_token();
    if (next.is(TokenKind::None)) return fail_unscannable();
    if (next.is(TokenKind::Arrow)) return fail_unsupported("Arrow functions");
  }
  return async;
}

NodeId Parser::parse_primary_expression(uint32_t min_precedence) {
  using enum TokenKind;
  switch (token.kind()) {
    case Decimal:
    case Hex:
    case Octal:
    case Binary:
    case BigInt: return parse_numeric_literal();
    case Str: return parse_string_literal();
    case True:
    case False: return parse_token_as(payload::BooleanLiteral{token.is(True)});
    case Null: return parse_token_as(payload::NullLiteral{});
    case This: return parse_token_as(payload::ThisExpression{});
    case Super: return parse_super();
    case PrivateName: return parse_private_name_operand(min_precedence);
    case Slash:
    case SlashEq: return parse_regexp_literal();
    case Await:
    case Yield: return parse_misplaced_await_or_yield(min_precedence);
    case Function: return fail_unsupported("Functions");
    case Class: return fail_unsupported("Classes");
    case At: return fail_unsupported("Decorators");
    case Import: return fail_unsupported("Imports");
    case LBrace: return fail_unsupported("Object literals");
    case LBracket: return fail_unsupported("Array literals");
    case NoSubstitutionTemplate:
    case TemplateHead: return fail_unsupported("Template literals");
    case Lt:
      if (has_jsx(flags.lang)) return fail_unsupported("JSX elements");
      break;
    default:
      if (token.has(kIdentifierName)) return parse_identifier_reference();
  }
  return fail_unexpected(Message::ExpectedExpression);
}

NodeId Parser::parse_super() {
  const NodeId super = parse_token_as(payload::Super{});
  if (super && !token.is(TokenKind::LParen, TokenKind::LBracket, TokenKind::Dot)) {
    report(Message::BareSuper, token.span);
  }
  return super;
}

// A private name is an operand only as the whole left side of `in`.
NodeId Parser::parse_private_name_operand(uint32_t min_precedence) {
  const NodeId name = parse_private_identifier();
  if (name && !(token.is(TokenKind::In) && min_precedence <= token.precedence())) {
    report(Message::BarePrivateName, ast.span(name));
  }
  return name;
}

}  // namespace zarn::parser
