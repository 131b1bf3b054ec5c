// `import` in an expression: dynamic and phased import calls, `import.meta`, and the MetaProperty
// nodes that `new.target` shares.

#include "parser/parser.h"

namespace zarn::parser {

// Chooses between an import call and a meta property from what follows `import`. A '(' leads
// directly to the call, while after a dot the next word decides between a phased call,
// `import.meta` and an error. Meta properties end in `make_meta_property`, which builds the two
// names and their parent.
NodeId Parser::parse_import_in_expression() {
  using enum TokenKind;
  const Token import = token;
  if (!bump_token()) return kFailed;
  if (token.is(LParen)) return parse_import_call(import.span.start, kNoImportPhase, false);
  if (!token.is(Dot)) return fail(Message::ImportNotAllowedHere, token.span);
  if (!bump_unchecked()) return kFailed;

  // `source` and `defer` are keywords, which may be escaped and are then reported; `sync` and
  // `meta` are plain identifiers and count only as spelled.
  const Token word = token;
  const std::string_view spelling = lexer.source.slice(word.span);
  const bool is_sync = word.is(Ident) && spelling == "sync";
  if (word.is(Source, Defer) || is_sync) {
    if (!bump_token()) return kFailed;
    const ImportPhase phase = word.is(Source)  ? ImportPhase::Source
                              : word.is(Defer) ? ImportPhase::Defer
                                               : kNoImportPhase;
    if (token.is(LParen)) return parse_import_call(import.span.start, phase, is_sync);
    // A missing '(' is a soft error: `import.source` alone still yields a node, made from the two
    // saved tokens.
    report_expected(Message::ExpectedParenAfterImport);
    return make_meta_property(import, word);
  }

  if (word.is(Ident) && spelling == "meta") {
    // Only a module has `import.meta`, so it settles the source type.
    settle_module();
    if (ast.source_type != SourceType::Module) {
      report(Message::ImportMetaOutsideModule, {import.span.start, word.span.end});
      // Changes the diagnostic that the line above has just added, so nothing may be reported in
      // between.
      diagnostics.back().kind = ParseDiagnosticKind::Context;
    }
    if (!bump_unchecked()) return kFailed;
    return make_meta_property(import, word);
  }

  report(Message::ExpectedImportForm, word.span);
  // The unknown word is still the current token, so `import.foo` gets its error and then a node as
  // well.
  return parse_import_meta_property(import);
}

NodeId Parser::parse_import_meta_property(const Token& import) {
  const Token name = token;
  if (!name.has(kIdentifierName)) {
    report_expected(Message::ExpectedMetaPropertyName);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  return make_meta_property(import, name);
}

// The current token is the '('. `start` is the position of `import`, so that the node's span
// covers the keyword and any phase.
NodeId Parser::parse_import_call(uint32_t start, ImportPhase phase, bool sync) {
  using enum TokenKind;
  if (!bump_unchecked()) return kFailed;
  payload::ImportExpression call{.sync = sync, .phase = phase};
  {
    const ScopedValue scope(context, context.bracketed());
    call.source = parse_assignment_expression();
    if (!call.source) return kFailed;
    if (token.is(Comma)) {
      if (!bump_unchecked()) return kFailed;
      // `import(a,)` ends here with `options` left empty.
      if (!token.is(RParen)) {
        call.options = parse_assignment_expression();
        if (!call.options) return kFailed;
        // One trailing comma may follow the options; in `import(a, b, c)` the `c` then fails the
        // check for ')'.
        if (token.is(Comma) && !bump_unchecked()) return kFailed;
      }
    }
  }
  if (!expect(RParen, Message::ExpectedImportCallEnd)) return kFailed;
  return ast.push(span_from(start), call);
}

// The names are pushed first because the parent stores their ids. Its span runs from the first
// word to the end of the second, so `new.target` at 4 covers 4..14.
NodeId Parser::make_meta_property(const Token& meta, const Token& property) {
  const NodeId meta_name = ast.push(meta.span, payload::IdentifierName{identifier_text(meta)});
  const NodeId property_name =
      ast.push(property.span, payload::IdentifierName{identifier_text(property)});
  return ast.push({meta.span.start, property.span.end},
                  payload::MetaProperty{meta_name, property_name});
}

}  // namespace zarn::parser
