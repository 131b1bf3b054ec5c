// What follows a '(' in operand position. Its items are parsed once, as expressions, before it is
// known whether they are an expression, the arguments of `async(...)` or the parameters of an
// arrow function; the token after the ')' decides, and the cover grammar turns the items into
// parameters only then.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_parenthesized_operand(Precedence min_precedence,
                                           std::optional<AsyncHead> async) {
  // An arrow function stands at assignment level. In `a * (b)` the operand is parsed at a tighter
  // precedence, so its parentheses cannot be an arrow's parameters.
  const bool arrow_allowed = min_precedence <= Precedence::Assignment;
  // The `async` form takes this route in JavaScript as well, since it needs the `await`
  // bookkeeping there. The node starts at the `async` identifier instead of the '('.
  if (async) {
    return parse_parenthesized_or_arrow_ts(arrow_allowed, async, ast.span(async->identifier).start);
  }
  const uint32_t start = token.span.start;
  if (typescript && arrow_allowed) return parse_parenthesized_or_arrow_ts(true, {}, start);
  if (arrow_allowed) return parse_parenthesized_or_arrow(start);
  const std::optional<ParenthesizedItems> parsed = parse_parenthesized_items();
  return parsed ? finish_parenthesized_expression(*parsed) : kFailed;
}

std::optional<ParenthesizedItems> Parser::parse_parenthesized_items() {
  return parse_parenthesized_list(nullptr);
}

std::optional<ParenthesizedItems> Parser::parse_parenthesized_items_ts(
    std::vector<ArrowItemAnnotation>& annotations) {
  return parse_parenthesized_list(&annotations);
}

// A null `annotations` selects plain items; otherwise each item may carry a parameter tail, which
// is recorded there. On success the ')' has been consumed, so the caller can decide by the token
// after it.
std::optional<ParenthesizedItems> Parser::parse_parenthesized_list(
    std::vector<ArrowItemAnnotation>* annotations) {
  const Span opening = token.span;
  if (!bump_unchecked()) return std::nullopt;
  const ScopedValue scope(context, context.bracketed());
  ScratchList items(item_stack);
  // Tracks the end of the last complete item, so for an unclosed `(a, b` the error spans from '('
  // to the end of `b` and not to the end of the input.
  uint32_t items_end = opening.end;
  bool trailing_comma = false;
  while (!token.is(TokenKind::RParen)) {
    if (token.is(TokenKind::Eof)) {
      label_opening(report(Message::UnterminatedParentheses, {opening.start, items_end}), opening);
      return std::nullopt;
    }
    // The number of items already pushed is the position of the next one. Annotations refer to
    // their item by this index.
    const auto index = static_cast<uint32_t>(items.items().size());
    const NodeId item = annotations ? parse_parenthesized_item_ts(index, *annotations)
                                    : parse_spread_or_assignment_expression();
    if (!items.push_parsed(item)) return std::nullopt;
    items_end = lexer.prev_token_end;
    // Set after each item and overwritten by the next, so only the last value survives: `(a, b)`
    // ends with false, `(a,)` with true.
    trailing_comma = !token.is(TokenKind::RParen);
    if (trailing_comma && !expect(TokenKind::Comma, Message::ExpectedCommaOrParen)) {
      return std::nullopt;
    }
  }
  if (!bump_unchecked()) return std::nullopt;
  return ParenthesizedItems{items.flush_scratch_to_extra(ast), span_from(opening.start),
                            trailing_comma};
}

// An item, which may have the tail of a parameter right after its first operand, as in `a?`,
// `a: T` or `a?: T = 1`. The item then ends there, before any chain or operator.
NodeId Parser::parse_parenthesized_item_ts(uint32_t index,
                                           std::vector<ArrowItemAnnotation>& annotations) {
  using enum TokenKind;
  // The first operand is parsed without going through parse_expression, so the nesting has to be
  // counted here too.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  std::optional<uint32_t> spread_start;
  if (token.is(Ellipsis)) {
    spread_start = token.span.start;
    if (!bump_unchecked()) return kFailed;
  }
  NodeId item = token.is(Ident) ? parse_name<payload::IdentifierReference>()
                                : parse_unary_or_primary_expression(Precedence::Assignment);
  if (!item) return kFailed;

  // No expression continues with ':' directly after its first operand inside parentheses, so a
  // colon is taken as a type annotation at once.
  bool has_tail = token.is(Colon);
  if (token.is(Question)) {
    const Token next = peek_token();
    // `(a ? b : c)` has `b` after the `?` and stays a conditional. In `(a?)`, `(a?: T)`, `(a?, b)`
    // and `(a? = 1)` the next token cannot begin a consequent, so the `?` marks an optional
    // parameter.
    has_tail = next.is(RParen, Colon, Comma, Eq);
  }
  if (has_tail) {
    // Saved before the tail is parsed, so that a spread's span ends at its operand. The tail's own
    // end is kept in the annotation.
    const uint32_t item_end = lexer.prev_token_end;
    const ParameterTail tail = parse_parameter_tail();
    if (!tail.ok) return kFailed;
    annotations.push_back({
        .item = index,
        .annotation = tail.annotation,
        .initializer = tail.initializer,
        .optional = tail.optional,
        .end = lexer.prev_token_end,
    });
    if (spread_start) item = ast.push({*spread_start, item_end}, payload::SpreadElement{item});
    return item;
  }

  // Without a tail the operand goes on as an ordinary expression, at the precedence that leaves
  // the comma to the list.
  item = continue_expression(item, Precedence::Assignment);
  if (item && spread_start) item = ast.push(span_from(*spread_start), payload::SpreadElement{item});
  return item;
}

NodeId Parser::finish_parenthesized_expression(const ParenthesizedItems& parsed) {
  // `()` has a meaning only in front of an arrow or as the arguments of a call, and neither is
  // being built here.
  if (parsed.items.empty()) return fail(Message::EmptyParentheses, parsed.span);
  if (parsed.trailing_comma) report(Message::TrailingCommaInParentheses, parsed.span);

  ScratchList items(item_stack);
  // The items were already flushed to the extra data, where each word of the range is a node id.
  // They are gathered again to reject spreads, which are valid only as rest parameters or
  // arguments.
  for (uint32_t word = parsed.items.start; word < parsed.items.end; ++word) {
    const NodeId item{ast.extra_data[word]};
    if (ast.kind(item) == NodeKind::SpreadElement) {
      return fail(Message::RestInParentheses, ast.span(item));
    }
    items.push(item);
  }
  NodeId inner = items.items().front();
  // A single item is wrapped directly. `(a, b)` becomes a sequence from the start of `a` to the
  // end of `b`, inside a parenthesized node that includes the parentheses.
  if (parsed.items.size() > 1) {
    inner = ast.push({ast.span(inner).start, ast.span(items.items().back()).end},
                     payload::SequenceExpression{items.flush_scratch_to_extra(ast)});
  }
  return ast.push(parsed.span, payload::ParenthesizedExpression{inner});
}

NodeId Parser::parse_parenthesized_or_arrow(uint32_t start) {
  const std::optional<ParenthesizedItems> parsed = parse_parenthesized_items();
  if (!parsed) return kFailed;
  if (!token.is(TokenKind::Arrow)) return finish_parenthesized_expression(*parsed);
  // Conversion to parameters waits until the `=>` is seen, because the same items would otherwise
  // become an expression.
  const NodeId parameters = items_to_formal_parameters(*parsed, {});
  return parameters ? parse_arrow_function_body(start, parameters, false) : kFailed;
}

// After the list there are four outcomes. `=>` makes an arrow function; ':' starts an attempt at a
// return type. If neither gives an arrow, any recorded tail is an error, because `(a?)` and `(a:
// T)` are no expressions. What remains is a parenthesized expression or, after `async`, a call.
NodeId Parser::parse_parenthesized_or_arrow_ts(bool arrow_allowed, std::optional<AsyncHead> async,
                                               uint32_t start) {
  // Only where an arrow may stand do the items collect tails; `async (` in JavaScript never does.
  const bool typescript_items = typescript && arrow_allowed;
  // Taken before the items are parsed, so that the return type attempt can tell whether they
  // produced errors.
  const size_t diagnostics_before = diagnostics.size();
  // Nested lists share one stack, so this list's annotations are the ones above the mark.
  const StackMark annotations_mark(annotation_stack);
  const auto parse_items = [&] {
    return typescript_items ? parse_parenthesized_items_ts(annotation_stack)
                            : parse_parenthesized_items();
  };

  std::optional<ParenthesizedItems> parsed;
  // The first 'await' written as an identifier in the items of `async (...)`: an error if they
  // are an async arrow's parameters, and nothing else otherwise.
  std::optional<Span> await_identifier;
  if (async) {
    // The outer value is set aside so that this list finds its own first `await`. The finding has
    // to be copied out before the scope ends and the outer value comes back.
    const ScopedValue outer_await(pending_await_identifier, std::nullopt);
    const ScopedValue scope(context, context.with(kRecordAwaitIdentifier));
    parsed = parse_items();
    await_identifier = pending_await_identifier;
  } else {
    parsed = parse_items();
  }
  if (!parsed) return kFailed;
  const std::span<const ArrowItemAnnotation> annotations =
      std::span(annotation_stack).subspan(annotations_mark.height());

  if (arrow_allowed && token.is(TokenKind::Arrow)) {
    report_async_arrow_head(async, await_identifier);
    const NodeId parameters = items_to_formal_parameters(*parsed, annotations);
    return parameters ? parse_arrow_function_body(start, parameters, async.has_value()) : kFailed;
  }
  if (typescript_items && token.is(TokenKind::Colon)) {
    const std::optional<NodeId> arrow = try_parse_arrow_with_return_type(
        *parsed, annotations, async, await_identifier, start, diagnostics_before);
    // A value is final even when it holds kFailed, which then means a failure that must not be
    // retried. Only an empty optional lets the ':' be read as something else.
    if (arrow) return *arrow;
  }

  // The attempt may have grown the stack, so the span is not read again.
  if (annotation_stack.size() > annotations_mark.height()) {
    report_expected(Message::ExpectedArrow);
    return kFailed;
  }
  if (!async) return finish_parenthesized_expression(*parsed);
  return finish_async_call(*async, *parsed, await_identifier);
}

// The arguments are no parameters, so an 'await' among them matters only to an enclosing list that
// may still become async parameters.
NodeId Parser::finish_async_call(const AsyncHead& async, const ParenthesizedItems& arguments,
                                 std::optional<Span> await_identifier) {
  // Only the first one is kept. In `async (x = async(await)) => 1` the inner list turns out to be
  // a call and hands its `await` to the outer list, where the `=>` then makes it an error.
  if (context.has(kRecordAwaitIdentifier) && !pending_await_identifier) {
    pending_await_identifier = await_identifier;
  }
  return ast.push(
      span_from(async.identifier),
      payload::CallExpression{.callee = async.identifier, .arguments = arguments.items});
}

// The ':' after the list may begin the arrow's return type, or belong to an enclosing conditional
// expression or `case`; only parsing on tells.
std::optional<NodeId> Parser::try_parse_arrow_with_return_type(
    const ParenthesizedItems& items, std::span<const ArrowItemAnnotation> annotations,
    const std::optional<AsyncHead>& async, std::optional<Span> await_identifier, uint32_t start,
    size_t diagnostics_before) {
  // In a conditional's consequent, items that are already in error are no head worth trying.
  const bool in_consequent = !context.has(kAllowArrowReturnType);
  if (in_consequent && !only_context_diagnostics_since(diagnostics_before)) return std::nullopt;
  // Remembering failures by position keeps nested parentheses from repeating the same attempt each
  // time an enclosing attempt is undone.
  const SpeculationKey key = speculation_key(async.has_value(), token.span.start);
  if (lookup_failed_speculation(key)) return std::nullopt;

  Speculation attempt(*this);
  report_async_arrow_head(async, await_identifier);
  // The annotations are read here, before the return type and the body are parsed, because those
  // may push onto the same stack and invalidate the span.
  const NodeId parameters = items_to_formal_parameters(items, annotations);
  const NodeId return_type = parameters ? parse_return_type() : kFailed;
  NodeId arrow;
  if (return_type && token.is(TokenKind::Arrow) &&
      (!in_consequent || only_context_diagnostics_since(attempt.checkpoint().diagnostics_len))) {
    arrow = parse_arrow_function_body(start, parameters, async.has_value(), {}, return_type);
    // In a consequent the arrow must leave the conditional its ':'.
    if (arrow && in_consequent && !token.is(TokenKind::Colon)) arrow = kFailed;
  }
  if (arrow) {
    attempt.commit();
    return arrow;
  }
  // Undoing the attempt would lose the report of the limit, so it is committed and the failure
  // passed on.
  if (attempt.hit_nesting_limit()) {
    attempt.commit();
    return kFailed;
  }
  attempt.restore();
  record_failed_speculation(key);
  return std::nullopt;
}

// Called only where the list is taken, or tried, as arrow parameters. A plain call such as
// `async(await)` gets neither error.
void Parser::report_async_arrow_head(const std::optional<AsyncHead>& async,
                                     std::optional<Span> await_identifier) {
  if (!async) return;
  if (async->escaped) report(Message::EscapedKeyword, ast.span(async->identifier));
  if (await_identifier) report(Message::AwaitAsIdentifier, *await_identifier, {"an identifier"});
}

// Which tokens after the '<' can begin type parameters rather than a type or a JSX tag.
Lookahead Parser::peek_generic_arrow_head() {
  using enum TokenKind;
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  Lookahead result = Lookahead::No;
  const Token first = lookahead_next_token(slot);
  if (first.is(None)) {
    result = Lookahead::ScanFailed;
  } else if (first.is(In) || !first.has(kIdentifierName)) {
    // An escaped name, `const` or `out` settles the answer without a look at the second token.
    result = Lookahead::No;
  } else if (first.has(kHasEscape) || first.is(Const, Out)) {
    result = Lookahead::Yes;
  } else {
    const Token second = lookahead_next_token(slot);
    // `<T,`, `<T extends` and `<T =` begin type parameters. A lone `>` needs a '(' after it,
    // because `<T>x` is a type assertion or a JSX tag. The longer operators are listed because a
    // `>` may be scanned together with what follows it.
    if (second.is(Comma, Eq, Extends, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq)) {
      result = Lookahead::Yes;
    } else if (second.is(Gt) && lookahead_next_token(slot).is(LParen)) {
      result = Lookahead::Yes;
    }
  }
  lexer.restore(saved);
  return result;
}

// NotArrow leaves the parser at the '<' so that the caller can try another reading, while Failed
// means parsing cannot go on.
std::pair<GenericArrow, NodeId> Parser::try_parse_generic_arrow_function(bool is_async,
                                                                         uint32_t start) {
  const Lookahead head = peek_generic_arrow_head();
  // Outside a speculation the scan error would otherwise go unexplained.
  if (head == Lookahead::ScanFailed) return {GenericArrow::Failed, fail_unscannable()};
  if (head == Lookahead::No) return {GenericArrow::NotArrow, {}};
  const SpeculationKey key = speculation_key(is_async, token.span.start);
  if (lookup_failed_speculation(key)) return {GenericArrow::NotArrow, {}};

  Speculation attempt(*this);
  NodeId type_parameters;
  NodeId return_type;
  NodeId parameters;
  {
    // A name in this head must not be recorded as an `await` of an enclosing `async (...)` list.
    uint32_t cleared = kRecordAwaitIdentifier;
    if (is_async) cleared |= kAwaitProvesModule;
    const ScopedValue scope(context, context.without(cleared));
    // A list that does not close is no arrow head, so the attempt fails without a report.
    type_parameters =
        parse_type_parameters(TypeList::Parameters, TypeListClose::Quiet, IdentifierUse::Binding);
    if (type_parameters) {
      // Set after the type parameters, so it covers the parameters and the return type. The
      // surrounding ScopedValue takes it back when the block ends.
      if (is_async) context = context.with(kInAsync);
      if (token.is(TokenKind::LParen)) {
        parameters = parse_formal_parameters(FormalParameterKind::Arrow).parameters;
      } else {
        report_expected(Message::ExpectedArrow);
      }
    }
    if (parameters && token.is(TokenKind::Colon)) {
      return_type = parse_return_type();
      // From here on `parameters` doubles as the success flag: it is cleared if the return type
      // fails or no `=>` follows, and then no body is parsed.
      if (!return_type) parameters = {};
    }
    if (parameters && !token.is(TokenKind::Arrow)) parameters = {};
  }

  NodeId arrow;
  // Only a parsed return type has used up a ':' that an enclosing conditional might need. Without
  // one the arrow is accepted as it stands.
  const bool in_consequent = return_type && !context.has(kAllowArrowReturnType);
  if (parameters &&
      (!in_consequent || only_context_diagnostics_since(attempt.checkpoint().diagnostics_len))) {
    arrow = parse_arrow_function_body(start, parameters, is_async, type_parameters, return_type);
    if (arrow && in_consequent && !token.is(TokenKind::Colon)) arrow = kFailed;
  }
  if (arrow) {
    attempt.commit();
    return {GenericArrow::Arrow, arrow};
  }
  if (attempt.hit_nesting_limit()) {
    attempt.commit();
    return {GenericArrow::Failed, kFailed};
  }
  attempt.restore();
  record_failed_speculation(key);
  return {GenericArrow::NotArrow, {}};
}

// The head of `x => x`: the identifier is converted into a list of one parameter, whose span is
// that of the parameter since there are no parentheses.
NodeId Parser::parse_arrow_from_identifier(NodeId identifier, bool is_async, uint32_t start) {
  const NodeId parameter = expression_to_formal_parameter(identifier, nullptr);
  if (!parameter) return kFailed;
  const NodeId parameters =
      ast.push(ast.span(parameter), payload::FormalParameters{
                                        .parameters = ast.push_extra_data_list({&parameter, 1}),
                                        .kind = FormalParameterKind::Arrow,
                                    });
  return parse_arrow_function_body(start, parameters, is_async);
}

// Common end of the arrow forms here, entered with the `=>` as the current token. `start` is where
// the whole head begins, including any `async`.
NodeId Parser::parse_arrow_function_body(uint32_t start, NodeId parameters, bool is_async,
                                         NodeId type_parameters, NodeId return_type) {
  // Reported without stopping, so the arrow function is still built.
  if (token.has(kLineBreakBefore)) report(Message::LineBreakBeforeArrow, token.span);
  if (!bump_unchecked()) return kFailed;

  // The body decides nothing about the source type, and 'yield' and 'await' start afresh in it.
  Context body =
      context.without(kAwaitProvesModule | kRecordAwaitIdentifier | kInGenerator | kInAsync);
  if (is_async) body = body.with(kInAsync);
  const ScopedValue scope(context, body);
  // A '{' is read as a function body, never as an object literal, so an arrow returning an object
  // has to be written `() => ({})`.
  const bool expression_body = !token.is(TokenKind::LBrace);
  const NodeId body_node = expression_body ? parse_assignment_expression() : parse_function_body();
  if (!body_node) return kFailed;
  return ast.push(span_from(start), payload::ArrowFunctionExpression{
                                        .type_parameters = type_parameters,
                                        .parameters = parameters,
                                        .expression_body = expression_body,
                                        .is_async = is_async,
                                        .return_type = return_type,
                                        .body = body_node,
                                    });
}

}  // namespace zarn::parser
