// var, let, const, using and await using.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// An AssignmentPattern is judged by its target, so a pattern with a default counts as
// destructuring just as the bare pattern does.
bool is_destructuring(const Ast& ast, NodeId binding) {
  NodeKind kind = ast.kind(binding);
  if (kind == NodeKind::AssignmentPattern) {
    kind = ast.kind(ast.get<payload::AssignmentPattern>(binding).target);
  }
  return kind == NodeKind::ArrayPattern || kind == NodeKind::ObjectPattern;
}

}  // namespace

// `let` is an identifier unless a binding follows. No expression statement may begin with `let [`,
// so that is a declaration even where none may stand.
NodeId Parser::parse_let_statement() {
  const Token next = peek_token();
  // Outside a statement list, `let` before a name or a brace stays an expression, as in `if (x)
  // let` followed by a name. `let [` is taken as a declaration there too, and
  // parse_variable_declaration_rest then reports it as misplaced.
  const bool declares =
      next.is(TokenKind::LBracket) ||
      (context.in_statement_list() && (next.is(TokenKind::LBrace) || next.has(kMayBeIdentifier)));
  return declares ? parse_variable_declaration(VariableDeclarationKind::Let, token.span.start)
                  : parse_expression_or_labeled_statement();
}

// Only a clear Yes makes a declaration. No and ScanFailed both go on as an expression or labeled
// statement.
NodeId Parser::parse_using_statement() {
  return peek_using_declaration() == Lookahead::Yes
             ? parse_variable_declaration(VariableDeclarationKind::Using, token.span.start)
             : parse_expression_or_labeled_statement();
}

// `using [` is not taken as a binding, since it reads as an index into a variable named `using`.
// The name or brace must also stand on the same line: `using` and `x` on two lines give No.
Lookahead Parser::peek_using_declaration() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  const bool binds = next.is(TokenKind::LBrace) || next.has(kMayBeIdentifier);
  return binds && !next.has(kLineBreakBefore) ? Lookahead::Yes : Lookahead::No;
}

// Reporting does not stop the parse. The module question is settled only where the placement is
// allowed, so a misplaced `await using` proves nothing about the source.
void Parser::check_await_using_placement(Span await) {
  if (!context.has(kInAsync)) {
    report(Message::MisplacedAwaitUsing, await);
  } else if (context.has(kAwaitProvesModule)) {
    settle_module();
  }
}

// Steps over the keyword, so `start` has to be taken before the call for the span to include it.
NodeId Parser::parse_variable_declaration(VariableDeclarationKind kind, uint32_t start,
                                          bool declare) {
  if (!bump_token()) return kFailed;
  return parse_variable_declaration_rest(kind, start, declare);
}

// Expects the current token to be the first one of the first declarator.
NodeId Parser::parse_variable_declaration_rest(VariableDeclarationKind kind, uint32_t start,
                                               bool declare) {
  const DeclaratorContext where =
      declare || context.has(kAmbient) ? DeclaratorContext::Ambient : DeclaratorContext::Plain;
  const std::optional<ExtraRange> declarators = parse_variable_declarator_list(kind, where);
  if (!declarators || !expect_semicolon()) return kFailed;
  // Checked after the semicolon so that the reported span covers the whole statement. The node is
  // still built, and parsing goes on.
  if (kind != VariableDeclarationKind::Var && !context.in_statement_list()) {
    report(Message::LexicalInSingleStatement, span_from(start));
  }
  return ast.push(span_from(start), payload::VariableDeclaration{*declarators, kind, declare});
}

// Gives nullopt when a declarator or a token fails.
std::optional<ExtraRange> Parser::parse_variable_declarator_list(VariableDeclarationKind kind,
                                                                 DeclaratorContext where) {
  ScratchList declarators(item_stack);
  for (;;) {
    if (!declarators.push_parsed(parse_variable_declarator(kind, where))) return std::nullopt;
    if (!token.is(TokenKind::Comma)) break;
    if (!bump_unchecked()) return std::nullopt;
    // After a comma that no binding follows, as in `let a, ;`, the error is reported and the list
    // ends with the declarators read so far, here just `a`.
    if (!token.has(kMayBeIdentifier) && !token.is(TokenKind::LBracket, TokenKind::LBrace)) {
      report_expected(Message::ExpectedDeclarator);
      break;
    }
  }
  return declarators.flush_scratch_to_extra(ast);
}

NodeId Parser::parse_variable_declarator(VariableDeclarationKind kind, DeclaratorContext where) {
  payload::VariableDeclarator node;
  node.target = parse_binding();
  if (!node.target) return kFailed;
  const Span binding = ast.span(node.target);
  const bool destructuring = is_destructuring(ast, node.target);
  // Relies on the order of VariableDeclarationKind: Using and every kind after it get the rules
  // for disposable declarations.
  const bool disposable = kind >= VariableDeclarationKind::Using;
  if (disposable && destructuring) report(Message::UsingDestructuring, binding);

  if (typescript) {
    // A `!` on the next line is not taken as part of this declarator.
    node.definite = token.is(TokenKind::Bang) && !token.has(kLineBreakBefore);
    if (node.definite) {
      // Reported before the bump, while `token` is still the `!`.
      if (where == DeclaratorContext::ForHead || destructuring) {
        report(Message::DefiniteNotPermitted, token.span);
      }
      if (!bump_unchecked()) return kFailed;
    }
    if (token.is(TokenKind::Colon)) {
      node.type_annotation = parse_type_annotation();
      if (!node.type_annotation) return kFailed;
    }
  }

  if (token.is(TokenKind::Eq)) {
    if (!bump_unchecked()) return kFailed;
    // An assignment expression ends at a comma, which leaves the comma in `a = 1, b` to the list
    // loop.
    node.initializer = parse_assignment_expression();
    if (!node.initializer) return kFailed;
  } else if (where == DeclaratorContext::Plain) {
    if (destructuring) {
      report(Message::DestructuringWithoutInitializer, binding);
    } else if (kind == VariableDeclarationKind::Const) {
      report(Message::ConstWithoutInitializer, binding);
    } else if (disposable) {
      report(Message::UsingWithoutInitializer, binding, {text_of(kind)});
    }
  }
  return ast.push(span_from(node.target), node);
}

// Whatever lacks kIdentifierName goes to parse_binding_pattern, including a token that can start
// no binding.
NodeId Parser::parse_binding() {
  if (token.has(kIdentifierName)) {
    return parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  }
  return parse_binding_pattern();
}

}  // namespace zarn::parser
