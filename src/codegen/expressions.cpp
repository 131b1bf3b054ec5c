// The expression dispatch, and the forms that are neither operators nor chains.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// The operand that an expression ends with, as far as binary operators reach.
NodeId rightmost_operand(const AstView& ast, NodeId node) {
  // Each step moves to a right operand, so the loop ends at the first node that is neither a
  // binary nor a logical expression. For `a || b as T` that is the `b as T` node. A parenthesized
  // operand is returned as it stands and not entered, because its own closing parenthesis already
  // ends any type inside it.
  for (;;) {
    switch (ast.kind(node)) {
      case NodeKind::BinaryExpression: node = ast.get<payload::BinaryExpression>(node).right; break;
      case NodeKind::LogicalExpression:
        node = ast.get<payload::LogicalExpression>(node).right;
        break;
      default: return node;
    }
  }
}

}  // namespace

// Tells whether the first token of the printed expression could begin a type. The loop follows the
// leftmost operand down to the node that supplies that token: `a.b + c` goes from the binary
// expression to the member expression to `a`. print_conditional_expression asks this about its
// consequent, and false makes it guard a type that ends the test. Kinds without a case fall to the
// default and count as able to begin a type.
bool starts_with_type_token(const AstView& ast, NodeId expression) {
  using enum NodeKind;
  for (;;) {
    switch (ast.kind(expression)) {
      case BinaryExpression:
        expression = ast.get<payload::BinaryExpression>(expression).left;
        break;
      case LogicalExpression:
        expression = ast.get<payload::LogicalExpression>(expression).left;
        break;
      case ConditionalExpression:
        expression = ast.get<payload::ConditionalExpression>(expression).test;
        break;
      case ParenthesizedExpression:
        // The parenthesis itself can begin a type.
        return true;
      case MemberExpression:
        expression = ast.get<payload::MemberExpression>(expression).object;
        break;
      case CallExpression: expression = ast.get<payload::CallExpression>(expression).callee; break;
      case ChainExpression:
        expression = ast.get<payload::ChainExpression>(expression).expression;
        break;
      case TaggedTemplateExpression:
        expression = ast.get<payload::TaggedTemplateExpression>(expression).tag;
        break;
      case TsAsExpression:
        expression = ast.get<payload::TsAsExpression>(expression).expression;
        break;
      case TsSatisfiesExpression:
        expression = ast.get<payload::TsSatisfiesExpression>(expression).expression;
        break;
      case TsNonNullExpression:
        expression = ast.get<payload::TsNonNullExpression>(expression).expression;
        break;
      case TsInstantiationExpression:
        expression = ast.get<payload::TsInstantiationExpression>(expression).expression;
        break;
      case UpdateExpression: {
        const auto update = ast.get<payload::UpdateExpression>(expression);
        // `++x` begins with its operator, which no type does, while `x++` begins with whatever its
        // operand begins with, so only the postfix form continues the walk.
        if (update.prefix) return false;
        expression = update.operand;
        break;
      }
      case AssignmentExpression: {
        const NodeId target = ast.get<payload::AssignmentExpression>(expression).target;
        const NodeKind kind = ast.kind(target);
        // A destructuring target begins with `[` or `{`, which also open tuple and object types.
        // Other targets are walked like any expression.
        if (kind == ArrayPattern || kind == ObjectPattern) return true;
        expression = target;
        break;
      }
      case SequenceExpression: {
        const NodeList expressions =
            ast.list(ast.get<payload::SequenceExpression>(expression).expressions);
        // The list must be known to have an element before index 0 is read. An empty one yields
        // the same answer as the default case.
        if (expressions.empty()) return true;
        expression = expressions[0];
        break;
      }
      case UnaryExpression: {
        const auto unary = ast.get<payload::UnaryExpression>(expression);
        using enum ast::UnaryOperator;
        switch (unary.op) {
          // A negative number is a literal type.
          case Minus: {
            // Only the direct operand counts: `-1` and `-1n` can begin a type, `-x` cannot.
            const NodeKind operand = ast.kind(unary.operand);
            return operand == NumericLiteral || operand == BigIntLiteral;
          }
          // `typeof x` is also a type query, `void` is a type keyword, and `!` can prefix a JSDoc
          // type. The remaining operators, such as `~` and `delete`, begin no type.
          case Not:
          case Typeof:
          case Void: return true;
          default: return false;
        }
      }
      case Super:
      case RegExpLiteral:
      case Class:
      case PrivateIdentifier: return false;
      default: return true;
    }
  }
}

// Nearly every node passes through here, so the entry only ends in tail calls and saves no
// registers; a name, the most common expression, goes straight on. Comments before the node are
// rare and take a second pass.
void Printer::print_expression(NodeId node, Precedence level, ExpressionFlags flags) {
  if (comments_remain() && comment_ends_by(ast.span(node).start)) [[unlikely]] {
    return print_expression_after_comments(node, level, flags);
  }
  // The kind is read once and handed on, so the dispatch below need not look it up again.
  const NodeKind kind = ast.kind(node);
  if (kind == NodeKind::IdentifierReference) return print_identifier_reference(node);
  print_compound_expression(node, kind, level, flags);
}

// Once the comments are out, none ends before the node any more.
void Printer::print_expression_after_comments(NodeId node, Precedence level,
                                              ExpressionFlags flags) {
  print_comments_moving_marks(ast.span(node).start);
  print_expression(node, level, flags);
}

// Chooses the printer for a node by its kind. Printers that receive the level weigh it against the
// precedence of their own form to decide on parentheses. Others decide by position, as
// print_object_expression and print_function do, or by a flag alone, as print_import_expression
// does. A new expression kind needs a case here, or it ends in the default.
void Printer::print_compound_expression(NodeId node, NodeKind kind, Precedence level,
                                        ExpressionFlags flags) {
  using enum NodeKind;
  // Nested operands come back through this function, so the depth of the recursion follows the
  // nesting of the source. Checking ahead of the switch covers all the cases at once; plain names
  // skip it, being leaves.
  check_stack();
  switch (kind) {
    case Super:
    case ThisExpression:
    case NullLiteral:
    case BooleanLiteral:
    case StringLiteral:
    case NumericLiteral:
    case BigIntLiteral:
    case PrivateIdentifier: return print_token_expression(node, kind, level);
    case RegExpLiteral: return print_regexp_literal(node);
    case TemplateLiteral: return print_template_literal(node, false);
    case ParenthesizedExpression: return print_parenthesized_expression(node);

    // The links of a chain share one printer, which gets node, level and flags bundled together,
    // as the binary and prefix printers do.
    case MemberExpression:
    case CallExpression:
    case ChainExpression:
    case TaggedTemplateExpression:
    case TsNonNullExpression: return print_chain({node, level, flags});
    case BinaryExpression:
    case LogicalExpression: return print_binary_expression({node, level, flags});
    case UnaryExpression: {
      const auto unary = ast.get<payload::UnaryExpression>(node);
      return print_prefix_expression({node, level, flags}, text_of(unary.op), unary.operand);
    }
    case AwaitExpression:
      return print_prefix_expression({node, level, flags}, "await",
                                     ast.get<payload::AwaitExpression>(node).argument);
    case UpdateExpression: return print_update_expression(node, level);
    case AssignmentExpression: return print_assignment_expression(node, level);
    case ConditionalExpression: return print_conditional_expression(node, level);
    case SequenceExpression: return print_sequence_expression(node, level);
    case YieldExpression: return print_yield_expression(node, level);

    case ArrayExpression: return print_array_expression(node);
    case ObjectExpression: return print_object_expression(node);
    case NewExpression: return print_new_expression(node, level, flags);
    case ImportExpression: return print_import_expression(node, flags);
    case MetaProperty: return print_meta_property(node);

    case ArrowFunctionExpression: return print_arrow_function(node, level);
    case Function: return print_function(node);
    case Class: return print_class(node);
    case TsAsExpression:
    case TsSatisfiesExpression: return print_as_expression(node, level, flags);
    case TsTypeAssertion: return print_type_assertion({node, level, flags});
    case TsInstantiationExpression: return print_instantiation_expression(node, level, flags);
    case JsxElement:
    case JsxFragment: return print_jsx(node, kind, flags);
    // SpreadElement has no case either: print_elements and print_object_property write the `...`
    // themselves and pass on only the argument.
    default: ast.misplaced(node);
  }
}

void Printer::print_token_expression(NodeId node, NodeKind kind, Precedence level) {
  using enum NodeKind;
  switch (kind) {
    case Super: return print_keyword(node, "super");
    case ThisExpression: return print_keyword(node, "this");
    case NullLiteral: return print_keyword(node, "null");
    case BooleanLiteral:
      return print_keyword(node, ast.get<payload::BooleanLiteral>(node).value ? "true" : "false");
    case StringLiteral:
      map_start(node);
      return print_string_choosing_quote(ast.ast_string_text(node), true);
    case NumericLiteral: map_start(node); return print_numeric_expression(node, level);
    case BigIntLiteral:
      // The separating space goes out before the mapping is recorded, so that the mapping points
      // at the literal and not at the space.
      write_space_if_needed();
      map_start(node);
      return print_bigint_literal(node);
    // A private name stands alone as an expression only to the left of `in`, as in `#x in obj`.
    case PrivateIdentifier:
      map_start(node, ast.ast_string_text(node));
      return print_property_key_expression(node, level);
    // The kinds that print_compound_expression routes here each have a case above, so a kind added
    // there needs one here too.
    default: ast.misplaced(node);
  }
}

void Printer::print_parenthesized_expression(NodeId node) {
  write_bytes("(");
  print_bracketed_expression(ast.get<payload::ParenthesizedExpression>(node).expression);
  // Comments between the inner expression and the closing parenthesis have to go out now, or they
  // would land behind the parenthesis.
  flush_comments_before(ast.span(node).end, false);
  write_bytes(")");
}

// A name with its mapping, which covers a separating space too.
void Printer::print_name(NodeId node) {
  const std::string_view name = ast.ast_string_text(node);
  // Out of line, the call that maps the name costs the names of unmapped output nothing.
  if (source_map) return print_mapped_name(node, name);
  print_node_word(name);
}

void Printer::print_mapped_name(NodeId node, std::string_view name) {
  map_start(node, name);
  print_node_word(name);
}

void Printer::print_identifier(NodeId node) {
  // A mapped name needs the space first, so that the mapping falls on the name; otherwise the name
  // keeps itself apart as well.
  if (source_map) write_space_if_needed();
  print_name(node);
}

void Printer::print_identifier_reference(NodeId node) {
  // The mark is a place in the output, so the test concerns a name that is about to be written
  // first in the target. In `a[let]` the inner name comes after the mark and is printed as usual.
  if (at(for_of_left_start)) [[unlikely]] {
    return print_for_of_target_name(node);
  }
  print_name(node);
}

// The target of a for-of statement may not begin with `let`.
void Printer::print_for_of_target_name(NodeId node) {
  // `for (let of xs)` would not read back as a loop over the variable `let`, so the name becomes
  // `(let)`. Other names need nothing.
  if (!is_identifier_named(node, "let")) return print_name(node);
  write_bytes("(");
  print_name(node);
  write_bytes(")");
}

void Printer::print_regexp_literal(NodeId node) {
  const auto literal = ast.get<payload::RegExpLiteral>(node);
  const std::string_view pattern = ast.text(literal.pattern);
  // With script escaping on, `x<` directly followed by a pattern that starts with `script` would
  // spell a closing script tag inside the output. The separating space written below breaks it up.
  const bool closes_script =
      options.escape_script && out.last_byte() == '<' && starts_with_script_word(pattern);
  // After a division sign the opening slash would form `//` and turn the rest of the line into a
  // comment, so `a / /b/` keeps a space between the slashes even when minified.
  write_bytes_if(out.last_byte() == '/' || closes_script, " ");
  map_start(node);
  write_bytes("/");
  write_raw_text(pattern);
  write_bytes("/");
  write_bytes(ast.text(literal.flags));
  // Remembers the offset right after the flags. A word written directly there would be read as
  // more flags: `/a/g in b` must not become `/a/gin b`.
  forced_space_at = out.size();
}

void Printer::print_sequence_expression(NodeId node, Precedence level) {
  // As a call argument, which is printed at a tighter level, `a, b` has to become `(a, b)` or it
  // would turn into two arguments.
  const bool parenthesized = needs_parentheses(Precedence::Comma, level);
  write_bytes_if(parenthesized, "(");
  bool is_first = true;
  for (const NodeId element : ast.list(ast.get<payload::SequenceExpression>(node).expressions)) {
    if (!std::exchange(is_first, false)) write_comma();
    // The comma operator is associative, so minified output flattens nested sequences.
    print_expression(element, options.minify ? Precedence::Comma : Precedence::Assignment);
  }
  write_bytes_if(parenthesized, ")");
}

void Printer::print_conditional_expression(NodeId node, Precedence level) {
  const auto conditional = ast.get<payload::ConditionalExpression>(node);
  const bool parenthesized = needs_parentheses(Precedence::Conditional, level);
  // no_in forbids a bare `in` while the head of a `for` is printed. Parentheses written around
  // this expression lift the ban for everything inside them; without them it stays in force.
  const ScopedValue inside(no_in, no_in && !parenthesized);
  write_bytes_if(parenthesized, "(");
  // After a type, a '?' that no type follows would be read as the JSDoc `T?`.
  const NodeId last = rightmost_operand(ast, conditional.test);
  const bool ends_with_type = ast.kind(last) == NodeKind::TsAsExpression ||
                              ast.kind(last) == NodeKind::TsSatisfiesExpression;
  const bool guard_type = ends_with_type && ast::is_typescript(ast.sections().lang) &&
                          !starts_with_type_token(ast, conditional.consequent);
  // The Coalesce level puts a conditional used as the test in parentheses: `(a ? b : c) ? d : e`.
  // The flag reaches print_as_expression, which then adds its own pair: `x as T ? -y : z` comes
  // out as `(x as T) ? -y : z`, while `x as T ? y : z` stays bare, since `y` can begin a type.
  print_expression(conditional.test, Precedence::Coalesce, guard_type ? kTypeOperatorFollows : 0);
  write_bytes(options.minify ? "?" : " ? ");
  // Between `?` and `:` the grammar allows a bare `in` even in a `for` head. The alternate has no
  // such closing token and is printed under the ban set above.
  print_bracketed_expression(conditional.consequent, Precedence::Assignment);
  write_bytes(options.minify ? ":" : " : ");
  print_expression(conditional.alternate, Precedence::Assignment);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_yield_expression(NodeId node, Precedence level) {
  const auto yield = ast.get<payload::YieldExpression>(node);
  const bool parenthesized = needs_parentheses(Precedence::Assignment, level);
  write_bytes_if(parenthesized, "(");
  print_keyword(node, yield.delegate ? "yield*" : "yield");
  if (yield.argument) {
    write_space_unless_minify();
    // A line break directly after `yield` would end the expression there and cut off its argument,
    // so a line comment in front of the argument needs special care.
    print_expression_guarding_line_comments(yield.argument);
  }
  write_bytes_if(parenthesized, ")");
}

// Writes the list between the brackets, leaving the brackets to the caller. A caller that passes
// false for allow_holes must have no null element in the list, because the element's kind is then
// read without a check.
void Printer::print_elements(NodeList elements, bool allow_holes) {
  // Brackets around the list end the ban on a bare `in` that a `for` head imposes.
  const ScopedValue allow_in(no_in, false);
  bool is_first = true;
  for (NodeId element : elements) {
    if (!std::exchange(is_first, false)) write_comma();
    // The comma has been written before the hole is skipped, so `[a, , b]` gives a comma for the
    // hole and another for `b`, which keeps `b` at index 2.
    if (!element && allow_holes) continue;
    if (ast.kind(element) == NodeKind::SpreadElement) {
      write_bytes("...");
      element = ast.get<payload::SpreadElement>(element).argument;
    }
    print_expression(element, Precedence::Assignment);
  }
}

void Printer::print_array_expression(NodeId node) {
  const NodeList elements = ast.list(ast.get<payload::ArrayExpression>(node).elements);
  map_start(node);
  write_bytes("[");
  print_elements(elements, true);
  // One trailing comma is ignored, so a hole at the end needs a second.
  write_bytes_if(!elements.empty() && !elements[elements.size() - 1], ",");
  const uint32_t close = closing_offset(node);
  // Comments after the last element go out before the bracket, so that they stay inside the array.
  flush_comments_before(close, false);
  mark_source_position(close);
  write_bytes("]");
}

void Printer::print_object_expression(NodeId node) {
  const NodeList properties = ast.list(ast.get<payload::ObjectExpression>(node).properties);
  const ScopedValue allow_in(no_in, false);
  // Bare, it would be read back as a block.
  const bool parenthesized = at(statement_start) || at(arrow_body_start);
  // The decision has to be made before anything is written, since the marks are compared with the
  // current output position. print_arrow_function sets arrow_body_start to out.size() just before
  // it prints the body, so `x => ({})` gets parentheses, while in `x => [{}]` the bracket has
  // already moved the output past the mark.
  write_bytes_if(parenthesized, "(");
  map_start(node);
  write_bytes("{");
  bool is_first = true;
  for (const NodeId property : properties) {
    // The first property is preceded by the padding after the brace and later ones by a comma,
    // giving `{ a: 1, b: 2 }`. An empty object gets no padding on either side and prints as `{}`.
    std::exchange(is_first, false) ? write_space_unless_minify() : write_comma();
    flush_comments_before(ast.span(property).start, false);
    print_object_property(property);
  }
  const uint32_t close = closing_offset(node);
  // Comments on the line of the last value are printed first, then the flush below takes what is
  // left before the brace. In the reverse order the flush would already have consumed them.
  if (!properties.empty() && comment_ends_by(close)) {
    print_trailing_value_comments(properties[properties.size() - 1]);
  }
  flush_comments_before(close, false);
  if (!properties.empty()) write_space_unless_minify();
  mark_source_position(close);
  write_bytes("}");
  write_bytes_if(parenthesized, ")");
}

void Printer::print_object_property(NodeId property) {
  if (ast.kind(property) == NodeKind::SpreadElement) {
    write_bytes("...");
    return print_expression(ast.get<payload::SpreadElement>(property).argument,
                            Precedence::Assignment);
  }
  const auto node = ast.get<payload::ObjectProperty>(property);
  // Methods, getters and setters have a function as their value and print the key within their own
  // form, so they leave before the key is written here.
  if (node.method || node.kind != PropertyKind::Init) return print_object_method(property);
  print_property_key(node.key, node.computed);
  // Shorthand only while the value is still the name of the key: an edited tree may rename it.
  if (node.shorthand && !node.computed && ast.kind(node.key) == NodeKind::IdentifierName &&
      ast.kind(node.value) == NodeKind::IdentifierReference &&
      ast.ast_string_text(node.value) == ast.ast_string_text(node.key)) {
    return;
  }
  write_bytes(":");
  write_space_unless_minify();
  print_expression(node.value, Precedence::Assignment);
}

// A comment after the last value, on its line, stays there.
void Printer::print_trailing_value_comments(NodeId property) {
  NodeId value;
  if (ast.kind(property) == NodeKind::SpreadElement) {
    value = ast.get<payload::SpreadElement>(property).argument;
  } else {
    const auto node = ast.get<payload::ObjectProperty>(property);
    // These forms have no value printed after a colon. For accessors, print_object_method has
    // already handled the comments that trail the body.
    if (node.method || node.kind != PropertyKind::Init || node.shorthand) return;
    value = node.value;
  }
  print_trailing_body_comments(ast.span(value).end);
}

void Printer::print_new_expression(NodeId node, Precedence level, ExpressionFlags flags) {
  const auto construction = ast.get<payload::NewExpression>(node);
  const bool parenthesized = needs_parentheses(Precedence::New, level);
  // `new A()` can shrink to `new A` where nothing that follows could attach to it. In `new A().b`
  // the list must stay, because `new A.b` would construct `A.b`. The flag covers a `new` that is
  // the callee of another bare `new`, where the level alone would keep the list.
  const bool bare = options.minify && construction.arguments.empty() &&
                    (level < Precedence::Postfix || (flags & kBareNewCallee));
  write_bytes_if(parenthesized, "(");
  print_keyword(node, "new");
  write_space_unless_minify();
  if (construction.type_arguments) {
    // The type arguments follow the callee directly, so a callee that ends in type arguments of
    // its own is told about the coming `<` and puts itself in parentheses.
    print_expression(construction.callee, Precedence::New, kInNewCallee | kAngleOrSignFollows);
    print_type_arguments(construction.type_arguments);
    // `new A<T>` takes no arguments; where something follows that could be read as them, the
    // empty list stays.
    const bool omitted =
        options.minify && construction.arguments.empty() && level < Precedence::Conditional;
    if (!omitted) print_call_arguments(node, construction.arguments);
  } else {
    // Without the angle flag `new (f<T>)()` would lose its parentheses, and `<T>` would pass to
    // the `new`. kBareNewCallee is handed down only if this expression drops its own list: `new
    // (new A())()` may become `new new A`, but with an argument `x` the inner list has to stay,
    // since `new new A(x)` would give `x` to the inner construction.
    print_expression(construction.callee, Precedence::New,
                     kInNewCallee | kAngleOrSignFollows | (bare ? kBareNewCallee : 0));
    if (!bare) print_call_arguments(node, construction.arguments);
  }
  write_bytes_if(parenthesized, ")");
}

// `x as A satisfies B`: each expression of the chain is the operand of the next, which needs no
// parentheses around it, so a chain of any length is printed in a loop.
void Printer::print_as_expression(NodeId node, Precedence level, ExpressionFlags flags) {
  // The type would take in a '|', '&' or '<' that follows.
  const bool parenthesized =
      needs_parentheses(Precedence::Relational, level) || (flags & kTypeOperatorFollows);
  write_bytes_if(parenthesized, "(");
  // type_stack is shared by nested calls, as an operand or a type may contain further chains. Each
  // call pops only down to the height it found, which leaves the links of the outer calls
  // untouched.
  const size_t base = type_stack.size();
  for (;;) {
    const NodeKind kind = ast.kind(node);
    if (kind == NodeKind::TsAsExpression) {
      type_stack.push_back(node);
      node = ast.get<payload::TsAsExpression>(node).expression;
    } else if (kind == NodeKind::TsSatisfiesExpression) {
      type_stack.push_back(node);
      node = ast.get<payload::TsSatisfiesExpression>(node).expression;
    } else {
      break;
    }
  }
  // At the start of a statement, `type as T` would begin a type alias named `as`, and
  // `namespace`, `module`, `interface` and `let` would begin declarations in the same way; so
  // would `interface` after "export default" and `let` at the start of a `for` head.
  const bool guard_word =
      (at(statement_start) || at(export_default_start) || at(for_head_start)) &&
      ast.kind(node) == NodeKind::IdentifierReference &&
      (is_identifier_named(node, "type") || is_identifier_named(node, "namespace") ||
       is_identifier_named(node, "module") || is_identifier_named(node, "interface") ||
       is_identifier_named(node, "let"));
  // The marks are tested after the outer parenthesis, if any, has been written. That parenthesis
  // moves the output past them, so `type as T` at the start of a statement gets one pair of
  // parentheses and never two.
  write_bytes_if(guard_word, "(");
  print_expression(node, Precedence::Relational);
  write_bytes_if(guard_word, ")");
  // The outermost link was pushed first, so popping yields source order. For `x as A satisfies B`
  // the stack holds the `satisfies` node below the `as` node, and ` as A` is written before `
  // satisfies B`.
  while (type_stack.size() > base) {
    const NodeId link = type_stack.back();
    // The link is copied and removed before its type is printed, because that type may push links
    // of its own onto the same stack.
    type_stack.pop_back();
    if (ast.kind(link) == NodeKind::TsAsExpression) {
      write_bytes(" as ");
      print_ts_type(ast.get<payload::TsAsExpression>(link).type);
    } else {
      write_bytes(" satisfies ");
      print_ts_type(ast.get<payload::TsSatisfiesExpression>(link).type);
    }
  }
  write_bytes_if(parenthesized, ")");
}

// `f<T>`: a following '<', '>', '+' or '-' would make the type arguments a comparison.
void Printer::print_instantiation_expression(NodeId node, Precedence level, ExpressionFlags flags) {
  const auto instantiation = ast.get<payload::TsInstantiationExpression>(node);
  const bool parenthesized =
      needs_parentheses(Precedence::Call, level) || (flags & kAngleOrSignFollows);
  // Own parentheses shield the inner expression from an enclosing `new`, so kInNewCallee is passed
  // down only when none are written. The angle flag is passed in both cases, since this node's own
  // `<` follows.
  write_bytes_if(parenthesized, "(");
  print_expression(instantiation.expression, Precedence::Call,
                   kAngleOrSignFollows | (parenthesized ? 0 : flags & kInNewCallee));
  print_type_arguments(instantiation.type_arguments);
  write_bytes_if(parenthesized, ")");
}

void Printer::print_import_expression(NodeId node, ExpressionFlags flags) {
  const auto call = ast.get<payload::ImportExpression>(node);
  // `new import("a")` is a syntax error, so as a callee the whole call is wrapped: `new
  // (import("a"))`.
  const bool parenthesized = flags & kInNewCallee;
  write_bytes_if(parenthesized, "(");
  print_keyword(node, "import");
  // Gives `import.sync(...)` or a phase form such as `import.defer(...)`; if both are set, `sync`
  // wins.
  if (call.sync || is_valid(call.phase)) {
    write_bytes(".");
    write_bytes(call.sync ? "sync" : text_of(call.phase));
  }
  write_bytes("(");
  const std::array<NodeId, 2> arguments{call.source, call.options};
  const uint32_t close = closing_offset(node);
  // The list is only a view of the bytes of the local array, which therefore has to outlive it.
  // Its length leaves out absent options, whereas the loop below visits both slots and skips the
  // null one.
  const NodeList present(reinterpret_cast<const char*>(arguments.data()), call.options ? 2 : 1);
  const bool on_lines = !options.minify && comment_outside(present, close);
  {
    // on_lines is a bool and adds one level or none. The scope closes before the final parenthesis
    // is indented, so that it lines up with the start of the call.
    const ScopedValue deeper(indent, indent + on_lines);
    for (size_t i = 0; i < arguments.size(); ++i) {
      const NodeId argument = arguments[i];
      // By place: the options may be the source node itself.
      const bool is_options = i == 1;
      if (!argument) continue;
      // The comma is written before any line break, so it ends the line of the source argument and
      // comments on the options come after it.
      if (is_options) write_bytes(",");
      if (on_lines) {
        write_bytes("\n");
        print_comments_before(ast.span(argument).start, true);
        write_indent();
      } else if (is_options) {
        write_space_unless_minify();
      }
      print_bracketed_expression(argument, Precedence::Assignment);
    }
    if (on_lines) {
      write_bytes("\n");
      skip_comments_before_comma(close);
      print_comments_before(close, true);
    }
  }
  if (on_lines) write_indent();
  mark_source_position(close);
  // With the wrapping pair open, the first parenthesis closes the call and the second the
  // wrapping.
  write_bytes(parenthesized ? "))" : ")");
}

void Printer::print_meta_property(NodeId node) {
  const auto property = ast.get<payload::MetaProperty>(node);
  map_start(node);
  // Both words come from the tree, so `new.target` and `import.meta` need no separate handling.
  print_node_word(ast.ast_string_text(property.meta));
  write_bytes(".");
  print_node_word(ast.ast_string_text(property.property));
}

}  // namespace zarn::codegen
