// Statements: their layout on lines, and the semicolons between them.

#include "ast/statement_category.h"
#include "codegen/printer.h"

namespace zarn::codegen {

// Appends the text of each statement to the output, nested ones by recursion: print_statement
// flushes earlier comments, picks a category and hands the node to that category's printer. Bodies
// of heads and labels go through print_body, which comes back to print_statement unless the body
// is a block. Semicolons are deferred when minifying: a finished statement sets pending_semicolon,
// whatever needs a separator flushes it, and a closing brace clears it. The printers also share
// the indentation depth and several recorded output offsets, which have to be taken just before or
// after the text they mark.
void Printer::print_statement(NodeId statement, bool is_first) {
  check_stack();
  flush_comments_before(ast.span(statement).start, true);
  wrote_less_operator = false;
  using enum StatementCategory;
  const StatementCategory category = statement_category(ast.kind(statement));
  // Expression statements are left out because print_expression_statement takes these three steps
  // itself. It may first have to print comments that lie inside the expression, and those must
  // come ahead of the mapping and the indentation.
  if (category != Expression) {
    map_start(statement);
    write_indent();
    statement_start = out.size();
  }

  switch (category) {
    case Expression: return print_expression_statement(statement, is_first);
    // print_block_statement leaves the line open after its brace, so that `else`, `catch` or
    // `while` can follow there. A block that is a statement of its own has nothing to follow, so
    // its line is ended here.
    case Block: print_block_statement(statement); return write_newline_unless_minify();
    case Empty: return print_empty_statement();
    case Break: return print_jump("break", ast.get<payload::BreakStatement>(statement).label);
    case Continue:
      return print_jump("continue", ast.get<payload::ContinueStatement>(statement).label);
    case Debugger: return print_jump("debugger", {});
    case Return: return print_exit("return", ast.get<payload::ReturnStatement>(statement).argument);
    case Throw: return print_exit("throw", ast.get<payload::ThrowStatement>(statement).argument);
    case If: return print_if_statement(statement);
    case Switch: return print_switch_statement(statement);
    case Try: return print_try_statement(statement);
    case DoWhile: return print_do_while_statement(statement);
    case For: return print_for_statement(statement);
    case ForIn: return print_for_in_statement(statement);
    case ForOf: return print_for_of_statement(statement);
    case While: {
      const auto node = ast.get<payload::WhileStatement>(statement);
      print_statement_head("while", node.test);
      return print_body(node.body);
    }
    case With: {
      const auto node = ast.get<payload::WithStatement>(statement);
      print_statement_head("with", node.object);
      return print_body(node.body);
    }
    case Labeled: {
      const auto node = ast.get<payload::LabeledStatement>(statement);
      print_name(node.label);
      write_bytes(":");
      return print_body(node.body);
    }
    case Declaration: print_declaration(statement); return write_declaration_terminator(statement);
    case Import:
    case ExportNamed:
    case ExportDefault:
    case ExportAll:
    case TsExportAssignment:
    case TsNamespaceExport: return print_module_statement(statement);
    case None: ast.misplaced(statement);
  }
}

// One level further in, each statement on a line of its own.
void Printer::print_statement_list(NodeList statements) {
  // Ends the line of the `case` label, and is all that an empty list writes.
  write_newline_unless_minify();
  const ScopedValue deeper(indent, indent + 1);
  print_statements(statements, false);
}

// `first_is_first` passes the first statement on as the first of its body.
void Printer::print_statements(NodeList statements, bool first_is_first) {
  for (uint32_t i = 0; i < statements.size(); ++i) {
    prefetch_element(statements, i + kPrefetchDistance);
    // The semicolon of the statement before is written only now that another one follows. That of
    // the last statement stays pending, for the caller to drop before a brace or to flush before a
    // keyword.
    flush_semicolon();
    print_statement(statements[i], first_is_first && i == 0);
  }
}

// Two calls in a row minify to `a();b()`: the first leaves the flag set, the list flushes it
// before `b`, and the flag is set again after `b()`. Otherwise the semicolon goes out at once with
// its newline, and the flag is cleared.
void Printer::write_statement_terminator() {
  write_bytes_if(!options.minify, ";\n");
  pending_semicolon = options.minify;
}

// A directive means what it says only as spelled, so the spelling is kept where the options allow.
void Printer::print_directive(NodeId directive) {
  const auto literal =
      ast.get<payload::StringLiteral>(ast.get<payload::Directive>(directive).literal);
  const std::string_view raw = ast.text(literal.raw);
  const std::string_view value = ast.text(literal.value);
  const bool has_backslash = raw.find('\\') != std::string_view::npos;
  // Minified, 'use strict' has no backslash, so its value is its spelling and the quotes may be
  // chosen anew, while 'use\x20strict' keeps its raw text. Raw text is given up, even with a
  // backslash, if it holds a script close under escape_script or a character beyond ASCII under
  // ascii_only.
  const bool keep_raw = !raw.empty() && (has_backslash || !options.minify) &&
                        !(options.escape_script && find_script_close(raw) < raw.size()) &&
                        !(options.ascii_only && !is_ascii(raw));
  if (keep_raw) {
    write_bytes(raw);
  } else if (has_backslash && value == "use strict") {
    // With an escape in it, the source string did not turn strict mode on. The plain value would
    // do so, and therefore the space stays escaped.
    write_bytes(R"("use\x20strict")");
  } else {
    print_string_choosing_quote(value, false);
  }
}

void Printer::print_expression_statement(NodeId statement, bool is_first) {
  const NodeId expression = ast.get<payload::ExpressionStatement>(statement).expression;
  // What comes before the first operand goes on lines of its own, ahead of the statement.
  if (comment_ends_by(ast.span(expression).end)) {
    print_comments_before(leftmost_operand_start(expression), true);
  }
  map_start(statement);
  write_indent();
  // Taken after the comments and the indentation, so that it is the offset of the statement's own
  // first byte. Once the parenthesis below is written, the expression no longer starts at this
  // offset.
  statement_start = out.size();
  // Bare, a leading string would be read back as a directive.
  const bool parenthesized = is_first && ast.kind(expression) == NodeKind::StringLiteral;
  write_bytes_if(parenthesized, "(");
  print_expression(expression);
  // Comments between the expression and the end of the statement go out before the parenthesis and
  // the terminator, so that they stay with this statement.
  flush_comments_before(ast.span(statement).end, false);
  write_bytes_if(parenthesized, ")");
  write_statement_terminator();
}

// The semicolon is written at once and never left pending, since it is the whole statement: in
// `{while(x);}` a pending one would be dropped at the brace and the loop would lose its body.
// Right after a minified `do x;while(y)` the result is `do x;while(y);;`.
void Printer::print_empty_statement() {
  // The first semicolon after `do ... while (x)` belongs to that statement.
  write_bytes(at(open_do_while_end) ? ";;" : ";");
  write_newline_unless_minify();
}

void Printer::print_block_statement(NodeId block) {
  const NodeList statements = ast.list(ast.get<payload::BlockStatement>(block).statements);
  const uint32_t close = closing_offset(block);
  // Blocks that come through print_spaced_block have not passed print_statement, so the block maps
  // its own start.
  map_start(block);
  write_bytes("{");
  write_newline_unless_minify();
  {
    const ScopedValue deeper(indent, indent + 1);
    print_statements(statements, false);
    // No semicolon is needed before the brace.
    pending_semicolon = false;
    // Comments after the last statement are printed while the deeper indentation still holds; the
    // brace then goes back to the outer depth.
    flush_comments_before(close, true);
  }
  write_indent();
  mark_source_position(close);
  write_bytes("}");
}

void Printer::print_spaced_block(NodeId block) {
  write_space_unless_minify();
  print_block_statement(block);
}

// The statement after a head or a label, on the same line.
void Printer::print_body(NodeId body) {
  if (ast.kind(body) == NodeKind::BlockStatement) {
    // A block does not go through print_statement here, and its line has to be ended by hand.
    print_spaced_block(body);
    write_newline_unless_minify();
  } else if (const uint32_t start = ast.span(body).start;
             comment_ends_by(start) && legal_comment_before(start)) [[unlikely]] {
    print_body_after_legal_comments(body);
  } else {
    // On the line of the head there is no place for them.
    skip_comments_before(start);
    // Set right before print_statement, so that the body goes on along the line of the head
    // instead of starting an indented one.
    pending_space = true;
    print_statement(body);
  }
}

// A legal comment is never dropped, so the statement after the head moves to a line of its own,
// one level in, below the comments that the head passed over.
void Printer::print_body_after_legal_comments(NodeId body) {
  const ScopedValue deeper(indent, indent + 1);
  print_comments_before(ast.span(body).start, true, false);
  print_statement(body);
}

// Leaves the line open after the `)`, for a body, for the brace of a `switch`, or for the end of a
// `do` statement.
void Printer::print_statement_head(std::string_view keyword, NodeId expression) {
  write_bytes(keyword);
  write_space_unless_minify();
  write_bytes("(");
  print_expression(expression);
  write_bytes(")");
}

// A null label, which is what `debugger` passes, prints the keyword alone.
void Printer::print_jump(std::string_view keyword, NodeId label) {
  write_bytes(keyword);
  if (label) print_identifier(label);
  write_statement_terminator();
}

void Printer::print_exit(std::string_view keyword, NodeId argument) {
  write_bytes(keyword);
  if (argument) {
    write_space_unless_minify();
    // A line break after the keyword would end the statement there.
    const bool guarded =
        comments_remain() && line_break_comment_before(leftmost_operand_start(argument));
    // The opening parenthesis stands on the keyword's line, so a line break that a comment brings
    // falls inside the brackets, where no semicolon is inserted. Without it `return` would lose
    // its value and `throw` would not parse.
    write_bytes_if(guarded, "(");
    print_expression(argument);
    write_bytes_if(guarded, ")");
  }
  write_statement_terminator();
}

void Printer::print_if_statement(NodeId statement) {
  // An else-if chain is walked in a loop, not by recursion, so its length does not deepen the
  // stack.
  for (;;) {
    const auto node = ast.get<payload::IfStatement>(statement);
    // The later links of a chain never pass through print_statement, so each is mapped here.
    map_start(statement);
    print_statement_head("if", node.test);
    const bool ended_with_brace = print_consequent(node);
    if (!node.alternate) {
      if (ended_with_brace) write_newline_unless_minify();
      return;
    }

    // Minified, an unbraced consequent has left its semicolon pending, and `if(a)b;else c` does
    // not parse without it. After a brace nothing is pending.
    flush_semicolon();
    ended_with_brace ? write_space_unless_minify() : write_indent();
    write_bytes("else");
    const NodeKind kind = ast.kind(node.alternate);
    if (kind != NodeKind::IfStatement) {
      // Minified, `else c` needs the space, while `else{` and `else;` do not. Otherwise print_body
      // sees to the space.
      write_bytes_if(
          options.minify && kind != NodeKind::BlockStatement && kind != NodeKind::EmptyStatement,
          " ");
      return print_body(node.alternate);
    }
    // Written even when minifying, since `elseif` would be read as one identifier.
    write_bytes(" ");
    // The rest of an else-if chain continues the line, at the depth of the first `if`.
    statement = node.alternate;
  }
}

// Tells whether it ended with a brace, after which the line is still open.
bool Printer::print_consequent(const payload::IfStatement& node) {
  if (ast.kind(node.consequent) == NodeKind::BlockStatement) {
    print_spaced_block(node.consequent);
    return true;
  }
  if (!node.alternate || !ends_with_open_if(node.consequent)) {
    print_body(node.consequent);
    return false;
  }
  // Without braces, `if(a){if(b)c}else d` would give its `else` to the inner `if`. They are added
  // only where an `else` follows and the consequent ends in an `if` that could take it.
  write_space_unless_minify();
  write_bytes("{");
  print_indented_statement(node.consequent);
  pending_semicolon = false;
  write_bytes("}");
  return true;
}

// On a line of its own, one level further in; the line after it is begun.
void Printer::print_indented_statement(NodeId statement) {
  write_newline_unless_minify();
  ++indent;
  print_statement(statement);
  --indent;
  write_indent();
}

// Whether an `else` written after the statement would join an `if` inside it.
bool Printer::ends_with_open_if(NodeId statement) const {
  using enum NodeKind;
  // Follows the last substatement down. In `while(a)if(b)c` the loop leads to the `if`, whose
  // missing alternate is null, which ends the search with true. Kinds not listed, such as a block
  // or a `do` statement, are closed at their end and give false.
  while (statement) {
    switch (ast.kind(statement)) {
      case IfStatement: statement = ast.get<payload::IfStatement>(statement).alternate; break;
      case ForStatement: statement = ast.get<payload::ForStatement>(statement).body; break;
      case ForInStatement: statement = ast.get<payload::ForInStatement>(statement).body; break;
      case ForOfStatement: statement = ast.get<payload::ForOfStatement>(statement).body; break;
      case LabeledStatement: statement = ast.get<payload::LabeledStatement>(statement).body; break;
      case WhileStatement: statement = ast.get<payload::WhileStatement>(statement).body; break;
      case WithStatement: statement = ast.get<payload::WithStatement>(statement).body; break;
      default: return false;
    }
  }
  return true;
}

void Printer::print_do_while_statement(NodeId statement) {
  const auto node = ast.get<payload::DoWhileStatement>(statement);
  write_bytes("do");
  if (ast.kind(node.body) == NodeKind::BlockStatement) {
    print_spaced_block(node.body);
    write_space_unless_minify();
  } else {
    // Keeps `do` apart from a body such as `x`; an empty statement starts with a semicolon and
    // needs no space.
    write_bytes_if(options.minify && ast.kind(node.body) != NodeKind::EmptyStatement, " ");
    print_indented_statement(node.body);
  }
  // Minified, the semicolon of an unbraced body must stand before the keyword, as in `do
  // x;while(y)`.
  flush_semicolon();
  print_statement_head("while", node.test);
  if (options.minify) {
    // The language supplies a semicolon after this `)` by itself, so none is written. The offset
    // lets print_empty_statement tell that it comes directly after.
    open_do_while_end = out.size();
  } else {
    write_bytes(";\n");
  }
}

void Printer::print_for_statement(NodeId statement) {
  const auto node = ast.get<payload::ForStatement>(statement);
  open_for_head("for");
  if (node.init) {
    // A bare `in` operator in the initializer would make the head read as a for-in loop. The test
    // and the update are printed after this scope ends, as `in` is harmless there.
    const ScopedValue forbid_in(no_in, true);
    ast.kind(node.init) == NodeKind::VariableDeclaration ? print_variable_declaration(node.init)
                                                         : print_expression(node.init);
  }
  // Both semicolons are written even if their clauses are missing, which gives `for(;;)` when
  // minified.
  for (const NodeId clause : {node.test, node.update}) {
    write_bytes(";");
    write_space_unless_minify();
    if (clause) print_expression(clause);
  }
  write_bytes(")");
  print_body(node.body);
}

void Printer::print_for_in_statement(NodeId statement) {
  const auto node = ast.get<payload::ForInStatement>(statement);
  open_for_head("for");
  const bool on_lines = open_head_lines(node.left);
  print_for_left_side(node.left);
  finish_for_in_or_of("in", {node.right, Precedence::Comma, 0}, node.body, on_lines);
}

void Printer::print_for_of_statement(NodeId statement) {
  const auto node = ast.get<payload::ForOfStatement>(statement);
  open_for_head(node.is_await ? "for await" : "for");
  const bool on_lines = open_head_lines(node.left);
  // Taken after any comment lines and before the parenthesis, so that it marks where the left side
  // begins.
  for_of_left_start = out.size();
  // `for (async of` would begin an arrow function.
  const bool parenthesized = !node.is_await && is_identifier_named(node.left, "async");
  write_bytes_if(parenthesized, "(");
  print_for_left_side(node.left);
  write_bytes_if(parenthesized, ")");
  // After `of` the grammar takes a single assignment expression, so a comma sequence needs
  // parentheses, as in `for (x of (a, b))`. The right side of `in` may be a bare sequence.
  finish_for_in_or_of("of", {node.right, Precedence::Assignment, 0}, node.body, on_lines);
}

// Comments before the end of the left side put the head on a line of its own, after them.
bool Printer::open_head_lines(NodeId left) {
  if (options.minify || !comment_ends_by(ast.span(left).end)) return false;
  write_bytes("\n");
  // Stays raised after the return. The result has to reach finish_for_in_or_of, which lowers it
  // again.
  ++indent;
  print_comments_before(comments[comment_cursor].end, true);
  write_indent();
  // The left side no longer begins right after the `(`, so the offset from open_for_head is
  // replaced.
  for_head_start = out.size();
  return true;
}

void Printer::open_for_head(std::string_view keywords) {
  write_bytes(keywords);
  write_space_unless_minify();
  write_bytes("(");
  for_head_start = out.size();
}

void Printer::print_for_left_side(NodeId left) {
  if (ast.kind(left) != NodeKind::VariableDeclaration) return print_assignment_target(left);
  const ScopedValue forbid_in(no_in, true);
  print_variable_declaration(left);
}

void Printer::finish_for_in_or_of(std::string_view keyword, Operand right, NodeId body,
                                  bool on_lines) {
  write_space_unless_minify();
  print_word(keyword);
  write_space_unless_minify();
  print_expression(right.node, right.level);
  // Undoes the indentation of open_head_lines and puts the `)` on a line of its own at the depth
  // of the loop.
  if (on_lines) {
    write_bytes("\n");
    --indent;
    write_indent();
  }
  write_bytes(")");
  print_body(body);
}

void Printer::print_switch_statement(NodeId statement) {
  const auto node = ast.get<payload::SwitchStatement>(statement);
  print_statement_head("switch", node.discriminant);
  write_space_unless_minify();
  write_bytes("{");
  if (!node.cases.empty()) write_newline_unless_minify();
  ++indent;
  for (const NodeId clause : ast.list(node.cases)) print_switch_case(clause);
  // The last statement of the last clause needs no semicolon before the brace.
  pending_semicolon = false;
  // Like those at the end of a block, so that they are not left to the next statement.
  flush_comments_before(closing_offset(statement), true);
  --indent;
  write_indent();
  map_last_token(statement);
  write_bytes("}");
  write_newline_unless_minify();
}

void Printer::print_switch_case(NodeId clause) {
  const auto node = ast.get<payload::SwitchCase>(clause);
  // Minified, the last statement of the clause before still owes its semicolon, as in `case
  // 1:a();case 2:`.
  flush_semicolon();
  flush_comments_before(ast.span(clause).start, true);
  write_indent();
  map_start(clause);
  write_bytes(node.test ? "case" : "default");
  if (node.test) {
    write_space_unless_minify();
    print_expression(node.test);
  }
  write_bytes(":");

  const NodeList statements = ast.list(node.statements);
  // A clause whose only statement is a block keeps the brace on the line of the label, without a
  // further level of indentation.
  if (statements.size() == 1 && ast.kind(statements[0]) == NodeKind::BlockStatement) {
    print_body(statements[0]);
  } else {
    print_statement_list(statements);
  }
}

void Printer::print_try_statement(NodeId statement) {
  const auto node = ast.get<payload::TryStatement>(statement);
  write_bytes("try");
  // The line stays open after each block of the statement, so that `catch` and `finally` continue
  // it; the newline at the end closes it once.
  print_spaced_block(node.block);
  if (node.handler) {
    const auto handler = ast.get<payload::CatchClause>(node.handler);
    write_space_unless_minify();
    write_bytes("catch");
    // The parameter is optional in the language, and without one the parentheses go too.
    if (handler.parameter) {
      write_space_unless_minify();
      write_bytes("(");
      print_binding_target(handler.parameter);
      print_optional_annotation(handler.type_annotation);
      write_bytes(")");
    }
    print_spaced_block(handler.body);
  }
  if (node.finalizer) {
    write_space_unless_minify();
    write_bytes("finally");
    print_spaced_block(node.finalizer);
  }
  write_newline_unless_minify();
}

}  // namespace zarn::codegen
