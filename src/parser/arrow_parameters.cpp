// An arrow function's head, parsed as expressions before its `=>` was seen, turned into the
// parameters it stands for.

#include "parser/parser.h"

namespace zarn::parser {
namespace {

// Turns items that were parsed as expressions into the formal parameters of an arrow function.
// items_to_formal_parameters walks them in source order, handing a spread to
// rest_item_to_formal_parameter and other items to expression_to_formal_parameter, which gets
// target and default from expression_to_parameter_pattern. Type annotations arrive in a separate
// list and are joined to items by index. A failed conversion is passed up at once, while errors
// that are only reported let the work go on. Both paths check is_binding_target, because pattern
// conversion also lets through targets that bind no name.
bool is_binding_target(NodeKind kind) {
  return kind == NodeKind::BindingIdentifier || kind == NodeKind::ArrayPattern ||
         kind == NodeKind::ObjectPattern;
}

}  // namespace

// Splits a plain assignment in two, so `a = 1` yields target `a` and default_value `1` instead of
// one pattern node holding both.
std::optional<Parser::ParameterPattern> Parser::expression_to_parameter_pattern(NodeId expression) {
  using enum NodeKind;
  // This error is soft: after the report, conversion carries on with the inner expression. Only
  // the local copy of the id changes, so the caller still sees the parenthesized node.
  if (ast.kind(expression) == ParenthesizedExpression) {
    expression = without_parentheses(expression);
    report_parenthesized_binding_pattern(ast.span(expression));
  }

  ParameterPattern pattern;
  const Span span = ast.span(expression);
  switch (ast.kind(expression)) {
    case AssignmentExpression: {
      const auto assignment = ast.get<payload::AssignmentExpression>(expression);
      // Only `=` can introduce a default. Something like `a += 1` is converted as a whole and must
      // then pass the binding check below.
      if (assignment.op != AssignmentOperator::Assign) {
        pattern.target = expression_to_pattern_element(expression, PatternMode::Bind);
        break;
      }
      pattern.target = expression_to_binding_target(assignment.target, PatternMode::Bind);
      pattern.default_value = assignment.value;
      break;
    }
    case ArrayExpression:
      pattern.target = array_literal_to_pattern(
          ast.get<payload::ArrayExpression>(expression).elements, span, PatternMode::Bind);
      break;
    case ObjectExpression:
      pattern.target = object_literal_to_pattern(
          ast.get<payload::ObjectExpression>(expression).properties, span, PatternMode::Bind);
      break;
    default: pattern.target = expression_to_pattern_element(expression, PatternMode::Bind);
  }
  // This has to come before the kind check, which needs a real node.
  if (!pattern.target) return std::nullopt;
  // Members and assertions pass as elements of a pattern with a soft error, but bind nothing.
  if (!is_binding_target(ast.kind(pattern.target))) {
    report(Message::InvalidParameterBinding, ast.span(pattern.target));
    return std::nullopt;
  }
  return pattern;
}

NodeId Parser::expression_to_formal_parameter(NodeId expression,
                                              const ArrowItemAnnotation* annotation) {
  const std::optional<ParameterPattern> pattern = expression_to_parameter_pattern(expression);
  if (!pattern) return kFailed;
  // Taken from the whole item, so the span covers a default and any parentheses that the pattern
  // has dropped.
  const Span span = ast.span(expression);
  payload::FormalParameter parameter{.target = pattern->target,
                                     .initializer = pattern->default_value};
  uint32_t end = span.end;
  if (annotation) {
    parameter.type_annotation = annotation->annotation;
    // A default written in the tail is the one the parser saw last.
    if (annotation->initializer) parameter.initializer = annotation->initializer;
    parameter.optional = annotation->optional;
    // The tail lies beyond the expression, so the end moves while the start stays: an item at 1 to
    // 2 whose annotation ends at 10 becomes 1 to 10.
    end = annotation->end;
  }
  return ast.push({span.start, end}, parameter);
}

NodeId Parser::items_to_formal_parameters(const ParenthesizedItems& parsed,
                                          std::span<const ArrowItemAnnotation> annotations) {
  ScratchList parameters(cover_names.element_stack);
  NodeId rest;
  size_t next_annotation = 0;
  const uint32_t count = parsed.items.size();
  for (uint32_t index = 0; index < count; ++index) {
    const NodeId item{ast.extra_data[parsed.items.start + index]};
    const ArrowItemAnnotation* annotation = nullptr;
    // One forward cursor is enough only if annotations are sorted by item, with at most one per
    // item. With entries for items 0 and 2, item 1 gets null while the cursor waits on the second
    // entry. An entry whose index has already passed would never match and would block those after
    // it.
    if (next_annotation < annotations.size() && annotations[next_annotation].item == index) {
      annotation = &annotations[next_annotation++];
    }
    if (ast.kind(item) != NodeKind::SpreadElement) {
      if (!parameters.push_parsed(expression_to_formal_parameter(item, annotation))) {
        return kFailed;
      }
      continue;
    }
    // In `(...a, b)` the spread has index 0 and count is 2, so 1 != 2 fails. A spread that gets
    // past this is the last item, so rest is set at most once.
    if (index + 1 != count) return fail(Message::ArrowRestNotLast, ast.span(item));
    rest = rest_item_to_formal_parameter(item, parsed.trailing_comma, annotation);
    if (!rest) return kFailed;
  }
  // The rest parameter travels in its own field, outside the parameters list, and stays an absent
  // node when there was no spread.
  return ast.push(parsed.span, payload::FormalParameters{
                                   .parameters = parameters.flush_scratch_to_extra(ast),
                                   .rest = rest,
                                   .kind = FormalParameterKind::Arrow,
                               });
}

NodeId Parser::rest_item_to_formal_parameter(NodeId spread, bool trailing_comma,
                                             const ArrowItemAnnotation* annotation) {
  const Span span = ast.span(spread);
  // Reported without stopping, so the parameter is still built.
  if (trailing_comma) report(Message::ArrowRestTrailingComma, span);

  const NodeId argument = ast.get<payload::SpreadElement>(spread).argument;
  NodeId target;
  switch (ast.kind(argument)) {
    case NodeKind::ArrayExpression:
      target = array_literal_to_pattern(ast.get<payload::ArrayExpression>(argument).elements,
                                        ast.span(argument), PatternMode::Bind);
      break;
    case NodeKind::ObjectExpression:
      target = object_literal_to_pattern(ast.get<payload::ObjectExpression>(argument).properties,
                                         ast.span(argument), PatternMode::Bind);
      break;
    default: target = expression_to_pattern_element(argument, PatternMode::Bind);
  }
  if (!target) return kFailed;
  if (ast.kind(target) == NodeKind::AssignmentPattern) {
    report(Message::RestWithInitializer, ast.span(target));
  }
  if (!is_binding_target(ast.kind(target))) {
    return fail(Message::InvalidParameterBinding, ast.span(target));
  }
  // A type alone is fine on a rest parameter. A `?` or a default is reported, and neither is
  // stored in the node built below.
  if (annotation && (annotation->optional || annotation->initializer)) {
    report(Message::ArrowRestWithTail, span);
  }
  // The span ends with the argument: a type annotation after it is not covered.
  return ast.push(span, payload::FormalParameterRest{
                            .target = target,
                            .type_annotation = annotation ? annotation->annotation : NodeId{},
                        });
}

}  // namespace zarn::parser
