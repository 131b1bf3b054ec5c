// The entry to the TypeScript type grammar: whole types, the primary-type dispatch, postfix forms,
// type operators, `infer`, unions and intersections, conditional and parenthesized types.
//
// kNoConditionalTypes is set in the extends clause of a conditional type and in the constraint of
// an `infer`, where a following `extends` belongs to an enclosing conditional type. Brackets end
// the restriction: whatever is parsed inside them is a whole type again.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// These words are types by themselves but can also begin a qualified name, so parse_primary_type
// checks for a '.' before it treats one as a keyword.
bool is_keyword_type_word(const Token& token) {
  using enum TokenKind;
  return token.is(Any, BigintKeyword, Boolean, Never, Number, Object, String, Symbol, Undefined,
                  Unknown);
}

}  // namespace

// A quick test that spares plain types the call to parse_type_postfix_and_operators. A yes commits
// to nothing: that method checks line breaks and context itself and may return the type unchanged.
bool Parser::at_type_continuation() const {
  using enum TokenKind;
  return token.is(Question, LBracket, Pipe, Amp, Bang, Extends);
}

NodeId Parser::parse_type() {
  using enum TokenKind;
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  // These tokens can open a function or constructor type, but '(' may also open a parenthesized
  // one, so a lookahead decides. A function type returns at once, without a postfix step: in `()
  // => A | B` the union belongs to the return type.
  if (token.is(LParen, Lt, LtLt, New, Abstract)) {
    switch (peek_function_type()) {
      case Lookahead::ScanFailed: return fail_lookahead_scan();
      case Lookahead::Yes: return parse_function_or_constructor_type();
      case Lookahead::No: break;
    }
  }
  NodeId type;
  if (token.is(Pipe, Amp)) {
    type = parse_leading_operator_type();
  } else {
    type = parse_primary_type();
    if (type && at_type_continuation()) type = parse_type_postfix_and_operators(type);
  }
  // The inner parsers often fail without a message; their failures come together here.
  return type ? type : report_expected_type();
}

// The short way for a type that begins with a plain identifier: it needs neither the function-type
// lookahead nor the dispatch in parse_primary_type. It keeps the context as it is, so the caller
// decides whether a conditional type may follow.
NodeId Parser::parse_type_from_identifier() {
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  const uint32_t start = token.span.start;
  NodeId type = parse_name<payload::IdentifierReference>();
  // The qualified path handles arguments, postfix forms and its own error report, so nothing is
  // left to do here.
  if (type && token.is(TokenKind::Dot)) return parse_qualified_type_reference(start, type);
  if (type) type = finish_type_reference(start, type);
  if (type && at_type_continuation()) type = parse_type_postfix_and_operators(type);
  return type ? type : report_expected_type();
}

NodeId Parser::parse_type_allowing_conditional() {
  const ScopedValue scope(context, context.without(kNoConditionalTypes));
  return token.is(TokenKind::Ident) ? parse_type_from_identifier() : parse_type();
}

// In both branches the type is read with kNoConditionalTypes clear. The test merely avoids a
// context change when the flag is not set. Code that wants to keep the restriction calls
// parse_type or parse_type_from_identifier directly, as parse_conditional_type does.
NodeId Parser::parse_type_conditional_allowed() {
  if (context.has(kNoConditionalTypes)) return parse_type_allowing_conditional();
  return token.is(TokenKind::Ident) ? parse_type_from_identifier() : parse_type();
}

NodeId Parser::parse_primary_type() {
  using enum TokenKind;
  // Prefix forms such as `!!T` nest through here alone.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  // A keyword written with an escape loses its special meaning in the cases that test this, and
  // leaves the switch to be read as a type name.
  const bool escaped = token.has(kHasEscape);
  switch (token.kind()) {
    case True:
    case False: return parse_literal_type();
    case Null:
    case Void:
      if (!escaped) return parse_keyword_type();
      break;
    case Import:
      if (!escaped) return parse_import_type();
      break;
    case This:
      if (!escaped) return parse_this_type();
      break;
    case Typeof:
      if (!escaped) return parse_type_query();
      break;
    case Readonly:
    case Keyof:
    case Unique:
      if (!escaped) return parse_type_operator();
      break;
    case Infer:
      if (!escaped) return parse_infer_type();
      break;
    case Asserts:
      switch (peek_asserts_predicate()) {
        case Lookahead::Yes: return parse_asserts_predicate();
        case Lookahead::ScanFailed: return fail_unscannable();
        case Lookahead::No: break;
      }
      break;
    default:
      // `string` followed by anything but a '.' is the keyword type, while `string.x` goes on to
      // parse_entity_name as a qualified name.
      if (is_keyword_type_word(token) && !escaped) {
        switch (peek_next_is_dot()) {
          case Lookahead::No: return parse_keyword_type();
          case Lookahead::ScanFailed: return fail_unscannable();
          case Lookahead::Yes: break;
        }
      }
      break;
  }
  if (!token.has(kIdentifierName)) return parse_structured_type();
  // Any other word names a type, reserved words included.
  const uint32_t start = token.span.start;
  const NodeId name = parse_entity_name();
  return name ? finish_type_reference(start, name) : kFailed;
}

// Handles the types that do not begin with a word. A token that fits none of them fails without a
// report, which parse_type adds.
NodeId Parser::parse_structured_type() {
  using enum TokenKind;
  switch (token.kind()) {
    case LBracket: return parse_tuple_type();
    case LParen: return parse_parenthesized_type();
    case LBrace: return parse_object_or_mapped_type();
    case Minus:
    case Str:
    case NoSubstitutionTemplate: return parse_literal_type();
    case TemplateHead: return parse_template_literal_type();
    case Question: return parse_jsdoc_prefix_type();
    case Bang: {
      const uint32_t start = token.span.start;
      if (!bump_unchecked()) return kFailed;
      // The prefix `!` binds to a primary type alone, so in `!T[]` the brackets apply to the
      // finished `!T` node.
      const NodeId type = parse_primary_type();
      if (!type) return kFailed;
      return push_jsdoc_type_node(type, JsDocType::NonNullable, span_from(start));
    }
    default:
      if (token.has(kNumericLiteral)) return parse_literal_type();
      return kFailed;
  }
}

NodeId Parser::parse_jsdoc_prefix_type() {
  const Span question = token.span;
  if (!bump_unchecked()) return kFailed;
  // A '?' before a token that cannot start a type, such as the '>' in `A<?>`, stands alone.
  // Otherwise it takes a whole type, so `?A | B` makes the union nullable, unlike the narrow `!`
  // prefix.
  if (!token_can_start_type(token)) {
    return push_jsdoc_type_node({}, JsDocType::Unknown, question);
  }
  const NodeId type = parse_type_conditional_allowed();
  if (!type) return kFailed;
  return push_jsdoc_type_node(type, JsDocType::Nullable, {question.start, ast.span(type).end});
}

NodeId Parser::push_jsdoc_type_node(NodeId type, JsDocType variant, Span span) {
  switch (variant) {
    case JsDocType::Nullable: return ast.push(span, payload::TsJsDocNullableType{type});
    case JsDocType::NonNullable: return ast.push(span, payload::TsJsDocNonNullableType{type});
    case JsDocType::Unknown: return ast.push(span, payload::TsJsDocUnknownType{});
  }
  return kFailed;
}

NodeId Parser::parse_jsdoc_postfix_type(NodeId type, JsDocType variant) {
  // The span must be taken before the step, while `token` is still the '?' or '!' that ends it.
  // The `true` in the nodes below marks the postfix form, which the prefix form leaves out.
  const Span span{ast.span(type).start, token.span.end};
  if (!bump_unchecked()) return kFailed;
  if (variant == JsDocType::Nullable) {
    return ast.push(span, payload::TsJsDocNullableType{type, true});
  }
  return ast.push(span, payload::TsJsDocNonNullableType{type, true});
}

NodeId Parser::parse_type_postfix(NodeId type) {
  using enum TokenKind;
  // Each round wraps the type read so far, so `T[]["a"]` indexes the array type. A line break ends
  // the loop because a '[' on the next line may begin something new.
  while (type && !token.has(kLineBreakBefore)) {
    if (token.is(Question)) {
      const Lookahead postfix = peek_is_jsdoc_nullable_postfix();
      if (postfix == Lookahead::ScanFailed) return fail_unscannable();
      // The '?' stays unread here, for a conditional type further out to use.
      if (postfix == Lookahead::No) break;
      type = parse_jsdoc_postfix_type(type, JsDocType::Nullable);
    } else if (token.is(LBracket)) {
      type = parse_array_or_indexed_access_type(type);
    } else if (token.is(Bang)) {
      type = parse_jsdoc_postfix_type(type, JsDocType::NonNullable);
    } else {
      break;
    }
  }
  return type;
}

// The order of the steps gives the precedence: `A & B | C extends D ? E : F` first joins `A & B`,
// then makes the union, and then uses that union as the check type. Changing the order would
// change the tree.
NodeId Parser::parse_type_postfix_and_operators(NodeId type) {
  using enum TokenKind;
  const uint32_t start = ast.span(type).start;
  type = parse_type_postfix(type);
  if (type && token.is(Amp)) type = parse_intersection_type_rest(start, type);
  if (type && token.is(Pipe)) type = parse_union_type_rest(start, type);
  // Under the restriction the `extends` is left alone, so that an enclosing conditional type can
  // take it.
  if (type && token.is(Extends) && !token.has(kLineBreakBefore) &&
      !context.has(kNoConditionalTypes)) {
    type = parse_conditional_type(type);
  }
  return type;
}

NodeId Parser::parse_type_operand() { return parse_type_postfix(parse_primary_type()); }

// Looks past a '?' to tell `T?` from a conditional type. In `A extends B ? C : D` the word `C` can
// start a type, so the '?' is not a postfix; in `(B?)` the ')' cannot, so it is.
Lookahead Parser::peek_is_jsdoc_nullable_postfix() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  return is_type_start_token(next) || next.has(kMayBeIdentifier) ? Lookahead::No : Lookahead::Yes;
}

NodeId Parser::parse_array_or_indexed_access_type(NodeId object) {
  const uint32_t start = ast.span(object).start;
  if (!bump_unchecked()) return kFailed;
  // An immediate ']' makes an array type; anything else is read as an index and needs its own ']'.
  if (token.is(TokenKind::RBracket)) {
    if (!bump_unchecked()) return kFailed;
    return ast.push(span_from(start), payload::TsArrayType{object});
  }
  const NodeId index = parse_guarded_type();
  if (!index) return kFailed;
  if (!token.is(TokenKind::RBracket)) {
    report_expected(Message::ExpectedIndexedAccessEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(start), payload::TsIndexedAccessType{object, index});
}

NodeId Parser::parse_leading_operator_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  NodeId type;
  if (token.is(Pipe)) {
    if (!bump_unchecked()) return kFailed;
    type = parse_union_member();
    // The rest parser runs even when no second '|' follows, so `| A` becomes a union of one
    // member. `start` lies on the leading operator, which is therefore part of the span.
    if (type) type = parse_union_type_rest(start, type);
  } else {
    if (!bump_unchecked()) return kFailed;
    type = parse_type_operand();
    if (type) type = parse_intersection_type_rest(start, type);
    // In `& A | B` the finished intersection becomes the first member of the union.
    if (type && token.is(Pipe)) type = parse_union_type_rest(start, type);
  }
  if (type && token.is(Extends) && !token.has(kLineBreakBefore) &&
      !context.has(kNoConditionalTypes)) {
    type = parse_conditional_type(type);
  }
  return type;
}

// A member may have a leading '&' of its own, and `A | & B` then holds an intersection of one. A
// member with no '&' at all is returned without a wrapper.
NodeId Parser::parse_union_member() {
  if (token.is(TokenKind::Amp)) {
    const uint32_t start = token.span.start;
    if (!bump_unchecked()) return kFailed;
    const NodeId operand = parse_type_operand();
    return operand ? parse_intersection_type_rest(start, operand) : kFailed;
  }
  const NodeId operand = parse_type_operand();
  if (!operand || !token.is(TokenKind::Amp)) return operand;
  return parse_intersection_type_rest(ast.span(operand).start, operand);
}

// Gathers a run of '|' into one flat node: `A | B | C` has three members, not a nested pair.
// `first` has already been read, and `start` may lie before it when an operator leads.
NodeId Parser::parse_union_type_rest(uint32_t start, NodeId first) {
  ScratchList members(item_stack);
  members.push(first);
  while (token.is(TokenKind::Pipe)) {
    if (!bump_unchecked()) return kFailed;
    if (!members.push_parsed(parse_union_member())) return kFailed;
  }
  return ast.push(span_from(start), payload::TsUnionType{members.flush_scratch_to_extra(ast)});
}

// Works like the union form, but its members are bare operands, so a '|' ends it and is left for
// the caller.
NodeId Parser::parse_intersection_type_rest(uint32_t start, NodeId first) {
  ScratchList members(item_stack);
  members.push(first);
  while (token.is(TokenKind::Amp)) {
    if (!bump_unchecked()) return kFailed;
    if (!members.push_parsed(parse_type_operand())) return kFailed;
  }
  return ast.push(span_from(start),
                  payload::TsIntersectionType{members.flush_scratch_to_extra(ast)});
}

NodeId Parser::parse_conditional_type(NodeId check_type) {
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  if (!bump_token()) return kFailed;
  payload::TsConditionalType conditional{.check_type = check_type};
  {
    // The flag covers the `extends` clause alone and must be gone before the branches are read. It
    // also tells an `infer` in the clause that a following '?' belongs to this conditional type.
    const ScopedValue scope(context, context.with(kNoConditionalTypes));
    conditional.extends_type =
        token.is(TokenKind::Ident) ? parse_type_from_identifier() : parse_type();
  }
  if (!conditional.extends_type) return kFailed;
  if (token.is(TokenKind::Question)) {
    if (!bump_unchecked()) return kFailed;
  } else {
    // A missing '?' or ':' is reported without ending the parse, so the branches are still read.
    report_expected(Message::ExpectedConditionalTypeQuestion);
  }
  conditional.true_type = parse_guarded_type();
  if (!conditional.true_type) return kFailed;
  if (token.is(TokenKind::Colon)) {
    if (!bump_unchecked()) return kFailed;
  } else {
    report_expected(Message::ExpectedConditionalTypeColon);
  }
  // The last branch may be a conditional type again, so `A extends B ? C : D extends E ? F : G`
  // nests to the right. Each link is another call, which is why this method counts a nesting
  // level.
  conditional.false_type = parse_guarded_type();
  if (!conditional.false_type) return kFailed;
  return ast.push(span_from(check_type), conditional);
}

NodeId Parser::parse_type_operator() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  const ast::TsTypeOperatorKind op = token.is(Keyof)    ? ast::TsTypeOperatorKind::Keyof
                                     : token.is(Unique) ? ast::TsTypeOperatorKind::Unique
                                                        : ast::TsTypeOperatorKind::Readonly;
  if (!bump_unchecked()) return kFailed;
  // The operand takes postfix forms but no '&' or '|': `keyof T[]` applies to the array, while
  // `keyof A | B` is a union whose first member is `keyof A`.
  const NodeId operand = parse_type_operand();
  if (!operand) return kFailed;
  return ast.push(span_from(start), payload::TsTypeOperator{operand, op});
}

NodeId Parser::parse_infer_type() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const uint32_t name_start = token.span.start;
  payload::TsTypeParameter parameter;
  parameter.name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::TypeBinding);
  if (!parameter.name) return kFailed;

  if (token.is(TokenKind::Extends)) {
    // `infer U extends C` is a constrained `infer` only when no '?' shows the `extends` to begin
    // a conditional type; a failed reading is remembered for the same place and context.
    const bool conditional_allowed = !context.has(kNoConditionalTypes);
    const SpeculationKey key = speculation_key(false, token.span.start);
    // Inside an `extends` clause the constraint is read without asking for an earlier failure,
    // because a '?' behind it belongs to the outer conditional type. Elsewhere a remembered
    // failure skips the attempt and leaves `extends` unread.
    if (!conditional_allowed || !lookup_failed_speculation(key)) {
      Speculation attempt(*this);
      if (bump_token()) {
        const ScopedValue scope(context, context.with(kNoConditionalTypes));
        parameter.constraint =
            token.is(TokenKind::Ident) ? parse_type_from_identifier() : parse_type();
      }
      // The attempt is committed here, not restored, so the parse does not go back and try the
      // same deep text another way.
      if (attempt.hit_nesting_limit()) {
        attempt.commit();
        return kFailed;
      }
      // A constraint that does not parse would not parse as the `extends` clause of a
      // conditional type either, which reads the same text in the same way: the failure stands.
      // Reading on past the `extends` instead would read that text again while recovering, at
      // every level of a nested one.
      if (!parameter.constraint) {
        attempt.commit();
        return kFailed;
      }
      // In `(infer U extends C ? X : Y)` the '?' shows that `infer U` is a check type. The
      // constraint is cleared, since its node came from the attempt being undone, and going back
      // to `extends` lets the caller build the conditional type. In `T extends infer U extends C ?
      // X : Y` the constraint stays.
      if (conditional_allowed && token.is(TokenKind::Question)) {
        parameter.constraint = {};
        attempt.restore();
        record_failed_speculation(key);
      } else {
        attempt.commit();
      }
    }
  }
  // The parameter's span starts at its name, while the `infer` node starts at the keyword; both
  // end at the same place.
  const Span span = span_from(name_start);
  const NodeId type_parameter = ast.push(span, parameter);
  return ast.push({start, span.end}, payload::TsInferType{type_parameter});
}

NodeId Parser::parse_rest_type() {
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId type = parse_type_conditional_allowed();
  if (!type) return kFailed;
  return ast.push(span_from(start), payload::TsRestType{type});
}

NodeId Parser::parse_parenthesized_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  // The position is compared as well as the flag, so another '(' deeper inside the guarded type
  // does not run the check. This happens before the step, while `token` is still the '('.
  const bool marked =
      type_state.paren_type_marker.marked && type_state.paren_type_marker.position == start;
  if (!bump_unchecked()) return kFailed;
  if (marked) {
    if (token.is(LParen)) {
      // In `((T))` the mark moves to the second '(', and the check is made on `T`, the first token
      // that is not a parenthesis.
      type_state.paren_type_marker.position = token.span.start;
    } else if (!token.is(Default, Const, Export, In) && !expect_type_start()) {
      return kFailed;
    }
  }
  NodeId inner;
  {
    const ScopedValue scope(context, context.without(kNoConditionalTypes));
    inner = token.is(Ident) ? parse_type_from_identifier() : parse_type();
  }
  if (!inner) return kFailed;
  if (!token.is(RParen)) {
    report_expected(Message::ExpectedParenthesizedTypeEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(start), payload::TsParenthesizedType{inner});
}

// Reads a type where a reserved word that cannot begin one should be noticed. Behind a '(' the
// check has to wait, as parse_type must first rule out a function type; parse_parenthesized_type
// makes it through the marker. Any other token is checked at once.
NodeId Parser::parse_guarded_type() {
  if (token.is(TokenKind::LParen)) {
    type_state.paren_type_marker = {true, token.span.start};
    const ScopedValue scope(context, context.without(kNoConditionalTypes));
    const NodeId type = parse_type();
    // Cleared on failure too, so that a stale position cannot mark a '(' that is read again later.
    type_state.paren_type_marker.marked = false;
    return type;
  }
  if (!expect_type_start()) return kFailed;
  return parse_type_conditional_allowed();
}

// True means that the caller should go on, not that the token is valid: an unfit reserved word is
// reported and parsing continues. False comes back for `class`, `super` and `delete` during an
// attempt at call type arguments, which then fails without a message.
bool Parser::expect_type_start() {
  using enum TokenKind;
  if (!token.has(kReservedWord)) return true;
  if (token.is(True, False, Null, Function, Import, New, This, Typeof, Void)) return true;
  if (type_state.type_argument_depth != 0 && token.is(Class, Super, Delete)) return false;
  report_expected(Message::ExpectedType);
  return true;
}

}  // namespace zarn::parser
