// Comments: one cursor walks them in source order, and each construct prints those that end
// before it begins. None is attached to a node.

#include <algorithm>

#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

constexpr bool is_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_whitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_whitespace(text.back())) text.remove_suffix(1);
  return text;
}

// Build tools read these to drop calls and functions whose results go unused; they are written in
// one spelling, whatever the source had around them.
bool is_annotation(std::string_view trimmed) {
  return trimmed == "#__PURE__" || trimmed == "@__PURE__" || trimmed == "#__NO_SIDE_EFFECTS__" ||
         trimmed == "@__NO_SIDE_EFFECTS__";
}

// Most comments are no annotation, and their first character says so.
bool may_be_annotation(std::string_view text) {
  while (!text.empty() && is_whitespace(text.front())) text.remove_prefix(1);
  return text.starts_with('#') || text.starts_with('@');
}

// The length of the line break at the start of the text.
size_t line_break_length(std::string_view text) {
  if (text[0] == '\n') return 1;
  if (text[0] == '\r') return text.starts_with("\r\n") ? 2 : 1;
  return 3;  // U+2028 or U+2029
}

// How many spaces, tabs and form feeds begin the text. A loop over the bytes, as the indentation
// of a comment's line is a few bytes long.
size_t indentation_length(std::string_view text) {
  size_t length = 0;
  while (length < text.size() &&
         (text[length] == ' ' || text[length] == '\t' || text[length] == '\f')) {
    ++length;
  }
  return length;
}

}  // namespace

std::string_view Printer::comment_text(const Comment& comment) const {
  const std::string_view source = ast.source();
  if (comment.start > comment.end || comment.end > source.size()) {
    throw MalformedAst("index out of bounds");
  }
  // The bounds are checked, so the text is cut without the checks of substr.
  const std::string_view text(source.data() + comment.start, comment.end - comment.start);
  const size_t opener = text.starts_with('<') ? 4 : text.starts_with('-') ? 3 : 2;
  const size_t closer = comment.kind == CommentKind::Block ? 2 : 0;
  if (text.size() < opener + closer) throw MalformedAst("comment is shorter than its delimiters");
  return {text.data() + opener, text.size() - opener - closer};
}

bool Printer::is_legal_comment(const Comment& comment) const {
  const std::string_view text = comment_text(comment);
  const std::string_view opening = ast.source().substr(comment.start, 3);
  return opening == "/*!" || opening == "//!" || text.find("@license") != std::string_view::npos ||
         text.find("@preserve") != std::string_view::npos;
}

bool Printer::comment_has_line_break(const Comment& comment) const {
  if (comment.kind == CommentKind::Line) return true;
  const std::string_view text = comment_text(comment);
  return find_line_terminator(text, 0) < text.size();
}

void Printer::print_comments_before(uint32_t position, bool leading, bool all) {
  while (comment_cursor < comments.size()) {
    const Comment& comment = comments[comment_cursor];
    if (position < comment.end) return;
    consume_comment();
    if (all || is_legal_comment(comment)) print_comment(comment, leading);
  }
}

void Printer::print_comments_moving_marks(uint32_t position) {
  const size_t before = out.size();
  print_comments_before(position, false);
  move_marks(before, out.size());
}

void Printer::move_marks(size_t from, size_t to) {
  for (size_t* mark : {&statement_start, &export_default_start, &arrow_body_start, &for_head_start,
                       &for_of_left_start}) {
    if (*mark == from) *mark = to;
  }
}

void Printer::skip_comments_before(uint32_t position) {
  while (comment_ends_by(position)) consume_comment();
}

void Printer::skip_comments_before_comma(uint32_t limit) {
  const std::string_view source = ast.source();
  while (comment_ends_by(limit)) {
    const Comment& comment = comments[comment_cursor];
    if (is_legal_comment(comment) ||
        source.substr(comment.end, limit - comment.end).find(',') == std::string_view::npos) {
      return;
    }
    consume_comment();
  }
}

bool Printer::is_annotation_comment(const Comment& comment) const {
  if (comment.kind != CommentKind::Block) return false;
  const std::string_view text = comment_text(comment);
  return may_be_annotation(text) && is_annotation(trim(text));
}

void Printer::print_annotations_found_before(uint32_t position) {
  for (size_t at = comment_cursor; at < comments.size() && comments[at].end <= position; ++at) {
    if (is_annotation_comment(comments[at])) return print_comments_before(position, false);
  }
}

bool Printer::legal_comment_before(uint32_t position) const {
  for (size_t at = comment_cursor; at < comments.size() && comments[at].end <= position; ++at) {
    if (is_legal_comment(comments[at])) return true;
  }
  return false;
}

bool Printer::line_break_comment_before(uint32_t position) const {
  for (size_t at = comment_cursor; at < comments.size() && comments[at].end <= position; ++at) {
    if (comment_has_line_break(comments[at])) return true;
  }
  return false;
}

bool Printer::print_trailing_body_comments(uint32_t end_position) {
  bool printed = false;
  while (comment_cursor < comments.size()) {
    const Comment& comment = comments[comment_cursor];
    if (!comment.trailing || comment.anchor != end_position) break;
    consume_comment();
    printed = true;
    // What follows a block comment on the line decides about its own space.
    const bool ends_line = comment_has_line_break(comment);
    print_comment(comment, false, ends_line);
    if (!ends_line) break;
  }
  return printed;
}

void Printer::print_remaining_comments(uint32_t last_end) {
  while (comment_cursor < comments.size()) {
    const Comment& comment = comments[comment_cursor];
    print_comments_before(comment.end, true, comment.start >= last_end);
  }
}

void Printer::print_comment(const Comment& comment, bool leading, bool space_after) {
  const std::string_view text = comment_text(comment);
  const bool ends_with_whitespace = is_whitespace(static_cast<char>(out.last_byte()));

  if (comment.kind == CommentKind::Block && may_be_annotation(text)) {
    const std::string_view trimmed = trim(text);
    if (is_annotation(trimmed)) {
      write_bytes_if(!out.empty() && !ends_with_whitespace, " ");
      write_bytes("/* ");
      write_bytes(trimmed);
      return write_bytes(space_after ? " */ " : " */");
    }
  }

  bool at_statement_start = false;
  if (leading) {
    if (!options.minify) {
      write_bytes_if(!out.empty() && out.last_byte() != '\n', "\n");
      write_indent();
    }
  } else {
    at_statement_start = at(statement_start);
    const bool spaced = options.minify ? out.last_byte() == '/' : !out.empty();
    write_bytes_if(spaced && !ends_with_whitespace, " ");
  }

  if (comment.kind == CommentKind::Block) {
    return print_block_comment(text, leading, at_statement_start, space_after);
  }
  write_bytes("//");
  write_raw_text(text);
  write_bytes("\n");
  if (!leading) write_indent();
}

// Later lines are indented anew, with one space before their first character, so that the stars
// of a documentation comment stay under each other.
void Printer::print_block_comment(std::string_view text, bool leading, bool at_statement_start,
                                  bool space_after) {
  write_bytes("/*");
  bool multi_line = false;
  // Each line's end is looked for once: it tells whether the line is the last one as well.
  for (size_t line_break = find_line_terminator(text, 0); line_break < text.size();) {
    write_raw_text(text.substr(0, line_break));
    write_bytes("\n");
    write_indent();
    text.remove_prefix(line_break + line_break_length(text.substr(line_break)));
    const size_t indentation = indentation_length(text);
    text.remove_prefix(indentation);
    multi_line = true;
    line_break = find_line_terminator(text, 0);
    const bool is_last = line_break == text.size();
    const bool space_helps =
        (indentation > 0 || text.starts_with('*')) && !(is_last && text.empty());
    write_bytes_if(!options.minify || space_helps, " ");
  }
  write_raw_text(text);
  write_bytes("*/");
  if (options.minify) return;
  if (leading || multi_line || at_statement_start) {
    write_bytes("\n");
  } else {
    write_bytes_if(space_after, " ");
  }
}

uint32_t Printer::leftmost_operand_start(NodeId node) const {
  using enum NodeKind;
  uint32_t start = 0;
  for (;;) {
    start = std::max(start, ast.span(node).start);
    switch (ast.kind(node)) {
      case BinaryExpression: node = ast.get<payload::BinaryExpression>(node).left; break;
      case LogicalExpression: node = ast.get<payload::LogicalExpression>(node).left; break;
      case ConditionalExpression: node = ast.get<payload::ConditionalExpression>(node).test; break;
      case MemberExpression: node = ast.get<payload::MemberExpression>(node).object; break;
      case CallExpression: node = ast.get<payload::CallExpression>(node).callee; break;
      case ChainExpression: node = ast.get<payload::ChainExpression>(node).expression; break;
      case TaggedTemplateExpression:
        node = ast.get<payload::TaggedTemplateExpression>(node).tag;
        break;
      case TsAsExpression: node = ast.get<payload::TsAsExpression>(node).expression; break;
      case TsSatisfiesExpression:
        node = ast.get<payload::TsSatisfiesExpression>(node).expression;
        break;
      case TsNonNullExpression:
        node = ast.get<payload::TsNonNullExpression>(node).expression;
        break;
      case TsInstantiationExpression:
        node = ast.get<payload::TsInstantiationExpression>(node).expression;
        break;
      case UpdateExpression: {
        const auto update = ast.get<payload::UpdateExpression>(node);
        if (update.prefix) return start;
        node = update.operand;
        break;
      }
      // A pattern stops the walk where it begins.
      case AssignmentExpression: node = ast.get<payload::AssignmentExpression>(node).target; break;
      case SequenceExpression: {
        const NodeList expressions =
            ast.list(ast.get<payload::SequenceExpression>(node).expressions);
        if (expressions.empty()) return start;
        node = expressions[0];
        break;
      }
      default: return start;
    }
  }
}

// A line break between `yield` and its argument would end the expression, so the comments go
// inside parentheses, after which a line break is harmless.
void Printer::print_expression_guarding_line_comments(NodeId node) {
  if (comments_remain() && line_break_comment_before(leftmost_operand_start(node))) {
    write_bytes("(");
    print_expression(node);
    return write_bytes(")");
  }
  print_expression(node, Precedence::Assignment);
}

bool Printer::comment_outside(NodeList nodes, uint32_t close) const {
  uint32_t index = 0;
  for (size_t at = comment_cursor; at < comments.size() && comments[at].end <= close;) {
    const Comment& comment = comments[at];
    // The nodes are in source order and apart, so those that end before the comment are passed.
    while (index < nodes.size() && (!nodes[index] || ast.span(nodes[index]).end < comment.end)) {
      ++index;
    }
    if (index == nodes.size()) return true;
    const Span span = ast.span(nodes[index]);
    if (comment.start < span.start) return true;
    // The rest of those inside this node need no look: a function body may hold thousands.
    at = std::partition_point(comments.begin() + static_cast<ptrdiff_t>(at), comments.end(),
                              [&](const Comment& inside) { return inside.end <= span.end; }) -
         comments.begin();
  }
  return false;
}

}  // namespace zarn::codegen
