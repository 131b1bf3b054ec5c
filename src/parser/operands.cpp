// The operand position of the expression grammar: prefix operators and the dispatch of the rest.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Parses one operand, with any prefix operators before it. The first token selects the form:
// prefix operators, parentheses, `async`, `new` and generic arrows are handled first, and what
// remains goes to `parse_primary_expression`. `min_precedence` tells how tightly the surrounding
// operator binds, and forms that bind too loosely for it are not tried. Some misplaced operands
// are reported but still returned, so that parsing can go on.
constexpr auto unary_operator_of = operators_by_token<UnaryOperator>(kUnaryOperatorTexts);

}  // namespace

NodeId Parser::parse_unary_or_primary_expression(Precedence min_precedence) {
  using enum TokenKind;
  switch (token.kind()) {
    case PlusPlus:
    case MinusMinus: return parse_update_expression({});
    case Plus:
    case Minus:
    case Bang:
    case Tilde:
    case Typeof:
    case Void:
    case Delete: return parse_unary_expression();
    case LParen:
      return reporting_cover_names([&] { return parse_parenthesized_operand(min_precedence, {}); });
    case Async: return reporting_cover_names([&] { return parse_async_operand(min_precedence); });
    case Await:
      // Outside an async context `await` falls through to the primary expressions, which pass it
      // to `parse_misplaced_await_or_yield`. `yield` below takes the same way outside a generator
      // or under a tighter operator.
      if (!context.has(kInAsync)) break;
      return parse_await_operator();
    case Yield:
      if (!context.has(kInGenerator) || min_precedence > Precedence::Shift) break;
      return parse_yield_expression();
    case New: return parse_new_expression();
    case Lt:
      // In TypeScript '<' may open a generic arrow, a type assertion or JSX, so the arrow is tried
      // first. Without TypeScript the primary expressions decide whether it is JSX.
      if (typescript) {
        // An arrow is an assignment expression, never the operand of an operator.
        if (min_precedence <= Precedence::Assignment) {
          const auto [outcome, arrow] = try_parse_generic_arrow_function(false, token.span.start);
          // A failed attempt returns here too; only `NotArrow` goes on to the other readings.
          if (outcome != GenericArrow::NotArrow) return arrow;
        }
        if (!has_jsx(flags.lang)) return parse_type_assertion();
        return parse_jsx_expression();
      }
      break;
    default: break;
  }
  return parse_primary_expression(min_precedence);
}

NodeId Parser::parse_unary_expression() {
  const Token op = token;
  if (!bump_token()) return kFailed;
  // Reading at prefix level keeps binary operators out of the operand, so `-a * b` negates only
  // `a`, while `!!a` nests.
  const NodeId operand = parse_expression(Precedence::Prefix);
  if (!operand) return kFailed;
  return ast.push(span_from(op.span.start),
                  payload::UnaryExpression{operand, unary_operator_of(op)});
}

// Reads `async` as an ordinary name first and returns that name whenever what follows does not
// make it a modifier. The token is saved because the function and arrow forms start their spans at
// it and must know whether it was escaped.
NodeId Parser::parse_async_operand(Precedence min_precedence) {
  const Token word = token;
  const NodeId async = parse_identifier_reference();
  // After a line break `async` is only a name, even if `function` or '(' comes next.
  if (!async || token.has(kLineBreakBefore)) return async;
  const AsyncHead head{async, word.has(kHasEscape)};
  if (token.is(TokenKind::LParen)) return parse_parenthesized_operand(min_precedence, head);
  if (token.is(TokenKind::Function)) return parse_async_function_expression(word);
  if (min_precedence > Precedence::Assignment) return async;
  if (typescript && token.is(TokenKind::Lt)) {
    const auto [outcome, arrow] = try_parse_generic_arrow_function(true, word.span.start);
    if (outcome == GenericArrow::Failed) return kFailed;
    // When it is no arrow, `async` is the operand and the '<' is left to the caller.
    return outcome == GenericArrow::Arrow ? arrow : async;
  }
  if (!token.has(kIdentifierName)) return async;
  // Looks past the name without consuming it. If no `=>` follows, `async` is returned and the name
  // is still the current token. A `None` token means that the lookahead could not be scanned.
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return fail_unscannable();
  if (!next.is(TokenKind::Arrow)) return async;

  // `async x => ...`: the name is a parameter of an async function.
  if (head.escaped) report(Message::EscapedKeyword, word.span);
  NodeId parameter;
  {
    const ScopedValue scope(context, context.with(kInAsync));
    // The parameter is read as inside the async function, so a parameter named `await` is judged
    // by async rules. The scope ends before the arrow is parsed, which gets its own async flag.
    parameter = parse_identifier_reference();
  }
  return parameter ? parse_arrow_from_identifier(parameter, true, word.span.start) : kFailed;
}

// Besides the operand dispatch above, `parse_new_callee` enters here directly, which is why
// `async` and '<' have cases of their own.
NodeId Parser::parse_primary_expression(Precedence min_precedence) {
  using enum TokenKind;
  switch (token.kind()) {
    case Decimal:
    case Hex:
    case Octal:
    case Binary:
    case BigInt: return parse_numeric_literal();
    case Str: return parse_string_literal();
    case True:
    case False: return parse_token_as(payload::BooleanLiteral{token.is(True)});
    case Null: return parse_token_as(payload::NullLiteral{});
    case This: return parse_token_as(payload::ThisExpression{});
    case Super: return parse_super();
    case PrivateName: return parse_private_name_operand(min_precedence);
    case Slash:
    // Where an operand is expected, a slash cannot be a division, so even `/=` is the start of a
    // pattern: `/=a/`.
    case SlashEq: return parse_regexp_literal();
    case Await:
    case Yield: return parse_misplaced_await_or_yield(min_precedence);
    case Function: return parse_function({.is_expression = true});
    case Async: {
      // Reached without the arrow forms, as the callee of `new`.
      const Token word = token;
      const NodeId async = parse_identifier_reference();
      if (!async || token.has(kLineBreakBefore) || !token.is(Function)) return async;
      return parse_async_function_expression(word);
    }
    case Class: return parse_class({.is_expression = true});
    case At: return parse_decorated_class_expression();
    case Import: return parse_import_in_expression();
    case LBrace: return parse_object_literal_expression();
    case LBracket: return parse_array_literal_expression();
    case NoSubstitutionTemplate: return parse_no_substitution_template(false);
    case TemplateHead: return parse_template_literal(false);
    case Lt:
      if (has_jsx(flags.lang)) return parse_jsx_primary_expression();
      break;
    default:
      if (token.has(kIdentifierName)) return parse_identifier_reference();
  }
  return fail_unexpected(Message::ExpectedExpression);
}

NodeId Parser::parse_super() {
  const NodeId super = parse_token_as(payload::Super{});
  if (super && !token.is(TokenKind::LParen, TokenKind::LBracket, TokenKind::Dot)) {
    // The error is placed on the token after `super`, where a call or member access was expected.
    // The node is returned all the same.
    report(Message::BareSuper, token.span);
  }
  return super;
}

// A private name is an operand only as the whole left side of `in`.
NodeId Parser::parse_private_name_operand(Precedence min_precedence) {
  const NodeId name = parse_private_identifier();
  // `#x in o` passes when the surrounding operator binds no tighter than `in`. In `1 + #x in o`
  // the name is an operand of `+`, so it is reported although `in` follows.
  if (name && !(token.is(TokenKind::In) && min_precedence <= token.precedence())) {
    report(Message::BarePrivateName, ast.span(name));
  }
  return name;
}

}  // namespace zarn::parser
