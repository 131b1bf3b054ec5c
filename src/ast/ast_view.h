#pragma once

#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>

#include "ast/comment.h"
#include "ast/payload.h"
#include "ast/source_kind.h"
#include "ast/string_pool.h"

namespace zarn::ast {

// A tree that no parser would make.
struct MalformedAst : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace detail {

template <typename T>
T load_element(const void* array, size_t index) {
  T value;
  std::memcpy(static_cast<void*>(&value), static_cast<const char*>(array) + index * sizeof value,
              sizeof value);
  return value;
}

}  // namespace detail

// The nodes of an ExtraRange. A hole is an absent NodeId.
class NodeList {
 public:
  struct Iterator {
    const char* word;

    NodeId operator*() const { return detail::load_element<NodeId>(word, 0); }
    void operator++() { word += sizeof(NodeId); }
    bool operator==(const Iterator&) const = default;
  };

  NodeList(const char* words, uint32_t size) : words_(words), size_(size) {}

  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  NodeId operator[](uint32_t index) const { return detail::load_element<NodeId>(words_, index); }
  Iterator begin() const { return {words_}; }
  Iterator end() const { return {words_ + size_ * sizeof(NodeId)}; }

 private:
  const char* words_;
  uint32_t size_;
};

// Read-only access to a tree in borrowed memory: an Ast's own arrays, or sections that came from
// outside. Nothing needs to be aligned and nothing is trusted: an id, range, text, kind or
// operator that is out of bounds throws MalformedAst.
class AstView {
 public:
  struct Sections {
    NodeId root;
    uint32_t node_count;
    const void* spans;
    const void* kinds;
    const void* payloads;
    uint32_t extra_words;
    const void* extra_data;
    TextSpace texts;
    std::span<const Comment> comments;
    SourceType source_type;
    Lang lang;
  };

  explicit AstView(const Sections& sections) : sections_(sections) {}

  const Sections& sections() const { return sections_; }
  std::string_view source() const { return sections_.texts.source; }

  // The Program node.
  NodeId root() const;

  Span span(NodeId id) const { return detail::load_element<Span>(sections_.spans, checked(id)); }

  NodeKind kind(NodeId id) const {
    const auto kind = detail::load_element<uint8_t>(sections_.kinds, checked(id));
    if (kind >= kNodeKindCount) reject("unknown node kind");
    return NodeKind{kind};
  }

  // The fields of a node that must be a T.
  template <Payload T>
  [[gnu::always_inline]] T get(NodeId id) const {
    if (detail::load_element<NodeKind>(sections_.kinds, checked(id)) != T::kKind) misplaced(id);
    const char* payload = payload_bytes(id);
    T node = unpack<T>(payload, record_bytes(payload, record_words(T::kKind)));
    visit_fields(node, [](auto value, bool, size_t) { check_field(value); });
    return node;
  }

  NodeList list(ExtraRange range) const {
    if (range.start > range.end) reject(kOutOfBounds);
    return {extra_bytes(range.start, range.size()), range.size()};
  }

  std::string_view text(StrId id) const {
    const std::optional<std::string_view> text = sections_.texts.checked_get(id);
    if (!text) reject(kBadStrIdText);
    return *text;
  }

  // The text of a node whose payload begins with one: a name of any kind, or a string's value.
  std::string_view ast_string_text(NodeId id) const {
    return text(detail::load_element<StrId>(payload_bytes(id), 0));
  }

  // The raw bytes, for code that is driven by node_layout().
  const char* payload_bytes(NodeId id) const {
    return static_cast<const char*>(sections_.payloads) + checked(id) * sizeof(NodePayload);
  }
  const char* record_bytes(const char* payload, uint32_t words) const {
    if (words == 0) return nullptr;
    return extra_bytes(detail::load_element<uint32_t>(payload, kRecordIndexWord), words);
  }

  // Rejects a node whose kind cannot stand where it was found.
  [[noreturn, gnu::cold]] void misplaced(NodeId id) const;

 private:
  static constexpr const char* kOutOfBounds = "index out of bounds";

  [[noreturn, gnu::cold]] static void reject(const char* text);

  size_t checked(NodeId id) const {
    if (id.index >= sections_.node_count) reject(kOutOfBounds);
    return id.index;
  }

  const char* extra_bytes(size_t first_word, size_t words) const {
    if (first_word + words > sections_.extra_words) reject(kOutOfBounds);
    return static_cast<const char*>(sections_.extra_data) + first_word * sizeof(uint32_t);
  }

  // Any byte that is not a phase means that an import has none.
  template <typename Value>
  static void check_field([[maybe_unused]] Value value) {
    if constexpr (std::is_enum_v<Value> && !std::is_same_v<Value, ImportPhase>) {
      if (!is_valid(value)) reject("unknown operator or enumeration value");
    }
  }

  Sections sections_;
};

}  // namespace zarn::ast
