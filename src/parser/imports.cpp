// Import declarations, and the names, specifiers and attributes that exports share with them.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// A WTF-8 text holds a lone surrogate as the three-byte form of a code point U+D800 to U+DFFF.
bool has_lone_surrogate(std::string_view text) {
  // 0xED begins the code points U+D000 to U+DFFF, and the second byte tells the halves apart:
  // U+D7FF is ED 9F BF, U+D800 is ED A0 80. A proper surrogate pair is stored as one four-byte
  // form and does not match. Testing `at + 1` keeps an empty text from wrapping around.
  for (size_t at = 0; at + 1 < text.size(); ++at) {
    if (static_cast<uint8_t>(text[at]) == 0xED && static_cast<uint8_t>(text[at + 1]) >= 0xA0) {
      return true;
    }
  }
  return false;
}

}  // namespace

// On entry the token is still `import`, so the expression branch can parse the whole of
// `import(...)` from its first word.
NodeId Parser::parse_import_statement() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return fail_unscannable();
  // `import(...)` and `import.meta` begin expressions.
  if (next.is(TokenKind::LParen, TokenKind::Dot)) {
    const NodeId expression = parse_expression();
    return expression ? finish_expression_statement(expression) : kFailed;
  }
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;
  return parse_import_declaration(start);
}

NodeId Parser::parse_import_declaration(uint32_t start) {
  using enum TokenKind;
  // An import for side effects has no clause, so no prefix is looked for and the specifiers keep
  // their default value. `import {} from 'm'` differs in that it stores an empty list.
  if (token.is(Str)) {
    const NodeId source = parse_string_literal();
    if (!source) return kFailed;
    const std::optional<ExtraRange> attributes = parse_import_attributes();
    if (!attributes || !expect_semicolon()) return kFailed;
    return ast.push(span_from(start),
                    payload::ImportDeclaration{
                        .source = source, .attributes = *attributes, .phase = kNoImportPhase});
  }

  const std::optional<ImportPrefix> prefix = parse_import_prefix();
  if (!prefix) return kFailed;

  // `import type x = require('m')` binds a type; `import type = require('m')` binds `type`.
  if (typescript && token.has(kIdentifierName)) {
    // Runs after the prefix was consumed, so the token is the name to be bound in both forms.
    const Token next = peek_token();
    if (next.is(None)) return fail_unscannable();
    if (next.is(Eq)) return parse_import_equals(start, prefix->kind);
  }

  ScratchList specifiers(item_stack);
  if (token.is(LBrace)) {
    if (!parse_named_imports(specifiers)) return kFailed;
  } else if (token.is(Star)) {
    if (!specifiers.push_parsed(parse_namespace_import())) return kFailed;
  } else {
    const NodeId local = parse_import_binding();
    if (!local) return kFailed;
    // The default binding goes first in the list and shares the span of its identifier. After a
    // comma only `* as x` or `{...}` may follow.
    specifiers.push(ast.push(ast.span(local), payload::ImportDefaultSpecifier{local}));
    if (token.is(Comma)) {
      if (!bump_unchecked()) return kFailed;
      if (token.is(Star)) {
        if (!specifiers.push_parsed(parse_namespace_import())) return kFailed;
      } else if (token.is(LBrace)) {
        if (!parse_named_imports(specifiers)) return kFailed;
      } else {
        report_expected(Message::ExpectedImportAfterComma);
        return kFailed;
      }
    }
  }

  if (!expect(From, Message::ExpectedFromAfterImportClause)) return kFailed;
  const NodeId source = parse_module_specifier();
  if (!source) return kFailed;
  const std::optional<ExtraRange> attributes = parse_import_attributes();
  if (!attributes || !expect_semicolon()) return kFailed;
  // Flushed last because parse_import_attributes() builds its own list on the same item_stack in
  // the meantime.
  const ExtraRange list = specifiers.flush_scratch_to_extra(ast);
  return ast.push(span_from(start), payload::ImportDeclaration{.specifiers = list,
                                                               .kind = prefix->kind,
                                                               .source = source,
                                                               .attributes = *attributes,
                                                               .phase = prefix->phase});
}

// An empty optional means that parsing failed, while a default ImportPrefix means there is no
// prefix and the word, if any, is the binding.
std::optional<Parser::ImportPrefix> Parser::parse_import_prefix() {
  using enum TokenKind;
  // Sorts out most imports without a peek; `type` is considered in TypeScript only.
  if (!token.is(Source, Defer) && !(typescript && token.is(Type))) return ImportPrefix{};
  const Lookahead prefix = peek_import_prefix();
  if (prefix == Lookahead::ScanFailed) {
    fail_unscannable();
    return std::nullopt;
  }
  if (prefix == Lookahead::No) return ImportPrefix{};
  ImportPrefix found;
  if (token.is(Type)) {
    found.kind = ImportExportKind::Type;
  } else {
    found.phase = token.is(Source) ? ImportPhase::Source : ImportPhase::Defer;
  }
  if (!bump_token()) return std::nullopt;
  return found;
}

// A prefix word is one only where it cannot be the default binding.
Lookahead Parser::peek_import_prefix() {
  using enum TokenKind;
  const Token next = peek_token();
  if (next.is(None)) return Lookahead::ScanFailed;
  // `import defer * as x` is the only deferred form, so `import defer from 'm'` binds the name
  // `defer`.
  if (token.is(Defer)) return next.is(Star) ? Lookahead::Yes : Lookahead::No;
  bool prefix;
  if (next.is(From)) {
    // `import source from from 'm'`. When the token after `from` cannot be scanned, `from` is
    // not a prefix's name, and the declaration fails later.
    const Token after = peek_second_token();
    // With `type` as the word, `import type from 'm'` has a string after `from`, so `type` is the
    // binding. `import type from from 'm'` and `import type from = require('m')` both bind `from`.
    prefix = after.is(From) || (token.is(Type) && after.is(Eq));
  } else {
    // Before a comma or `=` the word is the binding itself, as in `import type, {a} from 'm'`.
    prefix = next.has(kIdentifierName) || (token.is(Type) && next.is(Star, LBrace));
  }
  return prefix ? Lookahead::Yes : Lookahead::No;
}

NodeId Parser::parse_import_binding() {
  return parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
}

NodeId Parser::parse_namespace_import() {
  const uint32_t start = token.span.start;
  if (!expect(TokenKind::Star, Message::ExpectedNamespaceStar) ||
      !expect(TokenKind::As, Message::ExpectedNamespaceAs)) {
    return kFailed;
  }
  const NodeId local = parse_import_binding();
  if (!local) return kFailed;
  return ast.push(span_from(start), payload::ImportNamespaceSpecifier{local});
}

// Adds to the caller's list, which may already hold a default binding. `{}` adds nothing, and a
// comma before the closing brace is accepted.
bool Parser::parse_named_imports(ScratchList& specifiers) {
  using enum TokenKind;
  if (!expect(LBrace, Message::ExpectedNamedImportsStart)) return false;
  while (!token.is(RBrace)) {
    if (token.is(Eof)) {
      report_expected(Message::ExpectedNamedImportsEnd);
      return false;
    }
    const uint32_t start = token.span.start;
    const std::optional<ModuleSpecifier> specifier = parse_import_export_specifier();
    if (!specifier) return false;
    // What is imported may be any name; what it is bound to must be an identifier.
    const Span local_span = ast.span(specifier->last);
    // `{a as "b"}` and `{"a"}` both lack an identifier to bind, and has_as picks the message that
    // fits.
    if (ast.kind(specifier->last) == NodeKind::StringLiteral) {
      report(specifier->has_as ? Message::StringImportLocalName : Message::StringImportWithoutAs,
             local_span);
      return false;
    }
    // The last token is the one that gets bound: `{default}` fails this check, while in `{default
    // as d}` only `d` is tested. Parsing goes on either way.
    if (!specifier->last_token.is(Ident)) {
      check_identifier_token(specifier->last_token, IdentifierUse::Binding);
    }
    // The specifier's names were parsed as plain names, so the local one is made again as a
    // binding with the same text and span.
    const NodeId local = ast.push(
        local_span,
        payload::BindingIdentifier{ast.get<payload::IdentifierName>(specifier->last).name});
    specifiers.push(ast.push(
        {start, local_span.end},
        payload::ImportSpecifier{
            .imported = specifier->has_as ? specifier->first : specifier->last,
            .local = local,
            .kind = specifier->type_only ? ImportExportKind::Type : ImportExportKind::Value,
        }));

    if (token.is(Comma)) {
      if (!bump_unchecked()) return false;
    } else if (!token.is(RBrace)) {
      report_expected(Message::ExpectedNamedImportsEnd);
      return false;
    }
  }
  return bump_unchecked();
}

// `first` is the name on the left of `as` and `last` the one on the right; without `as` both hold
// the same id. Imports bind `last`, and the tokens are kept so that the caller can check words
// that are reserved.
std::optional<Parser::ModuleSpecifier> Parser::parse_import_export_specifier() {
  using enum TokenKind;
  ModuleSpecifier specifier{.first_token = token, .last_token = token};
  specifier.first = specifier.last = parse_module_export_name();
  if (!specifier.first) return std::nullopt;

  const auto at_name = [this] { return token.has(kIdentifierName) || token.is(Str); };
  // Parses one more name into the last slot.
  const auto parse_last = [this, &specifier] {
    specifier.last_token = token;
    specifier.last = parse_module_export_name();
    return static_cast<bool>(specifier.last);
  };

  // In TypeScript a leading `type` may mark the specifier type-only, or be the name itself.
  if (typescript && specifier.first_token.is(Type) && at_name()) {
    if (token.is(As)) {
      const Token as = token;
      // The first `as` is read as a name before it is known to be one. What comes next decides
      // whether it was a name or the keyword.
      const NodeId as_name = parse_module_export_name();
      if (!as_name) return std::nullopt;
      if (token.is(As)) {
        // `type as as x` exports `as` as `x`; `type as as` exports `type` as `as`.
        if (!parse_last()) return std::nullopt;
        if (at_name()) {
          // Starts the specifier over with `as` as its first name. parse_last() holds a reference,
          // so it fills the new value.
          specifier = {.first = as_name, .first_token = as, .type_only = true};
          if (!parse_last()) return std::nullopt;
        }
        specifier.has_as = true;
      } else if (at_name()) {
        // `type as x`
        if (!parse_last()) return std::nullopt;
        specifier.has_as = true;
      } else {
        // `type as`
        specifier = {.first = as_name,
                     .last = as_name,
                     .first_token = as,
                     .last_token = as,
                     .type_only = true};
      }
      // Returning at once keeps the general `as` clause below from being tried on a specifier that
      // is complete.
      return specifier;
    }
    // `type x`, perhaps followed by `as y`.
    if (!parse_last()) return std::nullopt;
    // The name after `type` takes the place of `type` itself. For `type x as y` this sets both to
    // `x`, and the clause below then moves `last` on to `y`.
    specifier.first = specifier.last;
    specifier.first_token = specifier.last_token;
    specifier.type_only = true;
  }

  if (token.is(As)) {
    if (!bump_token() || !parse_last()) return std::nullopt;
    specifier.has_as = true;
  }
  return specifier;
}

NodeId Parser::parse_module_export_name() {
  if (token.is(TokenKind::Str)) {
    const NodeId name = parse_string_literal();
    // A lone surrogate is reported, yet the name is still returned so that the specifier can be
    // completed.
    if (name && has_lone_surrogate(
                    ast.strings.string_pool_get(ast.get<payload::StringLiteral>(name).value))) {
      report(Message::LoneSurrogateExportName, ast.span(name));
    }
    return name;
  }
  if (token.has(kIdentifierName)) return parse_name<payload::IdentifierName>();
  report_expected(Message::ExpectedModuleExportName);
  return kFailed;
}

// Treats an identifier and a string alike, so `default` and `"default"` both match that text. The
// span is returned for a report; an empty name or one with a lone surrogate matches nothing.
std::optional<Span> Parser::module_export_name_equals(NodeId name, std::string_view text) const {
  std::string_view written;
  if (ast.kind(name) == NodeKind::IdentifierName) {
    written = ast.strings.string_pool_get(ast.get<payload::IdentifierName>(name).name);
  } else if (ast.kind(name) == NodeKind::StringLiteral) {
    written = ast.strings.string_pool_get(ast.get<payload::StringLiteral>(name).value);
    if (has_lone_surrogate(written)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (written.empty() || written != text) return std::nullopt;
  return ast.span(name);
}

// An empty optional means the parser cannot go on. An empty range means either that there are no
// attributes or that an error was reported, and the caller then still asks for the statement's
// end.
std::optional<ExtraRange> Parser::parse_import_attributes() {
  using enum TokenKind;
  // `assert` on a new line begins the next statement, as it is an ordinary identifier. `with` is a
  // reserved word and may follow a line break.
  if (!token.is(With) && !(token.is(Assert) && !token.has(kLineBreakBefore))) return ExtraRange{};
  if (!bump_token()) return std::nullopt;
  // An error here leaves the token where it was found: the statement's end then fails there.
  if (!token.is(LBrace)) {
    report_expected(Message::ExpectedAttributesStart);
    return ExtraRange{};
  }
  if (!bump_unchecked()) return std::nullopt;

  ScratchList attributes(item_stack);
  // `with {}` and a trailing comma both leave through this test.
  while (!token.is(RBrace, Eof)) {
    NodeId key;
    if (token.is(Str)) {
      key = parse_string_literal();
    } else if (token.has(kIdentifierName)) {
      key = parse_name<payload::IdentifierName>();
    } else {
      report_expected(Message::ExpectedAttributeKey);
      return ExtraRange{};
    }
    // Tested after both branches, since a string and a name can each fail to parse.
    if (!key) return std::nullopt;
    if (!token.is(Colon)) {
      report_expected(Message::ExpectedAttributeColon);
      return ExtraRange{};
    }
    if (!bump_unchecked()) return std::nullopt;
    if (!token.is(Str)) {
      report(Message::AttributeValueNotString, token.span);
      return ExtraRange{};
    }
    const NodeId value = parse_string_literal();
    if (!value) return std::nullopt;
    attributes.push(
        ast.push({ast.span(key).start, ast.span(value).end}, payload::ImportAttribute{key, value}));
    if (!token.is(Comma)) break;
    if (!bump_unchecked()) return std::nullopt;
  }
  if (!token.is(RBrace)) {
    report_expected(Message::ExpectedAttributesEnd);
    return ExtraRange{};
  }
  if (!bump_unchecked()) return std::nullopt;
  return attributes.flush_scratch_to_extra(ast);
}

NodeId Parser::parse_module_specifier() {
  if (!token.is(TokenKind::Str)) {
    report_expected(Message::ExpectedModuleSpecifier);
    return kFailed;
  }
  return parse_string_literal();
}

// The kind comes from the prefix, so `import type x = ...` is marked as a type here.
NodeId Parser::parse_import_equals(uint32_t start, ImportExportKind kind) {
  const NodeId name = parse_import_binding();
  if (!name || !expect(TokenKind::Eq, Message::ExpectedImportEquals)) return kFailed;

  bool external = false;
  if (token.is(TokenKind::Require)) {
    const Token next = peek_token();
    if (next.is(TokenKind::None)) return fail_unscannable();
    // Only a call counts as an external module: `import a = require.b` names an entity that
    // happens to begin with `require`.
    external = next.is(TokenKind::LParen);
  }

  NodeId reference;
  if (external) {
    const uint32_t require_start = token.span.start;
    // Two bumps step over `require` and the '(' that the peek has just confirmed.
    if (!bump_token() || !bump_unchecked()) return kFailed;
    const NodeId source = parse_string_literal();
    if (!source || !expect(TokenKind::RParen, Message::ExpectedRequireEnd)) return kFailed;
    reference = ast.push(span_from(require_start), payload::TsExternalModuleReference{source});
  } else {
    reference = parse_import_equals_entity_name();
    if (!reference) return kFailed;
  }
  if (!expect_semicolon()) return kFailed;
  return ast.push(span_from(start), payload::TsImportEqualsDeclaration{name, reference, kind});
}

// Unlike the names after the dots of a type, each of these names may not be a reserved word.
NodeId Parser::parse_import_equals_entity_name() {
  const uint32_t start = token.span.start;
  // A single name is returned as the plain reference. If it fails, the loop is skipped and the
  // empty id is passed on.
  NodeId name = parse_identifier<payload::IdentifierReference>(IdentifierUse::PlainReference);
  while (name && token.is(TokenKind::Dot)) {
    if (!bump_unchecked()) return kFailed;
    const NodeId right = parse_identifier<payload::IdentifierName>(IdentifierUse::PlainReference);
    if (!right) return kFailed;
    // Each dot wraps what came before, so `a.b.c` becomes (a.b).c. With `a` at offset 0 the inner
    // node spans {0, 3} and the outer {0, 5}.
    name = ast.push(span_from(start), payload::TsQualifiedName{name, right});
  }
  return name;
}

}  // namespace zarn::parser
