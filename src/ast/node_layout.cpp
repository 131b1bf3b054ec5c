/*
 * Expands nodes.def into one constant table of fields per kind and proves at compile time that
 * each layout is sound. Lookups then just index by the kind's number, so the tables must stay in
 * the enumeration's order.
 */
#include "ast/node_layout.h"

#include <iterator>

#include "ast/payload.h"

namespace zarn::ast {
namespace {

// Each array has one spare element, because none may be empty.
#define FIELD(Type, name, byte) {#name, FieldType::Type, false, byte, sizeof(field::Type)},
// Record positions are given in words, so word 2 becomes byte offset 8.
#define RECORD(Type, name, word) {#name, FieldType::Type, true, 4 * word, sizeof(field::Type)},
#define ZARN_NODE(Kind, fields) constexpr FieldLayout k##Kind[] = {fields{}};
#include "ast/nodes.def"
#undef ZARN_NODE
#undef RECORD
#undef FIELD

// The length leaves out the spare element, so a kind without fields gets an empty span.
constexpr std::span<const FieldLayout> kLayouts[] = {
#define ZARN_NODE(Kind, fields) {k##Kind, std::size(k##Kind) - 1},
#include "ast/nodes.def"
#undef ZARN_NODE
};

constexpr bool fields_fit_without_overlap(NodeKind kind) {
  const uint32_t record_bytes = 4 * record_words(kind);
  uint32_t next_in_payload = 0;
  uint32_t next_in_record = 0;
  for (const FieldLayout& field : kLayouts[static_cast<size_t>(kind)]) {
    uint32_t& next = field.in_record ? next_in_record : next_in_payload;
    // Fields must be listed by ascending offset within the payload and within the record. Anything
    // wider than a byte starts on a word, since `pack` copies it to a word address.
    if (field.offset < next || (field.size > 1 && field.offset % 4 != 0)) return false;
    next = field.offset + field.size;
  }
  // With a record, payload fields must end by byte 12, where the record's index is kept.
  return next_in_record <= record_bytes &&
         next_in_payload <= (record_bytes ? 4 * kRecordIndexWord : sizeof(NodePayload));
}

#define ZARN_NODE(Kind, fields) static_assert(fields_fit_without_overlap(NodeKind::Kind));
#include "ast/nodes.def"
#undef ZARN_NODE

}  // namespace

std::span<const FieldLayout> node_layout(NodeKind kind) {
  return kLayouts[static_cast<size_t>(kind)];
}

std::span<const std::string_view> enum_texts(FieldType type) {
  switch (type) {
#define ZARN_PAYLOAD_ENUM(Name, values) \
  case FieldType::Name:                 \
    return k##Name##Texts;
#include "ast/payload_enums.def"
#undef ZARN_PAYLOAD_ENUM
    default: return {};
  }
}

}  // namespace zarn::ast
