/*
 * Checks that a finished parse result is well formed: first every node, then the comments, then
 * the diagnostics. For each node the layout of its kind says which fields to read, and each field
 * is checked by its type, child links going through one shared check of index and span. Because
 * children must have lower indices than their parents and the root must be last, following child
 * links always ends. A new node kind needs no code here as long as its layout describes it, unless
 * its children may lie outside its span.
 */
#include "support/ast_check.h"

#include <algorithm>
#include <bitset>

#include "ast/utf8.h"
#include "support/fields.h"

namespace zarn::testing {
namespace {

using namespace zarn::ast;

// Both bounds are inclusive, so an empty span at the very end of the source passes.
void check_span(const AstView& view, Span span) {
  require(span.start <= span.end && span.end <= view.source().size(), "span outside the source");
}

void check_child(const AstView& view, NodeId parent, NodeId child, bool may_be_absent,
                 bool may_precede = false, bool may_outrun = false) {
  // An absent child has neither index nor span, so the function leaves before reading either.
  if (!child) return require(may_be_absent, "missing child");
  require(child.index < parent.index, "child after its parent");
  const Span outer = view.span(parent);
  const Span inner = view.span(child);
  // After an error in the first token the Program is empty at offset 0, even with a hashbang.
  require(view.kind(child) == NodeKind::Hashbang || ((may_precede || outer.start <= inner.start) &&
                                                     (may_outrun || inner.end <= outer.end)),
          "child outside its parent's span");
}

// A rest parameter's span begins at its `...`, after its decorators.
bool may_precede_parent(const AstView& view, NodeId node, const FieldLayout& field) {
  // Only the start bound is lifted, and only for this field. In `@d ...a` the decorator starts at
  // 0 but the parameter at 3.
  return view.kind(node) == NodeKind::FormalParameterRest && field.name == "decorators";
}

// An arrow's rest parameter, made of the spread that its head was read as, spans that spread: its
// type annotation comes after it.
bool may_outrun_parent(const AstView& view, NodeId node, const FieldLayout& field) {
  // In `(...a: T) => a` the spread covers 1 to 5, while the annotation ends at 8.
  return view.kind(node) == NodeKind::FormalParameterRest && field.name == "type_annotation";
}

// The view's accessors throw for a range, record or text that is out of bounds.
void check_field(const AstView& view, NodeId node, const FieldLayout& field) {
  switch (field.type) {
    case FieldType::Node:
    case FieldType::OptionalNode:
      return check_child(view, node, read_field<NodeId>(view, node, field),
                         field.type == FieldType::OptionalNode, false,
                         may_outrun_parent(view, node, field));
    case FieldType::List:
    case FieldType::SparseList:
      // A sparse list may hold absent entries, such as the holes of an array; a plain list may
      // not.
      for (const NodeId child : view.list(read_field<ExtraRange>(view, node, field))) {
        check_child(view, node, child, field.type == FieldType::SparseList,
                    may_precede_parent(view, node, field));
      }
      return;
    case FieldType::Text:
    // The text itself is not needed: the call is made for its bounds check.
    case FieldType::RawText: view.text(read_field<StrId>(view, node, field)); return;
    case FieldType::Number: return;
    case FieldType::Flag: return require(read_field<uint8_t>(view, node, field) <= 1, "bad flag");
    default: {
      const auto value = read_field<uint8_t>(view, node, field);
      // The value must index the table of texts for its enumeration. An import phase may also be
      // the marker for none, which has no text.
      require(value < enum_texts(field.type).size() ||
                  (field.type == FieldType::ImportPhase && ImportPhase{value} == kNoImportPhase),
              "bad enumeration value");
    }
  }
}

void check_node(const AstView& view, NodeId node) {
  check_span(view, view.span(node));
  std::bitset<sizeof(NodePayload)> used;
  for (const FieldLayout& field : node_layout(view.kind(node))) {
    check_field(view, node, field);
    // A field kept in a record occupies no payload bytes itself; what the payload holds is the
    // four-byte record index, so those bytes are marked instead. Several such fields mark the same
    // four.
    const size_t first = field.in_record ? 4 * kRecordIndexWord : field.offset;
    for (size_t i = 0; i < (field.in_record ? 4 : field.size); ++i) used.set(first + i);
  }
  for (size_t i = 0; i < used.size(); ++i) {
    // A value written to a byte that no field of this kind claims shows up here, for instance one
    // left from another kind's layout.
    require(used[i] || view.payload_bytes(node)[i] == 0, "unused payload byte is not zero");
  }
}

}  // namespace

void check_parse_result(const parser::ParseResult& result) {
  const AstView view = result.ast.view();
  require(view.root().index == result.ast.nodes.size() - 1, "root is not the last node");
  require(result.ast.source_type != SourceType::Unambiguous, "source type is undecided");
  for (NodeId node{0}; node.index < result.ast.nodes.size(); ++node.index) check_node(view, node);

  uint32_t previous_end = 0;
  for (const Comment& comment : result.ast.comments) {
    check_span(view, {comment.start, comment.end});
    // The exchange stores this comment's end and yields the previous one. Comments may touch, as 0
    // to 5 and 5 to 9 do, but must be in order.
    require(std::exchange(previous_end, comment.end) <= comment.start, "comments overlap");
  }
  uint32_t previous_start = 0;
  for (const Diagnostic& diagnostic : result.diagnostics) {
    check_span(view, diagnostic.span);
    // Equal starts are allowed, so several diagnostics may point at one place.
    require(std::exchange(previous_start, diagnostic.span.start) <= diagnostic.span.start,
            "diagnostics are not sorted");
    require(is_valid_utf8(diagnostic.message), "message is not UTF-8");
    // This general message counts as a failure that the parser left without a specific reason.
    require(diagnostic.message != "Invalid statement", "a failure was not explained");
  }
}

}  // namespace zarn::testing
