// Blocks, conditionals, loops and jumps. Whether a jump has a target, and what strict mode forbids,
// is not checked here.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// The kind of the node is tested first because the payload may only be read as a
// VariableDeclaration once that is known. The `>=` relies on the order of VariableDeclarationKind:
// Using and the kinds declared after it count, so a new kind must be placed with this in mind.
bool is_using_declaration(const Ast& ast, NodeId statement) {
  return ast.kind(statement) == NodeKind::VariableDeclaration &&
         ast.get<payload::VariableDeclaration>(statement).kind >= VariableDeclarationKind::Using;
}

}  // namespace

// Eof ends the loop as well as `}`, so an unclosed block is reported by the second expect and does
// not loop forever. Nested lists use the same item_stack, and they are finished before this one
// takes its next statement.
NodeId Parser::parse_block_statement() {
  const uint32_t start = token.span.start;
  if (!expect(TokenKind::LBrace, Message::ExpectedBlockStart)) return kFailed;
  ScratchList statements(item_stack);
  while (!token.is(TokenKind::RBrace, TokenKind::Eof)) {
    if (!statements.push_parsed(parse_statement_at(StatementPosition::List))) return kFailed;
  }
  if (!expect(TokenKind::RBrace, Message::ExpectedBlockEnd)) return kFailed;
  return ast.push(span_from(start),
                  payload::BlockStatement{statements.flush_scratch_to_extra(ast)});
}

// A keyword and the parenthesized expression after it.
NodeId Parser::parse_statement_head(Message without_open, Message without_close) {
  // The keyword is skipped without a look at its kind, so the caller must have checked it. If the
  // expression fails, the closing parenthesis is not tested and no second error is added for it.
  if (!bump_token() || !expect(TokenKind::LParen, without_open)) return kFailed;
  const NodeId expression = parse_expression();
  return expression && expect(TokenKind::RParen, without_close) ? expression : kFailed;
}

NodeId Parser::parse_if_statement() {
  const uint32_t start = token.span.start;
  payload::IfStatement node;
  node.test = parse_statement_head(Message::ExpectedParenAfterIf, Message::ExpectedIfConditionEnd);
  if (!node.test) return kFailed;
  // The consequent is parsed to its end before `else` is looked for, which binds an `else` to the
  // nearest `if`. In `if (a) if (b) x; else y;` the inner call consumes the `else`, and the outer
  // one finds none.
  node.consequent = parse_statement_at(StatementPosition::SingleStatement);
  if (!node.consequent) return kFailed;
  if (token.is(TokenKind::Else)) {
    if (!bump_token()) return kFailed;
    node.alternate = parse_statement_at(StatementPosition::SingleStatement);
    if (!node.alternate) return kFailed;
  }
  return ast.push(span_from(start), node);
}

NodeId Parser::parse_switch_statement() {
  const uint32_t start = token.span.start;
  const NodeId discriminant =
      parse_statement_head(Message::ExpectedParenAfterSwitch, Message::ExpectedSwitchExpressionEnd);
  if (!discriminant || !expect(TokenKind::LBrace, Message::ExpectedSwitchBodyStart)) return kFailed;
  ScratchList cases(item_stack);
  // Anything but `case` or `default` ends the loop, so in `switch (x) { y }` the `y` is reported
  // as a missing `}`.
  while (token.is(TokenKind::Case, TokenKind::Default)) {
    if (!cases.push_parsed(parse_switch_case())) return kFailed;
  }
  if (!expect(TokenKind::RBrace, Message::ExpectedSwitchBodyEnd)) return kFailed;
  return ast.push(span_from(start),
                  payload::SwitchStatement{cases.flush_scratch_to_extra(ast), discriminant});
}

NodeId Parser::parse_switch_case() {
  // The copy outlives the bump and tells the two clauses apart. For `default` the test stays an
  // empty NodeId, and that is what marks the clause in the tree.
  const Token keyword = token;
  if (!bump_token()) return kFailed;
  NodeId test;
  if (keyword.is(TokenKind::Case)) {
    test = parse_expression();
    if (!test) return kFailed;
  }
  if (!expect(TokenKind::Colon, Message::ExpectedColonAfterCase)) return kFailed;

  ScratchList statements(item_stack);
  // The token that ends the clause is left for parse_switch_statement, which starts the next
  // clause with it, closes the switch, or reports the end of the input.
  while (!token.is(TokenKind::Case, TokenKind::Default, TokenKind::RBrace, TokenKind::Eof)) {
    if (!statements.push_parsed(parse_statement_at(StatementPosition::List))) return kFailed;
  }
  // Only the clause's own statements are examined, and before the list is flushed. `case 1: using
  // a = b;` is reported, while `case 1: { using a = b; }` is not, because there the statement is a
  // block.
  for (const NodeId statement : statements.items()) {
    if (is_using_declaration(ast, statement)) report(Message::UsingInBareCase, ast.span(statement));
  }
  return ast.push(span_from(keyword.span.start),
                  payload::SwitchCase{statements.flush_scratch_to_extra(ast), test});
}

NodeId Parser::parse_while_statement() {
  const uint32_t start = token.span.start;
  const NodeId test =
      parse_statement_head(Message::ExpectedParenAfterWhile, Message::ExpectedWhileConditionEnd);
  if (!test) return kFailed;
  // SingleStatement comes after ModuleTopLevel in StatementPosition, so in_statement_list() is
  // false in the body, and a class declared directly there is reported.
  const NodeId body = parse_statement_at(StatementPosition::SingleStatement);
  if (!body) return kFailed;
  return ast.push(span_from(start), payload::WhileStatement{test, body});
}

NodeId Parser::parse_do_while_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  const NodeId body = parse_statement_at(StatementPosition::SingleStatement);
  if (!body) return kFailed;
  // parse_statement_head would skip whatever token stands here, so `while` has to be checked
  // first.
  if (!token.is(TokenKind::While)) {
    report_expected(Message::ExpectedWhileAfterDo);
    return kFailed;
  }
  const NodeId test =
      parse_statement_head(Message::ExpectedParenAfterWhile, Message::ExpectedWhileConditionEnd);
  if (!test) return kFailed;
  // Here a semicolon is inserted even without a line break.
  if (token.is(TokenKind::Semicolon) && !bump_unchecked()) return kFailed;
  return ast.push(span_from(start), payload::DoWhileStatement{body, test});
}

NodeId Parser::parse_with_statement() {
  const uint32_t start = token.span.start;
  const NodeId object =
      parse_statement_head(Message::ExpectedParenAfterWith, Message::ExpectedWithExpressionEnd);
  if (!object) return kFailed;
  const NodeId body = parse_statement_at(StatementPosition::SingleStatement);
  if (!body) return kFailed;
  return ast.push(span_from(start), payload::WithStatement{object, body});
}

// Shared by `break` and `continue`, whose nodes differ only in type. A label counts only on the
// keyword's own line: `break` followed by a line break and `a` gives a `break` without a label,
// and `a` begins the next statement.
template <Payload Jump>
NodeId Parser::parse_jump_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  NodeId label;
  if (token.has(kIdentifierName) && !token.has(kLineBreakBefore)) {
    label = parse_identifier<payload::LabelIdentifier>(IdentifierUse::Label);
    if (!label) return kFailed;
  }
  return expect_semicolon() ? ast.push(span_from(start), Jump{label}) : kFailed;
}

NodeId Parser::parse_break_statement() { return parse_jump_statement<payload::BreakStatement>(); }

NodeId Parser::parse_continue_statement() {
  return parse_jump_statement<payload::ContinueStatement>();
}

NodeId Parser::parse_return_statement() {
  // The span is saved before the bump so that the error points at `return` and not at what follows
  // it. A misplaced `return` is still parsed in full and produces a node.
  const Span keyword = token.span;
  if (!bump_token()) return kFailed;
  if (!context.has(kAllowReturn)) report_context_error(ContextError::Return, keyword);
  NodeId argument;
  // With nothing to return, the argument stays an empty NodeId, which is how a bare `return` is
  // told from one with a value.
  if (!at_statement_end()) {
    argument = parse_expression();
    if (!argument) return kFailed;
  }
  if (!expect_semicolon()) return kFailed;
  return ast.push(span_from(keyword.start), payload::ReturnStatement{argument});
}

NodeId Parser::parse_throw_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  // Unlike `return`, `throw` cannot do without its operand. The line break is therefore reported
  // at the token after it, and parsing goes on, so the node still receives the expression from the
  // next line.
  if (token.has(kLineBreakBefore)) report(Message::NewlineAfterThrow, token.span);
  const NodeId argument = parse_expression();
  if (!argument || !expect_semicolon()) return kFailed;
  return ast.push(span_from(start), payload::ThrowStatement{argument});
}

NodeId Parser::parse_debugger_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token() || !expect_semicolon()) return kFailed;
  return ast.push(span_from(start), payload::DebuggerStatement{});
}

NodeId Parser::parse_try_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  payload::TryStatement node;
  node.block = parse_block_statement();
  if (!node.block) return kFailed;
  if (token.is(TokenKind::Catch)) {
    node.handler = parse_catch_clause();
    if (!node.handler) return kFailed;
  }
  if (token.is(TokenKind::Finally)) {
    if (!bump_token()) return kFailed;
    node.finalizer = parse_block_statement();
    if (!node.finalizer) return kFailed;
  }
  // The handler and the finalizer are each optional, but one of them is required. This is known
  // only after both have been looked for, so the report points at the token after the block, and
  // the node is built all the same.
  if (!node.handler && !node.finalizer) report(Message::TryWithoutHandler, token.span);
  return ast.push(span_from(start), node);
}

NodeId Parser::parse_catch_clause() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  payload::CatchClause node;
  // The parameter may be left out entirely: in `catch {}` the parameter and its type stay empty.
  // Once `(` is read, a binding and `)` are required, and the type annotation is accepted only in
  // TypeScript.
  if (token.is(TokenKind::LParen)) {
    if (!bump_unchecked()) return kFailed;
    node.parameter = parse_binding();
    if (!node.parameter) return kFailed;
    if (typescript && token.is(TokenKind::Colon)) {
      node.type_annotation = parse_type_annotation();
      if (!node.type_annotation) return kFailed;
    }
    if (!expect(TokenKind::RParen, Message::ExpectedCatchParameterEnd)) return kFailed;
  }
  node.body = parse_block_statement();
  return node.body ? ast.push(span_from(start), node) : kFailed;
}

}  // namespace zarn::parser
