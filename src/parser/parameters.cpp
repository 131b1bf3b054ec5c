// Parameter lists and the binding targets of parameters, catch clauses and declarators. Patterns
// are parsed as array and object literals and converted by the cover grammar.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// The switch in parse_formal_parameter sends whatever it does not name to `readonly`, so a
// modifier added here also needs a case there.
bool is_parameter_modifier(const Token& token) {
  using enum TokenKind;
  return token.is(Public, Private, Protected, Override, Readonly);
}

}  // namespace

// Reads from '(' through ')'. Every failure returns an empty result, so callers test `parameters`
// to learn whether the list was parsed. An empty list `()` still yields a node.
Parser::FormalParametersResult Parser::parse_formal_parameters(FormalParameterKind kind,
                                                               bool is_constructor) {
  const uint32_t start = token.span.start;
  if (!token.is(TokenKind::LParen)) {
    report_expected(Message::ExpectedParameterListStart);
    return {};
  }
  if (!bump_unchecked()) return {};

  FormalParametersResult result;
  // `this` is tested once, ahead of the loop, so it is accepted only in first position. It is
  // returned beside the list, not inside it.
  if (typescript && token.is(TokenKind::This)) {
    result.this_parameter = parse_this_parameter(kind, is_constructor);
    if (!result.this_parameter) return {};
  }

  // Inside the parentheses a ':' cannot close an outer conditional, so arrow functions in default
  // values may have return types again.
  const ScopedValue scope(context, context.with(kAllowArrowReturnType));
  ScratchList parameters(item_stack);
  NodeId rest;
  // Stopping at the end of the input as well lets the check after the loop report the missing ')'.
  while (!token.is(TokenKind::RParen, TokenKind::Eof)) {
    // Taken before the decorators, so that the parameter's span covers them.
    const uint32_t parameter_start = token.span.start;
    ExtraRange decorators;
    if (typescript && token.is(TokenKind::At)) {
      const DecoratorRun run = collect_decorators();
      if (!run.ok) return {};
      decorators = run.decorators;
    }
    if (token.is(TokenKind::Ellipsis)) {
      const uint32_t rest_start = token.span.start;
      rest = parse_rest_parameter(kind, decorators);
      if (!rest) return {};
      // A rest ends the list. Declarations may keep a trailing comma after it.
      if (token.is(TokenKind::Comma)) {
        if (!bump_unchecked()) return {};
        // Evaluated after the comma is consumed, so the current token shows what follows it.
        // `(...a,)` passes in ambient code and is otherwise reported but still parsed; `(...a, b)`
        // fails the list.
        const bool excused = token.is(TokenKind::RParen) && context.has(kAmbient);
        if (!excused && !report_rest_parameter_position(span_from(rest_start))) return {};
      }
      break;
    }
    if (!parameters.push_parsed(
            parse_formal_parameter(kind, is_constructor, parameter_start, decorators))) {
      return {};
    }
    // Without a comma the list has to end here: `(a b)` leaves the loop at `b` and is reported
    // below. After the trailing comma of `(a,)` the loop condition sees the ')' and stops.
    if (!token.is(TokenKind::Comma)) break;
    if (!bump_unchecked()) return {};
  }

  if (!token.is(TokenKind::RParen)) {
    report_expected(Message::ExpectedParameterListEnd);
    return {};
  }
  if (!bump_unchecked()) return {};
  result.parameters =
      ast.push(span_from(start),
               payload::FormalParameters{parameters.flush_scratch_to_extra(ast), rest, kind});
  return result;
}

// TypeScript's `this: Type`, which types the function's receiver and is no parameter.
NodeId Parser::parse_this_parameter(FormalParameterKind kind, bool is_constructor) {
  // A constructor gets the error and parsing goes on, whereas an arrow's list fails at once.
  if (is_constructor || kind == FormalParameterKind::Arrow) {
    report(Message::ThisParameterNotAllowed, token.span);
    if (kind == FormalParameterKind::Arrow) return kFailed;
  }
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  payload::TsThisParameter parameter;
  if (token.is(TokenKind::Colon)) {
    parameter.type_annotation = parse_type_annotation();
    if (!parameter.type_annotation) return kFailed;
  }
  // Pushed before the comma is consumed, so that the comma stays out of the span.
  const NodeId node = ast.push(span_from(start), parameter);
  // The separating comma is consumed here because the caller's loop expects to start at a
  // parameter or at ')'.
  if (token.is(TokenKind::Comma)) {
    if (!bump_unchecked()) return kFailed;
  } else if (!token.is(TokenKind::RParen)) {
    report_expected(Message::ExpectedCommaAfterThisParameter);
    return kFailed;
  }
  return node;
}

// `start` lies before any decorators and modifiers. With modifiers two nodes result: a
// FormalParameter that begins at the target, wrapped in a TsParameterProperty that begins at
// `start`.
NodeId Parser::parse_formal_parameter(FormalParameterKind kind, bool is_constructor, uint32_t start,
                                      ExtraRange decorators) {
  // Parameter properties: a modifier is a modifier only when a name or pattern follows it on the
  // same line; otherwise it is the parameter's name.
  bool is_property = false;
  payload::TsParameterProperty property{.decorators = decorators};
  // Each pass takes one modifier. In `(public readonly x)` the first pass sees `readonly` ahead
  // and takes `public`, the second sees `x` and takes `readonly`. In `(readonly)` the next token
  // is ')', so the word stays and becomes the name.
  while (typescript && is_constructor && is_parameter_modifier(token)) {
    const Token next = peek_token();
    if (next.is(TokenKind::None)) return fail_unscannable();
    if (next.has(kLineBreakBefore) ||
        !(next.has(kIdentifierName) ||
          next.is(TokenKind::Ellipsis, TokenKind::LBrace, TokenKind::LBracket))) {
      break;
    }
    switch (token.kind()) {
      case TokenKind::Public: property.accessibility = Accessibility::Public; break;
      case TokenKind::Private: property.accessibility = Accessibility::Private; break;
      case TokenKind::Protected: property.accessibility = Accessibility::Protected; break;
      case TokenKind::Override: property.is_override = true; break;
      default: property.readonly = true; break;
    }
    is_property = true;
    if (!bump_token()) return kFailed;
  }

  const uint32_t target_start = token.span.start;
  // Decorators go on exactly one node: on the property wrapper if there is one, otherwise on the
  // parameter.
  payload::FormalParameter parameter{.decorators = is_property ? ExtraRange{} : decorators};
  // A default that came out of a parenthesized target. An initializer written after the target
  // replaces it.
  NodeId default_from_cover;
  if (kind == FormalParameterKind::Signature) {
    // The parameters of a type name nothing that code could bind.
    if (token.has(kIdentifierName)) {
      parameter.target = parse_identifier<payload::BindingIdentifier>(IdentifierUse::TypeBinding);
    } else {
      const ScopedValue scope(context, context.with(kInParameterList));
      const ParenthesizedParameter target = parse_binding_target();
      parameter.target = target.target;
      default_from_cover = target.default_value;
    }
  } else if (token.has(kIdentifierName)) {
    parameter.target = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  } else if (token.is(TokenKind::LParen)) {
    const ParenthesizedParameter parenthesized = parse_parenthesized_parameter();
    parameter.target = parenthesized.target;
    default_from_cover = parenthesized.default_value;
  } else {
    parameter.target = parse_binding_pattern();
  }
  if (!parameter.target) return kFailed;

  // In JavaScript a `?` or ':' after the target is not consumed, so the list fails for want of a
  // ')'.
  if (typescript) {
    const ParameterTail tail = parse_parameter_tail(default_from_cover);
    if (!tail.ok) return kFailed;
    parameter.type_annotation = tail.annotation;
    parameter.initializer = tail.initializer;
    parameter.optional = tail.optional;
  } else if (token.is(TokenKind::Eq)) {
    parameter.initializer = parse_parameter_initializer();
    if (!parameter.initializer) return kFailed;
  } else {
    parameter.initializer = default_from_cover;
  }

  if (!is_property) return ast.push(span_from(start), parameter);
  property.parameter = ast.push(span_from(target_start), parameter);
  return ast.push(span_from(start), property);
}

// No initializer is read, so `...a = 1` leaves the `=` in place and the list reports a missing
// ')'.
NodeId Parser::parse_rest_parameter(FormalParameterKind kind, ExtraRange decorators) {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  payload::FormalParameterRest rest{.decorators = decorators};
  {
    const bool in_signature = kind == FormalParameterKind::Signature;
    const ScopedValue scope(context, in_signature ? context.with(kInParameterList) : context);
    rest.target = token.has(kIdentifierName)
                      ? parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding)
                      : parse_binding_pattern();
  }
  if (!rest.target) return kFailed;
  if (typescript && token.is(TokenKind::Colon)) {
    rest.type_annotation = parse_type_annotation();
    if (!rest.type_annotation) return kFailed;
  }
  return ast.push(span_from(start), rest);
}

// The result tells the caller whether to go on: true when ')' follows the comma, false when
// another parameter does.
bool Parser::report_rest_parameter_position(Span rest_and_comma) {
  const bool at_end = token.is(TokenKind::RParen);
  report(at_end ? Message::RestParameterTrailingComma : Message::RestParameterNotLast,
         rest_and_comma);
  return at_end;
}

Parser::ParameterTail Parser::parse_parameter_tail(NodeId default_from_cover) {
  ParameterTail tail;
  // `ok` stays false until the end, so each early return already signals failure.
  tail.ok = false;
  if (token.is(TokenKind::Question)) {
    tail.optional = true;
    if (!bump_unchecked()) return tail;
  }
  if (token.is(TokenKind::Colon)) {
    tail.annotation = parse_type_annotation();
    if (!tail.annotation) return tail;
  }
  tail.initializer = default_from_cover;
  if (token.is(TokenKind::Eq)) {
    tail.initializer = parse_parameter_initializer();
    if (!tail.initializer) return tail;
  }
  // This covers a default taken from a parenthesized target too. The tail remains usable, since
  // the error does not stop the parse.
  if (tail.initializer && context.has(kAmbient)) {
    report(Message::AmbientParameterInitializer, ast.span(tail.initializer));
  }
  tail.ok = true;
  return tail;
}

NodeId Parser::parse_parameter_initializer() {
  if (!bump_unchecked()) return kFailed;
  // A default value is no part of the parameter list that holds it.
  const ScopedValue scope(context, context.with(kAllowIn).without(kInParameterList));
  return parse_assignment_expression();
}

NodeId Parser::parse_binding_pattern() {
  // Program can never be the kind of a literal here, so it stands for "neither bracket".
  const NodeKind literal = token.is(TokenKind::LBracket) ? NodeKind::ArrayExpression
                           : token.is(TokenKind::LBrace) ? NodeKind::ObjectExpression
                                                         : NodeKind::Program;
  if (literal == NodeKind::Program) return fail_unexpected(Message::UnexpectedInBindingPattern);
  // The conversion has to run inside the callback. Shorthand initializers such as the one in `{a =
  // 1}` are valid once a pattern takes them, and are errors where no conversion does.
  return reporting_cover_names([&] {
    const std::optional<BracketedList> list =
        literal == NodeKind::ArrayExpression ? parse_array_literal() : parse_object_literal();
    return list ? literal_to_pattern(literal, *list, PatternMode::Bind) : kFailed;
  });
}

Parser::ParenthesizedParameter Parser::parse_binding_target() {
  if (token.has(kIdentifierName)) {
    return {parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding), {}};
  }
  if (token.is(TokenKind::LParen)) return parse_parenthesized_parameter();
  return {parse_binding_pattern(), {}};
}

// Parsed as an expression and converted, so that `((a))` and `(a = 1)` get their messages.
Parser::ParenthesizedParameter Parser::parse_parenthesized_parameter() {
  ParenthesizedParameter result;
  // The callback's return value informs only the wrapper; the pattern and its default leave
  // through `result`. On failure `result` stays empty, which callers notice by its missing target.
  reporting_cover_names([&] {
    NodeId expression;
    {
      const ScopedValue scope(context, context.with(kAllowIn));
      expression = parse_expression(Precedence::Assignment);
    }
    if (!expression) return kFailed;
    if (const std::optional<ParameterPattern> pattern =
            expression_to_parameter_pattern(expression)) {
      result = {pattern->target, pattern->default_value};
    }
    return result.target;
  });
  return result;
}

}  // namespace zarn::parser
