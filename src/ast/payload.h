// One struct per node kind, `payload::IfStatement{test, consequent, alternate}` and so on, made
// from nodes.def. `Ast::push` packs such a struct and `get<...>` unpacks it, so that no other code
// knows a byte offset.

#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ast/ids.h"
#include "ast/node_kind.h"
#include "ast/payload_enums.h"

namespace zarn::ast {

struct NodePayload {
  std::array<uint32_t, 4> words{};
};

// The payload word that holds the index of a node's record in `extra_data`.
inline constexpr size_t kRecordIndexWord = 3;

// The C++ types behind the field types of nodes.def.
namespace field {
using Node = NodeId;
using OptionalNode = NodeId;
using List = ExtraRange;
using SparseList = ExtraRange;
using Text = StrId;
using RawText = StrId;
using Number = double;
using Flag = bool;
#define ZARN_PAYLOAD_ENUM(Name, values) using ast::Name;
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
}  // namespace field

namespace payload {

#define FIELD(Type, name, byte) field::Type name{};
#define RECORD(Type, name, word) field::Type name{};
#define ZARN_NODE(Kind, fields)                       \
  struct Kind {                                       \
    static constexpr NodeKind kKind = NodeKind::Kind; \
    fields                                            \
  };
#include "ast/nodes.def"
#undef ZARN_NODE
#undef RECORD
#undef FIELD

// Calls `visit(member, in_record, byte_offset)` for each field.
#define FIELD(Type, name, byte) visit(node.name, false, byte);
#define RECORD(Type, name, word) visit(node.name, true, 4 * word);
#define ZARN_NODE(Kind, fields)                                                  \
  [[gnu::always_inline]] inline void visit_fields([[maybe_unused]] Kind& node,   \
                                                  [[maybe_unused]] auto visit) { \
    fields                                                                       \
  }
#include "ast/nodes.def"
#undef ZARN_NODE
#undef RECORD
#undef FIELD

}  // namespace payload

inline constexpr uint8_t kRecordWords[] = {
#define FIELD(Type, name, byte)
#define RECORD(Type, name, word) +(sizeof(field::Type) + 3) / 4
#define ZARN_NODE(Kind, fields) 0 fields,
#include "ast/nodes.def"
#undef ZARN_NODE
#undef RECORD
#undef FIELD
};

// The length of a kind's record in `extra_data`; 0 when it has none.
constexpr uint32_t record_words(NodeKind kind) { return kRecordWords[static_cast<size_t>(kind)]; }

template <typename T>
concept Payload = std::same_as<decltype(T::kKind), const NodeKind>;

// Packs `node` into zeroed payload and record words. Byte fields are merged into whole words, so
// the compiler can build a payload in registers.
template <Payload T>
[[gnu::always_inline]] inline void pack(T node, uint32_t* payload, uint32_t* record) {
  visit_fields(node, [=](auto value, bool in_record, size_t offset) {
    uint32_t* word = (in_record ? record : payload) + offset / 4;
    if constexpr (sizeof value == 1) {
      *word |= uint32_t{static_cast<uint8_t>(value)} << (offset % 4 * 8);
    } else {
      std::memcpy(word, &value, sizeof value);
    }
  });
}

// Neither `payload` nor `record` needs to be aligned.
template <Payload T>
[[gnu::always_inline]] inline T unpack(const void* payload, const void* record) {
  T node;
  visit_fields(node, [=]<typename Value>(Value& value, bool in_record, size_t offset) {
    const uint8_t* bytes = static_cast<const uint8_t*>(in_record ? record : payload) + offset;
    if constexpr (sizeof value == 1) {
      value = static_cast<Value>(*bytes);
    } else {
      std::memcpy(static_cast<void*>(&value), bytes, sizeof value);
    }
  });
  return node;
}

}  // namespace zarn::ast
