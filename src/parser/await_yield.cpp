// 'await' and 'yield', which are operators in some code and identifiers in the rest.

#include "parser/parser.h"

namespace zarn::parser {

// An 'await' in async code. At the top level of an undecided source it proves a module, unless the
// same tokens could be a script that uses `await` as a name.
NodeId Parser::parse_await_operator() {
  const Token await = token;
  if (!bump_unchecked()) return kFailed;
  if (await.has(kHasEscape)) report(Message::EscapedKeyword, await.span);
  const uint32_t start = await.span.start;
  if (!context.has(kAwaitProvesModule)) return parse_await_expression(start);

  const bool ambiguous = await_is_ambiguous();
  const size_t diagnostic_count = diagnostics.size();
  const NodeId expression = parse_await_expression(start);
  if (!expression) return kFailed;
  if (!ambiguous && only_context_diagnostics_since(diagnostic_count)) {
    settle_module();
  } else {
    needs_script_reparse = true;
  }
  return expression;
}

NodeId Parser::parse_await_expression(uint32_t start) {
  const NodeId argument = parse_expression(Precedence::Prefix);
  return argument ? ast.push(span_from(start), payload::AwaitExpression{argument}) : kFailed;
}

// Whether the current token, which follows 'await', could also follow an identifier.
bool Parser::await_is_ambiguous() const {
  using enum TokenKind;
  if (token.has(kLineBreakBefore) || token.is(NoSubstitutionTemplate, TemplateHead, LParen,
                                              LBracket, Lt, Slash, SlashEq, Bang, Plus, Minus)) {
    return true;
  }
  if (token.is(RegExp)) {
    fatal(
        "internal error: entered unreachable code: regular expressions are initially scanned as "
        "'/' or '/='");
  }
  if (token.has(kHasEscape)) return false;
  return token.is(Instanceof, Of) || (token.is(In) && context.has(kAllowIn)) ||
         (token.is(As, Satisfies) && typescript);
}

NodeId Parser::parse_yield_expression() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  payload::YieldExpression node;
  node.delegate = token.is(Star) && !token.has(kLineBreakBefore);
  if (node.delegate && !bump_unchecked()) return kFailed;

  if (token.is(RParen, RBracket, RBrace, Comma, Semicolon, Colon, Eof)) {
    if (node.delegate) report_expected(Message::ExpectedYieldOperand);
  } else if (node.delegate || !token.has(kLineBreakBefore)) {
    node.argument = parse_assignment_expression();
    if (!node.argument) return kFailed;
  }
  return ast.push(span_from(start), node);
}

// Where the word is no operator but an operand plainly follows it, saying so is more helpful than
// asking for a semicolon.
NodeId Parser::parse_misplaced_await_or_yield(Precedence min_precedence) {
  const Token word = token;
  const bool is_await = word.is(TokenKind::Await);
  if (min_precedence > (is_await ? Precedence::Prefix : Precedence::Shift) ||
      peek_starts_operand() != Lookahead::Yes) {
    return parse_identifier_reference();
  }

  if (is_await) {
    if (!bump_unchecked()) return kFailed;
    if (word.has(kHasEscape)) report(Message::EscapedKeyword, word.span);
  }
  const NodeId expression =
      is_await ? parse_await_expression(word.span.start) : parse_yield_expression();
  if (expression && !context.has(kInTsModuleBlock)) {
    report(is_await ? Message::MisplacedAwait : Message::MisplacedYield, ast.span(expression));
  }
  return expression;
}

}  // namespace zarn::parser
