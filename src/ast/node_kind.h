/*
 * Builds the node kinds and their names from one list, so that a kind's number is also its index
 * in the name table.
 */
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace zarn::ast {

enum class NodeKind : uint8_t {
#define ZARN_NODE(Kind, fields) Kind,
#include "ast/nodes.def"
#undef ZARN_NODE
};

inline constexpr std::string_view kNodeKindNames[] = {
#define ZARN_NODE(Kind, fields) #Kind,
#include "ast/nodes.def"
#undef ZARN_NODE
};

inline constexpr size_t kNodeKindCount = std::size(kNodeKindNames);
// Adding, removing or reordering kinds at either end fails here.
static_assert(kNodeKindCount == 176 && NodeKind::Program == NodeKind{0} &&
              NodeKind::JsxSpreadChild == NodeKind{175});

constexpr std::string_view fmt_node_kind(NodeKind kind) {
  return kNodeKindNames[static_cast<size_t>(kind)];
}

}  // namespace zarn::ast
