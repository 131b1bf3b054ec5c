// TypeScript interfaces, and the heritage lists that interfaces extend and classes implement.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::parse_interface_declaration(uint32_t start, bool declare) {
  using enum TokenKind;
  if (!bump_token()) return kFailed;
  payload::TsInterfaceDeclaration node{.declare = declare};
  node.name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  if (!node.name) return kFailed;
  if (token.is(Lt, LtLt)) {
    node.type_parameters =
        parse_type_parameters(TypeList::Parameters, TypeListClose::Report, IdentifierUse::Binding);
    if (!node.type_parameters) return kFailed;
  }
  if (token.is(Extends)) {
    if (!bump_token()) return kFailed;
    const std::optional<ExtraRange> heritage = parse_heritage_list(HeritageClause::Extends);
    if (!heritage) return kFailed;
    node.extends = *heritage;
  }

  if (!token.is(LBrace)) {
    report_expected(Message::ExpectedInterfaceBodyStart);
    return kFailed;
  }
  const uint32_t body_start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const std::optional<TypeMembers> members = parse_object_type_members(false);
  if (!members) return kFailed;
  node.body = ast.push({body_start, members->end}, payload::TsInterfaceBody{members->members});
  return ast.push(span_from(start), node);
}

// The names are expressions, as `B.C` in `extends B.C<T>` names a value's member, so that what
// reads the tree finds them as it finds a superclass.
std::optional<ExtraRange> Parser::parse_heritage_list(HeritageClause clause) {
  using enum TokenKind;
  ScratchList list(item_stack);
  for (;;) {
    const NodeId item = parse_heritage_type(clause);
    if (!item) return std::nullopt;
    list.push(item);
    if (!token.is(Comma)) break;
    if (!bump_unchecked()) return std::nullopt;
    if (token.is(LBrace)) {
      // `extends A, {`: the list ends, and the body follows.
      report_expected(Message::ExpectedHeritageType);
      break;
    }
  }
  return list.flush_scratch_to_extra(ast);
}

NodeId Parser::parse_heritage_type(HeritageClause clause) {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  NodeId expression = parse_identifier_reference();
  while (expression && token.is(Dot)) {
    if (!bump_unchecked()) return kFailed;
    expression = parse_named_member(expression, false);
  }
  if (!expression) return kFailed;

  NodeId type_arguments;
  if (token.is(Lt, LtLt)) {
    // Inside an attempt at call type arguments, a list that does not close fails that attempt.
    type_arguments = type_state.type_argument_depth > 0
                         ? try_parse_type_arguments()
                         : parse_type_arguments(TypeListClose::Report);
    if (!type_arguments) return kFailed;
  }
  const Span span = span_from(start);
  if (clause == HeritageClause::Implements) {
    return ast.push(span, payload::TsClassImplements{expression, type_arguments});
  }
  return ast.push(span, payload::TsInterfaceHeritage{expression, type_arguments});
}

}  // namespace zarn::parser
