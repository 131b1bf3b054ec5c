// Array literals, parsed as expressions even where they turn out to be patterns.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_array_literal_expression() {
  const std::optional<BracketedList> list = parse_array_literal();
  return list ? ast.push(list->span, payload::ArrayExpression{list->items}) : kFailed;
}

// One word per element position: a hole is an absent node, and a final comma adds nothing.
std::optional<BracketedList> Parser::parse_array_literal() {
  const Span opening = token.span;
  if (!bump_unchecked()) return std::nullopt;
  const ScopedValue scope(context, context.bracketed());
  ScratchList elements(cover_names.element_stack);
  uint32_t elements_end = opening.end;
  for (;;) {
    if (token.is(TokenKind::Comma)) {
      elements.push(NodeId{});
      if (!bump_unchecked()) return std::nullopt;
      continue;
    }
    if (token.is(TokenKind::RBracket)) break;
    if (token.is(TokenKind::Eof)) {
      label_opening(report(Message::UnterminatedArray, {opening.start, elements_end}),
                    {opening.start, opening.start + 1});
      return std::nullopt;
    }

    const NodeId element = parse_spread_or_assignment_expression();
    if (!elements.push_parsed(element)) return std::nullopt;
    elements_end = lexer.prev_token_end;

    if (token.is(TokenKind::Comma)) {
      const Span comma = token.span;
      if (!bump_unchecked()) return std::nullopt;
      // Only a pattern cares: no rest element may be followed by a comma.
      if (token.is(TokenKind::RBracket) && ast.kind(element) == NodeKind::SpreadElement) {
        record_rest_trailing_comma(element, comma);
      }
    } else if (!token.is(TokenKind::RBracket)) {
      report_expected(Message::ExpectedCommaOrBracket);
      return std::nullopt;
    }
  }
  const ExtraRange items = elements.flush_scratch_to_extra(ast);
  if (!bump_unchecked()) return std::nullopt;
  return BracketedList{items, span_from(opening.start)};
}

}  // namespace zarn::parser
