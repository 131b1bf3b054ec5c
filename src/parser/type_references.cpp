// Type references: entity names, qualified names, and the type argument lists that follow them
// and other names.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Eof counts as an end here, so that after an opening '<' or a comma the argument loop stops
// instead of trying to read a type; expect_type_list_close then fails on it.
bool ends_type_argument_list(const Token& token) {
  using enum TokenKind;
  return token.is(Gt, GtEq, GtGt, GtGtGt, GtGtEq, GtGtGtEq, Eof);
}

}  // namespace

// Reads one name and goes on to the qualified form when a '.' follows. A failed name is passed
// back as it is.
NodeId Parser::parse_entity_name() {
  if (!token.has(kIdentifierName)) {
    check_identifier_token(token, IdentifierUse::Name);
    return kFailed;
  }
  const uint32_t start = token.span.start;
  const NodeId name = parse_name<payload::IdentifierReference>();
  if (!name || !token.is(TokenKind::Dot)) return name;
  return parse_qualified_name(name, start);
}

// The caller must have seen the '.', or parsing stops fatally. Names nest to the left: `a.b.c`
// becomes `a.b` as the left side of `.c`, and both nodes begin at `start`.
NodeId Parser::parse_qualified_name(NodeId left, uint32_t start) {
  if (!token.is(TokenKind::Dot)) fatal("qualified-name parsing starts on '.'");
  while (token.is(TokenKind::Dot)) {
    if (!bump_unchecked()) return kFailed;
    if (!token.has(kIdentifierName)) {
      report_expected(Message::ExpectedIdentifierAfterDot);
      return kFailed;
    }
    const NodeId right = parse_name<payload::IdentifierName>();
    if (!right) return kFailed;
    left = ast.push(span_from(start), payload::TsQualifiedName{left, right});
  }
  return left;
}

// Continues a type whose first name was read by the caller. A failure in any of the steps falls
// through to the one report at the end.
NodeId Parser::parse_qualified_type_reference(uint32_t start, NodeId left) {
  NodeId type = parse_qualified_name(left, start);
  if (type) type = finish_type_reference(start, type);
  if (type && at_type_continuation()) type = parse_type_postfix_and_operators(type);
  return type ? type : report_expected_type();
}

NodeId Parser::finish_type_reference(uint32_t start, NodeId name) {
  // A '<' on a new line does not open an argument list. `<<` has to be accepted because the first
  // argument may be a generic function type, as in `A<<T>(x: T) => void>`.
  if (token.is(TokenKind::Lt, TokenKind::LtLt) && !token.has(kLineBreakBefore)) {
    return parse_type_reference_with_arguments(start, name);
  }
  return ast.push(span_from(start), payload::TsTypeReference{name});
}

NodeId Parser::parse_type_reference_with_arguments(uint32_t start, NodeId name) {
  // While an attempt at call type arguments is running, the list may turn out not to be one, so it
  // is read speculatively. At depth 0 a missing '>' is reported and the reference fails.
  if (type_state.type_argument_depth != 0) return parse_type_arguments_speculative(start, name);
  const NodeId arguments = parse_type_arguments(TypeListClose::Report);
  if (!arguments) return kFailed;
  return ast.push(span_from(start), payload::TsTypeReference{name, arguments});
}

NodeId Parser::parse_type_arguments(TypeListClose close) {
  const uint32_t start = token.span.start;
  if (token.is(TokenKind::LtLt)) {
    if (!split_angle_token(TokenKind::Lt)) return kFailed;
  } else if (!token.is(TokenKind::Lt) || !bump_unchecked()) {
    return kFailed;
  }

  ScratchList arguments(item_stack);
  if (ends_type_argument_list(token)) {
    report(Message::EmptyTypeArgumentList, token.span);
  } else {
    // The angle brackets lift the restriction, so an argument may be a conditional type even when
    // the reference itself stands in an `extends` clause.
    const ScopedValue scope(context, context.without(kNoConditionalTypes));
    for (;;) {
      if (!arguments.push_parsed(parse_guarded_type())) return kFailed;
      if (!token.is(TokenKind::Comma)) break;
      if (!bump_unchecked()) return kFailed;
      // A comma just before the end closes the list with no further argument, so `A<B,>` holds
      // one.
      if (ends_type_argument_list(token)) break;
    }
  }
  const std::optional<uint32_t> end = expect_type_list_close(TypeList::Arguments, close);
  if (!end) return kFailed;
  return ast.push({start, *end},
                  payload::TsTypeParameterInstantiation{arguments.flush_scratch_to_extra(ast)});
}

// Reports the missing semicolon and then carries on with what follows. Since a keyword node cannot
// take arguments, a '<' causes the `intrinsic` token to be turned into an ordinary name, which
// finish_type_reference completes.
NodeId Parser::recover_intrinsic_type_reference(const Token& intrinsic, NodeId keyword) {
  report_expected(Message::ExpectedSemicolonAfterIntrinsic);
  NodeId type = keyword;
  if (token.is(TokenKind::Lt, TokenKind::LtLt)) {
    const NodeId name =
        ast.push(intrinsic.span, payload::IdentifierReference{identifier_text(intrinsic)});
    type = finish_type_reference(intrinsic.span.start, name);
  }
  if (type && at_type_continuation()) type = parse_type_postfix_and_operators(type);
  return type;
}

}  // namespace zarn::parser
