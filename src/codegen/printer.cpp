// The entry point and the output primitives.

#include "codegen/printer.h"

#include <algorithm>

#include "allocator/background.h"
#include "ast/utf8.h"

namespace zarn::codegen {

CodegenOutput generate_code(const AstView& ast, CodegenOptions options,
                            std::optional<LineTable> source_lines, ParallelPrinting parallel) {
  Printer printer(ast, std::move(options), std::move(source_lines));
  // A part's mappings are placed in it by its own thread, which needs the source's line table at
  // hand, and the part to begin a line: minified statements run on one line.
  const bool can_place =
      !printer.source_map || (!printer.options.minify && printer.source_map->line_table());
  if (can_place) {
    if (parallel.threads == 0) {
      // The segments of a map are written on a thread of their own.
      parallel.threads = allocator::available_threads();
      if (printer.source_map) --parallel.threads;
    }
    printer.parallel = parallel;
  }
  printer.print_program();
  return std::move(printer).finish();
}

Printer::Printer(const AstView& ast, CodegenOptions options, std::optional<LineTable> source_lines)
    : out(ast.source().size() + ast.source().size() / 2 + 64),
      ast(ast),
      options(std::move(options)) {
  if (const std::string_view source = ast.source(); source.size() >= TextBuffer::kWordBlock) {
    block_source_begin = reinterpret_cast<uintptr_t>(source.data());
    block_source_span = source.size() - TextBuffer::kWordBlock;
  }
  if (this->options.source_name) {
    source_map.emplace(ast.source(), SourceMapBuilder::kBackgroundFrom, std::move(source_lines));
    tree_shared = source_map->writes_in_background();
    // The map's segments may be written on another thread, from the output as it was printed.
    out.keep_earlier_storage();
  }
  if (this->options.print_comments) comments = ast.sections().comments;
  if (!comments.empty()) next_comment_end = comments[0].end;
}

Printer::Printer(const Printer& parent, PartStart start, size_t capacity)
    : out(capacity),
      ast(parent.ast),
      block_source_begin(parent.block_source_begin),
      block_source_span(parent.block_source_span),
      comments(parent.comments),
      options(parent.options),
      stack_guard(start.stack_budget),
      indent(start.indent),
      no_in(start.no_in) {
  if (parent.source_map) source_map.emplace(*parent.source_map, SourceMapBuilder::ForPart{});
}

void Printer::print_program() {
  const auto program = ast.get<payload::Program>(ast.root());
  if (program.hashbang) {
    write_bytes("#!");
    write_raw_text(ast.text(ast.get<payload::Hashbang>(program.hashbang).text));
    write_bytes("\n");
  }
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
  if (parallel && print_statements_in_parts(statements, true)) {
    flush_semicolon();
    return print_remaining_comments(last_end);
  }
  for (uint32_t i = 0; i < statements.size(); ++i) {
    prefetch_element(statements, i + kPrefetchDistance);
    const NodeId statement = statements[i];
    print_statement(statement, i == 0);
    flush_semicolon();
    last_end = ast.span(statement).end;
  }
  print_remaining_comments(last_end);
}

CodegenOutput Printer::finish() && {
  if (!is_valid_utf8(out.view())) throw MalformedAst("generated code must be valid UTF-8");
  std::optional<SourceMap> map;
  if (source_map) {
    map = std::move(*source_map).finish(out.view(), std::move(*options.source_name));
    out.release_earlier_storage();
  }
  return {std::move(out), std::move(map), tree_shared};
}

void Printer::unsupported(NodeId node) const {
  throw UnsupportedNode("printing " + std::string(fmt_node_kind(ast.kind(node))) +
                        " nodes is not supported yet");
}

bool starts_with_script_word(std::string_view text) {
  constexpr std::string_view kWord = "script";
  return std::ranges::equal(text.substr(0, kWord.size()), kWord, {},
                            [](char c) { return c | 0x20; });
}

size_t find_script_close(std::string_view text) {
  for (size_t slash = text.find('/', 1); slash != std::string_view::npos;
       slash = text.find('/', slash + 1)) {
    if (text[slash - 1] == '<' && starts_with_script_word(text.substr(slash + 1))) return slash;
  }
  return text.size();
}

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
    size_t count = 2 * indent;
    for (; count > kSpaces.size(); count -= kSpaces.size()) write_bytes(kSpaces);
    char* to = out.reserve(kSpaces.size());
    std::memcpy(to, kSpaces.data(), kSpaces.size());
    out.commit(to + count);
  }
}

}  // namespace zarn::codegen
