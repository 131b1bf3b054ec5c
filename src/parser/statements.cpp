// The statement dispatch, automatic semicolons, and the statements that begin with an expression.

#include "parser/parser.h"

namespace zarn::parser {

// Parses one statement, chosen mostly by the kind of its first token. TypeScript declarations are
// tried first, because words such as `type` may also be plain names. A word that begins no
// declaration, like any token without a case here, is parsed as an expression, which a following
// `:` can turn into a label. Expression statements then end through the shared semicolon check,
// and a failure travels up as kFailed.
NodeId Parser::parse_statement() {
  using enum TokenKind;
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  switch (peek_ts_declaration()) {
    case Lookahead::Yes: return parse_ts_declaration_statement();
    // The lookahead reports nothing itself, so the same tokens are scanned again for real to get
    // the error reported.
    case Lookahead::ScanFailed: return fail_unscannable_declaration();
    case Lookahead::No: break;
  }

  switch (token.kind()) {
    case LBrace: return parse_block_statement();
    case Semicolon: return parse_empty_statement();
    case If: return parse_if_statement();
    case Switch: return parse_switch_statement();
    case While: return parse_while_statement();
    case Do: return parse_do_while_statement();
    case With: return parse_with_statement();
    case Break: return parse_break_statement();
    case Continue: return parse_continue_statement();
    case Return: return parse_return_statement();
    case Throw: return parse_throw_statement();
    case Try: return parse_try_statement();
    case Debugger: return parse_debugger_statement();
    case Var: return parse_variable_declaration(VariableDeclarationKind::Var, token.span.start);
    case Const: return parse_const_statement();
    case Let:
      // Spelled with an escape, `let` does not begin a declaration here and is parsed as an
      // expression.
      if (token.has(kHasEscape)) break;
      return parse_let_statement();
    case Using: return parse_using_statement();
    case Async: return parse_async_statement();
    case Await: return parse_await_statement();
    case For: return parse_for_statement();
    case Function: return parse_function({});
    case Class: return parse_class({});
    case At: return parse_decorated_statement();
    case Import: return parse_import_statement();
    case Export: return parse_export_statement();
    default: break;
  }
  return parse_expression_or_labeled_statement();
}

// In TypeScript, `const enum` declares an enum.
NodeId Parser::parse_const_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  // peek_ts_declaration does not accept `const` as a first word, so `const enum` is decided here.
  // The two flags say that the enum is const and not declared.
  if (typescript && token.is(TokenKind::Enum)) return parse_enum_declaration(start, true, false);
  return parse_variable_declaration_rest(VariableDeclarationKind::Const, start);
}

// The statement ends where the last token consumed does, whether or not that is a semicolon.
bool Parser::expect_semicolon() {
  if (token.is(TokenKind::Semicolon)) return bump_unchecked();
  // Succeeds without consuming anything, so the current token is left for whatever follows the
  // statement.
  if (at_statement_end()) return true;
  report_expected(Message::ExpectedSemicolon);
  return false;
}

NodeId Parser::parse_expression_or_labeled_statement() {
  const NodeId expression = parse_expression();
  if (!expression) return kFailed;
  // A label is recognized only after its name was parsed as an expression. In `(a): b` the kind is
  // ParenthesizedExpression, so no label is made.
  if (token.is(TokenKind::Colon) && ast.kind(expression) == NodeKind::IdentifierReference) {
    return parse_labeled_statement(expression);
  }
  return finish_expression_statement(expression);
}

NodeId Parser::parse_labeled_statement(NodeId name) {
  // The label is a new node with the name and span of the reference, whose own node stays as it
  // was.
  const NodeId label = ast.push(
      ast.span(name), payload::LabelIdentifier{ast.get<payload::IdentifierReference>(name).name});
  if (!bump_unchecked()) return kFailed;
  const NodeId body = parse_statement_at(StatementPosition::LabelBody);
  if (!body) return kFailed;
  return ast.push(span_from(label), payload::LabeledStatement{label, body});
}

NodeId Parser::finish_expression_statement(NodeId expression) {
  // The missing semicolon is reported before recovery is considered, so a statement that is kept
  // this way still leaves its diagnostic.
  if (!expect_semicolon() && !can_resume_after(expression)) return kFailed;
  return ast.push(span_from(expression), payload::ExpressionStatement{expression});
}

// The one recovery from a missing semicolon: the expression ended only because it could not take
// the next operator, and that token can begin a statement of its own, as in `a++ (b)`.
bool Parser::can_resume_after(NodeId expression) const {
  using enum TokenKind;
  if (!context.in_statement_list()) return false;
  // In TypeScript a `!` after an operand is a postfix operator, so it is ranked with calls here.
  const Precedence precedence =
      token.is(Bang) ? (typescript ? Precedence::Call : Precedence::None) : token.precedence();
  // At or below the cap the expression could have taken this operator, so the cap is not what
  // ended it.
  if (precedence <= precedence_cap(expression)) return false;
  // `a++ (b)` passes because `(` is listed; `a++ .b` does not, as no statement begins with a dot.
  return token.has(kUnaryOperator | kMayBeIdentifier) ||
         token.is(LParen, LBracket, PlusPlus, MinusMinus, Slash, SlashEq, NoSubstitutionTemplate,
                  TemplateHead);
}

NodeId Parser::finish_directive(NodeId literal) {
  if (!expect_semicolon()) return kFailed;
  const Span quoted = ast.span(literal);
  // The first span leaves out the quotes and keeps escapes as written: `"use strict"` at 0 to 12
  // gives 1 to 11.
  return ast.push(span_from(literal),
                  payload::Directive{{quoted.start + 1, quoted.end - 1}, literal});
}

NodeId Parser::parse_empty_statement() { return parse_token_as(payload::EmptyStatement{}); }

NodeId Parser::parse_async_statement() {
  const Token next = peek_token();
  // After a line break `async` is an expression of its own, and the function is a separate
  // statement.
  if (next.is(TokenKind::Function) && !next.has(kLineBreakBefore)) {
    const uint32_t start = token.span.start;
    return bump_token() ? parse_function({.is_async = true}, start) : kFailed;
  }
  return parse_expression_or_labeled_statement();
}

NodeId Parser::parse_await_statement() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return fail_unscannable();
  if (!next.is(TokenKind::Using) || next.has(kLineBreakBefore)) {
    return parse_expression_or_labeled_statement();
  }

  // Saved before the bump replaces the token; both readings below start their node at `await`.
  const Span await = token.span;
  if (!bump_token()) return kFailed;
  const Lookahead declares = peek_using_declaration();
  if (declares == Lookahead::ScanFailed) return fail_unscannable();
  check_await_using_placement(await);
  if (declares == Lookahead::Yes) {
    return parse_variable_declaration(VariableDeclarationKind::AwaitUsing, await.start);
  }

  // `using` is the name of what is awaited.
  NodeId expression = parse_await_expression(await.start);
  // With `await` already consumed, parse_expression can no longer read the whole, so the operators
  // after the operand are added here.
  if (expression) expression = continue_expression(expression, Precedence::Comma);
  return expression ? finish_expression_statement(expression) : kFailed;
}

}  // namespace zarn::parser
