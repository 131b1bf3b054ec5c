// Whether a `<` after a callee, a heritage name, a `typeof` operand, an import type or a JSX tag
// name opens type arguments. `f<T>(x)` is a call and `a < b > (c)` two comparisons, and only
// parsing on tells them apart: the list is parsed for real under a checkpoint and kept only when
// the token after its `>` may follow type arguments. A token-only scan, whose answers are cached
// per `<`, spares attempts at lists that no `>` closes, and a memo spares attempts that failed.

#include <absl/container/inlined_vector.h>

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Whether the token after a type argument list lets the list stand, as in `f<T>(x)`, `f<T>;` or
// `f<T> as U`; a token that would begin an operand, as in `a < b > c`, makes the `<` an operator.
bool may_follow_type_arguments(const Token& next) {
  using enum TokenKind;
  if (next.is(Lt, Gt, Plus, Minus)) return false;
  if (next.is(LParen, NoSubstitutionTemplate, TemplateHead)) return true;
  if (next.has(kLineBreakBefore) ||
      next.has(kBinaryOperator | kLogicalOperator | kAssignmentOperator)) {
    return true;
  }
  if (next.is(Comma, Question, As, Satisfies)) return true;
  const bool starts_operand =
      next.is(Ellipsis, At, PrivateName, PlusPlus, MinusMinus, LBracket, LBrace, Tilde, Bang,
              Function, Class, Super, Import, New, This, True, False, Null, Str, RegExp, Ident) ||
      next.has(kNumericLiteral | kUnaryOperator | kMayBeIdentifier);
  return !starts_operand;
}

// The closing angles of a token, and the closing bracket of an opening one.
uint32_t closing_angles(const Token& token) {
  using enum TokenKind;
  if (token.is(Gt, GtEq)) return 1;
  if (token.is(GtGt, GtGtEq)) return 2;
  if (token.is(GtGtGt, GtGtGtEq)) return 3;
  return 0;
}

TokenKind closing_bracket(TokenKind opening) {
  using enum TokenKind;
  return opening == LParen ? RParen : opening == LBracket ? RBracket : RBrace;
}

bool is_keyword_type_word(const Token& token) {
  using enum TokenKind;
  return token.is(Any, BigintKeyword, Boolean, Never, Number, Object, String, Symbol, Undefined,
                  Unknown);
}

}  // namespace

TypeArgumentKey Parser::type_argument_key() const {
  return {
      .position = token.span.start,
      .context = context,
      .module_state = module_state(module_decision, needs_script_reparse),
  };
}

bool Parser::prescan_type_argument_list() {
  using enum TokenKind;
  const uint32_t position = token.span.start;
  if (memo_lookups) {
    if (unclosed_angle_positions.contains(position)) return false;
    if (closing_angle_positions.contains(position)) return true;
  }

  // The `<`s not yet closed, innermost last, and the brackets opened since the first of them, each
  // with the number of angles that were open when it opened: a `>` inside brackets closes no `<`
  // outside them.
  absl::InlinedVector<uint32_t, 16> angles{position};
  if (token.is(LtLt)) angles.push_back(position + 1);
  struct OpenBracket {
    TokenKind closer;
    size_t angles;
  };
  absl::InlinedVector<OpenBracket, 16> brackets;
  const auto floor = [&] { return brackets.empty() ? size_t{0} : brackets.back().angles; };
  const auto settle_from = [&](size_t height, absl::flat_hash_set<uint32_t>& answer) {
    answer.insert(angles.begin() + static_cast<ptrdiff_t>(height), angles.end());
    angles.resize(height);
  };
  const auto answer_all = [&](bool closed) {
    settle_from(0, closed ? closing_angle_positions : unclosed_angle_positions);
    return closed;
  };

  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  const bool answer = [&] {
    for (;;) {
      const Token next = lookahead_next_token(slot);
      if (next.is(None)) return answer_all(true);
      switch (next.kind()) {
        case LParen:
        case LBracket:
        case LBrace: brackets.push_back({closing_bracket(next.kind()), angles.size()}); break;
        case RParen:
        case RBracket:
        case RBrace:
          if (brackets.empty()) return answer_all(false);
          if (brackets.back().closer != next.kind()) return answer_all(true);
          settle_from(brackets.back().angles, unclosed_angle_positions);
          brackets.pop_back();
          break;
        case Lt:
        case LtLt:
          angles.push_back(next.span.start);
          if (next.is(LtLt)) angles.push_back(next.span.start + 1);
          // In JSX a `<` inside brackets may open an element, which the tokens do not show.
          if (has_jsx(flags.lang) && !brackets.empty()) return answer_all(true);
          break;
        case Semicolon:
          if (brackets.empty()) return answer_all(false);
          settle_from(floor(), unclosed_angle_positions);
          break;
        case Slash:
        case SlashEq:
        case TemplateHead: return answer_all(true);
        case Eof: return answer_all(false);
        default:
          if (const uint32_t closed = closing_angles(next)) {
            const size_t popped = std::min<size_t>(closed, angles.size() - floor());
            settle_from(angles.size() - popped, closing_angle_positions);
            if (angles.empty()) return true;
          }
          break;
      }
    }
  }();
  lexer.restore(saved);
  return answer;
}

std::optional<NodeId> Parser::try_parse_call_type_arguments() {
  using enum TokenKind;
  if (!token.is(Lt, LtLt)) return NodeId{};
  const TypeArgumentKey key = type_argument_key();
  if (lookup_failed_type_arguments(key, kNamedTypeArgumentsFailed | kCallTypeArgumentsFailed)) {
    return NodeId{};
  }
  if (memo_lookups && unclosed_angle_positions.contains(key.position)) return NodeId{};
  const Token next = peek_token();
  if (next.is(None)) {
    fail_unscannable();
    return std::nullopt;
  }
  if (!next.is(Gt) && !token_can_start_type(next)) return NodeId{};
  // An attempt inside another one first asks the scan, which the outer attempt does not need: a
  // failure there costs one list, while nested failures would multiply.
  if (type_state.type_argument_depth > 0 && !prescan_type_argument_list()) {
    record_failed_type_arguments(key, kCallTypeArgumentsFailed);
    return NodeId{};
  }

  Speculation attempt(*this);
  NodeId type_arguments;
  {
    const ScopedValue depth(type_state.type_argument_depth, type_state.type_argument_depth + 1);
    type_arguments = parse_type_arguments(TypeListClose::PlainOnly);
  }
  if (type_arguments && may_follow_type_arguments(token)) {
    attempt.commit();
    return type_arguments;
  }
  if (attempt.hit_nesting_limit()) {
    attempt.commit();
    return std::nullopt;
  }
  attempt.restore();
  record_failed_type_arguments(key, kCallTypeArgumentsFailed);
  return NodeId{};
}

NodeId Parser::try_parse_type_arguments() {
  const TypeArgumentKey key = type_argument_key();
  if (lookup_failed_type_arguments(key, kNamedTypeArgumentsFailed)) return {};
  if (!prescan_type_argument_list()) {
    record_failed_type_arguments(key, kNamedTypeArgumentsFailed);
    return {};
  }
  const NodeId type_arguments = parse_type_arguments(TypeListClose::Quiet);
  if (!type_arguments) record_failed_type_arguments(key, kNamedTypeArgumentsFailed);
  return type_arguments;
}

// A type argument list of the reference at `start` with the name `name`, still open.
struct Parser::OpenTypeArgumentList {
  // Where its arguments begin on item_stack.
  size_t items;
  uint32_t start;
  NodeId name;
  uint32_t opening;
  TypeArgumentKey key;
};

bool Parser::start_speculative_type_arguments(std::vector<OpenTypeArgumentList>& lists,
                                              uint32_t start, NodeId name) {
  const TypeArgumentKey key = type_argument_key();
  if (lookup_failed_type_arguments(key, kNamedTypeArgumentsFailed)) return false;
  const uint32_t opening = token.span.start;
  if (!(token.is(TokenKind::LtLt) ? split_angle_token(TokenKind::Lt) : bump_unchecked())) {
    return false;
  }
  lists.push_back({item_stack.size(), start, name, opening, key});
  return true;
}

// The lists that begin each argument, as in `A<B<C<D>>>`, nest on a stack of their own rather than
// through the call stack, so that their depth costs no recursion. Every failure is silent: the
// attempt around takes back what was made, and the memo remembers each list that was open.
NodeId Parser::parse_type_arguments_speculative(uint32_t start, NodeId name) {
  using enum TokenKind;
  const size_t items = item_stack.size();
  std::vector<OpenTypeArgumentList> lists;
  const auto fail_all = [&] {
    for (const OpenTypeArgumentList& list : lists) {
      record_failed_type_arguments(list.key, kNamedTypeArgumentsFailed);
    }
    item_stack.resize(items);
    return kFailed;
  };
  if (!start_speculative_type_arguments(lists, start, name)) return fail_all();
  const ScopedValue scope(context, context.without(kNoConditionalTypes));

  for (;;) {
    OpenTypeArgumentList* list = &lists.back();
    // The arguments of the innermost list, until a token that cannot continue it.
    bool more = !token.is(Gt, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq, Eof);
    while (more) {
      TypeArgumentType argument;
      if (token.is(LParen)) {
        type_state.paren_type_marker = {true, token.span.start};
        argument = parse_type_argument_type();
        type_state.paren_type_marker.marked = false;
      } else if (expect_type_start()) {
        argument = parse_type_argument_type();
      }
      if (!argument.type) return fail_all();
      if (!argument.complete) {
        const uint32_t name_start = ast.span(argument.type).start;
        if (token.is(Lt, LtLt) && !token.has(kLineBreakBefore)) {
          if (!start_speculative_type_arguments(lists, name_start, argument.type)) {
            return fail_all();
          }
          list = &lists.back();
          more = !token.is(Gt, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq, Eof);
          continue;
        }
        argument.type = ast.push(span_from(name_start), payload::TsTypeReference{argument.type});
        if (at_type_continuation()) argument.type = parse_type_postfix_and_operators(argument.type);
        if (!argument.type) return fail_all();
      }
      item_stack.push_back(argument.type);
      if (!token.is(Comma)) break;
      if (!bump_unchecked()) return fail_all();
      more = !token.is(Gt, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq, Eof);
    }

    // Close the innermost list, and take its reference as an argument of the one around it.
    for (;;) {
      list = &lists.back();
      if (item_stack.size() == list->items) report(Message::EmptyTypeArgumentList, token.span);
      const std::optional<uint32_t> end =
          expect_type_list_close(TypeList::Arguments, TypeListClose::Quiet);
      if (!end) return fail_all();
      const ExtraRange arguments =
          ast.push_extra_data_list(std::span(item_stack).subspan(list->items));
      item_stack.resize(list->items);
      const NodeId instantiation =
          ast.push({list->opening, *end}, payload::TsTypeParameterInstantiation{arguments});
      NodeId reference =
          ast.push({list->start, *end}, payload::TsTypeReference{list->name, instantiation});
      lists.pop_back();
      if (lists.empty()) return reference;
      if (at_type_continuation()) reference = parse_type_postfix_and_operators(reference);
      if (!reference) return fail_all();
      item_stack.push_back(reference);
      if (token.is(Comma)) {
        if (!bump_unchecked()) return fail_all();
        if (!token.is(Gt, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq, Eof)) break;
      }
    }
  }
}

Parser::TypeArgumentType Parser::parse_type_argument_type() {
  using enum TokenKind;
  if (!token.has(kIdentifierName)) return {parse_type()};
  if (token.is(New, Abstract)) {
    switch (peek_function_type()) {
      case Lookahead::ScanFailed: return {fail_unscannable()};
      case Lookahead::Yes: return {parse_type()};
      case Lookahead::No: break;
    }
  }
  bool keyword_form = false;
  if (!token.has(kHasEscape)) {
    if (token.is(Import, This, True, False, Null, Void, Typeof, Readonly, Keyof, Unique, Infer)) {
      keyword_form = true;
    } else if (token.is(Asserts)) {
      const Lookahead predicate = peek_asserts_predicate();
      if (predicate == Lookahead::ScanFailed) return {fail_unscannable()};
      keyword_form = predicate == Lookahead::Yes;
    } else if (is_keyword_type_word(token)) {
      // `string.x` names a type in a namespace called `string`.
      const Lookahead dot = peek_next_is_dot();
      if (dot == Lookahead::ScanFailed) return {fail_unscannable()};
      keyword_form = dot == Lookahead::No;
    }
  }
  if (keyword_form) {
    NodeId type = parse_primary_type();
    if (type && at_type_continuation()) type = parse_type_postfix_and_operators(type);
    return {type};
  }
  return {parse_entity_name(), false};
}

}  // namespace zarn::parser
