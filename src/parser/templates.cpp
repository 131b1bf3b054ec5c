// Template literals. The lexer scans only the first piece of a template; after each substitution
// the parser has it re-scan from the closing '}' as the piece that continues the template.

#include "parser/lexer/literal_values.h"
#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::cook_template_element(const Token& piece, bool tail, bool tagged) {
  using enum TokenKind;
  if (!piece.is(NoSubstitutionTemplate, TemplateHead, TemplateMiddle, TemplateTail)) {
    fatal("internal error: entered unreachable code");
  }
  // Without the backquote or '}' before the text, and the backquote or "${" after it.
  const uint32_t closing = piece.is(TemplateHead, TemplateMiddle) ? 2 : 1;
  const Span text{piece.span.start + 1, piece.span.end - closing};
  const std::string_view spelling = lexer.source.slice(text);

  // The lexer marks a piece that holds a CR, so a piece without escapes is its own raw text.
  StrId raw = StrId::of_source(text);
  if (piece.has(kHasEscape) && spelling.find('\r') != std::string_view::npos) {
    normalize_template_line_ends(spelling, byte_buffer);
    raw = ast.strings.intern_string(byte_buffer);
  }

  payload::TemplateElement element{.tail = tail, .raw = raw};
  if (piece.has(kInvalidEscape)) {
    element.cooked_absent = true;
    if (!tagged) report(Message::BadEscapeInTemplate, text);
  } else {
    element.cooked =
        piece.has(kHasEscape) ? decode_string_literal_value(text) : StrId::of_source(text);
  }
  return ast.push(text, element);
}

NodeId Parser::parse_no_substitution_template(bool tagged) {
  const Span span = token.span;
  const NodeId element = cook_template_element(token, true, tagged);
  if (!bump_unchecked()) return kFailed;
  const ExtraRange quasis = ast.push_extra_data_list({&element, 1});
  return ast.push(span, payload::TemplateLiteral{.quasis = quasis});
}

NodeId Parser::parse_template_literal(bool tagged) {
  using enum TokenKind;
  // Templates nest through their substitutions.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  const uint32_t start = token.span.start;
  // Inside the substitutions, 'in' is an operator even in the head of a `for`.
  const ScopedValue scope(context, context.bracketed());
  // The elements and the substitutions in turn, element first and last.
  ScratchList pieces(item_stack);
  pieces.push(cook_template_element(token, false, tagged));
  if (!bump_unchecked()) return kFailed;

  for (;;) {
    if (!pieces.push_parsed(parse_expression())) return kFailed;
    if (!token.is(RBrace)) {
      report_expected(Message::ExpectedTemplateSubstitutionEnd);
      return kFailed;
    }
    if (const LexErrorCode error = lexer.rescan_template_continuation(token); failed(error)) {
      // The slot still holds the '}'.
      report_lex_error(error, token.span);
      return kFailed;
    }
    const bool tail = token.is(TemplateTail);
    pieces.push(cook_template_element(token, tail, tagged));
    if (!bump_unchecked()) return kFailed;
    if (tail) break;
  }

  // The quasis run, and right after it the expressions run.
  const std::span<const NodeId> items = pieces.items();
  const uint32_t quasi_count = static_cast<uint32_t>(items.size() + 1) / 2;
  const uint32_t first = ast.extra_data.size();
  uint32_t* words = ast.extra_data.extend(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    words[i % 2 == 0 ? i / 2 : quasi_count + i / 2] = items[i].index;
  }
  const uint32_t end = ast.extra_data.size();
  return ast.push(span_from(start), payload::TemplateLiteral{{first, first + quasi_count},
                                                             {first + quasi_count, end}});
}

}  // namespace zarn::parser
