// Which expressions can be assigned to.

#include "parser/parser.h"

namespace zarn::parser {

// Decides whether an expression can be assigned to and gives back the node to use as the target.
// expression_to_assignment_target sends array and object literals to pattern conversion and the
// rest to check_simple_assignment_target. The test looks beneath both parentheses and TypeScript
// assertions, but the returned node sheds only its outer parentheses, so an assertion stays in the
// tree.
NodeId Parser::without_parentheses(NodeId expression) const {
  while (ast.kind(expression) == NodeKind::ParenthesizedExpression) {
    expression = ast.get<payload::ParenthesizedExpression>(expression).expression;
  }
  return expression;
}

// Peels wrappers in whatever order they nest, one per turn: `(a as T)!` goes through the non-null
// node, the parentheses and the `as` node before reaching `a`.
NodeId Parser::without_parentheses_and_assertions(NodeId expression) const {
  for (;;) {
    switch (ast.kind(expression)) {
      case NodeKind::ParenthesizedExpression:
        expression = ast.get<payload::ParenthesizedExpression>(expression).expression;
        break;
      case NodeKind::TsAsExpression:
        expression = ast.get<payload::TsAsExpression>(expression).expression;
        break;
      case NodeKind::TsSatisfiesExpression:
        expression = ast.get<payload::TsSatisfiesExpression>(expression).expression;
        break;
      case NodeKind::TsNonNullExpression:
        expression = ast.get<payload::TsNonNullExpression>(expression).expression;
        break;
      case NodeKind::TsTypeAssertion:
        expression = ast.get<payload::TsTypeAssertion>(expression).expression;
        break;
      default: return expression;
    }
  }
}

// `a?.b.c` is refused through its ChainExpression; a member is also refused when it lies inside an
// optional chain that no ChainExpression closes yet.
bool Parser::passes_chain_rule(NodeId member) const {
  // Walks from the outermost member towards its base. In an unclosed `a?.b.c`, `.c` is not
  // optional, but the next turn finds `a?.b`, which is, and refuses it. In `a.b.c` the walk
  // reaches `a` and accepts.
  for (;;) {
    const auto node = ast.get<payload::MemberExpression>(member);
    if (node.optional) return false;
    switch (ast.kind(node.object)) {
      case NodeKind::MemberExpression: member = node.object; break;
      case NodeKind::CallExpression: return !ast.get<payload::CallExpression>(node.object).optional;
      case NodeKind::ChainExpression: return false;
      // A parenthesized object also ends the walk here, so `(a?.b).c` is accepted: the parentheses
      // close the chain.
      default: return true;
    }
  }
}

// A name or a property, under any parentheses and TypeScript assertions.
bool Parser::is_simple_assignment_target(NodeId expression) const {
  const NodeId core = without_parentheses_and_assertions(expression);
  switch (ast.kind(core)) {
    case NodeKind::IdentifierReference: return true;
    // Needs core, not expression, since the payload is read as a member straight away.
    case NodeKind::MemberExpression: return passes_chain_rule(core);
    default: return false;
  }
}

NodeId Parser::check_simple_assignment_target(NodeId expression, Message otherwise) {
  return is_simple_assignment_target(expression) ? without_parentheses(expression)
                                                 : fail(otherwise, ast.span(expression));
}

// The left side of a plain '=', or the head of a for-in or for-of loop.
NodeId Parser::expression_to_assignment_target(NodeId expression) {
  switch (ast.kind(expression)) {
    case NodeKind::ArrayExpression:
    case NodeKind::ObjectExpression: {
      const NodeId pattern = expression_to_pattern_element(expression, PatternMode::Assign);
      // An absent pattern means conversion failed, and is returned as it is.
      if (pattern && ast.kind(pattern) != NodeKind::ArrayPattern &&
          ast.kind(pattern) != NodeKind::ObjectPattern) {
        fatal(
            "internal error: entered unreachable code: array and object expressions convert to "
            "matching patterns");
      }
      return pattern;
    }
    case NodeKind::ParenthesizedExpression: {
      const NodeId inner = without_parentheses(expression);
      const NodeKind kind = ast.kind(inner);
      if (kind == NodeKind::ArrayExpression || kind == NodeKind::ObjectExpression) {
        // Parentheses are allowed around a name or property, as in `(a) = 1`, but not around a
        // literal, as in `([a]) = 1`.
        return fail(Message::ParenthesizedAssignmentPattern, ast.span(inner));
      }
      // Recurses only once, because inner has no outer parentheses left and literals were refused
      // above.
      const NodeId target = expression_to_assignment_target(inner);
      // The returned node no longer shows its parentheses, so they are recorded separately, and
      // only for a valid target.
      if (target) mark_parenthesized_target(target);
      return target;
    }
    default: return check_simple_assignment_target(expression, Message::InvalidAssignmentTarget);
  }
}

}  // namespace zarn::parser
