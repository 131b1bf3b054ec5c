// Function, constructor and tuple types, and the lookahead that tells a function type's
// parameter list from a parenthesized type.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

Lookahead yes_if(bool condition) { return condition ? Lookahead::Yes : Lookahead::No; }

// Whether the byte after a word may be followed by the ':' or '?' of a tuple label, which spares
// a lookahead behind most words.
bool may_precede_label(uint8_t byte) {
  // Letting a byte through costs one lookahead, while leaving one out would lose a label. Bytes
  // from 0x80 pass because they may begin white space outside ASCII, such as U+00A0 (C2 A0), and
  // '/' because it may begin a comment. In `[string, number]` the byte after `string` is ',', so
  // nothing is scanned.
  return byte >= 0x80 || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r' || byte == ' ' || byte == '/' || byte == '<' || byte == '?' || byte == ':';
}

}  // namespace

// Moves only the lexer and the caller's slot, so the caller must snapshot and restore the lexer
// itself. An error is stored rather than reported, and the empty token returned has the kind None,
// which callers must test before they trust the look.
Token Parser::scan_ahead(Token& slot) {
  if (lexer.next_token(slot)) return slot;
  const LexErrorCode error = lexer.lex_token(slot);
  if (!failed(error)) return slot;
  type_state.lookahead_error = TypeGrammarState::ScanError{error, lexer.error_span()};
  return Token{};
}

// Reports the error that scan_ahead() stored. The exchange empties the store, so one error is not
// reported twice, and with nothing stored the call just fails.
NodeId Parser::fail_lookahead_scan() {
  if (const auto error = std::exchange(type_state.lookahead_error, std::nullopt)) {
    report_lex_error(error->code, error->span);
  }
  return kFailed;
}

Lookahead Parser::peek_function_type() {
  using enum TokenKind;
  // Drops an error left by an earlier look, which fail_lookahead_scan() could otherwise report for
  // this one.
  type_state.lookahead_error.reset();
  // None of these can begin a parenthesized type, so they settle the matter without a scan.
  if (token.is(Lt, LtLt, New)) return Lookahead::Yes;

  // `token` stays at the '(' or `abstract` throughout; only the lexer and `slot` move ahead.
  const Lexer::Snapshot saved = lexer.snapshot();
  Token slot = token;
  const auto next = [&] { return scan_ahead(slot); };
  // Yes when the next token is `=>`.
  const auto arrow_follows = [&] {
    const Token after = next();
    return after.is(None) ? Lookahead::ScanFailed : yes_if(after.is(Arrow));
  };
  bool destructured = false;
  // One or two tokens after the '(' decide most lists. `(a: T` , `(a, b` and `(a?` can only be
  // parameters, and so can `(...`. `()` and `(a)` need the `=>` behind them, since `(a)` alone is
  // a parenthesized type. Anything else after a name, as in `(a | b)`, is No.
  const Lookahead result = [&] {
    const Token first = next();
    if (first.is(None)) return Lookahead::ScanFailed;
    if (token.is(Abstract)) return yes_if(first.is(New));
    if (first.is(RParen)) return arrow_follows();
    if (first.is(Ellipsis)) return Lookahead::Yes;
    if (first.is(This) || first.has(kMayBeIdentifier)) {
      const Token second = next();
      if (second.is(None)) return Lookahead::ScanFailed;
      if (second.is(Colon, Comma, Question, Eq)) return Lookahead::Yes;
      return second.is(RParen) ? arrow_follows() : Lookahead::No;
    }
    // A bracket or brace may open a pattern or a tuple or object type, which no fixed number of
    // tokens can tell apart. The No returned here is replaced below.
    destructured = first.is(LBracket, LBrace);
    return Lookahead::No;
  }();
  // The lexer must be back at the '(' before the pattern look starts, because that look moves the
  // parser itself and not just a slot.
  lexer.restore(saved);
  return destructured ? peek_destructured_parameter() : result;
}

Lookahead Parser::peek_destructured_parameter() {
  using enum TokenKind;
  // The pattern is skipped by parsing it, under a checkpoint that is always restored.
  Speculation look(*this);
  const ScopedValue in_lookahead(type_state.in_type_lookahead, true);
  // The token after the '(' was scanned before; should it fail now, the type's own parse reports
  // it.
  if (!bump_unchecked()) return Lookahead::No;
  Lookahead skipped;
  {
    const ScopedValue scope(context, context.with(kInParameterList));
    skipped = skip_binding_pattern_lookahead();
  }
  // At the nesting limit the look is committed rather than rewound, so what was recorded about the
  // failure is kept, and the caller is told to stop.
  if (look.hit_nesting_limit()) {
    look.commit();
    return Lookahead::ScanFailed;
  }
  const size_t before = look.checkpoint().diagnostics_len;
  // From the skip, ScanFailed also means that the tokens form no pattern, so it becomes No here
  // and the text is parsed as a type. Diagnostics other than context ones rule a pattern out as
  // well.
  if (skipped == Lookahead::ScanFailed || !only_context_diagnostics_since(before)) {
    return Lookahead::No;
  }
  // A default value inside the brackets occurs only in patterns, so Yes needs no further token.
  // Otherwise the token behind the pattern decides: `({a: T})` could be either until the token
  // after the ')' is seen, and only `=>` makes it a parameter list.
  if (skipped == Lookahead::Yes || token.is(Comma, Colon, Question, Eq)) return Lookahead::Yes;
  if (!token.is(RParen)) return Lookahead::No;
  Token slot = token;
  const Token after = scan_ahead(slot);
  return after.is(None) ? Lookahead::ScanFailed : yes_if(after.is(Arrow));
}

// Remembers where an assignment expression ended and whether it failed, so that repeated looks
// over the same text need not parse it again. The key must hold all the state that can change the
// result; a parser flag that starts to matter has to be added to it.
NodeId Parser::parse_identifier_expression_memoized() {
  // Both pending states share 0, since they are treated alike here. The values stay below 4
  // because the key uses that bit for needs_script_reparse: Undecided gives 2, or 2 | 4 = 6 with
  // the reparse flag set.
  uint8_t decision = 0;
  switch (module_decision) {
    case ModuleDecision::PendingReturn:
    case ModuleDecision::PendingNewTarget: decision = 0; break;
    case ModuleDecision::NotDeferred: decision = 1; break;
    case ModuleDecision::Undecided: decision = 2; break;
    case ModuleDecision::IsModule: decision = 3; break;
  }
  const IdentifierMemoKey key{
      .position = token.span.start,
      .source_type = ast.source_type,
      .context = context,
      .type_argument_depth = type_state.type_argument_depth,
      .module_state = static_cast<uint8_t>(decision | (needs_script_reparse ? 4 : 0)),
      .pending_await_identifier = pending_await_identifier,
  };
  // Guards only the reading of the memo; results are stored below either way.
  if (memo_lookups) {
    if (const auto found = type_state.identifier_memo.find(key);
        found != type_state.identifier_memo.end()) {
      const IdentifierMemoEntry& entry = found->second;
      // Starts from the present snapshot and takes over just the four fields that describe the
      // position, so the rest of the lexer's state stays as it is now.
      Lexer::Snapshot after = lexer.snapshot();
      after.pos = entry.lexer.pos;
      after.prev_token_word = entry.lexer.prev_token_word;
      after.prev_token_end = entry.lexer.prev_token_end;
      after.pending_flags = entry.lexer.pending_flags;
      lexer.restore(after);
      token = entry.token;
      if (entry.syntax_error)
        diagnostics.push_back({ParseDiagnosticKind::Syntax, *entry.syntax_error});
      // An entry without a span records a failed parse, and the failure is repeated.
      if (!entry.span) return kFailed;
      // A hit yields a plain IdentifierReference with the remembered span, whatever kind of
      // expression was parsed the first time. Callers may depend on success and on the span, but
      // not on the node's kind.
      return ast.push(*entry.span, payload::IdentifierReference{});
    }
  }

  const size_t reported = diagnostics.size();
  const NodeId expression = parse_assignment_expression();
  // A failure at the nesting limit depends on how deep the look is, which the key leaves out.
  const bool repeatable = expression || !nesting_exceeded;
  // A parse that changed pending_await_identifier is not stored, because a hit would not repeat
  // that change.
  if (repeatable && pending_await_identifier == key.pending_await_identifier) {
    IdentifierMemoEntry entry{lexer.snapshot(), token,
                              expression ? std::optional(ast.span(expression)) : std::nullopt,
                              std::nullopt};
    // Only the first syntax diagnostic is kept, and a hit replays just that one.
    for (size_t i = reported; i < diagnostics.size(); ++i) {
      if (diagnostics[i].kind != ParseDiagnosticKind::Syntax) continue;
      entry.syntax_error = diagnostics[i].diagnostic;
      break;
    }
    // An entry already there for the key is left alone, which can occur while lookups are off.
    type_state.identifier_memo.try_emplace(key, std::move(entry));
  }
  return expression;
}

// No means the whole pattern was skipped and the token is the one after it. Yes means a default
// value was met, and the look stopped at its `=`. ScanFailed covers everything that is not a
// pattern. So No is the result that lets an outer pattern carry on, and the other two are passed
// straight up.
Lookahead Parser::skip_binding_pattern_lookahead() {
  using enum TokenKind;
  const NestingLevel level(*this);
  if (level.too_deep()) {
    fail_too_deep();
    return Lookahead::ScanFailed;
  }
  // A token whose successor cannot be scanned ends the look as no pattern.
  const auto skip_name = [&] {
    // A reserved word is not refused here but checked, and the caller judges the look by the
    // diagnostics that this adds.
    if (!token.is(Ident)) check_identifier_token(token, IdentifierUse::Binding);
    return bump_unchecked();
  };

  if (!token.is(LBracket, LBrace)) {
    if (!token.has(kIdentifierName)) return Lookahead::ScanFailed;
    return skip_name() ? Lookahead::No : Lookahead::ScanFailed;
  }
  const bool array = token.is(LBracket);
  const TokenKind closer = array ? RBracket : RBrace;
  if (!bump_unchecked()) return Lookahead::ScanFailed;
  for (;;) {
    if (token.is(closer)) return bump_unchecked() ? Lookahead::No : Lookahead::ScanFailed;
    // A comma with no element before it is a hole, as in `[, , a]`.
    if (array && token.is(Comma)) {
      if (!bump_unchecked()) return Lookahead::ScanFailed;
      continue;
    }
    if (token.is(Ellipsis)) {
      if (!bump_unchecked()) return Lookahead::ScanFailed;
      if (!array) {
        // An object's rest takes a plain name and must come last, so `{...a, b}` and `{...[a]}`
        // end the look.
        if (!token.has(kIdentifierName) || !skip_name() || !token.is(closer)) {
          return Lookahead::ScanFailed;
        }
        return bump_unchecked() ? Lookahead::No : Lookahead::ScanFailed;
      }
      if (const Lookahead inner = skip_binding_pattern_lookahead(); inner != Lookahead::No) {
        return inner;
      }
    } else if (array) {
      if (const Lookahead inner = skip_binding_pattern_lookahead(); inner != Lookahead::No) {
        return inner;
      }
    } else {
      // Saved because parse_property_key() moves past it, and the shorthand check below needs it:
      // `{a}` binds `a`, while `{"a"}` without a colon binds nothing.
      const Token key_token = token;
      if (!parse_property_key()) return Lookahead::ScanFailed;
      if (token.is(Colon)) {
        if (!bump_unchecked()) return Lookahead::ScanFailed;
        if (const Lookahead inner = skip_binding_pattern_lookahead(); inner != Lookahead::No) {
          return inner;
        }
      } else {
        if (!key_token.has(kIdentifierName)) return Lookahead::ScanFailed;
        if (!key_token.is(Ident)) check_identifier_token(key_token, IdentifierUse::Binding);
      }
    }
    if (token.is(Eq)) return Lookahead::Yes;
    // Goes round once more so that the closer is consumed in a single place, at the top of the
    // loop. At the end of the input neither this nor the comma matches, which ends the loop.
    if (token.is(closer)) continue;
    if (!token.is(Comma) || !bump_unchecked()) return Lookahead::ScanFailed;
  }
}

// Reads `abstract`, `new`, type parameters, parameters and `=>` in that order, the first three
// being optional. is_abstract reaches only the constructor node; peek_function_type() accepts
// `abstract` only in front of `new`.
NodeId Parser::parse_function_or_constructor_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  bool is_abstract = false;
  bool is_constructor = false;
  if (token.is(Abstract)) {
    is_abstract = true;
    if (!bump_token()) return kFailed;
  }
  if (token.is(New)) {
    is_constructor = true;
    if (!bump_token()) return kFailed;
  }
  NodeId type_parameters;
  if (token.is(Lt, LtLt)) {
    type_parameters = parse_type_parameters(TypeList::Parameters, TypeListClose::Report,
                                            IdentifierUse::TypeBinding);
    if (!type_parameters) return kFailed;
  }
  const FormalParametersResult parameters = parse_formal_parameters(FormalParameterKind::Signature);
  if (!parameters.parameters) return kFailed;
  // A constructor type has no place for a `this` parameter, so one is an error instead of being
  // dropped.
  if (is_constructor && parameters.this_parameter) {
    return fail(Message::ThisParameterNotAllowed, ast.span(parameters.parameters));
  }
  if (!token.is(Arrow)) {
    report_expected(Message::ExpectedFunctionTypeArrow);
    return kFailed;
  }
  const uint32_t arrow = token.span.start;
  if (!bump_unchecked()) return kFailed;
  const NodeId return_type = parse_type_predicate_or_type();
  if (!return_type) return kFailed;
  const Span span{start, ast.span(return_type).end};
  // The annotation begins at the arrow, not at the type. In `() => T` from offset 0 the arrow is
  // at 3 and T ends at 7, giving {3, 7} for the annotation and {0, 7} for the type.
  const NodeId annotation = ast.push({arrow, span.end}, payload::TsTypeAnnotation{return_type});
  if (is_constructor) {
    return ast.push(span, payload::TsConstructorType{type_parameters, parameters.parameters,
                                                     annotation, is_abstract});
  }
  return ast.push(span, payload::TsFunctionType{type_parameters, parameters.this_parameter,
                                                parameters.parameters, annotation});
}

NodeId Parser::parse_tuple_type() {
  using enum TokenKind;
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;
  // Brackets end the ban on conditional types that an enclosing type may have set, so elements may
  // use them.
  const ScopedValue scope(context, context.without(kNoConditionalTypes));
  ScratchList elements(item_stack);
  // Both `[]` and a trailing comma, as in `[a, ]`, end the loop here without an element being
  // demanded.
  while (!token.is(RBracket, Eof)) {
    NodeId element;
    if (token.is(Ellipsis)) {
      const uint32_t rest_start = token.span.start;
      if (!bump_unchecked()) return kFailed;
      element = parse_tuple_element(true);
      if (element) element = ast.push(span_from(rest_start), payload::TsRestType{element});
    } else {
      element = parse_tuple_element(false);
    }
    if (!elements.push_parsed(element)) return kFailed;
    if (!token.is(Comma)) break;
    if (!bump_unchecked()) return kFailed;
  }
  if (!token.is(RBracket)) {
    report_expected(Message::ExpectedTupleEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return ast.push(span_from(start), payload::TsTupleType{elements.flush_scratch_to_extra(ast)});
}

NodeId Parser::parse_tuple_element(bool after_rest) {
  using enum TokenKind;
  // Whether the tokens after the label are ':' or '?:'.
  const auto label_follows = [&] {
    const Lexer::Snapshot saved = lexer.snapshot();
    Token slot = token;
    Token next = scan_ahead(slot);
    // `a?: T` has a label, while `a?` followed by a comma or bracket is an optional element type.
    // That is why one `?` is stepped over before the colon is looked for.
    if (next.is(Question)) next = scan_ahead(slot);
    lexer.restore(saved);
    if (next.is(None)) return Lookahead::ScanFailed;
    return yes_if(next.is(Colon));
  };

  if (token.is(Ident)) {
    // When the look cannot scan, the type is parsed and runs into the error itself.
    switch (label_follows()) {
      case Lookahead::Yes: {
        const NodeId label = parse_name<payload::IdentifierName>();
        return label ? parse_named_tuple_member_type(label) : kFailed;
      }
      case Lookahead::No: return parse_tuple_element_type();
      case Lookahead::ScanFailed: break;
    }
  } else if (token.has(kIdentifierName) && token.span.end < lexer.source.size() &&
             may_precede_label(lexer.source[token.span.end])) {
    switch (label_follows()) {
      case Lookahead::Yes:
        if (!after_rest && !expect_type_start()) return kFailed;
        return parse_named_tuple_member();
      // Unlike the Ident case, a word of another kind reports the stored scan error at once.
      case Lookahead::ScanFailed: return fail_lookahead_scan();
      case Lookahead::No: break;
    }
  }
  return parse_tuple_element_type();
}

NodeId Parser::parse_named_tuple_member() {
  if (!token.has(kIdentifierName)) {
    check_identifier_token(token, IdentifierUse::Name);
    return kFailed;
  }
  const NodeId label = parse_name<payload::IdentifierName>();
  return label ? parse_named_tuple_member_type(label) : kFailed;
}

NodeId Parser::parse_named_tuple_member_type(NodeId label) {
  using enum TokenKind;
  payload::TsNamedTupleMember member{.label = label};
  if (token.is(Question)) {
    member.optional = true;
    if (!bump_unchecked()) return kFailed;
  }
  if (!token.is(Colon)) {
    report_expected(Message::ExpectedTupleLabelColon);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  // The dots may also stand behind the label, as in `[rest: ...T]`.
  member.type = token.is(Ellipsis) ? parse_rest_type() : parse_tuple_element_type();
  if (!member.type) return kFailed;
  return ast.push({ast.span(label).start, ast.span(member.type).end}, member);
}

NodeId Parser::parse_tuple_element_type() {
  const NodeId type = parse_guarded_type();
  // Failure is tested first because an empty id has no kind to ask for.
  if (!type || ast.kind(type) != NodeKind::TsJsDocNullableType) return type;
  // `T?` in a tuple is an optional element; the nullable node it was read as stays unused.
  const payload::TsJsDocNullableType nullable = ast.get<payload::TsJsDocNullableType>(type);
  // The prefix form `?T` stays a nullable type; only the postfix form makes the element optional.
  if (!nullable.postfix) return type;
  return ast.push(ast.span(type), payload::TsOptionalType{nullable.type});
}

}  // namespace zarn::parser
