// TypeScript enums: `[declare] [const] enum Name { Member [= value], ... }`.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// What a member's value sees: no `yield` or `await` operator, and nothing that only the top level
// of a module tells the source-type decision.
constexpr uint32_t kNotInEnumBody =
    kAwaitProvesModule | kHoldBackContextErrors | kRecordAwaitIdentifier | kInGenerator | kInAsync;

}  // namespace

// The current token is `enum`. Modifiers before it are already consumed, so `start` comes from the
// caller to bring them into the span.
NodeId Parser::parse_enum_declaration(uint32_t start, bool is_const, bool declare) {
  using enum TokenKind;
  if (!bump_token()) return kFailed;
  const NodeId name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  if (!name) return kFailed;
  const uint32_t body_start = token.span.start;
  if (!token.is(LBrace)) {
    report_expected(Message::ExpectedEnumBodyStart);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;

  ScratchList members(item_stack);
  {
    // With kInTsModuleBlock set and kInAsync cleared, check_await_identifier does not count
    // `await` as reserved, even in a module. The scope closes before the '}' is consumed, so what
    // follows the enum is read in the outer context.
    const ScopedValue scope(context, context.without(kNotInEnumBody).with(kInTsModuleBlock));
    while (!token.is(RBrace, Eof)) {
      if (!members.push_parsed(parse_enum_member())) return kFailed;
      // After a trailing comma, as in `{A, B,}`, the loop condition sees the '}' and ends. In `{A
      // B}` the loop breaks at `B`, which is then reported in place of the expected end.
      if (!token.is(Comma)) break;
      if (!bump_unchecked()) return kFailed;
    }
  }
  if (!token.is(RBrace)) {
    report_expected(Message::ExpectedEnumBodyEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  const NodeId body =
      ast.push(span_from(body_start), payload::TsEnumBody{members.flush_scratch_to_extra(ast)});
  return ast.push(span_from(start), payload::TsEnumDeclaration{name, body, is_const, declare});
}

// A bracketed name's member begins at the name, not at the '['.
NodeId Parser::parse_enum_member() {
  payload::TsEnumMember member;
  member.computed = token.is(TokenKind::LBracket);
  if (member.computed && !bump_unchecked()) return kFailed;
  member.name = parse_enum_member_name(member.computed);
  if (!member.name) return kFailed;
  if (member.computed && !expect(TokenKind::RBracket, Message::ExpectedComputedEnumMemberEnd)) {
    return kFailed;
  }
  if (token.is(TokenKind::Eq)) {
    if (!bump_unchecked()) return kFailed;
    member.initializer = parse_assignment_expression();
    if (!member.initializer) return kFailed;
  }
  return ast.push(span_from(member.name), member);
}

// A string is accepted with or without brackets. An unbracketed template is reported but still
// parsed, so the enum goes on. An identifier counts only without brackets, so `[a]` fails here, as
// does a number.
NodeId Parser::parse_enum_member_name(bool computed) {
  using enum TokenKind;
  if (token.is(Str)) return parse_string_literal();
  if (token.is(NoSubstitutionTemplate)) {
    if (!computed) report(Message::TemplateEnumMemberName, token.span);
    return parse_no_substitution_template(false);
  }
  if (!computed && token.has(kIdentifierName)) return parse_name<payload::IdentifierName>();
  return fail_unexpected(Message::UnexpectedEnumMemberName);
}

}  // namespace zarn::parser
