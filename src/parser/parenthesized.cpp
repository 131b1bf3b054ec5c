// What follows a '(' in operand position. Its items are parsed once, before it is known whether
// they are an expression, the arguments of `async(...)` or the parameters of an arrow function.

#include "parser/parser.h"

namespace zarn::parser {

std::optional<ParenthesizedItems> Parser::parse_parenthesized_items() {
  const Span opening = token.span;
  if (!bump_unchecked()) return std::nullopt;
  const ScopedValue scope(context, context.bracketed());
  ScratchList items(item_stack);
  uint32_t items_end = opening.end;
  bool trailing_comma = false;
  while (!token.is(TokenKind::RParen)) {
    if (token.is(TokenKind::Eof)) {
      label_opening(report(Message::UnterminatedParentheses, {opening.start, items_end}), opening);
      return std::nullopt;
    }
    if (!items.push_parsed(parse_spread_or_assignment_expression())) return std::nullopt;
    items_end = lexer.prev_token_end;
    trailing_comma = !token.is(TokenKind::RParen);
    if (trailing_comma && !expect(TokenKind::Comma, Message::ExpectedCommaOrParen)) {
      return std::nullopt;
    }
  }
  if (!bump_unchecked()) return std::nullopt;
  return ParenthesizedItems{items.flush_scratch_to_extra(ast), span_from(opening.start),
                            trailing_comma};
}

NodeId Parser::parse_parenthesized_or_arrow(uint32_t min_precedence, NodeId async) {
  const std::optional<ParenthesizedItems> parsed = parse_parenthesized_items();
  if (!parsed) return kFailed;
  if (token.is(TokenKind::Arrow) && min_precedence <= kAssignmentPrecedence) {
    return fail_unsupported("Arrow functions");
  }
  if (!async) return finish_parenthesized_expression(*parsed);
  return ast.push(span_from(async),
                  payload::CallExpression{.callee = async, .arguments = parsed->items});
}

NodeId Parser::finish_parenthesized_expression(const ParenthesizedItems& parsed) {
  if (parsed.items.empty()) return fail(Message::EmptyParentheses, parsed.span);
  if (parsed.trailing_comma) report(Message::TrailingCommaInParentheses, parsed.span);

  ScratchList items(item_stack);
  for (uint32_t word = parsed.items.start; word < parsed.items.end; ++word) {
    const NodeId item{ast.extra_data[word]};
    if (ast.kind(item) == NodeKind::SpreadElement) {
      return fail(Message::RestInParentheses, ast.span(item));
    }
    items.push(item);
  }
  NodeId inner = items.items().front();
  if (parsed.items.size() > 1) {
    inner = ast.push({ast.span(inner).start, ast.span(items.items().back()).end},
                     payload::SequenceExpression{items.flush_scratch_to_extra(ast)});
  }
  return ast.push(parsed.span, payload::ParenthesizedExpression{inner});
}

}  // namespace zarn::parser
