// The first forty bytes of a flat AST buffer, written by parseSync and read back by generateSync.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ast/source_kind.h"

namespace zarn::ast {

// The header words in the order in which the buffer holds them, each a little-endian u32. The
// buffer gives them no alignment: copy them in and out with memcpy.
struct FlatAstHeader {
  uint32_t node_count;
  uint32_t extra_words;
  // The string store alone, without the source and without padding.
  uint32_t store_bytes;
  uint32_t source_bytes;
  uint32_t comment_count;
  uint32_t reserved;  // always 0
  uint32_t diagnostic_count;
  uint32_t root;
  // The tree's source type and lang, as pack_source_kind() makes them one word.
  uint32_t source_kind;
  // The byte offset of the source's first non-ASCII byte, or its length when there is none.
  uint32_t ascii_prefix_bytes;
};
static_assert(offsetof(FlatAstHeader, node_count) == 0);
static_assert(offsetof(FlatAstHeader, extra_words) == 4);
static_assert(offsetof(FlatAstHeader, store_bytes) == 8);
static_assert(offsetof(FlatAstHeader, source_bytes) == 12);
static_assert(offsetof(FlatAstHeader, comment_count) == 16);
static_assert(offsetof(FlatAstHeader, reserved) == 20);
static_assert(offsetof(FlatAstHeader, diagnostic_count) == 24);
static_assert(offsetof(FlatAstHeader, root) == 28);
static_assert(offsetof(FlatAstHeader, source_kind) == 32);
static_assert(offsetof(FlatAstHeader, ascii_prefix_bytes) == 36);
static_assert(sizeof(FlatAstHeader) == 40);

// What a tree was parsed as.
struct SourceKind {
  SourceType source_type;
  Lang lang;
};

// Two bits of source type, then the lang above them: source type + 4 * lang.
static_assert(kSourceTypeMembers.size() <= 4);

constexpr uint32_t pack_source_kind(SourceKind kind) {
  return static_cast<uint32_t>(kind.source_type) + 4 * static_cast<uint32_t>(kind.lang);
}

// Nothing for a word that no parse writes: Unambiguous, which a parse always decides, or a lang
// out of range.
constexpr std::optional<SourceKind> unpack_source_kind(uint32_t word) {
  const uint32_t source_type = word & 3;
  const uint32_t lang = word >> 2;
  if (source_type > static_cast<uint32_t>(SourceType::CommonJs) ||
      lang > static_cast<uint32_t>(Lang::Dts)) {
    return std::nullopt;
  }
  return SourceKind{static_cast<SourceType>(source_type), static_cast<Lang>(lang)};
}

}  // namespace zarn::ast
