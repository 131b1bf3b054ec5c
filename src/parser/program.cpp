// A whole program: the top-level statement loop and the choice between module and script.

#include <algorithm>

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Sizes the arrays so that typical code never grows them. Small sources are the densest, and JSX,
// where every tag, attribute and text is a node, holds more nodes to the byte than other code.
void reserve_for_source(Ast& ast, uint64_t length, Lang lang) {
  const bool jsx = has_jsx(lang);
  if (jsx) length += length / 2;
  const uint64_t estimate = length < 4000     ? std::max<uint64_t>(length / 4, 256)
                            : length < 10000  ? length / 3
                            : length < 100000 ? length / 6
                                              : length / 8;
  // A second attempt at the source, as a script after a module, finds the room already there.
  const uint64_t nodes = estimate + estimate / 2;
  if (nodes > ast.nodes.capacity()) ast.nodes.grow_node_store(nodes);
  // Lists take about two thirds of a word a node, and the attributes and children of JSX more.
  ast.extra_data.reserve(jsx ? estimate : 2 * estimate / 3);
}

Context top_level_context(SourceType source_type, ParseFlags flags) {
  const bool undecided = flags.source_type == SourceType::Unambiguous;
  Context context;
  if (flags.lang == Lang::Dts) {
    context = context.with(kAmbient);
  } else if (undecided) {
    context = context.with(kHoldBackContextErrors);
  }
  if (source_type == SourceType::CommonJs) return context.with(kAllowReturn | kAllowNewTarget);
  if (source_type != SourceType::Module) return context;
  if (undecided) context = context.with(kAwaitProvesModule);
  return context.with(kInAsync).at(StatementPosition::ModuleTopLevel);
}

ParseResult finish_as_script(Parser&& parser, StatementListResult list) {
  parser.ast.source_type =
      parser.has_pending_context_error() ? SourceType::CommonJs : SourceType::Script;
  return std::move(parser).finish_program(list);
}

// Nothing unless the source is a clean script.
std::optional<ParseResult> reparse_as_script(const Parser& module) {
  Parser script = create_parser(module.arena, module.lexer.source, module.flags);
  script.memo_lookups = module.memo_lookups;
  const StatementListResult list = script.parse_as(SourceType::Script);
  if (!list.ok || !script.only_context_diagnostics_since(0) ||
      script.module_decision == ModuleDecision::IsModule) {
    return std::nullopt;
  }
  return finish_as_script(std::move(script), list);
}

// The source is read as a module first. When that is clean and proves nothing, the tree is the one
// a script would have, so whatever the grammar reads differently in a module must settle the
// decision, report a syntax error or ask for the second reading.
ParseResult parse_unambiguous(Parser&& module) {
  const StatementListResult as_module = module.parse_as(SourceType::Module);
  if (module.module_decision != ModuleDecision::IsModule && !module.nesting_exceeded) {
    if (!module.needs_script_reparse && module.only_context_diagnostics_since(0)) {
      return finish_as_script(std::move(module), as_module);
    }
    if (std::optional<ParseResult> script = reparse_as_script(module)) return std::move(*script);
  }
  return std::move(module).finish_program(as_module);
}

}  // namespace

Parser create_parser(allocator::Arena& arena, SourceText source, ParseFlags flags) {
  return Parser(arena, source, flags);
}

ParseResult parse_program(Parser parser) {
  const SourceType source_type = parser.flags.source_type;
  if (source_type == SourceType::Unambiguous) return parse_unambiguous(std::move(parser));
  const StatementListResult list = parser.parse_as(source_type);
  return std::move(parser).finish_program(list);
}

Parser::Parser(allocator::Arena& arena, SourceText source, ParseFlags flags)
    : arena(arena),
      lexer(arena, source,
            {.legacy_comments_allowed = flags.source_type != SourceType::Module,
             .collect_comments = flags.collect_comments}),
      token(lexer.initial_token()),
      flags(flags),
      typescript(is_typescript(flags.lang)),
      ast(arena, source.view(), flags.source_type, flags.lang),
      module_decision(flags.source_type == SourceType::Unambiguous ? ModuleDecision::Undecided
                                                                   : ModuleDecision::NotDeferred) {}

StatementListResult Parser::parse_as(SourceType source_type) {
  ast.source_type = source_type;
  context = top_level_context(source_type, flags);
  reserve_for_source(ast, lexer.source.size(), flags.lang);
  // Room for the lists of typical code, which would otherwise grow it step by step in every call.
  item_stack.reserve(256);
  if (!bump_token()) token = {word_of(TokenKind::Eof), {}};
  return parse_statement_list();
}

StatementListResult Parser::parse_statement_list() {
  ScratchList list(item_stack);
  size_t directive_count = 0;
  while (!token.is(TokenKind::Eof)) {
    const bool in_prologue = list.items().size() == directive_count && token.is(TokenKind::Str);
    const NodeId statement = in_prologue ? parse_prologue_statement() : parse_statement();
    finish_cover_names();
    if (!list.push_parsed(statement)) return {};
    if (ast.kind(statement) == NodeKind::Directive) {
      ++directive_count;
    } else if (has_module_syntax(statement)) {
      settle_module();
    }
  }
  return {.ok = true,
          .directives = ast.push_extra_data_list(list.items().first(directive_count)),
          .statements = ast.push_extra_data_list(list.items().subspan(directive_count))};
}

// A string is a directive only when it is the whole statement.
NodeId Parser::parse_prologue_statement() {
  const NodeId expression = parse_expression();
  if (!expression) return kFailed;
  return ast.kind(expression) == NodeKind::StringLiteral ? finish_directive(expression)
                                                         : finish_expression_statement(expression);
}

bool Parser::has_module_syntax(NodeId statement) const {
  switch (ast.kind(statement)) {
    case NodeKind::ImportDeclaration:
    case NodeKind::ExportNamedDeclaration:
    case NodeKind::ExportDefaultDeclaration:
    case NodeKind::ExportAllDeclaration:
    case NodeKind::TsExportAssignment: return true;
    case NodeKind::TsImportEqualsDeclaration:
      return ast.kind(ast.get<payload::TsImportEqualsDeclaration>(statement).module_reference) ==
             NodeKind::TsExternalModuleReference;
    default: return false;
  }
}

void Parser::settle_module() {
  if (module_decision == ModuleDecision::NotDeferred) return;
  report_pending_context_error();
  module_decision = ModuleDecision::IsModule;
}

ParseResult Parser::finish_program(StatementListResult list) && {
  if (ast.source_type == SourceType::Module) {
    report_pending_context_error();
    for (const Span comment : lexer.legacy_comments)
      report(Message::LegacyCommentInModule, comment);
  }
  if (!list.ok && diagnostics.empty()) report(Message::InvalidStatement, token.span);
  std::vector<Diagnostic> sorted;
  sorted.reserve(diagnostics.size());
  for (ParseDiagnostic& entry : diagnostics) sorted.push_back(std::move(entry.diagnostic));
  std::ranges::stable_sort(sorted, {}, [](const Diagnostic& found) { return found.span.start; });

  payload::Program program{.directives = list.directives, .statements = list.statements};
  if (lexer.hashbang) {
    program.hashbang = ast.push(*lexer.hashbang, payload::Hashbang{{2, lexer.hashbang->end}});
  }
  ast.root = ast.push({0, token.span.end}, program);
  ast.comments = std::move(lexer.comments);
  if (!flags.preserve_parens) remove_parentheses(ast);
  return {std::move(ast), std::move(sorted)};
}

}  // namespace zarn::parser
