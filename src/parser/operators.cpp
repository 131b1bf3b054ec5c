// The expression entry: precedence climbing, driven by the bits of the token word.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// The four lookups take a whole token. The parsers below call them before moving past the
// operator, because afterwards the current token is already the next operand.
constexpr auto binary_operator_of = operators_by_token<BinaryOperator>(kBinaryOperatorTexts);
constexpr auto logical_operator_of = operators_by_token<LogicalOperator>(kLogicalOperatorTexts);
constexpr auto update_operator_of = operators_by_token<UpdateOperator>(kUpdateOperatorTexts);
constexpr auto assignment_operator_of =
    operators_by_token<AssignmentOperator>(kAssignmentOperatorTexts);

// A binary operator is read at the precedence at which its expression is printed.
static_assert([] {
  // The climbing loop compares precedences read from the token word, while parse_as_or_satisfies
  // compares a token's precedence with precedence_of a finished node's operator. The two sources
  // have to agree, or that comparison would be meaningless.
  for (const uint32_t word : kTokenWords) {
    const Token token{.word = word, .span = {}};
    if (token.has(kBinaryOperator) &&
        token.precedence() != precedence_of(binary_operator_of(token))) {
      return false;
    }
  }
  return true;
}());

// The cap of an expression that every operator can take as its left operand.
constexpr Precedence kNoCap = Precedence::Member;

// For each node kind, the tightest operator that may still take such a node as its left operand.
// After `x => y` the cap is Comma, so a following `+` is left unconsumed instead of adding to the
// arrow function.
constexpr auto kPrecedenceCaps = [] {
  using enum NodeKind;
  std::array<Precedence, kNodeKindCount> caps;
  // A kind missing from the lists below keeps kNoCap, which also lets a call or member chain
  // attach to it. A new operator-like node kind therefore needs an entry here.
  caps.fill(kNoCap);
  for (const NodeKind kind :
       {BinaryExpression, LogicalExpression, UnaryExpression, UpdateExpression, AwaitExpression,
        TsAsExpression, TsSatisfiesExpression, TsTypeAssertion}) {
    caps[static_cast<size_t>(kind)] = Precedence::Prefix;
  }
  for (const NodeKind kind : {ConditionalExpression, AssignmentExpression, ArrowFunctionExpression,
                              SequenceExpression, YieldExpression}) {
    caps[static_cast<size_t>(kind)] = Precedence::Comma;
  }
  return caps;
}();

}  // namespace

// Parses one operand, then takes operators of at least min_precedence and leaves looser ones to
// the caller. In `a + b * c` the right side of `+` is parsed one step tighter than `+`, so it
// takes `* c`. In `a - b - c` the right side stops at the second `-`, and the caller's loop builds
// `(a - b) - c`.
NodeId Parser::parse_expression(Precedence min_precedence) {
  // Operands and right-hand sides recurse back into this method, so the level is taken before
  // anything is parsed and deep input ends in a reported failure.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();

  const NodeId operand = token.is(TokenKind::Ident)
                             ? parse_name<payload::IdentifierReference>()
                             : parse_unary_or_primary_expression(min_precedence);
  if (!operand) return kFailed;
  // In TypeScript a '<' may open type arguments, which bind tighter than any operator.
  if (token.precedence() < min_precedence && !typescript) return operand;
  return continue_expression(operand, min_precedence);
}

// No conversion to a pattern can take what is parsed here, so its shorthand initializers are
// errors.
NodeId Parser::parse_assignment_expression() {
  return reporting_cover_names([&] { return parse_expression(Precedence::Assignment); });
}

// Extends an operand that is already parsed. It is separate from parse_expression because
// parse_parenthesized_item_ts must look at the token after the first operand before any operator
// is taken. A failed step makes `left` empty, which ends the loop and is returned as the failure.
NodeId Parser::continue_expression(NodeId left, Precedence min_precedence) {
  // `<<` is included because type arguments may begin with a generic function type, as in
  // `f<<T>(x: T) => T>(y)`, where the scanner joins both angle brackets.
  const bool chain_follows =
      token.precedence() >= Precedence::Call ||
      (typescript && token.is(TokenKind::Lt, TokenKind::LtLt, TokenKind::Bang));
  // Without the cap test, a `(` after an arrow function with a block body would be read as a call
  // of that function.
  if (chain_follows && precedence_cap(left) == kNoCap) left = parse_call_member_chain(left);

  while (left && token.precedence() >= min_precedence) {
    const Precedence precedence = operator_precedence();
    // None has to be tested by itself: the loop condition looks at the raw token, which may be an
    // `in` or a `++` that does not continue the expression here.
    if (precedence == Precedence::None || precedence > precedence_cap(left)) break;
    left = token.has(kBinaryOperator)       ? parse_binary_rhs(left)
           : token.has(kAssignmentOperator) ? parse_assignment_rhs(left)
           : token.has(kLogicalOperator)    ? parse_logical_rhs(left)
                                            : parse_other_operator(left);
  }
  return left;
}

// The precedence of the current token after an operand; None where it does not continue the
// expression. A TypeScript '!' that could has been taken by the chain already.
Precedence Parser::operator_precedence() const {
  using enum TokenKind;
  // Where kAllowIn is missing, `in` is left to the caller, as the head of `for (x in y)` requires.
  if (token.is(Bang) || (token.is(In) && !context.has(kAllowIn))) return Precedence::None;
  if (token.has(kLineBreakBefore)) {
    // After a line break these start something new: `a`, newline, `++b` is two statements, and
    // `as` can be an ordinary identifier.
    if (token.is(PlusPlus, MinusMinus, As, Satisfies)) return Precedence::None;
    if (token.is(In, Instanceof) && token.has(kHasEscape)) return Precedence::None;
  }
  return token.precedence();
}

Precedence Parser::precedence_cap(NodeId expression) const {
  return kPrecedenceCaps[static_cast<size_t>(ast.kind(expression))];
}

// Down through `as` and `satisfies` to the expression that they assert: what the operators around
// it apply to once the types are erased.
NodeId Parser::without_as_expressions(NodeId expression) const {
  // Parentheses are not looked through, so in `(-x) ** 2` the base is a ParenthesizedExpression
  // and the early error for unary operands does not apply.
  for (;;) {
    switch (ast.kind(expression)) {
      case NodeKind::TsAsExpression:
        expression = ast.get<payload::TsAsExpression>(expression).expression;
        break;
      case NodeKind::TsSatisfiesExpression:
        expression = ast.get<payload::TsSatisfiesExpression>(expression).expression;
        break;
      default: return expression;
    }
  }
}

NodeId Parser::parse_binary_rhs(NodeId left) {
  const BinaryOperator op = binary_operator_of(token);
  // One step tighter makes the operator left-associative, since the right operand stops before
  // another operator of the same precedence.
  Precedence right_precedence = tighter_than(token.precedence());
  // Exponentiation keeps its own precedence on the right, so `a ** b ** c` becomes `a ** (b **
  // c)`.
  if (op == BinaryOperator::Exponent) {
    right_precedence = token.precedence();
    // Early error: whether `-x ** y` negates x or the power must be spelled out.
    const NodeId base = without_as_expressions(left);
    // These errors are reported without giving up; the BinaryExpression is still built. Because
    // the assertions were peeled off, `-x as T ** 2` is caught as well.
    switch (ast.kind(base)) {
      case NodeKind::UnaryExpression: report(Message::UnaryBeforeExponent, ast.span(base)); break;
      case NodeKind::TsTypeAssertion:
        report(Message::TypeAssertionBeforeExponent, ast.span(base));
        break;
      case NodeKind::AwaitExpression: report(Message::AwaitBeforeExponent, ast.span(base)); break;
      default: break;
    }
  }
  if (!bump_token()) return kFailed;
  const NodeId right = parse_expression(right_precedence);
  if (!right) return kFailed;
  return ast.push(span_from(left), payload::BinaryExpression{left, right, op});
}

NodeId Parser::parse_logical_rhs(NodeId left) {
  const LogicalOperator op = logical_operator_of(token);
  const Precedence right_precedence = tighter_than(token.precedence());
  if (!bump_unchecked()) return kFailed;
  const NodeId right = parse_expression(right_precedence);
  if (!right) return kFailed;

  const auto mixes = [&](NodeId operand) {
    return ast.kind(operand) == NodeKind::LogicalExpression &&
           (ast.get<payload::LogicalExpression>(operand).op == LogicalOperator::Coalesce) !=
               (op == LogicalOperator::Coalesce);
  };
  if (mixes(left) || mixes(right)) report(Message::MixedCoalescing, span_from(left));
  return ast.push(span_from(left), payload::LogicalExpression{left, right, op});
}

// The value is parsed at Assignment precedence, which makes the operator right-associative: `a = b
// = c` assigns `b = c` to `a`.
NodeId Parser::parse_assignment_rhs(NodeId left) {
  const AssignmentOperator op = assignment_operator_of(token);
  // Plain `=` may turn an array or object literal into a pattern, as in `[a, b] = c`. Compound
  // operators such as `+=` accept only a simple target.
  const NodeId target =
      op == AssignmentOperator::Assign
          ? expression_to_assignment_target(left)
          : check_simple_assignment_target(left, Message::InvalidAssignmentTarget);
  if (!target || !bump_unchecked()) return kFailed;
  // A default value inside a parameter list is no part of the list.
  const ScopedValue scope(context, context.without(kInParameterList));
  const NodeId value = parse_assignment_expression();
  if (!value) return kFailed;
  return ast.push(span_from(left), payload::AssignmentExpression{target, value, op});
}

// Handles the operators that carry none of the binary, assignment or logical bits.
NodeId Parser::parse_other_operator(NodeId left) {
  switch (token.kind()) {
    case TokenKind::Comma: return parse_sequence_expression(left);
    case TokenKind::Question: return parse_conditional_expression(left);
    case TokenKind::PlusPlus:
    case TokenKind::MinusMinus: return parse_update_expression(left);
    // Where an arrow may stand, the code for parenthesized operands has already taken the `=>` of
    // a parenthesized list, so a plain identifier is the one head accepted here.
    case TokenKind::Arrow:
      if (ast.kind(left) == NodeKind::IdentifierReference) {
        return parse_arrow_from_identifier(left, false, ast.span(left).start);
      }
      return fail(Message::UnexpectedArrow, ast.span(left));
    case TokenKind::As:
    case TokenKind::Satisfies:
      // In JavaScript both words reach the UnexpectedOperator failure below.
      if (typescript) return parse_as_or_satisfies(left);
      break;
    default: break;
  }
  return fail_unexpected(Message::UnexpectedOperator);
}

NodeId Parser::parse_as_or_satisfies(NodeId left) {
  const bool is_as = token.is(TokenKind::As);
  if (!bump_token()) return kFailed;
  const NodeId type = parse_type_conditional_allowed();
  if (!type) return kFailed;

  // `a + b as T * c` reads as `a + (b * c)` once the types are erased.
  if (token.has(kBinaryOperator | kLogicalOperator)) {
    const NodeId base = without_as_expressions(left);
    // None means that the asserted expression has no operator that could regroup, so nothing is
    // checked.
    Precedence binds = Precedence::None;
    if (ast.kind(base) == NodeKind::BinaryExpression) {
      binds = precedence_of(ast.get<payload::BinaryExpression>(base).op);
    } else if (ast.kind(base) == NodeKind::LogicalExpression) {
      binds = precedence_of(ast.get<payload::LogicalExpression>(base).op);
    }
    // In `a + b as T * c` the `*` binds tighter than `+` and is reported; in `a * b as T + c` the
    // `+` does not and passes. Equal precedence regroups only for the right-associative `**`: `a
    // ** b as T ** c` would read as `a ** (b ** c)`.
    if (binds != Precedence::None &&
        (token.precedence() > binds ||
         (token.is(TokenKind::StarStar) && token.precedence() == binds))) {
      report(Message::OperatorAfterAssertion, token.span);
    }
  }
  const Span span{ast.span(left).start, ast.span(type).end};
  if (token.has(kAssignmentOperator)) report(Message::AssertionAsAssignmentTarget, span);
  if (is_as) return ast.push(span, payload::TsAsExpression{left, type});
  return ast.push(span, payload::TsSatisfiesExpression{left, type});
}

NodeId Parser::parse_conditional_expression(NodeId test) {
  if (!bump_unchecked()) return kFailed;
  NodeId consequent;
  {
    // The consequent is closed by its own ':', so `in` is allowed even inside a `for` head.
    // Clearing kAllowArrowReturnType warns the arrow parsers that a ':' after `(b)` may belong to
    // this conditional. The scope ends before the alternate, which is parsed in the outer context
    // again.
    const ScopedValue scope(context, context.with(kAllowIn).without(kAllowArrowReturnType));
    consequent = parse_expression(Precedence::Assignment);
  }
  if (!consequent || !expect(TokenKind::Colon, Message::ExpectedConditionalColon)) return kFailed;
  const NodeId alternate = parse_expression(Precedence::Assignment);
  if (!alternate) return kFailed;
  return ast.push(span_from(test), payload::ConditionalExpression{test, consequent, alternate});
}

NodeId Parser::parse_sequence_expression(NodeId first) {
  ScratchList elements(item_stack);
  elements.push(first);
  // The loop takes the whole run, so `a, b, c` is one node with three elements. Each element is
  // parsed at Assignment precedence and thus stops at the next comma.
  while (token.is(TokenKind::Comma)) {
    if (!bump_unchecked() || !elements.push_parsed(parse_expression(Precedence::Assignment))) {
      return kFailed;
    }
  }
  return ast.push(span_from(first),
                  payload::SequenceExpression{elements.flush_scratch_to_extra(ast)});
}

// An empty operand selects the prefix form, whose operand is parsed here after the operator. The
// postfix form passes in the operand it already has.
NodeId Parser::parse_update_expression(NodeId operand) {
  const bool prefix = !operand;
  const UpdateOperator op = update_operator_of(token);
  // The start has to be read before the bump, because in the prefix form it is the start of the
  // operator token itself.
  const uint32_t start = prefix ? token.span.start : ast.span(operand).start;
  if (!bump_unchecked()) return kFailed;
  if (prefix) operand = parse_expression(Precedence::Prefix);
  if (!operand) return kFailed;
  const NodeId target = check_simple_assignment_target(operand, Message::InvalidUpdateOperand);
  if (!target) return kFailed;
  return ast.push(span_from(start), payload::UpdateExpression{target, op, prefix});
}

}  // namespace zarn::parser
