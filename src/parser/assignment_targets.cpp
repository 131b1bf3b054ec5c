// Which expressions can be assigned to.

#include "parser/parser.h"

namespace zarn::parser {

NodeId Parser::without_parentheses(NodeId expression) const {
  while (ast.kind(expression) == NodeKind::ParenthesizedExpression) {
    expression = ast.get<payload::ParenthesizedExpression>(expression).expression;
  }
  return expression;
}

// A name or a property, under any parentheses and non-null assertions. An optional chain is refused
// as the ChainExpression that wraps it.
bool Parser::is_simple_assignment_target(NodeId expression) const {
  for (;;) {
    expression = without_parentheses(expression);
    switch (ast.kind(expression)) {
      case NodeKind::IdentifierReference:
      case NodeKind::MemberExpression: return true;
      case NodeKind::TsNonNullExpression:
        expression = ast.get<payload::TsNonNullExpression>(expression).expression;
        break;
      default: return false;
    }
  }
}

NodeId Parser::check_simple_assignment_target(NodeId expression, Message otherwise) {
  return is_simple_assignment_target(expression) ? without_parentheses(expression)
                                                 : fail(otherwise, ast.span(expression));
}

// The left side of a plain '='.
NodeId Parser::expression_to_assignment_target(NodeId expression) {
  return check_simple_assignment_target(without_parentheses(expression),
                                        Message::InvalidAssignmentTarget);
}

}  // namespace zarn::parser
