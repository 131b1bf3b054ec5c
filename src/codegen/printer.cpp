// The entry point and the output primitives.

#include "codegen/printer.h"

#include <algorithm>

#include "ast/utf8.h"

namespace zarn::codegen {

// The printer lives for this one call. Finishing it as an rvalue lets its buffer move into the
// result without a copy.
CodegenOutput generate_code(const AstView& ast, CodegenOptions options) {
  Printer printer(ast, std::move(options));
  printer.print_program();
  return std::move(printer).finish();
}

// The output starts with room for one and a half times the source plus 64 bytes, so 1000 bytes of
// source reserve 1564.
Printer::Printer(const AstView& ast, CodegenOptions options)
    : out(ast.source().size() + ast.source().size() / 2 + 64),
      ast(ast),
      options(std::move(options)) {
  // The span is the last offset from which a whole block still lies within the source. For a
  // shorter source the subtraction would wrap around, so the defaults stay, which accept no text.
  if (const std::string_view source = ast.source(); source.size() >= TextBuffer::kWordBlock) {
    block_source_begin = reinterpret_cast<uintptr_t>(source.data());
    block_source_span = source.size() - TextBuffer::kWordBlock;
  }
  // The parameter of this name has been moved from, so the member must be read.
  if (this->options.source_name) source_map.emplace(ast.source());
  if (this->options.print_comments) comments = ast.sections().comments;
  if (!comments.empty()) next_comment_end = comments[0].end;
}

void Printer::print_program() {
  const auto program = ast.get<payload::Program>(ast.root());
  if (program.hashbang) {
    write_bytes("#!");
    write_raw_text(ast.text(ast.get<payload::Hashbang>(program.hashbang).text));
    write_bytes("\n");
  }
  // Stays 0 for a program without directives or statements, so that no comment counts as lying
  // before its end.
  uint32_t last_end = 0;
  for (const NodeId directive : ast.list(program.directives)) {
    flush_comments_before(ast.span(directive).start, true);
    write_indent();
    print_directive(directive);
    write_bytes(";");
    write_newline_unless_minify();
    last_end = ast.span(directive).end;
  }
  const NodeList statements = ast.list(program.statements);
  if (!statements.empty()) last_end = ast.span(statements[statements.size() - 1]).end;
  print_statements(statements, true);
  // No '}' follows the last statement, so a semicolon held back for one is written now, ahead of
  // the closing comments.
  flush_semicolon();
  print_remaining_comments(last_end);
}

CodegenOutput Printer::finish() && {
  std::optional<SourceMap> map;
  // The map's writer reads every character of the output, and checks it on the way.
  if (source_map) {
    map = std::move(*source_map).finish(out.view(), std::move(*options.source_name));
  } else if (!is_valid_utf8(out.view())) {
    throw MalformedAst("generated code must be valid UTF-8");
  }
  // The map or the check above reads the output, so the buffer is moved out last.
  return {std::move(out), std::move(map)};
}

bool starts_with_script_word(std::string_view text) {
  constexpr std::string_view kWord = "script";
  // Setting bit 0x20 lowers ASCII capitals, 'S' (0x53) to 's' (0x73). A text shorter than the word
  // compares unequal.
  return std::ranges::equal(text.substr(0, kWord.size()), kWord, {},
                            [](char c) { return c | 0x20; });
}

size_t find_script_close(std::string_view text) {
  // Starting at 1 keeps `slash - 1` in range, and passes over a '/' that write_raw_text has just
  // escaped and left at the front.
  for (size_t slash = text.find('/', 1); slash != std::string_view::npos;
       slash = text.find('/', slash + 1)) {
    if (text[slash - 1] == '<' && starts_with_script_word(text.substr(slash + 1))) return slash;
  }
  return text.size();
}

// With `escape_script`, `a</script>` becomes `a<\/script>`.
void Printer::write_raw_text(std::string_view text) {
  while (options.escape_script) {
    const size_t slash = find_script_close(text);
    if (slash == text.size()) break;
    write_bytes(text.substr(0, slash));
    write_bytes("\\");
    text.remove_prefix(slash);
  }
  write_source_text(text);
}

void Printer::write_indent() {
  if (options.minify) return;
  if (std::exchange(pending_space, false)) {
    write_bytes(" ");
  } else if (indent > 0) {
    // A whole row of spaces is copied and the end set after the indentation, which costs less
    // than filling so few bytes by their count.
    static constexpr std::string_view kSpaces = "                                ";
    // At indent 20 the count is 40: the loop writes 32 and leaves 8, so 32 bytes are copied but 8
    // committed.
    size_t count = 2 * indent;
    for (; count > kSpaces.size(); count -= kSpaces.size()) write_bytes(kSpaces);
    char* to = out.reserve(kSpaces.size());
    std::memcpy(to, kSpaces.data(), kSpaces.size());
    out.commit(to + count);
  }
}

}  // namespace zarn::codegen
