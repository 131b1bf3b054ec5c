// Member accesses, calls and the other postfix forms, and property keys.

#include "codegen/printer.h"

namespace zarn::codegen {

// `operand` is a link of a chain.
// Walks down to the head of the chain in a loop, so that a chain of any length costs no recursion.
void Printer::print_chain(Operand operand) {
  const size_t base = chain_stack.size();
  while (open_chain_link(operand)) {
  }

  // `let [` would begin a declaration. The name is looked at last: it costs the most.
  const bool guard_let = ast.kind(operand.node) == NodeKind::IdentifierReference &&
                         chain_stack.back().computed_member &&
                         (!options.minify || at(statement_start) || at(for_head_start)) &&
                         is_identifier_named(operand.node, "let");
  write_bytes_if(guard_let, "(");
  print_expression(operand.node, operand.level, operand.flags);
  write_bytes_if(guard_let, ")");

  while (chain_stack.size() > base) {
    const ChainFrame frame = chain_stack.back();
    chain_stack.pop_back();
    close_chain_link(frame);
  }
}

[[gnu::always_inline]] inline void Printer::push_chain_frame(NodeId link, bool parenthesized,
                                                             bool computed_member) {
  chain_stack.push_back({link, parenthesized, computed_member});
  write_bytes_if(parenthesized, "(");
}

// A `new` expression keeps its argument list here, and with it needs no parentheses.
inline Precedence Printer::level_of_chain_operand(NodeId operand) const {
  return ast.kind(operand) == NodeKind::NewExpression ? Precedence::New : Precedence::Call;
}

[[gnu::always_inline]] inline Operand Printer::open_member_expression(Operand link) {
  const auto member = ast.get<payload::MemberExpression>(link.node);
  push_chain_frame(link.node, false, member.computed);
  ExpressionFlags flags = link.flags & kInNewCallee;
  if (!(member.optional && member.computed)) flags |= kAngleOrSignFollows;
  return {member.object, level_of_chain_operand(member.object), flags};
}

[[gnu::always_inline]] inline Operand Printer::open_call_expression(Operand link) {
  const auto call = ast.get<payload::CallExpression>(link.node);
  const bool annotated = call.pure && options.print_comments;
  // The annotation stands before the call as a prefix operator would, and binds no tighter.
  push_chain_frame(link.node, (link.flags & kInNewCallee) ||
                                  (annotated && needs_parentheses(Precedence::Prefix, link.level)));
  if (annotated) write_pure_annotation();
  return {call.callee, level_of_chain_operand(call.callee),
          call.optional ? ExpressionFlags{0} : kAngleOrSignFollows};
}

// Writes what precedes the link's operand, stacks the rest, and puts the operand in the link's
// place. False when the node is no link. The operand goes back through the reference rather than
// as an optional, which the compiler repacked through the stack on every link.
[[gnu::always_inline]] inline bool Printer::open_chain_link(Operand& link) {
  // `tighter` is asked of a tag before type arguments, which would be read as the operand's own.
  const auto postfix_operand = [&](NodeId operand, bool tighter = false) {
    // Without parentheses an optional chain would run on into this link.
    const Precedence level = tighter || ast.kind(operand) == NodeKind::ChainExpression
                                 ? Precedence::Call
                                 : Precedence::Postfix;
    push_chain_frame(link.node, false);
    link = {operand, level,
            static_cast<ExpressionFlags>((link.flags & kInNewCallee) | kAngleOrSignFollows)};
    return true;
  };

  switch (ast.kind(link.node)) {
    case NodeKind::MemberExpression: link = open_member_expression(link); return true;
    case NodeKind::CallExpression: link = open_call_expression(link); return true;
    case NodeKind::TaggedTemplateExpression: {
      const auto tagged = ast.get<payload::TaggedTemplateExpression>(link.node);
      return postfix_operand(tagged.tag, static_cast<bool>(tagged.type_arguments));
    }
    case NodeKind::TsNonNullExpression:
      return postfix_operand(ast.get<payload::TsNonNullExpression>(link.node).expression);
    case NodeKind::ChainExpression: {
      const NodeId chain = ast.get<payload::ChainExpression>(link.node).expression;
      const bool parenthesized = link.level >= Precedence::Call || (link.flags & kInNewCallee);
      push_chain_frame(link.node, parenthesized);
      link = parenthesized
                 ? Operand{chain, Precedence::Comma, 0}
                 : Operand{chain, link.level,
                           static_cast<ExpressionFlags>(link.flags & kAngleOrSignFollows)};
      return true;
    }
    default: return false;
  }
}

// A comment is no token: what was about to be the first token still is.
void Printer::write_pure_annotation() {
  write_bytes_if(out.last_byte() == '/', " ");
  const size_t before = out.size();
  write_bytes("/* #__PURE__ */ ");
  move_marks(before, out.size());
}

[[gnu::always_inline]] inline void Printer::close_chain_link(ChainFrame frame) {
  switch (ast.kind(frame.node)) {
    case NodeKind::MemberExpression: print_member_access(frame.node); break;
    case NodeKind::CallExpression: {
      const auto call = ast.get<payload::CallExpression>(frame.node);
      write_bytes_if(call.optional, "?.");
      print_optional_type_arguments(call.type_arguments);
      print_call_arguments(frame.node, call.arguments);
      break;
    }
    case NodeKind::TaggedTemplateExpression: {
      const auto tagged = ast.get<payload::TaggedTemplateExpression>(frame.node);
      print_optional_type_arguments(tagged.type_arguments);
      print_template_literal(tagged.quasi, true);
      break;
    }
    case NodeKind::TsNonNullExpression: write_operator(OperatorTokenClass::NonNull, "!"); break;
    default: break;
  }
  write_bytes_if(frame.parenthesized, ")");
}

void Printer::print_member_access(NodeId node) {
  const auto member = ast.get<payload::MemberExpression>(node);
  write_bytes_if(member.optional, "?.");
  if (!member.computed) {
    // In `1.x` the dot would be a decimal point.
    write_bytes_if(at(last_integer_end), " ");
    write_bytes_if(!member.optional, ".");
    return print_property_key(member.property, false);
  }
  const ScopedValue allow_in(no_in, false);
  write_bytes("[");
  map_start(member.property);
  print_property_key_expression(member.property, Precedence::Comma);
  map_last_token(node);
  write_bytes("]");
}

// A comment between the arguments, rather than inside one, puts each argument on a line of its
// own, where the comments before it stand on lines of their own as well.
void Printer::print_call_arguments(NodeId call, ExtraRange arguments) {
  const NodeList list = ast.list(arguments);
  const uint32_t close = closing_offset(call);
  const ScopedValue allow_in(no_in, false);
  write_bytes("(");
  const bool on_lines =
      !options.minify && !list.empty() && comment_ends_by(close) && comment_outside(list, close);
  if (on_lines) {
    ++indent;
    write_bytes("\n");
  }
  bool is_first = true;
  for (NodeId argument : list) {
    if (!std::exchange(is_first, false)) {
      write_bytes(",");
      write_bytes_if(!options.minify, on_lines ? "\n" : " ");
    }
    if (on_lines) {
      flush_comments_before(ast.span(argument).start, true);
      write_indent();
    }
    if (ast.kind(argument) == NodeKind::SpreadElement) {
      write_bytes("...");
      argument = ast.get<payload::SpreadElement>(argument).argument;
    }
    print_expression(argument, Precedence::Assignment);
  }
  if (on_lines) {
    write_newline_unless_minify();
    skip_comments_before_comma(close);
    flush_comments_before(close, true);
    --indent;
    write_indent();
  } else if (list.empty() || options.minify) {
    flush_comments_before(close, false);
  }
  // `new A` has no parenthesis of its own to map to.
  if (source_map && close < ast.source().size() && ast.source()[close] == ')') {
    mark_source_position(close);
  }
  write_bytes(")");
}

// A key that is no name is not worth a path of its own.
[[gnu::always_inline]] inline void Printer::print_uncomputed_property_key(NodeId key) {
  switch (ast.kind(key)) {
    case NodeKind::IdentifierName: return print_node_word(ast.ast_string_text(key));
    case NodeKind::StringLiteral:
      return print_string_choosing_quote(ast.ast_string_text(key), false);
    case NodeKind::NumericLiteral: return print_numeric_property_key(key);
    default: return print_property_key_expression(key, Precedence::Assignment);
  }
}

// The call that maps the key is out of line, so that a key of unmapped output saves no registers.
void Printer::print_property_key(NodeId key, bool computed) {
  if (computed) return print_computed_property_key(key);
  if (source_map) return print_mapped_property_key(key);
  print_uncomputed_property_key(key);
}

void Printer::print_mapped_property_key(NodeId key) {
  map_start(key);
  print_uncomputed_property_key(key);
}

// The key maps itself, and the bracket is no part of it.
void Printer::print_computed_property_key(NodeId key) {
  write_bytes("[");
  print_comments_in_place(ast.span(key).start);
  print_property_key_expression(key, Precedence::Assignment);
  write_bytes("]");
}

// The key has been mapped already.
void Printer::print_property_key_expression(NodeId key, Precedence level) {
  switch (ast.kind(key)) {
    case NodeKind::PrivateIdentifier: write_bytes("#"); [[fallthrough]];
    case NodeKind::IdentifierName: return print_node_word(ast.ast_string_text(key));
    default: return print_expression(key, level);
  }
}

}  // namespace zarn::codegen
