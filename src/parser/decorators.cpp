// Decorators: each a restricted expression after '@', their runs, and the declarations they stand
// before, on either side of `export`.

#include <algorithm>

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// One run made of two, through the scratch stack.
ExtraRange join_runs(Parser& parser, ExtraRange first, ExtraRange second) {
  // The two runs may lie apart in extra_data, since parsing the second run's decorators can store
  // lists of its own in between. A run is one unbroken range of words, so the ids are copied in
  // order into a new one.
  ScratchList joined(parser.item_stack);
  for (const ExtraRange run : {first, second}) {
    for (uint32_t word = run.start; word < run.end; ++word) {
      joined.push(NodeId{parser.ast.extra_data[word]});
    }
  }
  return joined.flush_scratch_to_extra(parser.ast);
}

}  // namespace

NodeId Parser::parse_decorator() {
  using enum TokenKind;
  // `@(...)`, `@a(...)` and `@class {}` hold expressions, which may be decorated in turn.
  const NestingLevel level(*this);
  if (level.too_deep()) return fail_too_deep();
  if (!token.is(At)) {
    report_expected(Message::ExpectedDecorator);
    return kFailed;
  }
  const uint32_t start = token.span.start;
  if (!bump_unchecked()) return kFailed;

  const ScopedValue scope(context, context.bracketed());
  NodeId operand;
  switch (token.kind()) {
    case LParen:
      // The parentheses are finished as an expression without a look for `=>`, so no pattern can
      // take a `{a = 1}` written inside them. That is why the cover names are reported here.
      operand = reporting_cover_names([&] {
        const std::optional<ParenthesizedItems> items = parse_parenthesized_items();
        return items ? finish_parenthesized_expression(*items) : kFailed;
      });
      break;
    case New: operand = parse_new_expression(); break;
    case Import: operand = parse_import_in_expression(); break;
    default: operand = parse_primary_expression(Precedence::Call);
  }
  const NodeId expression =
      operand ? parse_call_member_chain(operand, ChainRules::Decorator) : kFailed;
  return expression ? ast.push(span_from(start), payload::Decorator{expression}) : kFailed;
}

// A token other than '@' gives an empty run that is still ok. Callers must therefore test `ok` for
// failure and `decorators.empty()` for absence.
Parser::DecoratorRun Parser::parse_decorator_list(uint32_t start) {
  ScratchList decorators(item_stack);
  while (token.is(TokenKind::At)) {
    if (!decorators.push_parsed(parse_decorator())) return {};
  }
  return {.ok = true, .start = start, .decorators = decorators.flush_scratch_to_extra(ast)};
}

NodeId Parser::parse_decorated_statement() {
  const DecoratorRun run = parse_decorator_list(token.span.start);
  if (!run.ok) return kFailed;
  if (!token.is(TokenKind::Export)) return parse_class({}, run.start, run.decorators);

  const uint32_t export_start = token.span.start;
  if (context.statement_position() == StatementPosition::ModuleTopLevel &&
      !context.has(kInTsModuleBlock)) {
    settle_module();
  }
  if (!bump_token()) return kFailed;
  // A `default` consumed here is passed on as is_default, which keeps parse_decorated_declaration
  // from accepting a second one.
  const bool is_default = token.is(TokenKind::Default);
  if (is_default && !bump_token()) return kFailed;
  return parse_decorated_declaration(export_start, is_default, run.decorators);
}

// A class's span covers its decorators, and so does the export's, even when they were written
// before `export` or before `default`.
NodeId Parser::parse_decorated_declaration(uint32_t export_start, bool is_default,
                                           ExtraRange before_export) {
  ExtraRange decorators = before_export;
  // A second round is reached only after `default`, since a run takes in the '@' tokens that
  // follow one another. In `@a export @b default @c class C {}` the rounds read `@b` and `@c`, and
  // the class gets a, b, c in source order.
  while (token.is(TokenKind::At)) {
    const DecoratorRun run = parse_decorator_list(token.span.start);
    if (!run.ok) return kFailed;
    // The test is on before_export, not on the joined list, so `export @a default @b class C {}`
    // is reported for the place of `@a` but not as decorated on both sides.
    if (!before_export.empty()) report(Message::DecoratorsAroundExport, span_from(run.start));
    decorators = decorators.empty() ? run.decorators : join_runs(*this, decorators, run.decorators);
    if (!is_default && token.is(TokenKind::Default)) {
      if (!bump_token()) return kFailed;
      report(Message::DecoratorsBeforeDefault, span_from(run.start));
      is_default = true;
    }
  }

  std::optional<uint32_t> class_start;
  // The first word of the run is the id of the first decorator. With no decorators class_start
  // stays empty.
  if (!decorators.empty()) class_start = ast.span(NodeId{ast.extra_data[decorators.start]}).start;
  const NodeId declaration =
      parse_class({.is_export_default = is_default}, class_start, decorators);
  if (!declaration) return kFailed;
  // In `@a export class C {}` the class starts at 0 and `export` at 3, so the export starts at 0.
  // In `export @a class C {}` the starts are 7 and 0, which gives 0 again.
  const Span span = span_from(std::min(export_start, ast.span(declaration).start));
  if (is_default) return ast.push(span, payload::ExportDefaultDeclaration{declaration});
  return ast.push(span, payload::ExportNamedDeclaration{.declaration = declaration});
}

NodeId Parser::parse_decorated_class_expression() {
  const DecoratorRun run = collect_decorators();
  if (!run.ok) return kFailed;
  return parse_class({.is_expression = true}, run.start, run.decorators);
}

}  // namespace zarn::parser
