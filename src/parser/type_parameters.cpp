// Type parameter lists, type annotations, return types and type predicates: the TypeScript that
// stands around a declaration rather than inside a type.

#include "parser/lexer/scan.h"
#include "parser/parser.h"

namespace zarn::parser {
namespace {

// The tokens that a '>' begins, which end a type list.
bool closes_type_list(const Token& token) {
  using enum TokenKind;
  // All six kinds are matched because adjacent characters are scanned as one token: the inner list
  // of `A<B<C>>= x` meets GtGtEq, not a plain '>'.
  return token.is(Gt, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq);
}

// Whether the byte after a keyword may be followed by the `is` of a predicate, which saves a
// lookahead behind most keywords of a return type.
bool may_precede_is(uint8_t byte) {
  // The test leans towards true: a byte of 0x80 or more may belong to a non-ASCII space and '/'
  // may open a comment, and both can stand before `is`. A false answer has to be certain, because
  // the caller then reads the type without looking for `is`.
  return byte >= 0x80 || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r' || byte == ' ' || byte == '/' || byte == '<' || byte == 'i';
}

// The same for the token that ends at `end`, which also rules `is` out when one space and a
// punctuator follow it, as in `): T | U`.
bool may_be_followed_by_is(const ast::SourceText& source, uint32_t end) {
  // The byte at `end` is read with no length check, so the source text must be readable there even
  // behind its last token. The byte after it is read when this one is a space.
  const uint8_t byte = source[end];
  if (byte == ' ' && starts_plain_punctuator(source[size_t{end} + 1])) return false;
  return may_precede_is(byte);
}

}  // namespace

// Cuts the current token down to `first` and steps past it, which leaves the rest of the
// characters as the next token. Callers take the offsets they need beforehand, since the step
// replaces `token`.
bool Parser::split_angle_token(TokenKind first) {
  lexer.split_token(token, first);
  return bump_unchecked();
}

// Moves past the closing '>' and returns the offset where that '>' ends, which the caller needs
// for its span because `token` has already moved on. An empty result means that the list did not
// close or that the next token could not be read.
std::optional<uint32_t> Parser::expect_type_list_close(TypeList list, TypeListClose close) {
  if (token.is(TokenKind::Gt)) {
    const uint32_t end = token.span.end;
    if (!bump_unchecked()) return std::nullopt;
    return end;
  }
  if (closes_type_list(token)) {
    if (close == TypeListClose::PlainOnly) return std::nullopt;
    // Just the first '>' belongs to this list. With `>>` at 10 to 12 the inner list ends at 11,
    // and the '>' left at 11 closes the outer one.
    const uint32_t end = token.span.start + 1;
    if (!split_angle_token(TokenKind::Gt)) return std::nullopt;
    return end;
  }
  // `Quiet` and `PlainOnly` reach the end without a message. `Report` fails as well, so a caller
  // must stop in either case and need not report again.
  if (close == TypeListClose::Report) {
    report_expected(list == TypeList::Arguments ? Message::ExpectedTypeArgumentListEnd
                                                : Message::ExpectedTypeParameterListEnd);
  }
  return std::nullopt;
}

// Takes the list from its opening '<' to its '>'. `start` is saved before any split, so the node
// covers the opening angle; a token that is neither `<` nor `<<` fails without a report here.
NodeId Parser::parse_type_parameters(TypeList list, TypeListClose close, IdentifierUse name_check) {
  const uint32_t start = token.span.start;
  if (token.is(TokenKind::LtLt)) {
    if (!split_angle_token(TokenKind::Lt)) return kFailed;
  } else if (!token.is(TokenKind::Lt) || !bump_unchecked()) {
    return kFailed;
  }

  // The parameters gather on item_stack, which lists nested in a constraint or default use too,
  // until the flush hands them to the tree.
  ScratchList parameters(item_stack);
  bool had_comma = false;
  for (;;) {
    if (closes_type_list(token) || token.is(TokenKind::Eof)) {
      // The loop gets here at the first token or right after a comma, and `had_comma` tells the
      // two apart: `<>` is reported, `<T,>` is not. An empty list is still closed and returned as
      // a node.
      if (!had_comma) report(Message::EmptyTypeParameterList, token.span);
      break;
    }
    if (!parameters.push_parsed(parse_type_parameter(name_check))) return kFailed;
    // Whatever is not a comma ends the loop; expect_type_list_close decides whether it really
    // closes the list.
    if (!token.is(TokenKind::Comma)) break;
    if (!bump_unchecked()) return kFailed;
    had_comma = true;
  }

  const std::optional<uint32_t> end = expect_type_list_close(list, close);
  if (!end) return kFailed;
  return ast.push({start, *end},
                  payload::TsTypeParameterDeclaration{parameters.flush_scratch_to_extra(ast)});
}

NodeId Parser::parse_type_parameter(IdentifierUse name_check) {
  const uint32_t start = token.span.start;
  payload::TsTypeParameter parameter;
  // A modifier word is the parameter's name unless a name follows it on the same line.
  while (token.is(TokenKind::Const, TokenKind::In, TokenKind::Out)) {
    // In `<in out>` the `in` is a modifier, since `out` follows it, but `out` is followed by '>'
    // and so becomes the name. `<const>` likewise declares a parameter named `const`.
    const Token next = peek_token();
    if (!next.has(kIdentifierName) || next.has(kLineBreakBefore)) break;
    bool& seen = token.is(TokenKind::Const) ? parameter.is_const
                 : token.is(TokenKind::In)  ? parameter.is_in
                                            : parameter.is_out;
    // Neither mistake stops the parse. `<out in T>` gets one report and sets both flags, and the
    // second `in` of `in out in T` counts as a duplicate, not as out of order.
    if (seen) {
      report(Message::DuplicateTypeParameterModifier, token.span, {token_kind_text(token.kind())});
    } else if (token.is(TokenKind::In) && parameter.is_out) {
      report(Message::InModifierAfterOut, token.span);
    }
    seen = true;
    if (!bump_token()) return kFailed;
  }

  parameter.name = parse_identifier<payload::BindingIdentifier>(name_check);
  if (!parameter.name) return kFailed;
  // The constraint is read before the default, so an `extends` behind the '=' belongs to the
  // default type, as in `T = A extends B ? C : D`.
  if (token.is(TokenKind::Extends)) {
    if (!bump_token()) return kFailed;
    parameter.constraint = parse_type_conditional_allowed();
    if (!parameter.constraint) return kFailed;
  }
  if (token.is(TokenKind::Eq)) {
    if (!bump_unchecked()) return kFailed;
    parameter.default_type = parse_type_conditional_allowed();
    if (!parameter.default_type) return kFailed;
  }
  return ast.push(span_from(start), parameter);
}

// The token in front of the type is stepped over without being tested, so the caller must already
// stand on it. The span starts at that token and stops at the end of the type.
NodeId Parser::parse_type_annotation() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId type = parse_type_conditional_allowed();
  if (!type) return kFailed;
  return ast.push({start, ast.span(type).end}, payload::TsTypeAnnotation{type});
}

NodeId Parser::parse_return_type() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId type = parse_type_predicate_or_type();
  if (!type) return kFailed;
  return ast.push({start, ast.span(type).end}, payload::TsTypeAnnotation{type});
}

NodeId Parser::parse_type_predicate_or_type() {
  // An `is` that is spelled with an escape or stands on a new line does not make a predicate; the
  // word before it is then read as a type.
  const auto is_predicate_is = [](const Token& next) {
    return next.is(TokenKind::Is) && !next.has(kHasEscape | kLineBreakBefore);
  };
  if (token.is(TokenKind::Ident)) {
    if (!may_be_followed_by_is(lexer.source, token.span.end)) {
      const ScopedValue scope(context, context.without(kNoConditionalTypes));
      return parse_type_from_identifier();
    }
    const Token next = peek_token();
    // When the next token cannot be scanned, nothing is reported here: control falls through to
    // the ordinary type parse at the end.
    if (!next.is(TokenKind::None)) {
      const uint32_t start = token.span.start;
      if (is_predicate_is(next)) {
        const NodeId name = parse_name<payload::IdentifierName>();
        return name ? finish_type_predicate(start, name, false) : kFailed;
      }
      const ScopedValue scope(context, context.without(kNoConditionalTypes));
      return parse_type_from_identifier();
    }
  } else if (token.has(kIdentifierName) && !token.is(TokenKind::This, TokenKind::Typeof)) {
    // A keyword is tried as a parameter name too, so `asserts is T` becomes a predicate about a
    // parameter called `asserts` before the `asserts x` form is considered.
    if (may_be_followed_by_is(lexer.source, token.span.end)) {
      const Token next = peek_token();
      if (next.is(TokenKind::None)) return fail_unscannable();
      if (is_predicate_is(next)) {
        const uint32_t start = token.span.start;
        check_identifier_token(token, IdentifierUse::PlainReference);
        const NodeId name = parse_name<payload::IdentifierName>();
        return name ? finish_type_predicate(start, name, false) : kFailed;
      }
    }
  }
  return parse_type_conditional_allowed();
}

// Completes both `x is T` and `asserts x`, with `token` just behind the parameter name. Without an
// `is` the predicate has no type and its span ends at the parameter.
NodeId Parser::finish_type_predicate(uint32_t start, NodeId parameter, bool asserts) {
  payload::TsTypePredicate predicate{.parameter_name = parameter, .asserts = asserts};
  if (token.is(TokenKind::Is) && !token.has(kHasEscape)) {
    if (!bump_unchecked()) return kFailed;
    const NodeId type = parse_type_conditional_allowed();
    if (!type) return kFailed;
    // This annotation has no ':' of its own, so its span is exactly that of the type.
    predicate.type_annotation = ast.push(ast.span(type), payload::TsTypeAnnotation{type});
    return ast.push({start, ast.span(type).end}, predicate);
  }
  return ast.push({start, ast.span(parameter).end}, predicate);
}

// Answers yes when a word follows `asserts` on the same line. In `asserts | T` or `asserts[]` the
// word names a type, and an unscannable next token is kept apart so that the caller can report it.
Lookahead Parser::peek_asserts_predicate() {
  if (!token.is(TokenKind::Asserts) || token.has(kHasEscape)) return Lookahead::No;
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  if (next.has(kLineBreakBefore)) return Lookahead::No;
  return next.has(kIdentifierName) ? Lookahead::Yes : Lookahead::No;
}

// Expects that peek_asserts_predicate has said yes. `this` becomes a type node of its own, while
// any other word is stored as a plain name.
NodeId Parser::parse_asserts_predicate() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  NodeId parameter;
  if (token.is(TokenKind::This)) {
    parameter = parse_token_as(payload::TsThisType{});
  } else {
    if (!token.is(TokenKind::Ident)) {
      check_identifier_token(token, IdentifierUse::PlainReference);
      if (!token.has(kIdentifierName)) return kFailed;
    }
    parameter = parse_name<payload::IdentifierName>();
  }
  return parameter ? finish_type_predicate(start, parameter, true) : kFailed;
}

}  // namespace zarn::parser
