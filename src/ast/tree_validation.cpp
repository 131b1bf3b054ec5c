#include "ast/tree_validation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ast/grammar_check.h"
#include "ast/node_layout.h"
#include "ast/utf8.h"

namespace zarn::ast {
namespace {

// A parse shares no more than a leaf here and there, so a walk from the root visits fewer nodes
// than this many per node, and reads fewer list words than this many per word and node.
constexpr uint64_t kVisitsPerNode = 4;
constexpr uint64_t kSlack = 1024;

bool is_continuation_byte(char byte) { return (static_cast<uint8_t>(byte) & 0xC0) == 0x80; }

// Whether a character begins at `offset` of the text, or the text ends there.
bool on_boundary(std::string_view text, size_t offset) {
  return offset == text.size() || !is_continuation_byte(text[offset]);
}

bool is_valid_wtf8(std::string_view text) {
  for (size_t offset = 0; offset < text.size();) {
    if (static_cast<uint8_t>(text[offset]) < 0x80) {
      ++offset;
      continue;
    }
    const std::optional<DecodedChar> decoded = decode_wtf8_at(text, offset);
    if (!decoded) return false;
    offset += decoded->length;
  }
  return true;
}

// One walk from the root with a stack of its own, so that a tree of any depth costs no native
// stack. A node is checked when the walk first reaches it; reached again while it is still on the
// path, it contains itself. A node reached again after it was finished is shared, and counts
// again as often as printing would visit it. A tree numbered as a parse numbers it takes a
// shorter way, with the same outcome.
class StructureCheck {
 public:
  explicit StructureCheck(const AstView& view)
      : view_(view),
        node_count_(view.sections().node_count),
        visits_(node_count_, kUnvisited),
        list_word_budget_(kVisitsPerNode * (uint64_t{view.sections().extra_words} + node_count_) +
                          kSlack),
        visit_budget_(kVisitsPerNode * node_count_ + kSlack) {
    // A flat AST buffer holds at most 4294967295 bytes, 16 a node, so the counts fit.
    if (visit_budget_ + 1 >= kOnPath) throw MalformedAst("the tree has too many nodes");
  }

  void run() {
    const TextSpace& texts = view_.sections().texts;
    if (!is_valid_utf8(texts.source)) throw MalformedAst("the source text is not valid UTF-8");
    if (!is_valid_wtf8(texts.store)) throw MalformedAst("the string store is not valid WTF-8");
    const NodeId root = view_.root();
    if (run_down_the_ids(root)) return;
    std::fill(visits_.begin(), visits_.end(), kUnvisited);
    list_words_ = 0;
    enter(root);
    while (!path_.empty()) {
      Frame& frame = path_.back();
      if (frame.next_child == frame.children_end) {
        finish();
        continue;
      }
      const NodeId child = children_[frame.next_child++];
      const uint32_t visits = visits_[child.index];
      if (visits == kOnPath) fail(frame.node, "the node contains itself");
      if (visits == kUnvisited) {
        enter(child);
      } else {
        frame.visits += visits;
      }
    }
    if (visits_[root.index] > visit_budget_) {
      throw MalformedAst("the tree shares subtrees between too many parents");
    }
  }

 private:
  // What visits_ holds for a node that the walk has not reached, and for one on its path. Every
  // other value is a finished node's count, from 1 on.
  static constexpr uint32_t kUnvisited = 0;
  static constexpr uint32_t kOnPath = UINT32_MAX;

  struct Frame {
    NodeId node;
    // The node's children are children_[next_child] to children_[children_end - 1] still to
    // check; those from children_begin on are the node's own.
    uint32_t children_begin;
    uint32_t next_child;
    uint32_t children_end;
    uint64_t visits;
  };

  // Most trees come from a parse, which appends every node after its children. When no child's id
  // reaches its parent's, no node can contain itself, and one pass from the root down the ids
  // counts how often printing reaches each node: as often as there are paths to it from the root,
  // all of which come from higher ids. False, with nothing concluded, at the first child whose id
  // is higher; the walk then starts over.
  bool run_down_the_ids(NodeId root) {
    uint64_t total = 0;
    visits_[root.index] = 1;
    for (uint32_t id = root.index + 1; id-- > 0;) {
      const uint32_t paths = visits_[id];
      if (paths == kUnvisited) continue;
      total += paths;
      if (total > visit_budget_) {
        throw MalformedAst("the tree shares subtrees between too many parents");
      }
      check_node(NodeId{id});
      for (const NodeId child : children_) {
        if (child.index >= id) {
          children_.clear();
          return false;
        }
        visits_[child.index] = static_cast<uint32_t>(
            std::min(uint64_t{visits_[child.index]} + paths, visit_budget_ + 1));
      }
      children_.clear();
    }
    return true;
  }

  [[noreturn, gnu::cold]] void fail(NodeId node, std::string_view problem) const {
    throw MalformedAst("node " + std::to_string(node.index) + " (" +
                       std::string(fmt_node_kind(view_.kind(node))) + "): " + std::string(problem));
  }

  void enter(NodeId node) {
    visits_[node.index] = kOnPath;
    const auto begin = static_cast<uint32_t>(children_.size());
    check_node(node);
    path_.push_back({node, begin, begin, static_cast<uint32_t>(children_.size()), 1});
  }

  void finish() {
    const Frame frame = path_.back();
    path_.pop_back();
    const auto visits = static_cast<uint32_t>(std::min(frame.visits, visit_budget_ + 1));
    visits_[frame.node.index] = visits;
    children_.resize(frame.children_begin);
    if (!path_.empty()) path_.back().visits += visits;
  }

  // The payload and the record of the node being checked.
  struct Fields {
    const char* payload;
    const char* record;

    template <typename T>
    T read(const FieldLayout& field) const {
      return detail::load_element<T>((field.in_record ? record : payload) + field.offset, 0);
    }
  };

  void check_node(NodeId node) {
    const NodeKind kind = view_.kind(node);
    const char* payload = view_.payload_bytes(node);
    const Fields fields{payload, view_.record_bytes(payload, record_words(kind))};
    for (const FieldLayout& field : node_layout(kind)) check_field(node, kind, fields, field);
    if (kind == NodeKind::TsLiteralType) check_literal_type(node);
  }

  void check_field(NodeId node, NodeKind kind, const Fields& fields, const FieldLayout& field) {
    switch (field.type) {
      case FieldType::Node:
      case FieldType::OptionalNode:
        return add_child(node, fields.read<NodeId>(field), field.type == FieldType::OptionalNode);
      case FieldType::List:
      case FieldType::SparseList: {
        const NodeList list = view_.list(fields.read<ExtraRange>(field));
        if (list.size() > list_word_budget_ - list_words_) {
          fail(node, "the tree shares lists between too many parents");
        }
        list_words_ += list.size();
        for (const NodeId child : list) {
          add_child(node, child, field.type == FieldType::SparseList);
        }
        return;
      }
      case FieldType::Text:
      case FieldType::RawText: {
        const auto id = fields.read<StrId>(field);
        // A number made by a program has a value and no spelling.
        if (kind == NodeKind::NumericLiteral && id == kNoSourceText) return;
        return check_text(node, id);
      }
      case FieldType::Number: return;
      case FieldType::Flag:
        if (fields.read<uint8_t>(field) > 1) fail(node, "a flag is neither 0 nor 1");
        return;
      default: {
        const auto value = fields.read<uint8_t>(field);
        const bool known =
            value < enum_texts(field.type).size() ||
            (field.type == FieldType::ImportPhase && ImportPhase{value} == kNoImportPhase);
        if (!known) fail(node, "an operator or enumeration value is unknown");
        return;
      }
    }
  }

  void add_child(NodeId parent, NodeId child, bool may_be_absent) {
    if (!child) {
      if (!may_be_absent) fail(parent, "a child that this kind requires is missing");
      return;
    }
    if (child.index >= node_count_) fail(parent, "a child's id lies past the last node");
    if (children_.size() == UINT32_MAX) fail(parent, "the tree has too many children to check");
    children_.push_back(child);
  }

  void check_text(NodeId node, StrId id) const {
    if (id.start == id.end) return;
    const std::optional<std::string_view> text = view_.sections().texts.checked_get(id);
    if (!text) fail(node, "a text lies outside the source and the store");
    const TextSpace& texts = view_.sections().texts;
    const bool in_source = id.start < texts.source.size();
    const std::string_view half = in_source ? texts.source : texts.store;
    const size_t base = in_source ? 0 : texts.source.size();
    if (!on_boundary(half, id.start - base) || !on_boundary(half, id.end - base)) {
      fail(node, "a text begins or ends inside a character");
    }
  }

  // NaN has a text of its own only where an expression may stand, as a division.
  void check_literal_type(NodeId node) const {
    NodeId literal = view_.get<payload::TsLiteralType>(node).literal;
    if (literal.index >= node_count_) return;
    if (view_.kind(literal) == NodeKind::UnaryExpression) {
      literal = view_.get<payload::UnaryExpression>(literal).operand;
      if (literal.index >= node_count_) return;
    }
    if (view_.kind(literal) == NodeKind::NumericLiteral &&
        std::isnan(view_.get<payload::NumericLiteral>(literal).value)) {
      fail(node, "a literal type holds NaN, which no literal spells");
    }
  }

  const AstView& view_;
  const uint32_t node_count_;
  // For each finished node, how many nodes printing it visits, at most one past the budget.
  std::vector<uint32_t> visits_;
  std::vector<Frame> path_;
  // The children of the nodes on the path.
  std::vector<NodeId> children_;
  uint64_t list_words_ = 0;
  const uint64_t list_word_budget_;
  const uint64_t visit_budget_;
};

}  // namespace

void validate_tree(const AstView& view, uint32_t max_nesting_depth) {
  StructureCheck(view).run();
  check_grammar(view, max_nesting_depth);
}

}  // namespace zarn::ast
