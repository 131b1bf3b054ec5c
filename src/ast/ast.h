#pragma once

#include <cstring>
#include <span>
#include <string_view>

#include "allocator/arena_vec.h"
#include "ast/ast_view.h"
#include "ast/comment.h"
#include "ast/node_store.h"
#include "ast/source_kind.h"
#include "ast/string_pool.h"

namespace zarn::ast {

// The parsed program of one source: a few flat arrays in an arena, which must outlive it.
//
// Every node comes after its children and the Program comes last. The store may also hold nodes
// that nothing refers to, so readers walk from the root.
struct Ast {
  Ast(allocator::Arena& arena, std::string_view source, SourceType source_type, Lang lang)
      : comments(arena),
        nodes(arena),
        extra_data(arena),
        strings(arena, source),
        source_type(source_type),
        lang(lang) {}

  // Appends a node, and before it the node's record if its kind has one.
  template <Payload T>
  [[gnu::always_inline]] NodeId push(Span span, const T& node) {
    constexpr uint32_t kWords = record_words(T::kKind);
    NodePayload payload;
    std::array<uint32_t, kWords> record{};
    pack(node, payload.words.data(), record.data());
    if constexpr (kWords > 0) {
      payload.words[kRecordIndexWord] = extra_data.size();
      std::memcpy(extra_data.extend(kWords), record.data(), sizeof record);
    }
    return nodes.push_node(span, T::kKind, payload);
  }

  // The fields of a node that is known to be a T.
  template <Payload T>
  T get(NodeId id) const {
    const auto& words = nodes.payload(id).words;
    return unpack<T>(words.data(),
                     record_words(T::kKind) ? &extra_data[words[kRecordIndexWord]] : nullptr);
  }

  NodeKind kind(NodeId id) const { return nodes.kind(id); }
  Span span(NodeId id) const { return nodes.span(id); }

  ExtraRange push_extra_data_list(std::span<const NodeId> list) {
    const uint32_t start = extra_data.size();
    uint32_t* words = extra_data.extend(list.size());
    for (const NodeId id : list) *words++ = id.index;
    return {start, extra_data.size()};
  }

  // Drops the nodes and words appended since the lengths were read. Interned texts stay.
  void truncate_ast(uint32_t nodes_len, uint32_t extra_data_len);

  // The Program node of a finished Ast.
  NodeId ast_root() const;

  // Valid until the Ast is changed.
  AstView view() const;

  NodeId root;
  allocator::ArenaVec<Comment> comments;
  NodeStore nodes;
  allocator::ArenaVec<uint32_t> extra_data;
  StringPool strings;
  // Never Unambiguous once parsing has finished.
  SourceType source_type;
  Lang lang;
};

}  // namespace zarn::ast
