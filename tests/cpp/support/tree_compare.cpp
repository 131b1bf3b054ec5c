/*
 * Walks two trees in step and describes the first difference, or returns an empty string. Pairs of
 * nodes wait on an explicit stack instead of the call stack, so deep trees do not exhaust it. Each
 * pair met stays in a list with the index of its parent, from which the path to a difference is
 * rebuilt only when one is found. Spans and raw texts are not compared.
 */
#include "support/tree_compare.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "ast/node_layout.h"
#include "support/fields.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// A pair of nodes to compare, and where it was found.
struct Pair {
  NodeId left;
  NodeId right;
  // Into the list of pairs met so far; UINT32_MAX for the roots.
  uint32_t parent;
  std::string_view field;
  // The position in a list, or UINT32_MAX when the field holds a single node.
  uint32_t index;
};

std::string without_separators(std::string_view digits) {
  std::string text(digits);
  std::erase(text, '_');
  return text;
}

class Comparer {
 public:
  Comparer(const AstView& left, const AstView& right) : left_(left), right_(right) {}

  std::string run(NodeId left, NodeId right) {
    // The stack holds indices into `pairs_`; 0 is the root pair added next.
    pending_.push_back(0);
    pairs_.push_back({left, right, UINT32_MAX, "root", UINT32_MAX});
    while (!pending_.empty()) {
      const uint32_t at = pending_.back();
      pending_.pop_back();
      if (std::string difference = compare(at); !difference.empty()) {
        return path_to(at) + ": " + difference;
      }
    }
    return {};
  }

 private:
  std::string compare(uint32_t at) {
    // A copy, because comparing the fields grows `pairs_` and could leave a reference dangling.
    const Pair pair = pairs_[at];
    if (!pair.left || !pair.right) {
      return pair.left || pair.right ? "one of the two is absent" : "";
    }
    const NodeKind kind = left_.kind(pair.left);
    // Must come before the fields, as one layout is used to read both nodes.
    if (kind != right_.kind(pair.right)) {
      return std::string(kNodeKindNames[static_cast<size_t>(kind)]) + " against " +
             std::string(kNodeKindNames[static_cast<size_t>(right_.kind(pair.right))]);
    }
    // Pushed in reverse, so that the first field is compared first.
    const std::span<const FieldLayout> layout = node_layout(kind);
    // Only the pairs from here on are reversed; those waiting from nodes further up keep their
    // order.
    const size_t first_child = pending_.size();
    for (const FieldLayout& field : layout) {
      if (std::string difference = compare_field(at, kind, field); !difference.empty()) {
        return std::string(field.name) + ": " + difference;
      }
    }
    std::reverse(pending_.begin() + static_cast<ptrdiff_t>(first_child), pending_.end());
    return {};
  }

  std::string compare_field(uint32_t at, NodeKind kind, const FieldLayout& field) {
    const NodeId left = pairs_[at].left;
    const NodeId right = pairs_[at].right;
    switch (field.type) {
      case FieldType::Node:
      case FieldType::OptionalNode:
        // Absent children are pushed as well; compare() settles them when their turn comes.
        push(read_field<NodeId>(left_, left, field), read_field<NodeId>(right_, right, field), at,
             field.name, UINT32_MAX);
        return {};
      case FieldType::List:
      case FieldType::SparseList: {
        const NodeList lefts = left_.list(read_field<ExtraRange>(left_, left, field));
        const NodeList rights = right_.list(read_field<ExtraRange>(right_, right, field));
        // Equal lengths are needed before the loop below may index both lists.
        if (lefts.size() != rights.size()) {
          return std::to_string(lefts.size()) + " items against " + std::to_string(rights.size());
        }
        for (uint32_t i = 0; i < lefts.size(); ++i) push(lefts[i], rights[i], at, field.name, i);
        return {};
      }
      // Spelling may differ where the value does not, as with 0x10 and 16.
      case FieldType::RawText: return {};
      case FieldType::Text: {
        std::string a(left_.text(read_field<StrId>(left_, left, field)));
        std::string b(right_.text(read_field<StrId>(right_, right, field)));
        if (kind == NodeKind::BigIntLiteral) {
          a = without_separators(a);
          b = without_separators(b);
        }
        return a == b ? "" : '"' + a + "\" against \"" + b + '"';
      }
      case FieldType::Number: {
        // Comparing bits tells 0 from -0, and lets a NaN equal one with the same bits, where ==
        // would do neither.
        const auto a = std::bit_cast<uint64_t>(read_field<double>(left_, left, field));
        const auto b = std::bit_cast<uint64_t>(read_field<double>(right_, right, field));
        return a == b ? "" : "bits " + std::to_string(a) + " against " + std::to_string(b);
      }
      // Flags and enums, each one byte, reported as plain numbers.
      default: {
        const auto a = read_field<uint8_t>(left_, left, field);
        const auto b = read_field<uint8_t>(right_, right, field);
        return a == b ? "" : std::to_string(a) + " against " + std::to_string(b);
      }
    }
  }

  void push(NodeId left, NodeId right, uint32_t parent, std::string_view field, uint32_t index) {
    // The index is taken before the pair is added, so it is the one the pair gets.
    pending_.push_back(static_cast<uint32_t>(pairs_.size()));
    pairs_.push_back({left, right, parent, field, index});
  }

  // From the root, as `Kind.field[index]` steps; only the last few of a long path.
  std::string path_to(uint32_t at) const {
    // Collected from the difference up to the root, so steps[0] is the innermost.
    std::vector<std::string> steps;
    for (; at != UINT32_MAX; at = pairs_[at].parent) {
      const Pair& pair = pairs_[at];
      // Named after the left node, with `_` where that side is absent.
      std::string step =
          pair.left ? std::string(kNodeKindNames[static_cast<size_t>(left_.kind(pair.left))]) : "_";
      if (pair.parent != UINT32_MAX) {
        step = std::string(pair.field) +
               (pair.index == UINT32_MAX ? "" : '[' + std::to_string(pair.index) + ']') + '=' +
               step;
      }
      steps.push_back(std::move(step));
    }
    constexpr size_t kShown = 12;
    std::string path = steps.size() > kShown ? "... " : "";
    // Counts down to print the outer steps first. Of 15 steps, 11 to 0 are shown after "... " and
    // the three nearest the root are dropped.
    for (size_t i = std::min(steps.size(), kShown); i-- > 0;) {
      path += steps[i];
      if (i > 0) path += " > ";
    }
    return path;
  }

  const AstView& left_;
  const AstView& right_;
  std::vector<Pair> pairs_;
  std::vector<uint32_t> pending_;
};

}  // namespace

std::string node_difference(const AstView& left, NodeId left_node, const AstView& right,
                            NodeId right_node) {
  return Comparer(left, right).run(left_node, right_node);
}

std::string tree_difference(const AstView& left, const AstView& right) {
  return node_difference(left, left.root(), right, right.root());
}

}  // namespace zarn::testing
