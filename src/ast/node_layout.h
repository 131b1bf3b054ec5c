// The payload layouts of nodes.def as data, for code that treats every kind alike.

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ast/node_kind.h"

namespace zarn::ast {

enum class FieldType : uint8_t {
  Node,
  OptionalNode,
  List,
  SparseList,
  Text,
  RawText,
  Number,
  Flag,
#define ZARN_PAYLOAD_ENUM(Name, values) Name,
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
};

struct FieldLayout {
  std::string_view name;
  FieldType type;
  bool in_record;
  // In bytes, from the start of the payload or of the record.
  uint8_t offset;
  uint8_t size;
};

std::span<const FieldLayout> node_layout(NodeKind kind);

// The texts of an enumeration's values; empty for the other field types.
std::span<const std::string_view> enum_texts(FieldType type);

}  // namespace zarn::ast
