// TypeScript namespaces and module declarations: `namespace A.B { ... }`, `module M { ... }`,
// `declare module 'm' { ... }` or `declare module 'm';`, and `declare global { ... }`.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// What a block's statements see: no `await` operator, no `return`, and nothing that only the top
// level of a module tells the source-type decision.
constexpr uint32_t kNotInModuleBlock =
    kAwaitProvesModule | kHoldBackContextErrors | kRecordAwaitIdentifier | kInAsync | kAllowReturn;

}  // namespace

NodeId Parser::parse_ts_module_declaration(uint32_t start, ast::TsModuleKeyword keyword,
                                           bool declare) {
  using enum TokenKind;
  if (!bump_token()) return kFailed;
  payload::TsModuleDeclaration node{.keyword = keyword, .declare = declare};
  // Only an ambient module is named by a string.
  const bool string_name = keyword == ast::TsModuleKeyword::Module && token.is(Str);
  node.name = string_name ? parse_string_literal() : parse_namespace_name();
  if (!node.name) return kFailed;
  if (string_name && token.is(With)) {
    node.attributes = parse_module_declaration_attributes();
    if (!node.attributes) return kFailed;
  }

  if (token.is(LBrace)) {
    node.body = parse_ts_module_block();
    if (!node.body) return kFailed;
  } else if (string_name) {
    if (!expect_semicolon()) return kFailed;
  } else {
    // The declaration ends at its name, and what follows is the next statement.
    report_expected(Message::ExpectedModuleBodyStart);
  }
  return ast.push(span_from(start), node);
}

NodeId Parser::parse_namespace_name() {
  const uint32_t start = token.span.start;
  const NodeId name = parse_identifier<payload::BindingIdentifier>(IdentifierUse::Binding);
  if (!name || !token.is(TokenKind::Dot)) return name;
  return parse_qualified_name(name, start);
}

// The attributes are written as an object type, and only `'resolution-mode': 'kind'` is one.
NodeId Parser::parse_module_declaration_attributes() {
  if (!bump_token()) return kFailed;
  const uint32_t start = token.span.start;
  if (!token.is(TokenKind::LBrace)) {
    report_expected(Message::ExpectedModuleAttributesStart);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  const std::optional<TypeMembers> members = parse_object_type_members(true);
  if (!members) return kFailed;
  check_module_declaration_attributes(members->members);
  return ast.push({start, members->end}, payload::TsTypeLiteral{members->members});
}

void Parser::check_module_declaration_attributes(ExtraRange members) {
  for (uint32_t word = members.start; word < members.end; ++word) {
    const NodeId member{ast.extra_data[word]};
    Span wrong = ast.span(member);
    if (ast.kind(member) == NodeKind::TsPropertySignature) {
      const auto property = ast.get<payload::TsPropertySignature>(member);
      if (!property.computed && !property.optional && !property.readonly &&
          property.type_annotation) {
        const NodeId type = ast.get<payload::TsTypeAnnotation>(property.type_annotation).type;
        if (!module_export_name_equals(property.key, "resolution-mode")) {
          wrong = ast.span(property.key);
        } else if (ast.kind(type) != NodeKind::TsLiteralType ||
                   ast.kind(ast.get<payload::TsLiteralType>(type).literal) !=
                       NodeKind::StringLiteral) {
          wrong = ast.span(type);
        } else {
          continue;
        }
      }
    }
    report(Message::InvalidModuleAttribute, wrong);
    return;
  }
}

NodeId Parser::parse_global_declaration(uint32_t start, bool declare) {
  const Token word = token;
  if (!bump_token()) return kFailed;
  const NodeId name = ast.push(word.span, payload::IdentifierName{identifier_text(word)});
  const NodeId body = parse_ts_module_block();
  if (!body) return kFailed;
  return ast.push(span_from(start), payload::TsGlobalDeclaration{name, body, declare});
}

// The statements of a block are those of a module's top level, imports and exports included, but
// an export here says nothing about the source type.
NodeId Parser::parse_ts_module_block() {
  using enum TokenKind;
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  const uint32_t start = token.span.start;
  if (!token.is(LBrace)) {
    report_expected(Message::ExpectedModuleBodyStart);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;

  ScratchList items(item_stack);
  size_t directive_count = 0;
  {
    const ScopedValue scope(context, context.without(kNotInModuleBlock)
                                         .with(kInTsModuleBlock)
                                         .at(StatementPosition::ModuleTopLevel));
    bool in_prologue = true;
    while (!token.is(RBrace, Eof)) {
      const NodeId item = parse_directives_and_statements(in_prologue);
      if (!items.push_parsed(item)) return kFailed;
      if (in_prologue && ast.kind(item) == NodeKind::Directive) {
        directive_count = items.items().size();
      } else {
        in_prologue = false;
      }
    }
  }
  if (!token.is(RBrace)) {
    report_expected(Message::ExpectedModuleBodyEnd);
    return kFailed;
  }
  if (!bump_unchecked()) return kFailed;
  const ExtraRange directives = ast.push_extra_data_list(items.items().first(directive_count));
  const ExtraRange statements = ast.push_extra_data_list(items.items().subspan(directive_count));
  return ast.push(span_from(start), payload::TsModuleBlock{directives, statements});
}

}  // namespace zarn::parser
