// Long statement lists, printed in parts on several threads at once.
//
// A part's output only depends on what the statement before it left: the comments it consumed (it
// may take one past its end), the marks it set, the last bytes it wrote and the last mapping it
// made. Each part is printed by a printer of its own, from that state as far as it can be known
// beforehand. The calling thread prints the first part, and then appends the others in order,
// taking over the state that the last of them left. A part that started from the wrong state, or
// that fails, is printed again on the calling thread, so the output and any error are the ones
// that printing the list on one thread gives.

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <numeric>

#include "allocator/background.h"
#include "ast/layout_fields.h"
#include "codegen/printer.h"

namespace zarn::codegen {
namespace {

uint64_t bytes_of(Span span) { return span.end > span.start ? span.end - span.start : 0; }

// What printing the statements of a list costs, counted in bytes of source. Printing a node costs
// about as much as copying this many bytes, so a statement weighs its bytes and this much for each
// of its nodes. By bytes alone, a part of code takes several times as long as a part of the same
// size that is mostly long strings or comments.
constexpr uint64_t kNodeWeight = 16;

class ListWeights {
 public:
  // Children come before their parents, and the nodes of a parsed statement lie just before it, so
  // ids tell how many nodes each statement after the first holds. The first is taken to hold as
  // many for each of its bytes as the others do. The ids of an edited tree may tell less, which
  // only makes the parts less even.
  ListWeights(const AstView& ast, NodeList statements) : ast_(ast), statements_(statements) {
    const uint32_t last = statements.size() - 1;
    const uint32_t first_id = statements[0].index;
    const uint32_t last_id = statements[last].index;
    const uint64_t rest_nodes = last_id > first_id ? last_id - first_id : last;
    const uint64_t rest_bytes = last == 0 ? 0 : bytes_of({span(1).start, span(last).end});
    first_nodes_ = rest_bytes == 0 ? 1 : bytes_of(span(0)) * rest_nodes / rest_bytes;
    estimate_ =
        bytes_of({span(0).start, span(last).end}) + kNodeWeight * (first_nodes_ + rest_nodes);
  }

  uint64_t operator[](uint32_t i) const {
    uint64_t nodes = first_nodes_;
    if (i > 0) {
      const uint32_t id = statements_[i].index;
      const uint32_t before = statements_[i - 1].index;
      nodes = id > before ? id - before : 1;
    }
    return bytes_of(span(i)) + kNodeWeight * nodes;
  }

  // The whole list's weight, at a glance: exact for the statements of a parse, which lie one after
  // another.
  uint64_t estimate() const { return estimate_; }

 private:
  Span span(uint32_t i) const { return ast_.span(statements_[i]); }

  const AstView& ast_;
  NodeList statements_;
  uint64_t first_nodes_ = 0;
  uint64_t estimate_ = 0;
};

// A part of a list and the printer that prints it.
struct Part {
  Part(uint32_t from, uint32_t to) : from(from), to(to) {}

  uint32_t from;
  uint32_t to;
  uint64_t weight = 0;
  // The part holds a statement that prints a list of its own in parts. The calling thread prints
  // it where it stands, so that all threads can share out that list.
  bool for_caller = false;
  std::optional<Printer> printer;
  // Where the part's own output begins in that printer's output.
  size_t begin = 0;
  // In the line-per-statement layout, the comment that the part was printed from; the part holds
  // only if the statement before it leaves the comments there.
  std::optional<size_t> assumed_comment;
  // With a source map: the part's segments.
  std::optional<SourceMapBuilder::Placed> placed;
  bool printed = false;
  // Set when the part's thread is done with it, printed or not.
  std::atomic<bool> done = false;
};

// On the thread that takes the part.
//
// In the line-per-statement layout the statement before the part leaves the line ended, no mark
// that the output can reach, and nothing held back. Which comments it took is all that the part
// cannot know: it assumes that the statement took those that end within it and none after it,
// which the calling thread checks when it takes the part over. Minified, the part also depends on
// how that statement ended, so it is printed once more, only for the state it leaves.
void print_part(Part& part, const Printer& parent, Printer::PartStart start,
                NodeList statements) noexcept {
  try {
    const AstView& ast = parent.ast;
    const uint32_t before = part.from - 1;
    const bool minify = parent.options.minify;
    // Only room to begin with, so spans that claim more than the source are not believed.
    const uint64_t bytes =
        std::min<uint64_t>(bytes_of({ast.span(statements[minify ? before : part.from]).start,
                                     ast.span(statements[part.to - 1]).end}),
                           ast.source().size());
    Printer& printer = part.printer.emplace(parent, start, bytes + bytes / 2 + 64);
    if (minify) {
      printer.seek_comment_after(ast.span(statements[before - 1]).end);
      printer.print_statement(statements[before], false);
    } else {
      printer.seek_comment_after(ast.span(statements[before]).end);
      part.assumed_comment = printer.comment_cursor;
      printer.write_bytes("\n");
    }
    part.begin = printer.out.size();
    if (printer.source_map) printer.source_map->begin_part(part.begin, bytes);
    printer.print_statement_range(statements, part.from, part.to, false);
    if (printer.source_map) {
      part.placed = std::move(*printer.source_map).take_placed(printer.out.view());
    }
    part.printed = true;
  } catch (...) {
    // The calling thread prints the part again, and meets the failure itself.
  }
  part.done.store(true, std::memory_order_release);
  part.done.notify_all();
}

}  // namespace

void Printer::seek_comment_after(uint32_t position) {
  comment_cursor =
      std::ranges::upper_bound(comments, position, {}, &Comment::end) - comments.begin();
  next_comment_end = comment_cursor < comments.size() ? comments[comment_cursor].end : kNoComment;
}

Printer::PartsWanted Printer::parts_wanted(NodeList statements) const {
  const uint64_t part_weight = std::max<uint64_t>(parallel->part_weight, 1);
  if (parallel->threads < 2 || statements.empty()) return {};
  const ListWeights weights(ast, statements);
  // Most lists are known to be short at a glance.
  if (weights.estimate() < 2 * part_weight) return {};
  uint64_t total = 0;
  uint64_t largest = 0;
  for (uint32_t i = 0; i < statements.size(); ++i) {
    const uint64_t weight = weights[i];
    total += weight;
    largest = std::max(largest, weight);
  }
  // A statement that holds most of the list is better shared out from a list within it.
  if (2 * largest > total) return {};
  return {std::min<uint64_t>(uint64_t{kPartsPerThread} * parallel->threads, total / part_weight),
          total};
}

// Only the list that holds most of the statement can be worth sharing out, so the search goes
// down to the largest child each time.
bool Printer::shares_out_within(NodeId statement) const noexcept {
  try {
    const uint64_t part_weight = std::max<uint64_t>(parallel->part_weight, 1);
    NodeId node = statement;
    // Each step goes down to a child, which has a lower id than its parent.
    for (uint32_t step = 0; step <= node.index; ++step) {
      NodeId largest;
      uint64_t largest_bytes = 0;
      const auto consider = [&](NodeId child) {
        if (!child) return;
        if (const uint64_t bytes = bytes_of(ast.span(child)); bytes > largest_bytes) {
          largest = child;
          largest_bytes = bytes;
        }
      };
      for (const ast::FieldLayout& field : ast::node_layout(ast.kind(node))) {
        switch (field.type) {
          case ast::FieldType::Node:
          case ast::FieldType::OptionalNode:
            consider(ast::read_field<NodeId>(ast, node, field));
            break;
          case ast::FieldType::List:
          case ast::FieldType::SparseList: {
            const NodeList list = ast.list(ast::read_field<ast::ExtraRange>(ast, node, field));
            if (field.name == "statements" && parts_wanted(list).count >= 2) return true;
            for (const NodeId child : list) consider(child);
            break;
          }
          default: break;
        }
      }
      // A child weighs at most this much, at a node for each byte.
      if (largest_bytes * (1 + kNodeWeight) < 2 * part_weight) return false;
      node = largest;
    }
  } catch (...) {
    // A tree that cannot be read here fails when it is printed, which tells why.
  }
  return false;
}

bool Printer::print_statements_in_parts(NodeList statements, bool first_is_first) {
  const uint32_t count = statements.size();
  const auto [wanted, total] = parts_wanted(statements);
  if (wanted < 2) return false;

  // A minified part needs the statement before it printed once more, for the state it leaves, so
  // a part begins where that statement is lightest, within half a share of the weight around where
  // its share begins: of the statements near a place, the heavier ones are likelier to cross it.
  // The first two statements stay in the first part, since a later part may need one to print and
  // one whose end tells where that one's comments begin.
  const ListWeights weights(ast, statements);
  const uint64_t share = total / wanted;
  const uint64_t half = std::max<uint64_t>(share / 2, 1);
  std::vector<uint32_t> starts{0};
  uint64_t done = weights[0] + weights[1];
  uint64_t next = share;
  uint32_t best = 0;
  uint64_t best_weight = UINT64_MAX;
  for (uint32_t i = 2; i < count && next < total; ++i) {
    // The statement begins past the window of `next`.
    for (; done >= next + half && next < total; next += share) {
      if (best != 0) starts.push_back(best);
      best = 0;
      best_weight = UINT64_MAX;
    }
    if (done + half >= next && next < total) {
      if (const uint64_t before = weights[i - 1]; before < best_weight) {
        best = i;
        best_weight = before;
      }
    }
    done += weights[i];
  }
  if (best != 0) starts.push_back(best);
  if (starts.size() < 2) return false;
  starts.push_back(count);

  // Whether a part printed from an assumed state starts where the list's printer now stands.
  const auto holds_from_here = [this](const Part& part) {
    if (!part.assumed_comment) return true;
    const bool mark_reached =
        std::ranges::any_of(marks(), [this](const size_t* mark) { return at(*mark); });
    return comment_cursor == *part.assumed_comment && !pending_space && !pending_semicolon &&
           out.last_byte() == '\n' && !mark_reached &&
           !(source_map && source_map->last_position() == part.placed->first_position);
  };

  // The calling thread prints the first part into its own output, while the helpers take the
  // others.
  std::deque<Part> parts;
  for (size_t k = 1; k + 1 < starts.size(); ++k) parts.emplace_back(starts[k], starts[k + 1]);
  // A part that runs out of its budget is printed again here, where the stack may still hold it.
  constexpr size_t kStackMargin = size_t{16} << 10;
  const size_t stack_left = stack_guard.remaining();
  if (stack_left < 2 * kStackMargin) return false;
  const PartStart start{indent, no_in, stack_left - kStackMargin};
  // The heaviest parts are taken first, so that the last to be taken are light ones.
  std::vector<uint32_t> order(parts.size());
  std::iota(order.begin(), order.end(), 0);
  for (Part& part : parts) {
    for (uint32_t i = part.from; i < part.to; ++i) {
      part.weight += weights[i];
      part.for_caller =
          part.for_caller || (weights[i] >= share && shares_out_within(statements[i]));
    }
  }
  std::erase_if(order, [&](uint32_t k) { return parts[k].for_caller; });
  std::ranges::stable_sort(order, std::greater{}, [&](uint32_t k) { return parts[k].weight; });
  allocator::ParallelLoop loop(order.size(), parallel->threads - 1, [&](size_t k) {
    print_part(parts[order[k]], *this, start, statements);
  });
  tree_shared = true;
  const auto take_over = [&](Part& part) {
    if (!part.printed || !holds_from_here(part)) {
      return print_statement_range(statements, part.from, part.to, false);
    }
    Printer& printer = *part.printer;
    const size_t before = out.size();
    out.append(printer.out.view().substr(part.begin));
    if (source_map) {
      source_map->append_placed(std::move(*part.placed), before, part.begin, out.view());
    }
    comment_cursor = printer.comment_cursor;
    next_comment_end = printer.next_comment_end;
    pending_space = printer.pending_space;
    pending_semicolon = printer.pending_semicolon;
    last_operator_class = printer.last_operator_class;
    // Only a mark at the end of the output can still be reached.
    const auto mine = marks();
    const auto theirs = printer.marks();
    for (size_t i = 0; i < mine.size(); ++i) {
      if (printer.at(*theirs[i])) *mine[i] = out.size();
    }
    part.printer.reset();
  };

  print_statement_range(statements, 0, starts[1], first_is_first);
  // The map's thread writes the first part's segments while this thread prints other parts.
  if (source_map) source_map->hand_off_noted(out.view());
  // Each part is taken over as soon as it and those before it are done, so that the map's thread
  // can write its segments while later parts are printed. Meanwhile this thread prints parts too.
  for (Part& part : parts) {
    while (!part.for_caller && !part.done.load(std::memory_order_acquire)) {
      if (!loop.help_once()) part.done.wait(false, std::memory_order_acquire);
    }
    take_over(part);
  }
  loop.finish();
  return true;
}

}  // namespace zarn::codegen
