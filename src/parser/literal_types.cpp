// The leaf types: literal and template literal types, keyword types, `this`, type queries and
// import types.

#include "parser/lexer/scan.h"
#include "parser/parser.h"

namespace zarn::parser {

// Wraps one literal expression in a TsLiteralType. A token that starts none of the forms leaves
// `literal` empty, and the result is kFailed with nothing reported here.
NodeId Parser::parse_literal_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  NodeId literal;
  if (token.is(True, False)) {
    literal = parse_token_as(payload::BooleanLiteral{token.is(True)});
  } else if (token.is(Str)) {
    literal = parse_string_literal();
  } else if (token.has(kNumericLiteral)) {
    literal = parse_numeric_literal();
  } else if (token.is(NoSubstitutionTemplate)) {
    literal = parse_no_substitution_template(false);
  } else if (token.is(Minus)) {
    // Looks ahead before consuming the minus, so that when no number follows, the current token is
    // still the '-'.
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    if (!next.has(kNumericLiteral)) return kFailed;
    if (!bump_unchecked()) return kFailed;
    const NodeId number = parse_numeric_literal();
    if (!number) return kFailed;
    // The sign becomes a node of its own: `-1` is a UnaryExpression around the number, and it
    // starts at the minus just as the literal type does.
    literal = ast.push(span_from(start), payload::UnaryExpression{number, UnaryOperator::Minus});
  }
  if (!literal) return kFailed;
  return ast.push(span_from(start), payload::TsLiteralType{literal});
}

// The caller must have checked that the token is one of these keywords, since any other ends in
// `fatal`. `null` is handled here and not among the literal types.
NodeId Parser::parse_keyword_type() {
  using enum TokenKind;
  switch (token.kind()) {
    case Any: return parse_token_as(payload::TsAnyKeyword{});
    case Unknown: return parse_token_as(payload::TsUnknownKeyword{});
    case Never: return parse_token_as(payload::TsNeverKeyword{});
    case Void: return parse_token_as(payload::TsVoidKeyword{});
    case Null: return parse_token_as(payload::TsNullKeyword{});
    case Undefined: return parse_token_as(payload::TsUndefinedKeyword{});
    case String: return parse_token_as(payload::TsStringKeyword{});
    case Number: return parse_token_as(payload::TsNumberKeyword{});
    case BigintKeyword: return parse_token_as(payload::TsBigIntKeyword{});
    case Boolean: return parse_token_as(payload::TsBooleanKeyword{});
    case Symbol: return parse_token_as(payload::TsSymbolKeyword{});
    case Object: return parse_token_as(payload::TsObjectKeyword{});
    default: fatal("a keyword type at a token that names none");
  }
}

// Tells whether a '.' follows the current token, without consuming anything. The answer has three
// values because the lookahead itself may fail to scan.
Lookahead Parser::peek_next_is_dot() {
  // Most keyword types are followed by a byte that rules a '.' out without scanning.
  const uint32_t after = token.span.end;
  if (after >= lexer.source.size()) return Lookahead::No;
  const uint8_t byte = lexer.source[after];
  // So does one space and a punctuator, as in `string | null`.
  if (byte == ' ' && starts_plain_punctuator(lexer.source[size_t{after} + 1])) {
    return Lookahead::No;
  }
  // The bytes let through to the real lookahead are the dot itself and those that may begin
  // trivia: blanks, '/', '<' for `<!--`, and anything beyond ASCII. '-' can be ruled out, because
  // `-->` opens a comment only after a line break or at the start of the source.
  if (byte < 0x80 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' && byte != '\r' &&
      byte != ' ' && byte != '.' && byte != '/' && byte != '<') {
    return Lookahead::No;
  }
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  return next.is(TokenKind::Dot) ? Lookahead::Yes : Lookahead::No;
}

NodeId Parser::parse_this_type() {
  // Copied first, because the bump replaces `token`.
  const Span span = token.span;
  if (!bump_unchecked()) return kFailed;
  const NodeId this_type = ast.push(span, payload::TsThisType{});
  // `this is T` is a predicate only when `is` stands on the same line and is spelled without
  // escapes. Otherwise the token is left for the caller, and `this` is a complete type.
  if (token.is(TokenKind::Is) && !token.has(kHasEscape | kLineBreakBefore)) {
    return finish_type_predicate(span.start, this_type, false);
  }
  return this_type;
}

// Parses the queried name in one of three forms, `this` with an optional dotted path, an import
// type or an entity name, and then the type arguments.
NodeId Parser::parse_type_query() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  payload::TsTypeQuery query;
  if (token.is(This)) {
    const uint32_t this_start = token.span.start;
    query.name = parse_token_as(payload::ThisExpression{});
    // The start of `this` is passed on because the current token is already the dot.
    if (query.name && token.is(Dot)) query.name = parse_qualified_name(query.name, this_start);
  } else if (token.is(Import)) {
    query.name = parse_import_type();
  } else {
    query.name = parse_entity_name();
  }
  if (!query.name) return kFailed;
  // An import type has already taken its own type arguments, so a '<' after it is not read as a
  // second list. A '<' on a new line is left to the caller.
  if (token.is(Lt) && !token.has(kLineBreakBefore) &&
      ast.kind(query.name) != NodeKind::TsImportType) {
    query.type_arguments = type_state.type_argument_depth != 0
                               ? try_parse_type_arguments()
                               : parse_type_arguments(TypeListClose::Report);
    if (!query.type_arguments) return kFailed;
  }
  return ast.push(span_from(start), query);
}

// Reads `import("m", options).A.B<T>` from left to right, where the options, the qualifier and the
// type arguments may each be absent. Type queries use it too, for `typeof import("m")`.
NodeId Parser::parse_import_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  if (!token.is(LParen)) {
    report_expected(Message::ExpectedImportTypeParen);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  payload::TsImportType import;
  import.source = parse_string_literal();
  if (!import.source) return kFailed;
  if (token.is(Comma)) {
    if (!bump_unchecked()) return kFailed;
    // A comma may also close the list: `import("m",)` leaves the options unset.
    if (!token.is(RParen)) {
      // The changed context lasts to the end of this block, so it covers the options and a comma
      // after them, but not the tokens after the parenthesis.
      const ScopedValue scope(context, context.bracketed());
      import.options = parse_assignment_expression();
      if (!import.options) return kFailed;
      if (token.is(Comma) && !bump_unchecked()) return kFailed;
    }
  }
  if (!token.is(RParen)) {
    report_expected(Message::ExpectedImportTypeEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;

  if (token.is(Dot)) {
    if (!bump_unchecked()) return kFailed;
    // Tests the class bit and not the kind Ident, so each token that may be a property name is
    // accepted after the dot.
    if (!token.has(kIdentifierName)) {
      report_expected(Message::ExpectedIdentifierAfterDot);
      return kFailed;
    }
    const uint32_t qualifier_start = token.span.start;
    import.qualifier = parse_name<payload::IdentifierName>();
    // One name stays an IdentifierName, as in `import("m").A`; a further dot turns it into a
    // TsQualifiedName. The check below guards that rule for code that reads the node.
    if (import.qualifier && token.is(Dot)) {
      import.qualifier = parse_qualified_name(import.qualifier, qualifier_start);
      if (import.qualifier && ast.kind(import.qualifier) != NodeKind::TsQualifiedName) {
        fatal("qualified-name parsing produces a qualified name");
      }
    }
    // Catches a failure of the first name as well as one in the rest of the path.
    if (!import.qualifier) return kFailed;
  }
  // `<<` is let in because the first argument may itself begin with '<', as in `import("m")<<T>(x:
  // T) => T>`, where the lexer joins both into one operator.
  if (token.is(Lt, LtLt) && !token.has(kLineBreakBefore)) {
    import.type_arguments = type_state.type_argument_depth != 0
                                ? try_parse_type_arguments()
                                : parse_type_arguments(TypeListClose::Report);
    if (!import.type_arguments) return kFailed;
  }
  return ast.push(span_from(start), import);
}

// Starts at the token that opens the template and alternates between text pieces and types until
// the tail. A template without substitutions goes through `parse_literal_type` instead.
NodeId Parser::parse_template_literal_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  // The pieces and the types in turn, a piece first and last.
  ScratchList items(item_stack);
  // Each piece is cooked while its token is still current, before the bump replaces it.
  items.push(cook_template_element(token, false, false));
  if (!bump_unchecked()) return kFailed;
  // The braces delimit each type, so a ban on conditional types from outside does not reach in:
  // `${A extends B ? C : D}` parses whole.
  const ScopedValue scope(context, context.without(kNoConditionalTypes));
  for (;;) {
    if (!items.push_parsed(token.is(Ident) ? parse_type_from_identifier() : parse_type())) {
      return kFailed;
    }
    if (!token.is(RBrace)) {
      report_expected(Message::ExpectedTemplateTypeEnd);
      return kFailed;
    }
    // The '}' was scanned as a plain brace. It must not be bumped, because the rescan begins at
    // its span and reads the text after it as a template chunk.
    if (const LexErrorCode error = lexer.rescan_template_continuation(token); failed(error)) {
      // The slot still holds the '}'.
      report_lex_error(error, token.span);
      return kFailed;
    }
    // Read before the bump, after which `token` is the one behind the template.
    const bool tail = token.is(TemplateTail);
    items.push(cook_template_element(token, tail, false));
    if (!bump_unchecked()) return kFailed;
    if (tail) break;
  }

  // The quasis run, and right after it the types run.
  const std::span<const NodeId> pieces = items.items();
  // The number of pieces is odd, with one more quasi than types. For two substitutions there are 5
  // pieces and 3 quasis.
  const uint32_t quasi_count = static_cast<uint32_t>(pieces.size() + 1) / 2;
  // Taken before `extend` grows the array, so it is the index of the first new word.
  const uint32_t first = ast.extra_data.size();
  uint32_t* words = ast.extra_data.extend(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    // Even places go to the front and odd ones behind them. With 5 pieces, 0, 2 and 4 land in
    // words 0, 1 and 2, and 1 and 3 land in words 3 and 4.
    words[i % 2 == 0 ? i / 2 : quasi_count + i / 2] = pieces[i].index;
  }
  const uint32_t end = ast.extra_data.size();
  // The two ranges share the boundary `first + quasi_count`: the quasis end where the types begin.
  return ast.push(span_from(start), payload::TsTemplateLiteralType{{first, first + quasi_count},
                                                                   {first + quasi_count, end}});
}

}  // namespace zarn::parser
