#pragma once

#include <absl/container/flat_hash_map.h>

#include <optional>
#include <string_view>

#include "allocator/arena_vec.h"
#include "ast/ids.h"

namespace zarn::ast {

// The address space of StrIds: the source text, then the store of decoded texts (WTF-8).
struct TextSpace {
  std::string_view source;
  std::string_view store;

  // Nothing for an id that is reversed, lies outside the space or straddles its two halves.
  std::optional<std::string_view> checked_get(StrId id) const {
    // Most texts are slices of the source, which one comparison more than the order proves.
    if (id.start < id.end && id.end <= source.size()) [[likely]] {
      return std::string_view(source.data() + id.start, id.end - id.start);
    }
    if (id.start == id.end) return std::string_view();
    const bool in_source = id.start < source.size();
    const std::string_view half = in_source ? source : store;
    const size_t base = in_source ? 0 : source.size();
    if (id.end < id.start || id.end - base > half.size()) return std::nullopt;
    return std::string_view(half.data() + (id.start - base), id.end - id.start);
  }
};

inline constexpr const char* kBadStrIdText =
    "assertion failed: start <= end && end <= self.extra.len()";

// The texts of an Ast. Most are slices of the source and cost nothing; those that differ from
// their spelling are appended to the store, each distinct one once.
class StringPool {
 public:
  StringPool(allocator::Arena& arena, std::string_view source)
      : arena_(&arena), source_(source), extra_(arena) {}

  TextSpace texts() const { return {source_, {extra_.data(), extra_.size()}}; }

  // Throws LimitError when the source and the store together would pass 4294967295 bytes.
  StrId intern_string(std::string_view text);

  // For ids that this pool or the parser made; others go through TextSpace::checked_get.
  std::string_view string_pool_get(StrId id) const;

  // Decoded strings can be long, such as shader sources written with `\n` escapes, so their
  // hash takes sixteen bytes a step. The map mixes nothing further, so the result is mixed well.
  // The semantic tables hash names with it too.
  static size_t hash_text(std::string_view text);

 private:
  allocator::Arena* arena_;
  std::string_view source_;
  StrId append_to_store(std::string_view text);

  // A text with its hash, so that each text is hashed once: neither the insertion after a failed
  // lookup nor the map's growth hashes it again.
  struct Key {
    std::string_view text;
    size_t hash;

    bool operator==(const Key& other) const { return hash == other.hash && text == other.text; }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const { return key.hash; }
  };

  allocator::ArenaVec<char> extra_;
  // The keys' texts are copies in the arena, because the store moves when it grows.
  absl::flat_hash_map<Key, StrId, KeyHash> dedup_;
};

}  // namespace zarn::ast
