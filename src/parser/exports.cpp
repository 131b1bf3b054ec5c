// Export declarations.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// The nodes of an `export default` target that are expressions, whose span is their own.
bool is_expression_kind(NodeKind kind) {
  // Class and Function are absent because one kind serves both declarations and expressions;
  // take_repeated_exports reads their is_expression flag instead. A kind not listed counts as a
  // declaration, so a new expression kind must be added here, or a repeated `export` would stretch
  // its span.
  switch (kind) {
    case NodeKind::Super:
    case NodeKind::ThisExpression:
    case NodeKind::StringLiteral:
    case NodeKind::NumericLiteral:
    case NodeKind::BigIntLiteral:
    case NodeKind::BooleanLiteral:
    case NodeKind::NullLiteral:
    case NodeKind::RegExpLiteral:
    case NodeKind::TemplateLiteral:
    case NodeKind::IdentifierReference:
    case NodeKind::PrivateIdentifier:
    case NodeKind::BinaryExpression:
    case NodeKind::LogicalExpression:
    case NodeKind::ConditionalExpression:
    case NodeKind::UnaryExpression:
    case NodeKind::UpdateExpression:
    case NodeKind::AssignmentExpression:
    case NodeKind::ArrayExpression:
    case NodeKind::ObjectExpression:
    case NodeKind::ParenthesizedExpression:
    case NodeKind::ArrowFunctionExpression:
    case NodeKind::SequenceExpression:
    case NodeKind::MemberExpression:
    case NodeKind::CallExpression:
    case NodeKind::ChainExpression:
    case NodeKind::TaggedTemplateExpression:
    case NodeKind::NewExpression:
    case NodeKind::AwaitExpression:
    case NodeKind::YieldExpression:
    case NodeKind::MetaProperty:
    case NodeKind::ImportExpression:
    case NodeKind::TsAsExpression:
    case NodeKind::TsSatisfiesExpression:
    case NodeKind::TsTypeAssertion:
    case NodeKind::TsNonNullExpression:
    case NodeKind::TsInstantiationExpression:
    case NodeKind::JsxElement:
    case NodeKind::JsxFragment: return true;
    default: return false;
  }
}

}  // namespace

NodeId Parser::parse_export_statement() {
  // Only modules export, so this settles the source type even when the statement then fails.
  if (context.statement_position() == StatementPosition::ModuleTopLevel &&
      !context.has(kInTsModuleBlock)) {
    settle_module();
  }
  const uint32_t start = token.span.start;
  if (!bump_token()) return kFailed;

  // Holds the offset of the first repeated modifier, however many follow. In `export export class
  // C {}` it is 7, so the class ends up starting at 7 while the statement starts at 0.
  std::optional<uint32_t> repeated;
  while (token.is(TokenKind::Export)) {
    report(Message::DuplicateExportModifier, token.span);
    if (!repeated) repeated = token.span.start;
    if (!bump_token()) return kFailed;
  }

  const NodeId statement = parse_export_body(start);
  if (statement && repeated) take_repeated_exports(statement, *repeated);
  return statement;
}

// The repeated modifiers are taken as part of the exported declaration; an expression keeps its
// own span.
void Parser::take_repeated_exports(NodeId statement, uint32_t start) {
  if (ast.kind(statement) == NodeKind::ExportNamedDeclaration) {
    const NodeId declaration = ast.get<payload::ExportNamedDeclaration>(statement).declaration;
    // There is no declaration in a specifier list such as `export export {a}`, and then no span
    // changes. The same goes for statements of other kinds, such as `export *`.
    if (declaration) move_span_start(declaration, start);
  } else if (ast.kind(statement) == NodeKind::ExportDefaultDeclaration) {
    const NodeId target = ast.get<payload::ExportDefaultDeclaration>(statement).declaration;
    const NodeKind kind = ast.kind(target);
    const bool is_expression =
        is_expression_kind(kind) ||
        (kind == NodeKind::Class && ast.get<payload::Class>(target).is_expression) ||
        (kind == NodeKind::Function && ast.get<payload::Function>(target).is_expression);
    if (!is_expression) move_span_start(target, start);
  }
}

// The current token is the one after `export`. The order of the tests matters: TypeScript forms
// that begin with an ordinary word or `=` come first, then the forms both languages share, then
// TypeScript declarations, and what remains goes to parse_exported_declaration.
NodeId Parser::parse_export_body(uint32_t start) {
  using enum TokenKind;
  if (typescript) {
    if (token.is(As)) return parse_namespace_export_declaration(start);
    if (token.is(Eq)) return parse_export_assignment(start);
    if (token.is(Type)) {
      // The word `type` alone does not decide the form. Before `*` or `{` it marks a type-only
      // export and is consumed, so that the called parser starts at the same token as for a value
      // export. Before anything else, as in `export type T = string`, it stays unread for the
      // declaration tests below.
      const Token next = peek_token();
      if (next.is(None)) return fail_unscannable();
      if (next.is(Star)) {
        return bump_token() ? parse_export_all(start, ImportExportKind::Type) : kFailed;
      }
      if (next.is(LBrace)) {
        return bump_token() ? parse_export_specifiers(start, ImportExportKind::Type) : kFailed;
      }
    }
  }

  switch (token.kind()) {
    case Star: return parse_export_all(start, ImportExportKind::Value);
    case Default: return parse_export_default(start);
    case LBrace: return parse_export_specifiers(start, ImportExportKind::Value);
    default: break;
  }

  if (typescript) {
    switch (peek_ts_declaration()) {
      case Lookahead::Yes: {
        const NodeId declaration = parse_ts_declaration_statement();
        return declaration ? export_typescript_declaration(start, declaration) : kFailed;
      }
      case Lookahead::ScanFailed: return fail_unscannable_declaration();
      case Lookahead::No: break;
    }
    if (token.is(Import)) return parse_exported_import(start);
    // A modifier is let through only when `import` follows on the same line. Otherwise it is left
    // in place, and parse_exported_declaration reports it.
    if (token.is(Static, Public, Private)) {
      const Lookahead import = peek_next_is_import();
      if (import == Lookahead::ScanFailed) return fail_unscannable();
      if (import == Lookahead::Yes) return parse_exported_import(start);
    }
  }
  return parse_exported_declaration(start);
}

NodeId Parser::parse_exported_declaration(uint32_t start) {
  using enum TokenKind;
  NodeId declaration;
  switch (token.kind()) {
    case Function: declaration = parse_function({}); break;
    case Async: {
      // No line break may come between `async` and `function`.
      const Token next = peek_token();
      if (next.is(None)) return fail_unscannable();
      if (next.is(Function) && next.has(kLineBreakBefore)) {
        return report_expected_export_declaration();
      }
      // Taken before `async` is consumed, so that the function's span includes it: 7 in `export
      // async function f() {}`.
      const uint32_t async_start = token.span.start;
      if (!bump_token()) return kFailed;
      declaration = parse_function({.is_async = true}, async_start);
      break;
    }
    case Var:
    case Let:
    case Const: {
      // Whether `const` begins a variable or an enum shows only once it is consumed. Its offset is
      // saved first, so that `const enum E {}` also gets a span from `const`.
      const uint32_t keyword_start = token.span.start;
      const std::optional<VariableDeclarationKind> kind = bump_variable_kind();
      if (!kind) return kFailed;
      if (typescript && *kind == VariableDeclarationKind::Const && token.is(Enum)) {
        const NodeId enumeration = parse_enum_declaration(keyword_start, true, false);
        return enumeration ? export_typescript_declaration(start, enumeration) : kFailed;
      }
      declaration = parse_variable_declaration_rest(*kind, keyword_start);
      break;
    }
    case Class: declaration = parse_class({}); break;
    // Returned directly, because parse_decorated_declaration pushes the export node itself; going
    // through the common ending would wrap it in a second one.
    case At: return parse_decorated_declaration(start, false, {});
    default: return report_expected_export_declaration();
  }
  return declaration ? push_export_named_declaration(start, declaration) : kFailed;
}

NodeId Parser::parse_export_default(uint32_t start) {
  using enum TokenKind;
  if (!bump_token()) return kFailed;
  // Ends the export where its declaration ends and expects no semicolon. An expression takes the
  // other way out, at the end of the method, where the semicolon is consumed first and so falls
  // inside the span.
  const auto export_declaration = [&](NodeId declaration) {
    if (!declaration) return kFailed;
    return ast.push({start, ast.span(declaration).end},
                    payload::ExportDefaultDeclaration{declaration});
  };
  switch (token.kind()) {
    case Class: return export_declaration(parse_class({.is_export_default = true}));
    case Function: return export_declaration(parse_function({.is_export_default = true}));
    case At: return parse_decorated_declaration(start, true, {});
    case Async: {
      // Otherwise `async` begins an expression.
      const Token next = peek_token();
      if (next.is(None)) return fail_unscannable();
      // `async () => 1`, or an `async` with `function` on the next line, leaves the switch with
      // `async` still unread, and parse_assignment_expression starts from it.
      if (next.is(Function) && !next.has(kLineBreakBefore)) {
        const uint32_t async_start = token.span.start;
        if (!bump_token()) return kFailed;
        return export_declaration(
            parse_function({.is_async = true, .is_export_default = true}, async_start));
      }
      break;
    }
    case Interface:
      // Outside TypeScript `interface` is an ordinary name, so `export default interface;` is
      // parsed as an expression.
      if (typescript) {
        return export_declaration(parse_interface_declaration(token.span.start, false));
      }
      break;
    case Abstract:
      if (typescript) {
        // `abstract` may also be a plain name, as in `export default abstract;`, so a class
        // keyword has to follow. The lookahead leaves `abstract` unread for parse_class.
        const Lookahead abstract = peek_class_keyword();
        if (abstract == Lookahead::ScanFailed) return fail_unscannable();
        if (abstract == Lookahead::Yes) {
          return export_declaration(parse_class({.is_export_default = true}));
        }
      }
      break;
    default: break;
  }
  const NodeId expression = parse_assignment_expression();
  if (!expression || !expect_semicolon()) return kFailed;
  return ast.push(span_from(start), payload::ExportDefaultDeclaration{expression});
}

// Both ways in stand at the `*`, with a `type` before it already consumed. `exported` stays null
// for `export * from "m"` and holds the name for `export * as ns from "m"`.
NodeId Parser::parse_export_all(uint32_t start, ImportExportKind kind) {
  using enum TokenKind;
  if (!bump_unchecked()) return kFailed;
  NodeId exported;
  if (token.is(As)) {
    if (!bump_token()) return kFailed;
    exported = parse_module_export_name();
    if (!exported) return kFailed;
  }
  if (!expect(From, Message::ExpectedFromAfterExportStar)) return kFailed;
  const NodeId source = parse_module_specifier();
  if (!source) return kFailed;
  // A missing value means failure, while an empty range is a statement without attributes.
  const std::optional<ExtraRange> attributes = parse_import_attributes();
  if (!attributes || !expect_semicolon()) return kFailed;
  return ast.push(
      span_from(start),
      payload::ExportAllDeclaration{
          .exported = exported, .source = source, .kind = kind, .attributes = *attributes});
}

NodeId Parser::parse_export_specifiers(uint32_t start, ImportExportKind kind) {
  using enum TokenKind;
  if (!expect(LBrace, Message::ExpectedExportSpecifiersStart)) return kFailed;
  ScratchList specifiers(item_stack);
  // This list belongs to the parser and is reused, so what an earlier export left must go. It gets
  // one token per specifier, in step with `specifiers`, and the check below pairs the two by
  // index.
  export_name_tokens.clear();
  // Both `export {}` and a trailing comma are accepted, since the '}' is tested before each
  // specifier.
  while (!token.is(RBrace)) {
    if (token.is(Eof)) {
      report_expected(Message::ExpectedExportSpecifiersEnd);
      return kFailed;
    }
    const uint32_t specifier_start = token.span.start;
    const std::optional<ModuleSpecifier> specifier = parse_import_export_specifier();
    if (!specifier) return kFailed;
    export_name_tokens.push_back(specifier->first_token);
    const ImportExportKind specifier_kind =
        specifier->type_only ? ImportExportKind::Type : ImportExportKind::Value;
    // In `a as b` the local name is `a` and the exported one `b`, and the span ends with `b`. The
    // specifier's own `type` is kept apart from the `kind` of the whole statement.
    specifiers.push(
        ast.push({specifier_start, ast.span(specifier->last).end},
                 payload::ExportSpecifier{specifier->first, specifier->last, specifier_kind}));
    if (token.is(Comma)) {
      if (!bump_unchecked()) return kFailed;
    } else if (!token.is(RBrace)) {
      report_expected(Message::ExpectedExportSpecifiersEnd);
      return kFailed;
    }
  }
  if (!bump_unchecked()) return kFailed;
  const ExtraRange list = specifiers.flush_scratch_to_extra(ast);

  payload::ExportNamedDeclaration node{.kind = kind, .specifiers = list};
  // Only here is it known whether the names belong to another module. `export {default as x} from
  // "m"` is valid, while the same list without `from` is an error, which is why the names were not
  // judged as they were read.
  if (token.is(From)) {
    if (!bump_token()) return kFailed;
    node.source = parse_module_specifier();
    if (!node.source) return kFailed;
    const std::optional<ExtraRange> attributes = parse_import_attributes();
    if (!attributes) return kFailed;
    node.attributes = *attributes;
  } else {
    // Without a source, each local name must name a binding of this module.
    const std::span<const NodeId> items = specifiers.items();
    for (size_t index = 0; index < items.size(); ++index) {
      // Only the local name is checked, so `export {a as default}` passes. A bad name is reported
      // without failing the statement, and the loop goes on to the names after it.
      const NodeId local = ast.get<payload::ExportSpecifier>(items[index]).local;
      if (ast.kind(local) == NodeKind::StringLiteral) {
        report(Message::StringExportWithoutFrom, ast.span(local));
      } else if (export_name_tokens[index].has(kReservedWord | kStrictReservedWord)) {
        report(Message::ReservedExportWithoutFrom, ast.span(local));
      }
    }
  }
  if (!expect_semicolon()) return kFailed;
  return ast.push(span_from(start), node);
}

NodeId Parser::parse_exported_import(uint32_t start) {
  // The modifier, if any, is consumed without a report; then `import`, as a keyword.
  const Token first = token;
  // `first` keeps the modifier or the `import` itself, both for the start of the declaration and
  // for the tests that follow. After this step the current token is `import` in either case.
  if (!first.is(TokenKind::Import) && !bump_unchecked()) return kFailed;
  if (!bump_token()) return kFailed;
  const NodeId declaration = parse_import_declaration(first.span.start);
  if (!declaration) return kFailed;
  // `export import a = b;` is a true export and gets an export node around it. With a modifier in
  // front it is accepted in the same way, and the declaration starts at the modifier.
  if (ast.kind(declaration) == NodeKind::TsImportEqualsDeclaration) {
    return push_export_named_declaration(start, declaration);
  }
  if (!first.is(TokenKind::Import)) return fail(Message::UnexpectedToken, first.span);
  // An import declaration cannot be exported as it stands; it is kept with the `export` in it.
  report(Message::ExportedImportNotEquals, ast.span(declaration));
  // The start moves after the report, so the diagnostic covers just the import. In `export import
  // a from "m"` that import starts at 7, and the node returned, still an import declaration,
  // starts at 0.
  move_span_start(declaration, start);
  return declaration;
}

// Type aliases and interfaces are exported as types; of the other kinds listed, just those with
// `declare` are. So `export declare const x: number` has the kind Type and `export enum E {}` the
// kind Value.
NodeId Parser::export_typescript_declaration(uint32_t start, NodeId declaration) {
  bool type_only = false;
  switch (ast.kind(declaration)) {
    case NodeKind::TsTypeAliasDeclaration:
    case NodeKind::TsInterfaceDeclaration: type_only = true; break;
    case NodeKind::VariableDeclaration:
      type_only = ast.get<payload::VariableDeclaration>(declaration).declare;
      break;
    case NodeKind::TsEnumDeclaration:
      type_only = ast.get<payload::TsEnumDeclaration>(declaration).declare;
      break;
    case NodeKind::Class: type_only = ast.get<payload::Class>(declaration).declare; break;
    case NodeKind::TsFunction: type_only = ast.get<payload::TsFunction>(declaration).declare; break;
    case NodeKind::TsModuleDeclaration:
      type_only = ast.get<payload::TsModuleDeclaration>(declaration).declare;
      break;
    case NodeKind::TsGlobalDeclaration:
      type_only = ast.get<payload::TsGlobalDeclaration>(declaration).declare;
      break;
    default: break;
  }
  return ast.push({start, ast.span(declaration).end},
                  payload::ExportNamedDeclaration{
                      .declaration = declaration,
                      .kind = type_only ? ImportExportKind::Type : ImportExportKind::Value});
}

NodeId Parser::parse_export_assignment(uint32_t start) {
  if (!bump_unchecked()) return kFailed;
  const NodeId expression = parse_assignment_expression();
  if (!expression || !expect_semicolon()) return kFailed;
  return ast.push(span_from(start), payload::TsExportAssignment{expression});
}

NodeId Parser::parse_namespace_export_declaration(uint32_t start) {
  if (!bump_token() || !expect(TokenKind::Namespace, Message::ExpectedNamespaceAfterExportAs)) {
    return kFailed;
  }
  // As a plain reference the name is spared the context checks for `await` and `yield` that a
  // binding goes through.
  const NodeId name = parse_identifier<payload::IdentifierName>(IdentifierUse::PlainReference);
  if (!name || !expect_semicolon()) return kFailed;
  return ast.push(span_from(start), payload::TsNamespaceExportDeclaration{name});
}

// Leaves `kind` at its default. Declarations that may be type-only go through
// export_typescript_declaration, which works the kind out.
NodeId Parser::push_export_named_declaration(uint32_t start, NodeId declaration) {
  return ast.push({start, ast.span(declaration).end},
                  payload::ExportNamedDeclaration{.declaration = declaration});
}

// Consumes nothing. ScanFailed is kept apart from No so that the caller can stop with the scan
// error instead of trying another reading of the modifier.
Lookahead Parser::peek_next_is_import() {
  const Token next = peek_token();
  if (next.is(TokenKind::None)) return Lookahead::ScanFailed;
  return next.is(TokenKind::Import) && !next.has(kLineBreakBefore) ? Lookahead::Yes : Lookahead::No;
}

NodeId Parser::report_expected_export_declaration() {
  report_expected(Message::ExpectedExportDeclaration);
  return kFailed;
}

// Changes the one node and none of its children. The end stays, so `start` must not lie beyond it;
// callers pass the offset of an `export` written before the node.
void Parser::move_span_start(NodeId node, uint32_t start) {
  ast.nodes.set_span(node, {start, ast.span(node).end});
}

}  // namespace zarn::parser
