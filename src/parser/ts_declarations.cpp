// The statements that TypeScript begins with a word of its own: `type`, `interface`, `enum`,
// `namespace`, `module`, `global`, `abstract` and `declare`; and the type alias.
//
// All but `enum` are identifiers elsewhere, so a lookahead first decides whether the word begins a
// declaration; only then are the words consumed.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

using enum TokenKind;

bool on_same_line(const Token& token) { return !token.has(kLineBreakBefore); }

// A word that may name what is declared.
bool is_name(const Token& token) { return token.has(kIdentifierName) && !token.has(kReservedWord); }

Lookahead answer(bool yes) { return yes ? Lookahead::Yes : Lookahead::No; }

// Looks past the word in `slot`, scanning the tokens after it into `slot`; `after_declare` when
// a `declare` came before the word.
Lookahead declaration_follows(Parser& parser, Token& slot, bool after_declare) {
  const TokenKind word = slot.kind();
  switch (word) {
    case Function:
    case Var:
    case Let:
    case Const:
    case Class: return answer(after_declare);
    case Async:
    case Import:
      if (!after_declare) return Lookahead::No;
      break;
    case Declare:
      if (after_declare) return Lookahead::No;
      break;
    case Abstract:
    case Enum:
    case Interface:
    case Namespace:
    case Type:
    case Module:
    case Global: break;
    default: return Lookahead::No;
  }

  const Token next = parser.lookahead_next_token(slot);
  if (next.is(None)) return Lookahead::ScanFailed;
  switch (word) {
    case Declare:
      return on_same_line(next) ? declaration_follows(parser, slot, true) : Lookahead::No;
    case Abstract: return answer(next.is(Class) && on_same_line(next));
    case Enum: return answer(is_name(next));
    case Interface:
    case Namespace:
    case Type: return answer(is_name(next) && on_same_line(next));
    case Module: return answer((is_name(next) || next.is(Str)) && on_same_line(next));
    case Global: return answer(next.is(LBrace));
    default: break;
  }

  // `declare async function f` and `declare import x =`: a third token decides.
  const bool second_fits = word == Async ? next.is(Function) : is_name(next);
  if (!second_fits || !on_same_line(next)) return Lookahead::No;
  const Token third = parser.lookahead_next_token(slot);
  if (third.is(None)) return Lookahead::ScanFailed;
  return answer((word == Async ? is_name(third) : third.is(Eq)) && on_same_line(third));
}

}  // namespace

Lookahead Parser::peek_ts_declaration() {
  if (!typescript ||
      !token.is(Declare, Type, Abstract, Namespace, Module, Global, Interface, Enum)) {
    return Lookahead::No;
  }
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  const Lookahead answer = declaration_follows(*this, slot, false);
  lexer.restore(saved);
  return answer;
}

// The lookahead reads at most three tokens past the current one, as in `declare async function f`.
NodeId Parser::fail_unscannable_declaration() {
  for (int scanned = 0; scanned < 3; ++scanned) {
    if (!bump_unchecked()) return kFailed;
  }
  fatal("the tokens that a declaration's lookahead could not scan were scanned");
}

NodeId Parser::parse_ts_declaration_statement() {
  const uint32_t start = token.span.start;
  TsDeclarationModifiers modifiers;
  if (token.is(Declare)) {
    modifiers.declare = true;
    if (!bump_token()) return kFailed;
  }
  if (token.is(Abstract)) {
    modifiers.abstract = true;
    if (!bump_token()) return kFailed;
  }
  if (token.is(Const)) {
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    if (next.is(Enum)) {
      modifiers.is_const = true;
      if (!bump_token()) return kFailed;
    }
  }

  // Everything inside a `declare` declaration is ambient. Only that bit is given back after it.
  const bool was_ambient = context.has(kAmbient);
  if (modifiers.declare) context = context.with(kAmbient);
  const NodeId declaration = parse_ts_declaration(start, modifiers);
  context = was_ambient ? context.with(kAmbient) : context.without(kAmbient);
  return declaration;
}

NodeId Parser::parse_ts_declaration(uint32_t start, TsDeclarationModifiers modifiers) {
  const bool declare = modifiers.declare;
  switch (token.kind()) {
    case Async:
      if (!bump_token()) return kFailed;
      return parse_function({.is_async = true, .is_declare = declare}, start);
    case Function: return parse_function({.is_declare = declare}, start);
    case Var:
    case Let:
    case Const: {
      const std::optional<VariableDeclarationKind> kind = bump_variable_kind();
      if (!kind) return kFailed;
      return parse_variable_declaration_rest(*kind, start, declare);
    }
    case Class:
      if (modifiers.abstract) return parse_abstract_class(start, declare);
      return parse_class({.is_declare = declare}, start);
    case Enum: return parse_enum_declaration(start, modifiers.is_const, declare);
    case Import:
      if (!bump_token()) return kFailed;
      return parse_import_equals(start, ImportExportKind::Value);
    case Namespace:
      return parse_ts_module_declaration(start, ast::TsModuleKeyword::Namespace, declare);
    case Module: return parse_ts_module_declaration(start, ast::TsModuleKeyword::Module, declare);
    case Global: return parse_global_declaration(start, declare);
    case Interface: return parse_interface_declaration(start, declare);
    case Type: return parse_type_alias(start, declare);
    default: fatal("a TypeScript declaration begins with a word that the lookahead accepted");
  }
}

std::optional<VariableDeclarationKind> Parser::bump_variable_kind() {
  const VariableDeclarationKind kind = token.is(Var)   ? VariableDeclarationKind::Var
                                       : token.is(Let) ? VariableDeclarationKind::Let
                                                       : VariableDeclarationKind::Const;
  if (!bump_token()) return std::nullopt;
  return kind;
}

NodeId Parser::parse_type_alias(uint32_t start, bool declare) {
  if (!bump_token()) return kFailed;
  payload::TsTypeAliasDeclaration alias{.declare = declare};
  alias.name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  if (!alias.name) return kFailed;
  if (token.is(Lt, LtLt)) {
    alias.type_parameters =
        parse_type_parameters(TypeList::Parameters, TypeListClose::Report, IdentifierUse::Binding);
    if (!alias.type_parameters) return kFailed;
  }
  if (!token.is(Eq)) {
    report_expected(Message::ExpectedTypeAliasEquals);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  alias.type = parse_type_alias_type();
  if (!alias.type || !expect_semicolon()) return kFailed;
  return ast.push(span_from(start), alias);
}

// `intrinsic` alone is the keyword of the compiler's own string types; before a '.' it begins a
// type name.
NodeId Parser::parse_type_alias_type() {
  if (token.is(Intrinsic) && !token.has(kHasEscape)) {
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    if (!next.is(Dot)) {
      const Token intrinsic = token;
      const NodeId keyword = parse_token_as(payload::TsIntrinsicKeyword{});
      if (!keyword || at_statement_end()) return keyword;
      return recover_intrinsic_type_reference(intrinsic, keyword);
    }
  }
  return parse_type_conditional_allowed();
}

NodeId Parser::parse_abstract_class(uint32_t start, bool declare) {
  return parse_class({.is_declare = declare, .is_abstract = true}, start);
}

}  // namespace zarn::parser
