// The small values through which the parts of an Ast refer to each other and to the source.

#pragma once

#include <bit>
#include <cstdint>

namespace zarn::ast {

static_assert(std::endian::native == std::endian::little,
              "the Ast's arrays are handed to JavaScript as they lie in memory");

// Byte offsets into the UTF-8 source; `end` is exclusive.
struct Span {
  uint32_t start = 0;
  uint32_t end = 0;

  constexpr uint32_t size() const { return end - start; }
  bool operator==(const Span&) const = default;
};

// A node of one Ast. The default value stands for an absent node and tests false.
struct NodeId {
  uint32_t index = UINT32_MAX;

  constexpr explicit operator bool() const { return index != UINT32_MAX; }
  bool operator==(const NodeId&) const = default;
};

// A text of the StringPool: a range of the source followed by the store of decoded texts.
struct StrId {
  uint32_t start = 0;
  uint32_t end = 0;

  static constexpr StrId of_source(Span span) { return {span.start, span.end}; }
  bool operator==(const StrId&) const = default;
};

// The raw text of a NumericLiteral that does not come from a source.
inline constexpr StrId kNoSourceText{UINT32_MAX, 0};

// A half-open run of `extra_data` words, each a NodeId, in source order.
struct ExtraRange {
  uint32_t start = 0;
  uint32_t end = 0;

  constexpr uint32_t size() const { return end - start; }
  constexpr bool empty() const { return start == end; }
  bool operator==(const ExtraRange&) const = default;
};

}  // namespace zarn::ast
