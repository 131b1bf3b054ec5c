// JSX: elements and fragments, their names, attributes and children.
//
// Text and attribute strings are written as they were, and names as they are spelled: JSX has no
// escapes in names, and an entity in text would change the text that a tool reads. So `ascii_only`
// leaves all three alone. The one rewriting is that of "</script" under `escape_script`, where an
// entity or a space keeps the meaning. Inside a tag only legal comments are printed; inside braces
// every comment is.

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

// The leftmost part of an element name: `a` of `a.b.c` and of `a:b`.
NodeId first_name_segment(const AstView& ast, NodeId name) {
  for (;;) {
    switch (ast.kind(name)) {
      case NodeKind::JsxMemberExpression:
        name = ast.get<payload::JsxMemberExpression>(name).object;
        break;
      case NodeKind::JsxNamespacedName: return ast.get<payload::JsxNamespacedName>(name).prefix;
      default: return name;
    }
  }
}

// Where the "/>" of a self-closing tag stands in the source: at its '/', or at its '>' when blanks
// or comments part the two, as in `<a/\r\n>`, where the byte before the '>' may lie inside a line
// break, which has no column of its own.
uint32_t self_closing_tag_end(const AstView& ast, NodeId opening) {
  const uint32_t end = ast.span(opening).end;
  if (end < 2) return 0;
  const std::optional<std::string_view> slash =
      ast.sections().texts.checked_get({end - 2, end - 1});
  return slash && *slash == "/" ? end - 2 : end - 1;
}

bool has_source_text(const payload::StringLiteral& literal) {
  return literal.raw != kNoSourceText && literal.raw.start != literal.raw.end;
}

// Whether a string value can stand between the quotes of an attribute. Such a string has no
// escapes, so it cannot hold both quotes nor a lone surrogate; '&' would begin an entity; line
// breaks and tabs, which readers of JSX may normalise, are kept exact by escapes; and under
// `ascii_only` nothing beyond ASCII can be written there.
bool fits_attribute_quotes(std::string_view value, bool ascii_only) {
  bool single = false;
  bool double_quote = false;
  for (size_t at = 0; at < value.size(); ++at) {
    const auto byte = static_cast<uint8_t>(value[at]);
    switch (byte) {
      case '\'': single = true; break;
      case '"': double_quote = true; break;
      case '\t':
      case '\n':
      case '\r':
      case '&': return false;
      default:
        if (byte < 0x80) break;
        if (ascii_only) return false;
        // A lone surrogate is stored as 0xED followed by 0xA0 to 0xBF.
        if (byte == 0xED && at + 1 < value.size() && static_cast<uint8_t>(value[at + 1]) >= 0xA0) {
          return false;
        }
    }
  }
  return !(single && double_quote);
}

}  // namespace

// Never parenthesized for its precedence, since it is a primary expression. But TypeScript wants
// an element at the head of the callee of `new` in parentheses; the class printer sees to those
// after `extends`. Nowhere else: after a '>', a '(' would begin the arguments of a call with type
// arguments, as in `a < b > (<c/>).d`.
void Printer::print_jsx(NodeId node, NodeKind kind, ExpressionFlags flags) {
  const bool parenthesized = is_tsx() && (flags & kInNewCallee);
  const ScopedValue allow_in(no_in, false);
  write_bytes_if(parenthesized, "(");
  if (kind == NodeKind::JsxElement) {
    print_jsx_element(node);
  } else {
    print_jsx_fragment(node);
  }
  write_bytes_if(parenthesized, ")");
}

bool Printer::begins_with_jsx(NodeId node) const {
  for (;;) {
    switch (ast.kind(node)) {
      case NodeKind::JsxElement:
      case NodeKind::JsxFragment: return true;
      case NodeKind::MemberExpression:
        node = ast.get<payload::MemberExpression>(node).object;
        break;
      case NodeKind::CallExpression: node = ast.get<payload::CallExpression>(node).callee; break;
      case NodeKind::ChainExpression:
        node = ast.get<payload::ChainExpression>(node).expression;
        break;
      case NodeKind::TaggedTemplateExpression:
        node = ast.get<payload::TaggedTemplateExpression>(node).tag;
        break;
      case NodeKind::TsNonNullExpression:
        node = ast.get<payload::TsNonNullExpression>(node).expression;
        break;
      default: return false;
    }
  }
}

void Printer::print_jsx_element(NodeId node) {
  check_stack();
  const auto element = ast.get<payload::JsxElement>(node);
  const auto opening = ast.get<payload::JsxOpeningElement>(element.opening);
  // After a '<' operator, "<<" would be a shift; so for a fragment.
  separate_operator_tokens("<");
  map_start(node);
  write_bytes("<");
  print_jsx_element_name(opening.name);
  print_optional_type_arguments(opening.type_arguments);
  for (const NodeId attribute : ast.list(opening.attributes)) print_jsx_attribute(attribute);
  const Span opening_span = ast.span(element.opening);
  print_jsx_tag_comments(opening_span.end);

  const NodeList children = ast.list(element.children);
  // A tree that says it closes itself and has children keeps them, and so does one without a
  // closing element, which then closes with the opening name.
  if (children.empty() && (opening.self_closing || options.minify || !element.closing)) {
    // At the "/>" of a tag that closes itself, or the '>' of one that had a closing tag.
    if (!opening.self_closing) {
      map_last_token(element.opening);
    } else if (source_map) {
      mark_source_position(self_closing_tag_end(ast, element.opening));
    }
    return write_bytes(options.minify ? "/>" : " />");
  }
  write_bytes(">");
  print_jsx_children(children);
  NodeId closing_name = opening.name;
  if (element.closing) {
    closing_name = ast.get<payload::JsxClosingElement>(element.closing).name;
    map_start(element.closing);
  }
  write_bytes("</");
  if (options.escape_script) {
    const NodeId first = first_name_segment(ast, closing_name);
    write_bytes_if(ast.kind(first) == NodeKind::JsxIdentifier &&
                       starts_with_script_word(ast.ast_string_text(first)),
                   " ");
  }
  print_jsx_element_name(closing_name);
  if (element.closing) print_jsx_tag_comments(ast.span(element.closing).end);
  write_bytes(">");
}

void Printer::print_jsx_fragment(NodeId node) {
  check_stack();
  const auto fragment = ast.get<payload::JsxFragment>(node);
  separate_operator_tokens("<");
  map_start(node);
  write_bytes("<");
  print_jsx_tag_comments(ast.span(fragment.opening).end);
  write_bytes(">");
  print_jsx_children(ast.list(fragment.children));
  const Span closing = ast.span(fragment.closing);
  mark_source_position(closing.start);
  write_bytes("</");
  print_jsx_tag_comments(closing.end);
  write_bytes(">");
}

void Printer::print_jsx_attribute(NodeId attribute) {
  // The space goes before the comments, which then need none of their own.
  write_space_unless_minify();
  print_jsx_tag_comments(ast.span(attribute).start);
  if (ast.kind(attribute) == NodeKind::JsxSpreadAttribute) {
    map_start(attribute);
    write_bytes("{...");
    print_expression(ast.get<payload::JsxSpreadAttribute>(attribute).argument,
                     Precedence::Assignment);
    flush_comments_before(closing_offset(attribute), false);
    return write_bytes("}");
  }
  const auto node = ast.get<payload::JsxAttribute>(attribute);
  // A name may end in '-', which would run into the next name as much as a letter would.
  if (options.minify) write_bytes_if(word_needs_space() || out.last_byte() == '-', " ");
  if (ast.kind(node.name) == NodeKind::JsxNamespacedName) {
    print_jsx_namespaced_name(node.name);
  } else {
    print_jsx_identifier(node.name);
  }
  if (!node.value) return;
  write_bytes("=");
  print_jsx_tag_comments(ast.span(node.value).start);
  switch (ast.kind(node.value)) {
    case NodeKind::StringLiteral: return print_jsx_string_attribute(node.value);
    case NodeKind::JsxExpressionContainer: return print_jsx_expression_container(node.value);
    case NodeKind::JsxElement: return print_jsx_element(node.value);
    case NodeKind::JsxFragment: return print_jsx_fragment(node.value);
    default: ast.misplaced(node.value);
  }
}

void Printer::print_jsx_string_attribute(NodeId value) {
  const auto literal = ast.get<payload::StringLiteral>(value);
  map_start(value);
  if (has_source_text(literal)) return write_jsx_text(ast.text(literal.raw));
  const std::string_view text = ast.text(literal.value);
  if (!fits_attribute_quotes(text, options.ascii_only)) {
    // An expression holds the same string, with the escapes that the quotes could not.
    write_bytes("{");
    print_string_choosing_quote(text, false);
    return write_bytes("}");
  }
  const std::string_view quote = text.find('"') == std::string_view::npos ? "\"" : "'";
  write_bytes(quote);
  write_jsx_text(text);
  write_bytes(quote);
}

void Printer::print_jsx_children(NodeList children) {
  for (const NodeId child : children) {
    switch (ast.kind(child)) {
      case NodeKind::JsxText:
        map_start(child);
        write_jsx_text(ast.ast_string_text(child));
        break;
      case NodeKind::JsxElement: print_jsx_element(child); break;
      case NodeKind::JsxFragment: print_jsx_fragment(child); break;
      case NodeKind::JsxExpressionContainer: print_jsx_expression_container(child); break;
      case NodeKind::JsxSpreadChild:
        write_bytes("{...");
        print_expression(ast.get<payload::JsxSpreadChild>(child).expression,
                         Precedence::Assignment);
        flush_comments_before(closing_offset(child), false);
        write_bytes("}");
        break;
      default: ast.misplaced(child);
    }
  }
}

// Braces hold an assignment expression, so a sequence goes in parentheses; so do those of spreads.
void Printer::print_jsx_expression_container(NodeId node) {
  const NodeId expression = ast.get<payload::JsxExpressionContainer>(node).expression;
  const uint32_t close = closing_offset(node);
  write_bytes("{");
  if (ast.kind(expression) != NodeKind::JsxEmptyExpression) {
    print_expression(expression, Precedence::Assignment);
  } else if (!options.minify && comment_ends_by(close)) {
    // Braces that hold only comments put them on lines of their own.
    write_bytes("\n");
    {
      const ScopedValue deeper(indent, indent + 1);
      print_comments_before(close, true);
    }
    write_indent();
  }
  flush_comments_before(close, false);
  write_bytes("}");
}

void Printer::print_jsx_element_name(NodeId name) {
  print_jsx_tag_comments(ast.span(name).start);
  switch (ast.kind(name)) {
    case NodeKind::JsxIdentifier: return print_jsx_identifier(name);
    case NodeKind::JsxNamespacedName: return print_jsx_namespaced_name(name);
    case NodeKind::JsxMemberExpression: return print_jsx_member_name(name);
    default: ast.misplaced(name);
  }
}

void Printer::print_jsx_identifier(NodeId name) {
  const std::string_view text = ast.text(ast.get<payload::JsxIdentifier>(name).name);
  map_start(name, text);
  write_source_text(text);
}

void Printer::print_jsx_namespaced_name(NodeId name) {
  const auto namespaced = ast.get<payload::JsxNamespacedName>(name);
  map_start(name);
  write_source_text(ast.text(ast.get<payload::JsxIdentifier>(namespaced.prefix).name));
  write_bytes(":");
  write_source_text(ast.text(ast.get<payload::JsxIdentifier>(namespaced.name).name));
}

// `a.b.c` nests to the left, and a name may have any number of parts: they are gathered in a
// loop and printed from the left.
void Printer::print_jsx_member_name(NodeId node) {
  const size_t base = jsx_name_parts.size();
  while (ast.kind(node) == NodeKind::JsxMemberExpression) {
    const auto member = ast.get<payload::JsxMemberExpression>(node);
    jsx_name_parts.push_back(member.property);
    node = member.object;
  }
  print_jsx_identifier(node);
  while (jsx_name_parts.size() > base) {
    write_bytes(".");
    print_jsx_identifier(jsx_name_parts.back());
    jsx_name_parts.pop_back();
  }
}

void Printer::print_jsx_tag_comments(uint32_t position) {
  if (comment_ends_by(position)) [[unlikely]] {
    print_comments_before(position, false, false);
  }
}

// An entity stands for the '<', where a backslash would be text.
void Printer::write_jsx_text(std::string_view text) {
  while (options.escape_script) {
    const size_t slash = find_script_close(text);
    if (slash == text.size()) break;
    write_source_text(text.substr(0, slash - 1));
    write_bytes("&lt;");
    text.remove_prefix(slash);
  }
  write_source_text(text);
}

}  // namespace zarn::codegen
