// Member accesses, calls and optional chains. A chain of any length is built in one loop.

#include "parser/parser.h"

namespace zarn::parser {

// Takes an operand that is already parsed and wraps it once per link, so `a.b(c)` becomes a call
// around a member access. A failed operand or link leaves the node empty, which ends the loop and
// gives kFailed. Under the decorator rules a `[` ends the chain, unless a `?.` came before it.
NodeId Parser::parse_call_member_chain(NodeId operand, ChainRules rules) {
  using enum TokenKind;
  NodeId node = operand;
  // Once set, it stays set for the rest of the chain: `a?.b.c` gets one ChainExpression around
  // both accesses, not one per link.
  bool in_chain = false;
  while (node) {
    if (token.is(Dot)) {
      node = bump_unchecked() ? parse_named_member(node, false) : kFailed;
    } else if (token.is(LParen)) {
      node = parse_call(node, false);
    } else if (token.is(LBracket) && (in_chain || rules == ChainRules::Expression)) {
      node = parse_computed_member(node, false);
    } else if (token.is(QuestionDot)) {
      in_chain = true;
      node = bump_unchecked() ? parse_optional_chain(node) : kFailed;
    } else if (token.is(NoSubstitutionTemplate, TemplateHead)) {
      node = parse_tagged_template(node, {}, in_chain);
    } else if (typescript && token.is(Bang) && !token.has(kLineBreakBefore)) {
      // A `!` after a line break is not taken, so that it can begin the next statement.
      node = parse_non_null_expression(node);
    } else if (typescript && token.is(Lt, LtLt)) {
      // There are three results: nullopt is a failure, an empty id means that the `<` opens no
      // type arguments and is left to be read as an operator, and a real id is the parsed list.
      const std::optional<NodeId> type_arguments = try_parse_call_type_arguments();
      if (!type_arguments) return kFailed;
      if (!*type_arguments) break;
      const TypeArgumentsMode mode =
          rules == ChainRules::Decorator ? TypeArgumentsMode::Decorator : TypeArgumentsMode::Chain;
      AfterTypeArguments after{node, *type_arguments};
      switch (parse_after_type_arguments(after, mode, in_chain)) {
        // Built hands back a new callee, and the loop goes on from it. NotBuilt leaves the list
        // unattached, as in `f<T>;`, so it is wrapped here; that case's break leaves just the
        // switch, and the one after the switch ends the chain.
        case AfterTypeArguments::Built: node = after.callee; continue;
        case AfterTypeArguments::NotBuilt:
          node = push_instantiation_expression(after.callee, after.type_arguments);
          break;
        case AfterTypeArguments::Failed: return kFailed;
      }
      break;
    } else {
      break;
    }
  }
  if (!node) return kFailed;
  // The wrapper goes on last, because the short circuit of a `?.` covers the links after it as
  // well.
  return in_chain ? ast.push(ast.span(node), payload::ChainExpression{node}) : node;
}

// On the token after the type arguments of `after.callee`, which the accepting rules of
// try_parse_call_type_arguments have let through: `<`, and `!` or `[` on the same line, do not
// arrive here.
AfterTypeArguments::Outcome Parser::parse_after_type_arguments(AfterTypeArguments& after,
                                                               TypeArgumentsMode mode,
                                                               bool& in_chain) {
  using enum TokenKind;
  using enum AfterTypeArguments::Outcome;
  // Another round is needed only after a further type argument list. On NotBuilt, `after` still
  // holds a callee and a list for the caller to wrap.
  for (;;) {
    switch (token.kind()) {
      case LtLt: {
        // `f<T><<U>() => V>(x)`: the second list applies to the instantiation.
        const std::optional<NodeId> more = try_parse_call_type_arguments();
        if (!more) return Failed;
        if (!*more) return NotBuilt;
        // The first list has to be wrapped before it is overwritten. In the example above the
        // callee becomes `f<T>`, the second list takes the free place, and the next round meets
        // `(` and builds the call from the two.
        after.callee = push_instantiation_expression(after.callee, after.type_arguments);
        after.type_arguments = *more;
        continue;
      }
      case NoSubstitutionTemplate:
      case TemplateHead:
        after.callee = parse_tagged_template(after.callee, after.type_arguments, in_chain);
        return after.callee ? Built : Failed;
      case QuestionDot: {
        if (mode == TypeArgumentsMode::NewCallee) report(Message::OptionalChainInNew, token.span);
        if (!bump_unchecked()) return Failed;
        // This waits until the `?.` is consumed, because the token behind it decides: `a<T>?.b` is
        // reported, `a<T>?.(x)` is not.
        if (token.has(kIdentifierName) || token.is(PrivateName)) {
          report_instantiation_member_access();
        }
        const NodeId instantiation =
            push_instantiation_expression(after.callee, after.type_arguments);
        in_chain = true;
        after.callee = parse_optional_chain(instantiation);
        return after.callee ? Built : Failed;
      }
      case LParen: {
        // In `new F<T>(x)` the parentheses belong to the `new`, so they are left unread.
        if (mode == TypeArgumentsMode::NewCallee) return NotBuilt;
        const std::optional<ExtraRange> arguments = parse_arguments();
        if (!arguments) return Failed;
        after.callee = ast.push(span_from(after.callee), payload::CallExpression{
                                                             .callee = after.callee,
                                                             .type_arguments = after.type_arguments,
                                                             .arguments = *arguments,
                                                         });
        return Built;
      }
      case LBracket:
        if (!token.has(kLineBreakBefore)) return NotBuilt;
        if (mode == TypeArgumentsMode::Decorator && !in_chain) return NotBuilt;
        // The `[` is not consumed: the caller's loop meets it next and reads a member access on
        // the instantiation. Decorator mode outside an optional chain turns back above, since that
        // loop would refuse the bracket.
        after.callee = push_instantiation_expression(after.callee, after.type_arguments);
        return Built;
      case Dot:
        // The access is reported, but the `.` stays the current token, so the chain can go on with
        // the name after it.
        report_instantiation_member_access();
        after.callee = push_instantiation_expression(after.callee, after.type_arguments);
        return Built;
      default: return NotBuilt;
    }
  }
}

NodeId Parser::push_instantiation_expression(NodeId expression, NodeId type_arguments) {
  // The end is taken from the type arguments and not from the parser's position, which may already
  // be past a second list or a `?.`.
  return ast.push({ast.span(expression).start, ast.span(type_arguments).end},
                  payload::TsInstantiationExpression{expression, type_arguments});
}

void Parser::report_instantiation_member_access() {
  // Marks the current token: the dot in `a<T>.b`, but the name in `a<T>?.b`, where the `?.` is
  // already consumed.
  report(Message::InstantiationMemberAccess, token.span);
}

// The one link after a '?.'.
NodeId Parser::parse_optional_chain(NodeId object) {
  using enum TokenKind;
  if (token.is(LParen)) return parse_call(object, true);
  if (token.is(LBracket)) return parse_computed_member(object, true);
  if (token.is(NoSubstitutionTemplate, TemplateHead)) {
    return parse_tagged_template(object, {}, true);
  }
  if (typescript && token.is(Lt, LtLt)) {
    // `a?.<T>(x)` and a tagged template; anything else after the list leaves the '<' unexplained.
    Speculation attempt(*this);
    const std::optional<NodeId> type_arguments = try_parse_call_type_arguments();
    if (!type_arguments) {
      // A failure is final, so it is committed too, instead of being undone with the attempt.
      attempt.commit();
      return kFailed;
    }
    if (*type_arguments && token.is(NoSubstitutionTemplate, TemplateHead)) {
      attempt.commit();
      return parse_tagged_template(object, *type_arguments, true);
    }
    if (*type_arguments && token.is(LParen)) {
      attempt.commit();
      const std::optional<ExtraRange> arguments = parse_arguments();
      if (!arguments) return kFailed;
      return ast.push(span_from(object), payload::CallExpression{
                                             .callee = object,
                                             .type_arguments = *type_arguments,
                                             .optional = true,
                                             .arguments = *arguments,
                                         });
    }
  }
  // A `<` whose attempt was not committed also ends up here and, being no name, is reported as a
  // missing link.
  return parse_named_member(object, true);
}

// Any identifier name is a property name, reserved or not, escaped or not.
NodeId Parser::parse_named_member(NodeId object, bool optional) {
  NodeId property;
  if (token.has(kIdentifierName)) {
    property = parse_name<payload::IdentifierName>();
  } else if (token.is(TokenKind::PrivateName)) {
    property = parse_private_identifier();
  } else {
    // `property` stays empty on this path, and the check below turns that into a failure.
    report_expected(optional ? Message::ExpectedOptionalLink : Message::ExpectedPropertyName);
  }
  if (!property) return kFailed;
  return ast.push(span_from(object), payload::MemberExpression{object, property, false, optional});
}

NodeId Parser::parse_computed_member(NodeId object, bool optional) {
  const Span opening = token.span;
  if (!bump_unchecked()) return kFailed;
  const ScopedValue scope(context, context.bracketed());
  // This is a full expression, so a comma is allowed, as in `a[b, c]`.
  const NodeId key = parse_expression();
  if (!key || !expect_closing(TokenKind::RBracket, Message::ExpectedComputedPropertyEnd, opening)) {
    return kFailed;
  }
  return ast.push(span_from(object), payload::MemberExpression{object, key, true, optional});
}

NodeId Parser::parse_call(NodeId callee, bool optional) {
  const std::optional<ExtraRange> arguments = parse_arguments();
  if (!arguments) return kFailed;
  return ast.push(span_from(callee), payload::CallExpression{
                                         .callee = callee,
                                         .optional = optional,
                                         .arguments = *arguments,
                                     });
}

std::optional<ExtraRange> Parser::parse_arguments(Message unclosed) {
  const Span opening = token.span;
  if (!bump_unchecked()) return std::nullopt;
  const ScopedValue scope(context, context.bracketed());
  // Nested calls store their own lists while this one is open, so the ids wait on the shared stack
  // and are written out in one piece at the end. `f()` gives an empty range, which is a success;
  // failure is nullopt.
  ScratchList arguments(item_stack);
  // A trailing comma needs no case of its own: in `f(a,)` the comma is consumed and this test then
  // sees the `)`. The end of input also stops the loop, and expect_closing then deals with the
  // missing parenthesis.
  while (!token.is(TokenKind::RParen, TokenKind::Eof)) {
    if (!arguments.push_parsed(parse_spread_or_assignment_expression())) return std::nullopt;
    if (!token.is(TokenKind::Comma)) break;
    if (!bump_unchecked()) return std::nullopt;
  }
  const ExtraRange range = arguments.flush_scratch_to_extra(ast);
  if (!expect_closing(TokenKind::RParen, unclosed, opening)) {
    return std::nullopt;
  }
  return range;
}

// An argument or a parenthesized item, which may still become a parameter.
NodeId Parser::parse_spread_or_assignment_expression() {
  if (!token.is(TokenKind::Ellipsis)) return parse_assignment_element();
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId argument = parse_assignment_element();
  return argument ? ast.push(span_from(start), payload::SpreadElement{argument}) : kFailed;
}

NodeId Parser::parse_non_null_expression(NodeId expression) {
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(expression), payload::TsNonNullExpression{expression});
}

}  // namespace zarn::parser
