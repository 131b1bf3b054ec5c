/*
 * Grows, copies and shortens the three parallel node arrays, which share a single arena block laid
 * out as spans, kinds, then payloads.
 */
#include "ast/node_store.h"

#include <algorithm>

namespace zarn::ast {

uint32_t grown_node_capacity(uint32_t capacity, uint64_t needed) {
  if (needed > UINT32_MAX) limit_exceeded("capacity exceeds index type range");
  const uint64_t doubled = capacity == 0 ? 4 : 2 * uint64_t{capacity};
  // From capacity 4, needing 5 gives 8, while needing 20 gives 20. The check above keeps the lower
  // bound from passing the upper one.
  return static_cast<uint32_t>(std::clamp<uint64_t>(doubled, needed, UINT32_MAX));
}

void NodeStore::grow_node_store(uint64_t needed) {
  const size_t capacity = grown_node_capacity(cap_, needed);
  const size_t kinds_offset = capacity * sizeof(Span);
  // Kinds take one byte each, so their room is rounded up to keep the payloads aligned to 8.
  const size_t payloads_offset = kinds_offset + (capacity + 7) / 8 * 8;
  auto* block = static_cast<std::byte*>(
      arena_->allocate(payloads_offset + capacity * sizeof(NodePayload), 8));

  // Spans and references taken before growth still point at the old block.
  const auto move_to = [this]<typename T>(T*& array, std::byte* place) {
    std::copy_n(array, len_, reinterpret_cast<T*>(place));
    array = reinterpret_cast<T*>(place);
  };
  move_to(spans_, block);
  move_to(kinds_, block + kinds_offset);
  move_to(payloads_, block + payloads_offset);
  cap_ = static_cast<uint32_t>(capacity);
}

// The copy is shallow: both nodes then refer to the same children and record.
void NodeStore::overwrite(NodeId target, NodeId source) {
  const uint32_t index = checked(target);
  spans_[index] = span(source);
  kinds_[index] = kind(source);
  payloads_[index] = payload(source);
}

void NodeStore::truncate(uint32_t length) {
  if (length > len_) fatal("assertion failed: nodes_len <= self.nodes.len()");
  len_ = length;
}

}  // namespace zarn::ast
