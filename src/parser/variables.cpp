// var, let, const, using and await using.

#include "parser/parser.h"

namespace zarn::parser {

// `let` is an identifier unless a binding follows. No expression statement may begin with `let [`,
// so that is a declaration even where none may stand.
NodeId Parser::parse_let_statement() {
  const Token next = peek_token();
  const bool declares =
      next.is(TokenKind::LBracket) ||
      (context.in_statement_list() && (next.is(TokenKind::LBrace) || next.has(kMayBeIdentifier)));
  return declares ? parse_variable_declaration(VariableDeclarationKind::Let, token.span.start)
                  : parse_expression_or_labeled_statement();
}

NodeId Parser::parse_using_statement() {
  return peek_using_declaration() == Lookahead::Yes
             ? parse_variable_declaration(VariableDeclarationKind::Using, token.span.start)
             : parse_expression_or_labeled_statement();
}

Lookahead Parser::peek_using_declaration() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  const bool binds = next.is(TokenKind::LBrace) || next.has(kMayBeIdentifier);
  return binds && !next.has(kLineBreakBefore) ? Lookahead::Yes : Lookahead::No;
}

void Parser::check_await_using_placement(Span await) {
  if (!context.has(kInAsync)) {
    report(Message::MisplacedAwaitUsing, await);
  } else if (context.has(kAwaitProvesModule)) {
    settle_module();
  }
}

NodeId Parser::parse_variable_declaration(VariableDeclarationKind kind, uint32_t start) {
  if (!bump_token()) return kFailed;
  const std::optional<ExtraRange> declarators = parse_variable_declarator_list(kind);
  if (!declarators || !expect_semicolon()) return kFailed;
  if (kind != VariableDeclarationKind::Var && !context.in_statement_list()) {
    report(Message::LexicalInSingleStatement, span_from(start));
  }
  return ast.push(span_from(start), payload::VariableDeclaration{*declarators, kind});
}

std::optional<ExtraRange> Parser::parse_variable_declarator_list(VariableDeclarationKind kind) {
  ScratchList declarators(item_stack);
  for (;;) {
    if (!declarators.push_parsed(parse_variable_declarator(kind))) return std::nullopt;
    if (!token.is(TokenKind::Comma)) break;
    if (!bump_unchecked()) return std::nullopt;
    if (!token.has(kMayBeIdentifier) && !token.is(TokenKind::LBracket, TokenKind::LBrace)) {
      report_expected(Message::ExpectedDeclarator);
      break;
    }
  }
  return declarators.flush_scratch_to_extra(ast);
}

NodeId Parser::parse_variable_declarator(VariableDeclarationKind kind) {
  payload::VariableDeclarator node;
  node.target = parse_binding();
  if (!node.target) return kFailed;

  if (typescript) {
    node.definite = token.is(TokenKind::Bang) && !token.has(kLineBreakBefore);
    if (node.definite && !bump_unchecked()) return kFailed;
    if (token.is(TokenKind::Colon)) return fail_unsupported("Type annotations");
  }

  if (token.is(TokenKind::Eq)) {
    if (!bump_unchecked()) return kFailed;
    node.initializer = parse_assignment_expression();
    if (!node.initializer) return kFailed;
  } else if (!context.has(kAmbient)) {
    if (kind == VariableDeclarationKind::Const) {
      report(Message::ConstWithoutInitializer, ast.span(node.target));
    } else if (kind >= VariableDeclarationKind::Using) {
      report(Message::UsingWithoutInitializer, ast.span(node.target), {text_of(kind)});
    }
  }
  return ast.push(span_from(node.target), node);
}

// What a declarator or a catch clause binds.
NodeId Parser::parse_binding() {
  if (token.has(kIdentifierName)) {
    return parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  }
  if (token.is(TokenKind::LBracket, TokenKind::LBrace)) {
    return fail_unsupported("Destructuring patterns");
  }
  return fail_unexpected(Message::UnexpectedInBindingPattern);
}

}  // namespace zarn::parser
