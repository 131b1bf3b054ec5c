// Class declarations and expressions: the TypeScript prefixes, the head with its heritage, and the
// body. The members are parsed in class_members.cpp.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Whether `class`, or `abstract class`, follows a `declare` on the same line.
Lookahead declared_class_follows(Parser& parser) {
  // The lookahead may go two tokens past `declare`, so the lexer is restored before either return
  // and the caller can still bump from `declare` as if nothing had been scanned.
  const Lexer::Snapshot saved = parser.lexer.snapshot();
  Token slot = parser.token;
  Token next = parser.lookahead_next_token(slot);
  if (next.is(TokenKind::Abstract) && !next.has(kLineBreakBefore)) {
    next = parser.lookahead_next_token(slot);
  }
  parser.lexer.restore(saved);
  // A failed scan of either token ends up here, because a None first token is not `abstract` and
  // stops the second scan. `declare abstract class` gives Yes, while a line break before
  // `abstract` or before `class` gives No.
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  return next.is(TokenKind::Class) && !next.has(kLineBreakBefore) ? Lookahead::Yes : Lookahead::No;
}

}  // namespace

// Strips `declare` and then `abstract`, records them in the options, and leaves the rest to
// parse_class_after_prefixes. A prefix word that turns out not to lead to `class` is not consumed,
// so the `class` check there reports it. Outside TypeScript neither word is looked at.
NodeId Parser::parse_class(ClassOptions options, std::optional<uint32_t> start,
                           ExtraRange decorators) {
  using enum TokenKind;
  // A class can hold a class in its heritage, its keys, its decorators and its members.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  // A caller that has already consumed something belonging to the class passes its offset, so that
  // the node's span begins there and not at the current token.
  const uint32_t class_start = start.value_or(token.span.start);
  if (!typescript) return parse_class_after_prefixes(options, class_start, decorators);

  // The decorators came first, so the `declare` statement did not see this class.
  if (token.is(Declare) && !decorators.empty() && !options.is_declare && !options.is_expression &&
      !options.is_export_default) {
    const Lookahead declared = declared_class_follows(*this);
    if (declared == Lookahead::ScanFailed) return fail_unscannable_after_declare();
    if (declared == Lookahead::Yes) {
      if (!bump_token()) return kFailed;
      // The flag has to cover the head and the body, so the rest is parsed by a nested call while
      // this scope is alive. That call has is_declare set and so cannot take this branch again,
      // but it still picks up an `abstract` that follows.
      const ScopedValue ambient(context, context.with(kAmbient));
      return parse_class({.is_declare = true, .is_abstract = options.is_abstract}, class_start,
                         decorators);
    }
  }
  // In a class expression `abstract` is left as the current token and is reported as a missing
  // `class` keyword. The is_abstract test keeps a second `abstract` from being accepted once the
  // caller has consumed one.
  if (token.is(Abstract) && !options.is_expression && !options.is_abstract) {
    const Lookahead abstract = peek_class_keyword();
    if (abstract == Lookahead::ScanFailed) return fail_unscannable();
    if (abstract == Lookahead::Yes) {
      if (!bump_token()) return kFailed;
      options.is_abstract = true;
    }
  }
  return parse_class_after_prefixes(options, class_start, decorators);
}

// The token that could not be scanned follows `declare`, or the `abstract` after it.
NodeId Parser::fail_unscannable_after_declare() {
  // If the next token can be scanned, it is the `abstract`, and the failure lies one token further
  // on. Stepping onto it makes the unscannable token the next one, which is the position
  // fail_unscannable is called from elsewhere.
  if (!peek_token().is(TokenKind::None) && !bump_unchecked()) return kFailed;
  return fail_unscannable();
}

Lookahead Parser::peek_class_keyword() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  return next.is(TokenKind::Class) && !next.has(kLineBreakBefore) ? Lookahead::Yes : Lookahead::No;
}

NodeId Parser::parse_class_after_prefixes(ClassOptions options, uint32_t start,
                                          ExtraRange decorators) {
  using enum TokenKind;
  // `export default class {}` counts as a declaration in the node even if the caller also set
  // is_expression, but it may go without a name just as an expression may.
  const bool is_expression = options.is_expression && !options.is_export_default;
  if (!token.is(Class)) {
    report_expected(Message::ExpectedClassKeyword);
    return kFailed;
  }
  if (!bump_token()) return kFailed;
  // The report does not stop the parse. In `if (x) class A {}` the current token is already `A`,
  // so the span runs from `class` to the end of the name.
  if (!is_expression && !context.in_statement_list()) {
    report(Message::ClassInSingleStatement, {start, token.span.end});
  }

  payload::Class node{.is_expression = is_expression,
                      .abstract = options.is_abstract,
                      .declare = options.is_declare,
                      .decorators = decorators};
  // `extends` must be excluded here, or `class extends B {}` would take the keyword as the name of
  // the class.
  bool named = token.has(kIdentifierName) && !token.is(Extends);
  if (named && typescript && token.is(Implements)) {
    // `class implements I {}` has no name; `class implements {}` is named `implements`.
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    named = !next.has(kIdentifierName);
  }
  if (named) {
    node.name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
    if (!node.name) return kFailed;
  } else if (!options.is_expression && !options.is_export_default) {
    report(Message::ClassWithoutName, token.span);
  }

  if (typescript && token.is(Lt, LtLt)) {
    node.type_parameters =
        parse_type_parameters(TypeList::Parameters, TypeListClose::Report, IdentifierUse::Binding);
    if (!node.type_parameters) return kFailed;
  }
  // The clauses are tried once each and in this order. Whatever is left over reaches
  // parse_class_body, which then reports that `{` was expected.
  if (token.is(Extends)) {
    if (!bump_token()) return kFailed;
    const std::optional<Superclass> superclass = parse_superclass();
    if (!superclass) return kFailed;
    node.super_class = superclass->expression;
    node.super_type_arguments = superclass->type_arguments;
  }
  if (typescript && token.is(Implements)) {
    if (!bump_token()) return kFailed;
    const std::optional<ExtraRange> implements = parse_heritage_list(HeritageClause::Implements);
    if (!implements) return kFailed;
    node.implements = *implements;
  }

  node.body = parse_class_body();
  return node.body ? ast.push(span_from(start), node) : kFailed;
}

std::optional<Parser::Superclass> Parser::parse_superclass() {
  using enum TokenKind;
  NodeId expression = parse_superclass_operand();
  if (!expression) return std::nullopt;
  NodeId type_arguments;
  // Plain JavaScript stops here, so a `<` or a comma after the superclass is left for the check
  // for `{` in parse_class_body.
  if (!typescript) return Superclass{expression, type_arguments};

  // The call and member chain may already have read `B<T>` as one instantiation expression. It is
  // taken apart so that the class refers to `B` and `<T>` separately, just as when the arguments
  // are read below.
  if (ast.kind(expression) == NodeKind::TsInstantiationExpression) {
    const auto instantiation = ast.get<payload::TsInstantiationExpression>(expression);
    expression = instantiation.expression;
    type_arguments = instantiation.type_arguments;
  } else if (token.is(Lt, LtLt)) {
    // Inside an attempt at call type arguments, a list that does not close fails that attempt.
    type_arguments = type_state.type_argument_depth > 0
                         ? try_parse_type_arguments()
                         : parse_type_arguments(TypeListClose::Report);
    if (!type_arguments) return std::nullopt;
  }
  // Only a comma directly before `{` or `implements` is skipped after its report, as in `class A
  // extends B, {}`. For `extends B, C {}` the comma stays the current token, and the body check
  // fails on it.
  if (token.is(Comma)) {
    const Token next = peek_token();
    if (next.is(None)) {
      fail_unscannable();
      return std::nullopt;
    }
    if (next.is(Implements, LBrace)) {
      report(Message::TrailingCommaInExtends, token.span);
      if (!bump_unchecked()) return std::nullopt;
    }
  }
  return Superclass{expression, type_arguments};
}

// The superclass is a left-hand-side expression: no operator may follow it, since `{` does.
NodeId Parser::parse_superclass_operand() {
  NodeId operand;
  switch (token.kind()) {
    case TokenKind::LParen:
      operand = reporting_cover_names([&] {
        const std::optional<ParenthesizedItems> items = parse_parenthesized_items();
        return items ? finish_parenthesized_expression(*items) : kFailed;
      });
      break;
    case TokenKind::New: operand = parse_new_expression(); break;
    case TokenKind::Import: operand = parse_import_in_expression(); break;
    default: operand = parse_primary_expression(Precedence::Call);
  }
  // The chain extends the operand with what follows it, as in `extends f(x).B`. In `extends a + b
  // {}` it stops at `+`, which the check for `{` then rejects.
  return operand ? parse_call_member_chain(operand) : kFailed;
}

NodeId Parser::parse_class_body() {
  using enum TokenKind;
  if (!token.is(LBrace)) {
    report_expected(Message::ExpectedClassBodyStart);
    return kFailed;
  }
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;

  ExtraRange members;
  {
    // A class may stand where `in` is switched off, such as the head of a `for`, but its members
    // are free of that limit. bracketed() only adds flags, so kAmbient from a `declare class`
    // still reaches the members.
    const ScopedValue scope(context, context.bracketed());
    ScratchList list(item_stack);
    // Stray semicolons between members are consumed without leaving a node. The Eof test ends the
    // loop on an unclosed body, which is reported after it.
    while (!token.is(RBrace, Eof)) {
      if (token.is(Semicolon)) {
        if (!bump_unchecked()) return kFailed;
      } else if (!list.push_parsed(parse_class_member())) {
        return kFailed;
      }
    }
    members = list.flush_scratch_to_extra(ast);
  }
  if (!token.is(RBrace)) {
    report_expected(Message::ExpectedClassBodyEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(start), payload::ClassBody{members});
}

}  // namespace zarn::parser
