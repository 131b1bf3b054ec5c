// `for`, `for-in`, `for-of` and `for await`. The head decides which of the three loops follows;
// how many declarators a for-in or for-of head has, and whether they are initialized, is the
// semantic pass's to check.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// `[` is left out because after `using` it reads as an index, as in `using[0]`; the `let` case
// tests for `[` itself. `{` passes even after `using`, so `using {a}` takes the declaration path.
bool starts_binding(const Token& token) {
  return token.is(TokenKind::LBrace) || token.has(kMayBeIdentifier);
}

}  // namespace

// The start is taken before `for` is bumped, so the loop's span covers the keyword whichever head
// parser ends up building the node.
NodeId Parser::parse_for_statement() {
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  if (!token.is(TokenKind::Await)) {
    if (!expect(TokenKind::LParen, Message::ExpectedParenAfterFor)) return kFailed;
    return parse_for_head(start, false);
  }
  // A misplaced `await` is reported but parsing goes on. This and the module decision come before
  // the bump, while `token` is still `await`.
  if (!context.has(kInAsync)) report(Message::MisplacedForAwait, token.span);
  if (context.has(kAwaitProvesModule)) settle_module();
  if (!bump_token() || !expect(TokenKind::LParen, Message::ExpectedParenAfterForAwait)) {
    return kFailed;
  }
  return parse_for_head(start, true);
}

// On entry the token is the first one after the '('. A case either returns or breaks, and a break
// reaches the expression head with no token consumed, so a word such as `let` can still be read as
// an identifier there.
NodeId Parser::parse_for_head(uint32_t start, bool is_await) {
  using enum TokenKind;
  const Span keyword = token.span;
  const auto declaration = [&](VariableDeclarationKind kind) {
    // Steps over the last keyword of the declaration, whose span still begins at the saved
    // `keyword`. For `await using x` the case below has already bumped `await`, so this bump takes
    // `using`.
    return bump_token() ? parse_for_declaration_head(start, is_await, kind, keyword) : kFailed;
  };
  switch (token.kind()) {
    case Semicolon: return parse_for_classic(start, {}, is_await);
    case Var: return declaration(VariableDeclarationKind::Var);
    case Const: return declaration(VariableDeclarationKind::Const);
    case Let: {
      // Written with an escape, `let` does not act as the keyword and is left to the expression
      // head.
      if (token.has(kHasEscape)) break;
      // Even on the next line, a name or a pattern makes `let` a declaration.
      const Token next = peek_token();
      if (next.is(None)) return fail_unscannable();
      if (next.is(LBracket) || starts_binding(next)) {
        return declaration(VariableDeclarationKind::Let);
      }
      break;
    }
    case Using: {
      const Token next = peek_token();
      if (next.is(None)) return fail_unscannable();
      // Unlike `let`, `using` needs its binding on the same line; otherwise it is read as an
      // ordinary expression.
      if (next.has(kLineBreakBefore) || !starts_binding(next)) break;
      // `for (using of = x;;)` declares `of`; `for (using of items)` iterates with `using`.
      if (next.is(Of) && !next.has(kHasEscape)) {
        const Token second = peek_second_token();
        // One token is bumped first so that the token that could not be scanned directly follows
        // the current one, as it does at the other calls of fail_unscannable().
        if (second.is(None)) return bump_unchecked() ? fail_unscannable() : kFailed;
        if (!second.is(Colon, Eq, Semicolon)) break;
      }
      return declaration(VariableDeclarationKind::Using);
    }
    case Await: {
      if (!context.has(kInAsync)) break;
      const Token next = peek_token();
      if (next.is(None)) return fail_unscannable();
      if (!next.is(Using) || next.has(kLineBreakBefore)) break;
      const Token second = peek_second_token();
      if (second.is(None)) return bump_unchecked() ? fail_unscannable() : kFailed;
      // `of` gets no special case here: after `await using` it is a binding name like other words
      // that may be identifiers.
      if (second.has(kLineBreakBefore) || !starts_binding(second)) break;
      check_await_using_placement(keyword);
      if (!bump_token()) return kFailed;
      return declaration(VariableDeclarationKind::AwaitUsing);
    }
    default: break;
  }
  return parse_for_expression_head(start, is_await);
}

NodeId Parser::parse_for_declaration_head(uint32_t start, bool is_await,
                                          VariableDeclarationKind kind, Span keyword) {
  std::optional<ExtraRange> declarators;
  {
    // An `in` ends the initializer: it may begin a for-in loop.
    const ScopedValue scope(context, context.without(kAllowIn));
    declarators = parse_variable_declarator_list(kind, DeclaratorContext::ForHead);
  }
  if (!declarators) return kFailed;
  const NodeId declaration =
      ast.push(span_from(keyword.start), payload::VariableDeclaration{*declarators, kind});
  // Relies on the order of the enumerators: Using and AwaitUsing must come after Var, Let and
  // Const.
  const bool disposable = kind >= VariableDeclarationKind::Using;

  if (token.is(TokenKind::In)) {
    if (disposable) report(Message::UsingInForIn, ast.span(declaration), {text_of(kind)});
    return parse_for_in_rest(start, declaration, is_await);
  }
  if (token.is(TokenKind::Of)) return parse_for_of_rest(start, declaration, is_await);

  // Only a classic loop gets this far, as for-in and for-of give their bindings a value on each
  // turn. A pattern needs an initializer whatever the kind, so it is tested first: `for (let
  // {a};;)` and `for (const x;;)` are reported, `for (let x;;)` is not.
  for (uint32_t word = declarators->start; word < declarators->end; ++word) {
    const auto declarator = ast.get<payload::VariableDeclarator>(NodeId{ast.extra_data[word]});
    if (declarator.initializer) continue;
    const Span binding = ast.span(declarator.target);
    if (ast.kind(declarator.target) != NodeKind::BindingIdentifier) {
      report(Message::ForDestructuringWithoutInitializer, binding);
    } else if (disposable) {
      report(Message::UsingWithoutInitializer, binding, {text_of(kind)});
    } else if (kind == VariableDeclarationKind::Const) {
      report(Message::ForConstWithoutInitializer, binding);
    }
  }
  return parse_for_classic(start, declaration, is_await);
}

NodeId Parser::parse_for_expression_head(uint32_t start, bool is_await) {
  // Kept because the check for a leading `let` runs after the whole head has been consumed.
  const Token first = token;
  // A shorthand default such as `{a = 1}` is an error unless the head became a pattern.
  return reporting_cover_names([&] {
    NodeId head;
    {
      const ScopedValue scope(context, context.without(kAllowIn));
      head = parse_expression();
    }
    if (!head) return kFailed;
    if (token.is(TokenKind::In)) {
      // The head is turned into a target only once `in` or `of` is seen; for a classic loop `{a}`
      // stays the object literal it was parsed as.
      const NodeId left = expression_to_assignment_target(head);
      return left ? parse_for_in_rest(start, left, is_await) : kFailed;
    }
    if (!token.is(TokenKind::Of)) return parse_for_classic(start, head, is_await);

    // `for (let.x of xs)` arrives here, because a dot after `let` does not start a declaration.
    if (first.is(TokenKind::Let) && !first.has(kHasEscape)) {
      report(Message::ForOfStartsWithLet, first.span);
    }
    // `for (async of xs)` is reported, while `for await (async of xs)` is not. The source text
    // itself is compared, so a spelling with an escape does not match.
    if (!is_await && ast.kind(head) == NodeKind::IdentifierReference) {
      const Span span = ast.span(head);
      if (lexer.source.view().substr(span.start, span.size()) == "async") {
        report(Message::ForAsyncOf, span);
      }
    }
    const NodeId left = expression_to_assignment_target(head);
    return left ? parse_for_of_rest(start, left, is_await) : kFailed;
  });
}

// The token is the one after the initializer, or the first ';' when there is none. `init` may be
// empty, as may the test and the update: `for (;;)` leaves all three unset.
NodeId Parser::parse_for_classic(uint32_t start, NodeId init, bool is_await) {
  if (is_await) return fail(Message::ForAwaitWithoutOf, token.span);
  if (!expect(TokenKind::Semicolon, Message::ExpectedForInitEnd)) return kFailed;
  payload::ForStatement node{.init = init};
  if (!token.is(TokenKind::Semicolon)) {
    node.test = parse_expression();
    // An empty id after a parse means failure, which is why it is tested only where an expression
    // was actually expected.
    if (!node.test) return kFailed;
  }
  if (!expect(TokenKind::Semicolon, Message::ExpectedForConditionEnd)) return kFailed;
  if (!token.is(TokenKind::RParen)) {
    node.update = parse_expression();
    if (!node.update) return kFailed;
  }
  if (!expect(TokenKind::RParen, Message::ExpectedForUpdateEnd)) return kFailed;
  node.body = parse_statement_at(StatementPosition::SingleStatement);
  return node.body ? ast.push(span_from(start), node) : kFailed;
}

NodeId Parser::parse_for_in_rest(uint32_t start, NodeId left, bool is_await) {
  if (is_await) return fail(Message::ForAwaitWithIn, token.span);
  if (!bump_token()) return kFailed;
  payload::ForInStatement node{.left = left};
  // A full expression, so `for (x in a, b)` loops over the value of `b`, unlike the right side of
  // a for-of.
  node.right = parse_expression();
  if (!node.right || !expect(TokenKind::RParen, Message::ExpectedForInEnd)) return kFailed;
  node.body = parse_statement_at(StatementPosition::SingleStatement);
  return node.body ? ast.push(span_from(start), node) : kFailed;
}

NodeId Parser::parse_for_of_rest(uint32_t start, NodeId left, bool is_await) {
  if (!bump_token()) return kFailed;
  // This is the one loop that accepts `await`, so only its node records it.
  payload::ForOfStatement node{.left = left, .is_await = is_await};
  // An AssignmentExpression: `for (x of a, b)` is an error.
  node.right = parse_expression(Precedence::Assignment);
  if (!node.right || !expect(TokenKind::RParen, Message::ExpectedForOfEnd)) return kFailed;
  node.body = parse_statement_at(StatementPosition::SingleStatement);
  return node.body ? ast.push(span_from(start), node) : kFailed;
}

}  // namespace zarn::parser
