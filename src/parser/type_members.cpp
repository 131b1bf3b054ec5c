// Object type literals and their members, mapped types, and index signatures.

#include "ast/unicode.h"
#include "parser/parser.h"

namespace zarn::parser {
namespace {

using ast::TsMappedModifier;
using ast::TsMethodSignatureKind;

// The words after which `readonly` is a modifier rather than a key.
bool may_follow_readonly_modifier(const Token& next) {
  using enum TokenKind;
  // With `(`, `?`, `:` or `<` next the answer is no, so `readonly(): T` and `readonly?: T` are
  // members named `readonly`.
  return next.has(kIdentifierName | kNumericLiteral) ||
         next.is(LBracket, Str, Ellipsis, LBrace, Star);
}

// The tokens after which `get` or `set` begins an accessor rather than naming a member.
bool may_follow_accessor_word(const Token& next) {
  // So `get x(): T` and `get [k](): T` are accessors, while `get(): T`, `get<U>(): T` and `get: T`
  // have a member named `get`.
  return next.has(kIdentifierName | kNumericLiteral) ||
         next.is(TokenKind::LBracket, TokenKind::Str);
}

// Whether one space and then an ASCII name start follow the token that ends at `end`: the next
// token is then a name on the same line, which `readonly` may come before, and no lookahead needs
// to scan it. Most members after `readonly` are written so.
bool name_follows_on_line(const ast::SourceText& source, uint32_t end) {
  // The index is widened before the addition so that it cannot wrap in 32 bits. A no settles
  // nothing: with two spaces, a comment or a `[` after `readonly`, the caller falls back to a real
  // peek.
  return source[end] == ' ' && ast::is_ascii_identifier_start(source[size_t{end} + 1]);
}

}  // namespace

// Entered at the `{`. The brace is consumed before the mapped type check, which looks on from the
// token after it; `start` is handed on so that the node's span still covers the brace.
NodeId Parser::parse_object_or_mapped_type() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  // The braces delimit their types, so a ban on conditional types from around them does not reach
  // inside. The scope puts the old context back on every return.
  const ScopedValue scope(context, context.without(kNoConditionalTypes));
  if (peek_mapped_type()) return parse_mapped_type(start);
  const std::optional<TypeMembers> members = parse_object_type_members(true);
  if (!members) return kFailed;
  return ast.push({start, members->end}, payload::TsTypeLiteral{members->members});
}

// Looks for an optional `readonly`, `+readonly` or `-readonly`, then `[`, a name and `in`. `{
// -readonly [K in T]: U }` is mapped; `{ [k: string]: U }` has a colon where `in` would be and is
// parsed as members. A token that fails to scan matches none of the tests and gives no.
bool Parser::peek_mapped_type() {
  using enum TokenKind;
  // The scan works on copies of the current token, so putting the lexer back is enough to undo it.
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  Token at = token;
  const auto next = [&] { at = lookahead_next_token(slot); };
  if (at.is(Plus, Minus)) {
    next();
    // A sign without `readonly` cannot begin a mapped type. Emptying the token makes the tests
    // below fail; otherwise `+[K in T]` could pass if the scan went on from the sign.
    if (!at.is(Readonly)) at = {};
  }
  if (at.is(Readonly)) next();
  bool mapped = false;
  if (at.is(LBracket)) {
    next();
    if (at.has(kIdentifierName)) {
      next();
      mapped = at.is(In);
    }
  }
  lexer.restore(saved);
  return mapped;
}

// Entered after the `{`; consumes everything through the `}`. An empty list is a success, so
// callers must test the optional itself and not the members in it.
std::optional<Parser::TypeMembers> Parser::parse_object_type_members(bool type_level_names) {
  using enum TokenKind;
  ScratchList members(item_stack);
  for (;;) {
    if (token.is(RBrace)) {
      // Read before the bump, which replaces the token.
      const uint32_t end = token.span.end;
      if (!bump_unchecked()) return std::nullopt;
      return TypeMembers{members.flush_scratch_to_extra(ast), end};
    }
    if (token.is(Eof)) {
      report_expected(Message::ExpectedObjectTypeEnd);
      return std::nullopt;
    }
    const NodeId member = parse_type_member(type_level_names);
    if (!member) return std::nullopt;
    if (token.is(Comma, Semicolon)) {
      // The member's span takes in its separator.
      const Span span = ast.span(member);
      // In `{a: T; b: U}` the first member spans 1 to 5 and the `;` ends at 6, so the span becomes
      // 1 to 6.
      if (token.span.end > span.end) ast.nodes.set_span(member, {span.start, token.span.end});
      members.push(member);
      if (!bump_unchecked()) return std::nullopt;
    } else if (token.is(RBrace) || token.has(kLineBreakBefore)) {
      // No separator is needed before `}` or at a line break. The token is left in place: the next
      // round either closes the list or begins a member with it, whereas `{a b}` on one line is an
      // error.
      members.push(member);
    } else {
      report_expected(Message::ExpectedTypeMemberSeparator);
      return std::nullopt;
    }
  }
}

// The tests run from the most specific start to the plainest: call and construct signatures, the
// `readonly` modifier, index signatures, accessors, and last a key that makes a property or a
// method. Each must rule itself out before the key is parsed, since words such as `new`,
// `readonly` and `get` are also valid keys.
NodeId Parser::parse_type_member(bool type_level_names) {
  using enum TokenKind;
  // Members contain types that can contain members again, so each one counts toward the nesting
  // limit that bounds the recursion.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  if (token.is(LParen, Lt)) return parse_signature_parts(type_level_names, false);
  if (token.is(New)) {
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    // Any other token after `new` leaves it to be parsed as a key, as in `new: T`.
    if (next.is(LParen, Lt)) return parse_signature_parts(type_level_names, true);
  }

  const uint32_t start = token.span.start;
  bool readonly = false;
  // An escaped spelling is excluded here because this path uses the unchecked bump; it goes to the
  // branch below, which peeks and uses `bump_token`.
  if (token.is(Readonly) && !token.has(kHasEscape) &&
      name_follows_on_line(lexer.source, token.span.end)) {
    readonly = true;
    if (!bump_unchecked()) return kFailed;
  } else if (token.is(Readonly)) {
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    // A line break ends the member: `readonly` on one line and `x: T` on the next are two
    // properties, the first named `readonly`.
    if (!next.has(kLineBreakBefore) && may_follow_readonly_modifier(next)) {
      readonly = true;
      if (!bump_token()) return kFailed;
    }
  }
  // This must come before the key is parsed, or the `[` would be taken for a computed name.
  // `start` lies before any `readonly`, so the signature's span includes it.
  if (token.is(LBracket) && peek_index_signature()) {
    return parse_index_signature(start, readonly, false);
  }
  TsMethodSignatureKind kind = TsMethodSignatureKind::Method;
  bool accessor = false;
  if (token.is(Get, Set)) {
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    // Unlike for `readonly`, a line break after the word is not tested, so `get` and an `x()` on
    // the next line form one accessor.
    if (may_follow_accessor_word(next)) {
      accessor = true;
      // The kind has to be read while the word is still the current token.
      kind = token.is(Get) ? TsMethodSignatureKind::Get : TsMethodSignatureKind::Set;
      if (!bump_token()) return kFailed;
    }
  }

  // Noted now because parsing the key consumes the bracket that shows it.
  const bool computed = token.is(LBracket);
  const NodeId key = parse_property_key(false);
  if (!key) return kFailed;
  bool optional = false;
  if (token.is(Question)) {
    optional = true;
    if (!bump_unchecked()) return kFailed;
  }

  // An accessor goes on to its parameter list whatever token follows the key; other members are
  // methods just when `<` or `(` comes next.
  if (!accessor && !token.is(Lt, LParen)) {
    NodeId annotation;
    if (token.is(Colon)) {
      annotation = parse_type_annotation();
      if (!annotation) return kFailed;
    }
    // A property without a colon, as in `{a}`, gets here with a null annotation, which is valid; a
    // failed annotation has already returned above.
    return ast.push(span_from(start),
                    payload::TsPropertySignature{key, annotation, computed, optional, readonly});
  }

  payload::TsMethodSignature method{
      .key = key, .kind = kind, .computed = computed, .optional = optional};
  if (token.is(Lt, LtLt)) {
    method.type_parameters = parse_type_parameters(
        TypeList::Parameters, TypeListClose::Report,
        type_level_names ? IdentifierUse::TypeBinding : IdentifierUse::Binding);
    if (!method.type_parameters) return kFailed;
  }
  const FormalParametersResult parameters = parse_formal_parameters(FormalParameterKind::Signature);
  if (!parameters.parameters) return kFailed;
  method.this_parameter = parameters.this_parameter;
  method.parameters = parameters.parameters;
  if (token.is(Colon)) {
    method.return_type = parse_return_type();
    if (!method.return_type) return kFailed;
    // The error is reported without failing, so the setter is still built with its return type.
    if (kind == TsMethodSignatureKind::Set) {
      report(Message::SetAccessorReturnType, ast.span(method.return_type));
    }
  }
  return ast.push(span_from(start), method);
}

// Parses call and construct signatures, which differ in the leading `new` and in the treatment of
// `this`. For a construct signature the current token must be `new`, so that the span begins
// there.
NodeId Parser::parse_signature_parts(bool type_level_names, bool is_construct) {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  if (is_construct && !bump_token()) return kFailed;
  NodeId type_parameters;
  if (token.is(Lt, LtLt)) {
    type_parameters = parse_type_parameters(
        TypeList::Parameters, TypeListClose::Report,
        type_level_names ? IdentifierUse::TypeBinding : IdentifierUse::Binding);
    if (!type_parameters) return kFailed;
  }
  const FormalParametersResult parameters = parse_formal_parameters(FormalParameterKind::Signature);
  if (!parameters.parameters) return kFailed;
  // A call signature stores its `this` parameter in the node, whereas `new (this: T)` is refused
  // and the member fails.
  if (is_construct && parameters.this_parameter) {
    return fail(Message::ThisParameterNotAllowed, ast.span(parameters.parameters));
  }
  NodeId return_type;
  if (token.is(Colon)) {
    return_type = parse_return_type();
    if (!return_type) return kFailed;
  }
  if (is_construct) {
    return ast.push(span_from(start), payload::TsConstructSignatureDeclaration{
                                          type_parameters, parameters.parameters, return_type});
  }
  return ast.push(span_from(start),
                  payload::TsCallSignatureDeclaration{type_parameters, parameters.this_parameter,
                                                      parameters.parameters, return_type});
}

// Entered on the token after the `{`, with `start` at the brace. For `{ readonly [K in P as N]?:
// V; }` it stores `K` as the name, `P` as the constraint, `N` as the name type and `V` as the
// value type, with both modifiers Present.
NodeId Parser::parse_mapped_type(uint32_t start) {
  using enum TokenKind;
  payload::TsMappedType mapped;
  const std::optional<TsMappedModifier> readonly = parse_mapped_type_modifier(Readonly);
  if (!readonly) return kFailed;
  mapped.readonly = *readonly;
  if (!token.is(LBracket)) {
    report_expected(Message::ExpectedMappedTypeBracket);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  mapped.name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::TypeBinding);
  if (!mapped.name) return kFailed;
  if (!token.is(In)) {
    report_expected(Message::ExpectedMappedTypeIn);
    return kFailed;
  }
  if (!bump_token()) return kFailed;
  mapped.constraint = parse_type_conditional_allowed();
  if (!mapped.constraint) return kFailed;
  if (token.is(As)) {
    if (!bump_token()) return kFailed;
    mapped.name_type = parse_type_conditional_allowed();
    if (!mapped.name_type) return kFailed;
  }
  if (!token.is(RBracket)) {
    report_expected(Message::ExpectedMappedTypeParameterEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  const std::optional<TsMappedModifier> optional = parse_mapped_type_modifier(Question);
  if (!optional) return kFailed;
  mapped.optional = *optional;
  // The value type may be left out, and then stays null.
  if (token.is(Colon)) {
    if (!bump_unchecked()) return kFailed;
    mapped.value_type = parse_type_conditional_allowed();
    if (!mapped.value_type) return kFailed;
  }
  // One separator may follow, and then the `}` must come: a mapped type takes no further members,
  // so `{ [K in T]: U; a: V }` fails at `a`.
  if (token.is(Comma, Semicolon) && !bump_unchecked()) return kFailed;
  if (!token.is(RBrace)) {
    report_expected(Message::ExpectedMappedTypeEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(start), mapped);
}

// An empty optional means failure with the error already raised; a missing modifier is the value
// None and consumes nothing. For `Question`, `?` gives Present, `+?` Plus and `-?` Minus, while a
// sign followed by something else is an error.
std::optional<TsMappedModifier> Parser::parse_mapped_type_modifier(TokenKind modifier) {
  if (token.is(modifier)) {
    if (!bump_token()) return std::nullopt;
    return TsMappedModifier::Present;
  }
  if (!token.is(TokenKind::Plus, TokenKind::Minus)) return TsMappedModifier::None;
  const TsMappedModifier sign =
      token.is(TokenKind::Plus) ? TsMappedModifier::Plus : TsMappedModifier::Minus;
  if (!bump_unchecked()) return std::nullopt;
  if (!token.is(modifier)) {
    report_expected(modifier == TokenKind::Readonly ? Message::ExpectedReadonlyAfterSign
                                                    : Message::ExpectedQuestionAfterSign);
    return std::nullopt;
  }
  if (!bump_token()) return std::nullopt;
  return sign;
}

// `[k: T]` has a colon after the name and is a signature; `[k]` and `[a.b]` are computed keys. A
// comma also counts, so that `[a: T, b: U]` and the faulty `[a, b]` get errors about index
// signatures.
bool Parser::peek_index_signature() {
  using enum TokenKind;
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  const Token first = lookahead_next_token(slot);
  bool signature = false;
  if (first.is(RBracket)) {
    // Empty brackets need the colon after them to count, as in `[]: T`.
    signature = lookahead_next_token(slot).is(Colon);
  } else if (first.has(kIdentifierName)) {
    signature = lookahead_next_token(slot).is(Colon, Comma);
  }
  lexer.restore(saved);
  return signature;
}

// Entered at the `[`. A wrong number of parameters is reported and parsing goes on, so a node
// still results; a missing bracket, colon or type gives up the member.
NodeId Parser::parse_index_signature(uint32_t start, bool readonly, bool is_static) {
  using enum TokenKind;
  if (!bump_unchecked()) return kFailed;
  ExtraRange parameters{};
  if (token.is(RBracket)) {
    report(Message::IndexSignatureWithoutParameter, token.span);
  } else {
    const NodeId first = parse_index_signature_parameter();
    if (!first) return kFailed;
    if (token.is(Comma)) {
      // Only one parameter is allowed; the others are kept for what reads the tree.
      report(Message::IndexSignatureExtraParameter, token.span);
      ScratchList list(item_stack);
      list.push(first);
      while (token.is(Comma)) {
        if (!bump_unchecked()) return kFailed;
        // Allows a trailing comma to end the list: `[k: T,]` gets the report above and keeps its
        // one parameter.
        if (token.is(RBracket)) break;
        if (!list.push_parsed(parse_index_signature_parameter())) return kFailed;
      }
      parameters = list.flush_scratch_to_extra(ast);
    } else {
      parameters = ast.push_extra_data_list({&first, 1});
    }
  }
  if (!token.is(RBracket)) {
    report_expected(Message::ExpectedIndexSignatureParametersEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  if (!token.is(Colon)) {
    report_expected(Message::ExpectedIndexSignatureColon);
    return kFailed;
  }
  const NodeId annotation = parse_type_annotation();
  if (!annotation) return kFailed;
  // The span ends with the type; when this is a member of an object type,
  // `parse_object_type_members` later extends it over a separator.
  return ast.push({start, ast.span(annotation).end},
                  payload::TsIndexSignature{parameters, annotation, readonly, is_static});
}

// The type is required, so in `[a, b]: T` the first parameter already fails, at the comma where
// its colon should be.
NodeId Parser::parse_index_signature_parameter() {
  const uint32_t start = token.span.start;
  const NodeId name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::TypeBinding);
  if (!name) return kFailed;
  if (!token.is(TokenKind::Colon)) {
    report_expected(Message::ExpectedIndexSignatureParameterColon);
    return kFailed;
  }
  const NodeId annotation = parse_type_annotation();
  if (!annotation) return kFailed;
  return ast.push({start, ast.span(annotation).end},
                  payload::TsIndexSignatureParameter{name, annotation});
}

}  // namespace zarn::parser
