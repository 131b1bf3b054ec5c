// Operators: the parentheses that precedence asks for, and the spaces that keep tokens apart.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

constexpr ExpressionFlags flags_before(BinaryOperator op) {
  using enum BinaryOperator;
  switch (op) {
    case Less: return kAngleOrSignFollows | kTypeOperatorFollows;
    case BitOr:
    case BitAnd: return kTypeOperatorFollows;
    case Greater:
    case GreaterEqual:
    case Add:
    case Subtract:
    case ShiftRight:
    case UnsignedShiftRight: return kAngleOrSignFollows;
    default: return 0;
  }
}

// A right operand ends its expression, so whatever follows that follows the operand too.
constexpr ExpressionFlags right_operand_flags(ExpressionFlags flags, bool parenthesized) {
  return parenthesized ? 0 : flags & (kAngleOrSignFollows | kTypeOperatorFollows);
}

bool is_word(std::string_view op) { return is_ascii_letter(op[0]); }

// Before `<<`, an `as` or `satisfies` expression needs no parentheses when its type ends in a bare
// `typeof` query, after which '<' cannot open type arguments, and the expression before the `as`
// binds tighter than the shift would.
bool may_stand_bare_before_shift(const AstView& ast, NodeId left, bool minify) {
  NodeId type;
  for (;;) {
    const NodeKind kind = ast.kind(left);
    if (kind == NodeKind::TsAsExpression) {
      const auto as = ast.get<payload::TsAsExpression>(left);
      if (!type) type = as.type;
      left = as.expression;
    } else if (kind == NodeKind::TsSatisfiesExpression) {
      const auto satisfies = ast.get<payload::TsSatisfiesExpression>(left);
      if (!type) type = satisfies.type;
      left = satisfies.expression;
    } else {
      break;
    }
  }
  if (!type || ast.kind(left) == NodeKind::LogicalExpression) return false;
  if (ast.kind(left) == NodeKind::BinaryExpression &&
      precedence_of(ast.get<payload::BinaryExpression>(left).op) <= Precedence::Relational) {
    return false;
  }
  return ends_in_bare_type_query(ast, type, minify);
}

// Whether an operand printed where `required` is asked for may begin with "(" or a template: it
// is parenthesised itself, or so is the operand it begins with. Errs towards yes.
bool may_begin_with_parenthesis_or_template(const AstView& ast, NodeId node, Precedence required) {
  using enum NodeKind;
  for (;;) {
    Precedence own = Precedence::Member;
    NodeId next;
    switch (ast.kind(node)) {
      case ParenthesizedExpression:
      case TemplateLiteral: return true;
      case SequenceExpression: own = Precedence::Comma; break;
      case AssignmentExpression:
      case ArrowFunctionExpression:
      case YieldExpression: own = Precedence::Assignment; break;
      case ConditionalExpression: own = Precedence::Conditional; break;
      case TsAsExpression:
      case TsSatisfiesExpression: own = Precedence::Relational; break;
      case UnaryExpression:
      case AwaitExpression:
      case TsTypeAssertion: own = Precedence::Prefix; break;
      case BinaryExpression: {
        const auto binary = ast.get<payload::BinaryExpression>(node);
        own = precedence_of(binary.op);
        next = binary.left;
        break;
      }
      case LogicalExpression: {
        const auto logical = ast.get<payload::LogicalExpression>(node);
        own = precedence_of(logical.op);
        next = logical.left;
        break;
      }
      case UpdateExpression: {
        const auto update = ast.get<payload::UpdateExpression>(node);
        own = update.prefix ? Precedence::Prefix : Precedence::Postfix;
        if (!update.prefix) next = update.operand;
        break;
      }
      case MemberExpression: next = ast.get<payload::MemberExpression>(node).object; break;
      case CallExpression:
        own = Precedence::Call;
        next = ast.get<payload::CallExpression>(node).callee;
        break;
      case ChainExpression:
        own = Precedence::Call;
        next = ast.get<payload::ChainExpression>(node).expression;
        break;
      case TaggedTemplateExpression:
        own = Precedence::Call;
        next = ast.get<payload::TaggedTemplateExpression>(node).tag;
        break;
      // Parenthesised also where a '<', '>' or sign follows it.
      case TsInstantiationExpression: return true;
      case TsNonNullExpression:
        next = ast.get<payload::TsNonNullExpression>(node).expression;
        break;
      default: return false;
    }
    if (needs_parentheses(own, required)) return true;
    if (!next) return false;
    required = ast.kind(node) == BinaryExpression || ast.kind(node) == LogicalExpression
                   ? own
                   : Precedence::Member;
    node = next;
  }
}

}  // namespace

// Writes what precedes the left operand, stacks the rest, and returns the left operand.
[[gnu::always_inline]] inline Operand Printer::open_binary_expression(Operand operand) {
  const auto node = ast.get<payload::BinaryExpression>(operand.node);
  const Precedence level = precedence_of(node.op);
  const bool parenthesized = needs_parentheses(level, operand.level) ||
                             (no_in && node.op == BinaryOperator::In) ||
                             (node.op == BinaryOperator::Greater && wrote_less_operator &&
                              reads_as_closing_angle(node.right, tighter_than(level)));
  Operand left{node.left, level, flags_before(node.op)};
  Operand right{node.right, tighter_than(level), right_operand_flags(operand.flags, parenthesized)};
  if (node.op == BinaryOperator::Exponent) {
    // Right-associative, and a prefix operator on its left is a syntax error.
    std::swap(left.level, right.level);
    const NodeKind kind = ast.kind(node.left);
    if (kind == NodeKind::UnaryExpression || kind == NodeKind::AwaitExpression ||
        kind == NodeKind::TsTypeAssertion) {
      left.level = Precedence::Call;
    }
  } else if (node.op == BinaryOperator::ShiftLeft &&
             may_stand_bare_before_shift(ast, node.left, options.minify)) {
    left.level = Precedence::Relational;
  } else if (node.op == BinaryOperator::Greater && is_typescript(ast.sections().lang) &&
             ast.kind(node.left) == NodeKind::BinaryExpression &&
             ast.get<payload::BinaryExpression>(node.left).op == BinaryOperator::Less &&
             may_begin_with_parenthesis_or_template(ast, node.right, right.level)) [[unlikely]] {
    // TypeScript reads `a < b > (c)` as a call with type arguments, and the same before a
    // template as a tagged template, so the comparison on the left keeps its own parentheses.
    left.level = tighter_than(level);
  }
  push_binary_frame(text_of(node.op), right, parenthesized);
  return left;
}

[[gnu::always_inline]] inline Operand Printer::open_logical_expression(Operand operand) {
  const auto node = ast.get<payload::LogicalExpression>(operand.node);
  const Precedence level = precedence_of(node.op);
  const bool parenthesized = needs_parentheses(level, operand.level);
  // `??` may not be mixed with `&&` and `||`, although they bind tighter.
  const auto level_for = [&](NodeId child, Precedence usual) {
    const bool mixes = node.op == LogicalOperator::Coalesce &&
                       ast.kind(child) == NodeKind::LogicalExpression &&
                       ast.get<payload::LogicalExpression>(child).op != LogicalOperator::Coalesce;
    return mixes ? Precedence::Prefix : usual;
  };
  push_binary_frame(text_of(node.op),
                    {node.right, level_for(node.right, tighter_than(level)),
                     right_operand_flags(operand.flags, parenthesized)},
                    parenthesized);
  return {node.left, level_for(node.left, level), 0};
}

[[gnu::always_inline]] inline void Printer::push_binary_frame(std::string_view text, Operand right,
                                                              bool parenthesized) {
  binary_stack.push_back({text, right.node, right.level, right.flags, parenthesized, no_in});
  write_bytes_if(parenthesized, "(");
  no_in = no_in && !parenthesized;
}

// Walks down the left operands in a loop, so that a chain of any length costs no recursion.
void Printer::print_binary_expression(Operand operand) {
  const size_t base = binary_stack.size();
  for (;;) {
    const NodeKind kind = ast.kind(operand.node);
    if (kind == NodeKind::BinaryExpression) {
      operand = open_binary_expression(operand);
    } else if (kind == NodeKind::LogicalExpression) {
      operand = open_logical_expression(operand);
    } else {
      break;
    }
  }
  print_expression(operand.node, operand.level, operand.flags);
  while (binary_stack.size() > base) {
    const BinaryFrame frame = binary_stack.back();
    binary_stack.pop_back();
    print_binary_operator_and_right(frame);
  }
}

// TypeScript reads `a < b | c > (d)` as a call with type arguments when what stands between the
// angles is a type. A source can only have meant the comparisons there when a line break kept
// it from being one (as before the '[' of `c\n[d]`), which the output no longer has, so the
// comparison with '>' keeps parentheses of its own. Right after a '(' it has them: a '<' before
// that parenthesis cannot be closed inside it.
bool Printer::reads_as_closing_angle(NodeId right, Precedence level) const {
  return is_typescript(ast.sections().lang) && out.last_byte() != '(' &&
         may_begin_with_parenthesis_or_template(ast, right, level);
}

void Printer::print_binary_operator_and_right(BinaryFrame frame) {
  wrote_less_operator = wrote_less_operator || frame.text == "<";
  // TypeScript reads `a < b >` before a line break as type arguments, and so `a < b < c >>`, so
  // a comment between the operands, which may end its line, goes before such a '>' instead of
  // after it.
  bool spaced = false;
  if ((frame.text == ">" || frame.text == ">>" || frame.text == ">>>") &&
      is_typescript(ast.sections().lang)) [[unlikely]] {
    flush_comments_before(ast.span(frame.right).start, false);
    spaced = out.last_byte() == ' ' || out.last_byte() == '\n';
  }
  if (!spaced) write_space_unless_minify();
  if (is_word(frame.text)) {
    print_word(frame.text);
  } else {
    write_operator_token(OperatorTokenClass::PrefixOrInfix, frame.text);
  }
  write_space_unless_minify();
  print_expression(frame.right, frame.right_level, frame.right_flags);
  write_bytes_if(frame.parenthesized, ")");
  no_in = frame.no_in_on_entry;
}

void Printer::print_assignment_expression(NodeId node, Precedence level) {
  const auto assignment = ast.get<payload::AssignmentExpression>(node);
  // `{a} = b` at the start of a statement or an arrow body would begin with a block.
  const bool parenthesized =
      needs_parentheses(Precedence::Assignment, level) ||
      ((at(statement_start) || at(arrow_body_start)) &&
       assignment_target_class(ast, assignment.target) == AssignmentTargetClass::ObjectPattern);
  write_bytes_if(parenthesized, "(");
  print_assignment_target(assignment.target);
  print_assigned_value(text_of(assignment.op), assignment.value);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_assigned_value(std::string_view op, NodeId value) {
  write_space_unless_minify();
  separate_operator_tokens(op);
  write_bytes(op);
  write_space_unless_minify();
  print_expression(value, Precedence::Assignment);
}

// A unary operator or `await`.
void Printer::print_prefix_expression(Operand self, std::string_view op, NodeId operand) {
  const bool parenthesized = needs_parentheses(Precedence::Prefix, self.level);
  write_bytes_if(parenthesized, "(");
  if (is_word(op)) {
    print_keyword(self.node, op);
    write_space_unless_minify();
  } else {
    print_prefix_operator(self.node, op);
  }
  print_expression(operand, Precedence::Prefix,
                   parenthesized ? 0 : self.flags & kAngleOrSignFollows);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_prefix_operator(NodeId node, std::string_view op) {
  separate_operator_tokens(op);
  map_start(node);
  write_operator(OperatorTokenClass::PrefixOrInfix, op);
}

// `<T>x`, which binds as a prefix operator does.
void Printer::print_type_assertion(Operand self) {
  const auto assertion = ast.get<payload::TsTypeAssertion>(self.node);
  const bool parenthesized = needs_parentheses(Precedence::Prefix, self.level);
  write_bytes_if(parenthesized, "(");
  separate_operator_tokens("<", OperatorTokenClass::TypeOpen);
  map_start(self.node);
  write_operator(OperatorTokenClass::TypeOpen, "<");
  print_ts_type(assertion.type);
  write_operator_token(OperatorTokenClass::TypeClose, ">");
  print_expression(assertion.expression, Precedence::Prefix,
                   parenthesized ? 0 : self.flags & kAngleOrSignFollows);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_update_expression(NodeId node, Precedence level) {
  const auto update = ast.get<payload::UpdateExpression>(node);
  const bool parenthesized = needs_parentheses(Precedence::Prefix, level);
  write_bytes_if(parenthesized, "(");
  if (update.prefix) print_prefix_operator(node, text_of(update.op));
  print_assignment_target(update.operand);
  if (!update.prefix) {
    map_last_token(node, 2);
    write_operator(OperatorTokenClass::PostfixUpdate, text_of(update.op));
  }
  write_bytes_if(parenthesized, ")");
}

// Writes a space where the operator `text` would otherwise join what precedes it into another
// token or into the opening of a comment.
void Printer::separate_operator_tokens(std::string_view text, OperatorTokenClass next) {
  const char last = static_cast<char>(out.last_byte());
  const char first = text[0];
  // After a regular expression: "//" and "/*".
  bool fuses = last == '/' && (first == '/' || first == '*');
  if (at(last_operator_end)) {
    switch (last_operator_class) {
      case OperatorTokenClass::PrefixOrInfix:
        // "++", "--", "<!--", and "<<" before type arguments, an assertion or a JSX element.
        fuses = ((last == '+' || last == '-' || last == '<') && first == last) ||
                (text == "--" && out.view().ends_with("<!"));
        break;
      // "-->". `a+++b` is safe: the longest token is the one that was meant.
      case OperatorTokenClass::PostfixUpdate: fuses = last == '-' && first == '>'; break;
      // "!=" and "!==".
      case OperatorTokenClass::NonNull: fuses = first == '='; break;
      // "<<" from the brackets of `f<<T>() => T>()`.
      case OperatorTokenClass::TypeOpen: fuses = first == '<'; break;
      // ">=" and ">>" from an operator after type arguments; the '>' of enclosing type arguments
      // is read apart.
      case OperatorTokenClass::TypeClose:
        fuses = (first == '=' || first == '>') && next != OperatorTokenClass::TypeClose;
        break;
    }
  }
  write_bytes_if(fuses, " ");
}

void Printer::write_operator(OperatorTokenClass token_class, std::string_view text) {
  write_bytes(text);
  last_operator_class = token_class;
  last_operator_end = out.size();
}

}  // namespace zarn::codegen
