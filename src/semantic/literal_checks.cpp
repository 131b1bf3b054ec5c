// Early errors of numbers and `delete`: legacy octal and leading-zero numbers in strict code, and
// `delete` of a plain name in strict code or of a private member anywhere.

#include <string_view>

#include "semantic/diagnostics.h"
#include "semantic/walk.h"

namespace zarn::semantic {
namespace {

using ast::NodeId;
using ast::NodeKind;
namespace payload = ast::payload;

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The operand of a `delete`, inside its parentheses and an optional chain.
NodeId deleted_operand(const ast::Ast& ast, NodeId operand) {
  operand = without_parentheses(ast, operand);
  if (ast.kind(operand) != NodeKind::ChainExpression) return operand;
  // A chain wraps the whole access, so without this step `delete a?.#b` would reach check_delete
  // as a ChainExpression and match no case there.
  return without_parentheses(ast, ast.get<payload::ChainExpression>(operand).expression);
}

}  // namespace

// Works from the source text, since `017` and `15` denote the same number. A literal gets at most
// one diagnostic, and none inside a type.
void check_numeric_literal_strict(SemanticBuilder& builder, NodeId literal) {
  if (!builder.check_options.has(Check::LegacyOctalNumberInStrictCode) ||
      builder.child_context.meaning == ReferenceMeaning::Type ||
      !current_scope_is_strict(builder)) {
    return;
  }
  const ast::Span span = builder.ast.span(literal);
  const std::string_view source = builder.ast.strings.texts().source;
  // substr throws when its start lies past the end of the text, so a span that does not fit is
  // left unreported.
  if (span.end > source.size() || span.start > span.end) return;
  const std::string_view raw = source.substr(span.start, span.size());
  // Only a 0 followed directly by a digit matters: `0`, `0.5` and `0x1F` leave here, while `00`,
  // `017` and `089` go on.
  if (raw.size() < 2 || raw[0] != '0' || !is_decimal_digit(raw[1])) return;
  // An 8 or 9 rules out octal, so `089` gets this message and `017` the one below.
  if (raw.find_first_of("89") != std::string_view::npos) {
    push_semantic_diagnostic(
        builder, span, "Decimals with leading zeros are not allowed in strict mode",
        {.help = "Remove the leading zero, or use 0o for octal, 0x for hex, or 0b for binary "
                 "notation"});
    return;
  }
  push_semantic_diagnostic(
      builder, span, "Octal literals are not allowed in strict mode",
      {.help = "Use the 0o prefix for octal literals (e.g., 0o77), or a decimal equivalent"});
}

void check_delete(SemanticBuilder& builder, NodeId unary) {
  const ast::Ast& ast = builder.ast;
  const auto expression = ast.get<payload::UnaryExpression>(unary);
  if (expression.op != ast::UnaryOperator::Delete) return;
  const NodeId operand = deleted_operand(ast, expression.operand);
  switch (ast.kind(operand)) {
    case NodeKind::MemberExpression: {
      const auto member = ast.get<payload::MemberExpression>(operand);
      // Strictness is not asked for here, unlike for a plain name below.
      if (builder.check_options.has(Check::DeletePrivateMember) && !member.computed &&
          ast.kind(member.property) == NodeKind::PrivateIdentifier) {
        push_semantic_diagnostic(builder, ast.span(unary), "Private properties cannot be deleted");
      }
      return;
    }
    // Parentheses are already stripped, so `delete (x)` is reported like `delete x`.
    case NodeKind::IdentifierReference:
      if (builder.check_options.has(Check::DeleteIdentifierInStrictCode) &&
          current_scope_is_strict(builder)) {
        push_semantic_diagnostic(builder, ast.span(unary),
                                 "Deleting a variable in strict mode is not allowed");
      }
      return;
    default: return;
  }
}

}  // namespace zarn::semantic
