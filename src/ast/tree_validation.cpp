#include "ast/tree_validation.h"

#include <cmath>
#include <string>
#include <vector>

#include "ast/layout_fields.h"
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

class Validator {
 public:
  explicit Validator(const AstView& view)
      : view_(view),
        node_count_(view.sections().node_count),
        visits_(node_count_, 0),
        list_word_budget_(kVisitsPerNode * (uint64_t{view.sections().extra_words} + node_count_) +
                          kSlack),
        visit_budget_(kVisitsPerNode * node_count_ + kSlack) {}

  void run() {
    const TextSpace& texts = view_.sections().texts;
    if (!is_valid_utf8(texts.source)) throw MalformedAst("the source text is not valid UTF-8");
    if (!is_valid_wtf8(texts.store)) throw MalformedAst("the string store is not valid WTF-8");
    const NodeId root = view_.root();
    for (NodeId node{0}; node.index < node_count_; ++node.index) check_node(node);
    if (visits_[root.index] > visit_budget_) {
      throw MalformedAst("the tree shares subtrees between too many parents");
    }
  }

 private:
  [[noreturn, gnu::cold]] void fail(NodeId node, std::string_view problem) const {
    throw MalformedAst("node " + std::to_string(node.index) + " (" +
                       std::string(fmt_node_kind(view_.kind(node))) + "): " + std::string(problem));
  }

  void check_node(NodeId node) {
    uint64_t visits = 1;
    for (const FieldLayout& field : node_layout(view_.kind(node))) {
      visits += check_field(node, field);
    }
    visits_[node.index] = std::min(visits, visit_budget_ + 1);
  }

  // The nodes that printing the field visits.
  uint64_t check_field(NodeId node, const FieldLayout& field) {
    switch (field.type) {
      case FieldType::Node:
      case FieldType::OptionalNode:
        return check_child(node, read_field<NodeId>(view_, node, field),
                           field.type == FieldType::OptionalNode);
      case FieldType::List:
      case FieldType::SparseList: {
        const NodeList list = view_.list(read_field<ExtraRange>(view_, node, field));
        if (list.size() > list_word_budget_ - list_words_) {
          fail(node, "the tree shares lists between too many parents");
        }
        list_words_ += list.size();
        uint64_t visits = 0;
        for (const NodeId child : list) {
          visits += check_child(node, child, field.type == FieldType::SparseList);
        }
        return visits;
      }
      case FieldType::Text:
      case FieldType::RawText: check_text(node, read_field<StrId>(view_, node, field)); return 0;
      case FieldType::Number:
        if (std::isnan(read_field<double>(view_, node, field))) fail(node, "a number is NaN");
        return 0;
      case FieldType::Flag:
        if (read_field<uint8_t>(view_, node, field) > 1) fail(node, "a flag is neither 0 nor 1");
        return 0;
      default: {
        const auto value = read_field<uint8_t>(view_, node, field);
        const bool known =
            value < enum_texts(field.type).size() ||
            (field.type == FieldType::ImportPhase && ImportPhase{value} == kNoImportPhase);
        if (!known) fail(node, "an operator or enumeration value is unknown");
        return 0;
      }
    }
  }

  uint64_t check_child(NodeId parent, NodeId child, bool may_be_absent) const {
    if (!child) {
      if (!may_be_absent) fail(parent, "a child that this kind requires is missing");
      return 0;
    }
    // Parsing appends every node after its children; this rules out cycles.
    if (child.index >= parent.index) fail(parent, "a child's id is not lower than its parent's");
    return visits_[child.index];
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

  const AstView& view_;
  const uint32_t node_count_;
  // For each node checked so far, how many nodes printing it visits, at most one past the budget.
  std::vector<uint64_t> visits_;
  uint64_t list_words_ = 0;
  const uint64_t list_word_budget_;
  const uint64_t visit_budget_;
};

}  // namespace

void validate_tree(const AstView& view) { Validator(view).run(); }

}  // namespace zarn::ast
