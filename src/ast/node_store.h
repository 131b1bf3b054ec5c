#pragma once

#include <cstdint>
#include <span>

#include "allocator/arena.h"
#include "allocator/failure.h"
#include "ast/ids.h"
#include "ast/payload.h"

namespace zarn::ast {

// The capacity that a store grows to when it must hold `needed` nodes. Throws LimitError when
// NodeIds would run out.
uint32_t grown_node_capacity(uint32_t capacity, uint64_t needed);

// The nodes of an Ast as three parallel arrays, indexed by NodeId.
class NodeStore {
 public:
  explicit NodeStore(allocator::Arena& arena) : arena_(&arena) {}
  NodeStore(NodeStore&&) = default;
  NodeStore& operator=(NodeStore&&) = default;

  uint32_t size() const { return len_; }
  uint32_t capacity() const { return cap_; }

  std::span<const Span> spans() const { return {spans_, len_}; }
  std::span<const NodeKind> kinds() const { return {kinds_, len_}; }
  std::span<const NodePayload> payloads() const { return {payloads_, len_}; }

  Span span(NodeId id) const { return spans_[checked(id)]; }
  NodeKind kind(NodeId id) const { return kinds_[checked(id)]; }
  const NodePayload& payload(NodeId id) const { return payloads_[checked(id)]; }

  [[gnu::always_inline]] NodeId push_node(Span span, NodeKind kind, NodePayload payload) {
    if (len_ == cap_) [[unlikely]] {
      grow_node_store(uint64_t{len_} + 1);
    }
    const uint32_t index = len_++;
    spans_[index] = span;
    payloads_[index] = payload;
    kinds_[index] = kind;
    return NodeId{index};
  }

  // Moves the ends of a node, as when a type member takes in its separator.
  void set_span(NodeId id, Span span) { spans_[checked(id)] = span; }

  // Makes `target` a copy of `source`, so that whatever refers to it reaches the same content.
  void overwrite(NodeId target, NodeId source);

  // Moves the nodes to a larger block with room for at least `needed` of them.
  void grow_node_store(uint64_t needed);

  void truncate(uint32_t length);

 private:
  uint32_t checked(NodeId id) const {
    if (id.index >= len_) fatal("index out of bounds");
    return id.index;
  }

  allocator::Arena* arena_;
  Span* spans_ = nullptr;
  NodeKind* kinds_ = nullptr;
  NodePayload* payloads_ = nullptr;
  uint32_t len_ = 0;
  uint32_t cap_ = 0;
};

}  // namespace zarn::ast
