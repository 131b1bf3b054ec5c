// Long statement lists, printed in parts on several threads at once.
//
// A part's output only depends on what the statement before it left: the comments it consumed (it
// may take one past its end), the marks it set, the last bytes it wrote and the last mapping it
// made. A part's printer therefore prints that statement
// first, into output that it then drops, and goes on from the state it reached, as the printer of
// the whole list would. The calling thread prints the first part, and then appends the others in
// order, taking over the state that the last of them left. A part that fails is printed again on
// the calling thread, so an error is the one that printing the list alone gives.

#include <algorithm>
#include <deque>
#include <system_error>

#include "allocator/background.h"
#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

uint64_t bytes_of(Span span) { return span.end > span.start ? span.end - span.start : 0; }

// A part of a list and the printer that prints it.
struct Part {
  Part(uint32_t from, uint32_t to) : from(from), to(to) {}

  uint32_t from;
  uint32_t to;
  std::optional<Printer> printer;
  // Where the part's own output begins in that printer's output.
  size_t begin = 0;
  // With a source map: the requests, and their segments placed in the part.
  std::optional<SourceMapBuilder::Recorded> recorded;
  std::optional<PlacedPart> placed;
  bool printed = false;
};

// On the thread that takes the part. The statement before the part is printed only for the state
// it leaves, which is the state that the whole list's printer reaches there.
void print_part(Part& part, const Printer& parent, Printer::PartStart start,
                NodeList statements) noexcept {
  try {
    const AstView& ast = parent.ast;
    const uint32_t before = part.from - 1;
    const uint64_t bytes =
        bytes_of({ast.span(statements[before]).start, ast.span(statements[part.to - 1]).end});
    Printer& printer = part.printer.emplace(parent, start, bytes + bytes / 2 + 64);
    printer.seek_comment_after(ast.span(statements[before - 1]).end);
    printer.print_statement(statements[before], false);
    // In the line-per-statement layout each part must begin a line: a statement that leaves its
    // line open joins the next one to it. Minified statements follow one another on a line, and
    // what the next one needs of the one before (a semicolon, a space) the printer has seen.
    const bool line_done = !printer.pending_space && printer.out.last_byte() == '\n';
    if (!printer.options.minify && !line_done) return;
    if (printer.source_map) printer.source_map->forget_recorded();
    part.begin = printer.out.size();
    printer.print_statement_range(statements, part.from, part.to, false);
    if (printer.source_map) {
      part.recorded = std::move(*printer.source_map).take_recorded();
      part.placed = place_part(part.recorded->mappings, *parent.source_map->line_table(),
                               printer.out.view(), part.begin);
      part.recorded->mappings = {};
    }
    part.printed = true;
  } catch (...) {
    // The calling thread prints the part again, and meets the failure itself.
  }
}

}  // namespace

void Printer::seek_comment_after(uint32_t position) {
  comment_cursor = std::ranges::upper_bound(comments, position, {}, &Comment::end) -
                   comments.begin();
  next_comment_end = comment_cursor < comments.size() ? comments[comment_cursor].end : kNoComment;
}

bool Printer::print_statements_in_parts(NodeList statements, bool first_is_first) {
  const uint32_t count = statements.size();
  uint64_t total = 0;
  uint64_t largest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t bytes = bytes_of(ast.span(statements[i]));
    total += bytes;
    largest = std::max(largest, bytes);
  }
  // A statement that holds most of the list is better shared out from a list within it.
  const uint64_t part_bytes = std::max<uint64_t>(parallel->part_bytes, 1);
  const uint64_t wanted =
      std::min<uint64_t>(uint64_t{kPartsPerThread} * parallel->threads, total / part_bytes);
  if (parallel->threads < 2 || wanted < 2 || 2 * largest > total) return false;

  // A part begins with the first statement that begins in a share of the bytes of its own; the
  // first two statements stay in the first part, since a later one needs two before it: one to
  // print for its state, and one whose end tells where that one's comments begin.
  const uint64_t share = total / wanted;
  std::vector<uint32_t> starts{0};
  uint64_t done = bytes_of(ast.span(statements[0])) + bytes_of(ast.span(statements[1]));
  for (uint32_t i = 2, last_share = 0; i < count; ++i) {
    if (const uint64_t reached = done / share; reached > last_share) {
      starts.push_back(i);
      last_share = static_cast<uint32_t>(reached);
    }
    done += bytes_of(ast.span(statements[i]));
  }
  if (starts.size() < 2) return false;
  starts.push_back(count);

  // The calling thread prints the first part into its own output, while the helpers take the
  // others, and then takes what they left.
  std::deque<Part> parts;
  for (size_t k = 1; k + 1 < starts.size(); ++k) parts.emplace_back(starts[k], starts[k + 1]);
  const PartStart start{indent, no_in};
  allocator::ParallelLoop loop(parts.size(), parallel->threads - 1, [&](size_t k) {
    print_part(parts[k], *this, start, statements);
  });
  print_statement_range(statements, 0, starts[1], first_is_first);
  loop.finish();

  for (Part& part : parts) {
    if (!part.printed) {
      print_statement_range(statements, part.from, part.to, false);
      continue;
    }
    Printer& printer = *part.printer;
    const size_t before = out.size();
    out.append(printer.out.view().substr(part.begin));
    if (source_map) {
      source_map->append_placed(std::move(*part.placed), *part.recorded, before, part.begin,
                                out.view());
    }
    comment_cursor = printer.comment_cursor;
    next_comment_end = printer.next_comment_end;
    pending_space = printer.pending_space;
    pending_semicolon = printer.pending_semicolon;
    last_operator_class = printer.last_operator_class;
    // Only a mark at the end of the output can still be reached.
    const size_t end = printer.out.size();
    for (auto [mine, theirs] : {
             std::pair{&statement_start, printer.statement_start},
             {&export_default_start, printer.export_default_start},
             {&arrow_body_start, printer.arrow_body_start},
             {&for_head_start, printer.for_head_start},
             {&for_of_left_start, printer.for_of_left_start},
             {&last_operator_end, printer.last_operator_end},
             {&last_integer_end, printer.last_integer_end},
             {&forced_space_at, printer.forced_space_at},
             {&open_do_while_end, printer.open_do_while_end},
         }) {
      if (theirs == end) *mine = out.size();
    }
    part.printer.reset();
  }
  if (source_map) source_map->flush_parts(out.view());
  return true;
}

}  // namespace zarn::codegen
