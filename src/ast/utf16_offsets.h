// Translating byte offsets of the source into the UTF-16 offsets that JavaScript counts in.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ast/ids.h"

namespace zarn::ast {

struct Utf16OffsetTable {
  // From the byte `offset` up to the next entry, a UTF-16 offset is the byte offset minus `delta`.
  struct Entry {
    uint32_t offset;
    uint32_t delta;
  };

  // Ascending; empty for an ASCII source.
  std::vector<Entry> entries;
  uint32_t ascii_prefix_len;
  uint32_t byte_len;
};

// `source` is valid UTF-8 and `utf16_length` its length in UTF-16 units.
Utf16OffsetTable build_utf16_offset_table(std::string_view source, uint32_t utf16_length);

// Reads a table, remembering the run of the last answer: the next offset is mostly close to it.
class Utf16OffsetCursor {
 public:
  explicit Utf16OffsetCursor(const Utf16OffsetTable& table) : table_(table) { move_to(0); }

  // An offset beyond the source passes through unchanged.
  uint32_t translate(uint32_t offset) {
    if (offset >= run_start_ && offset < run_end_) return offset - run_delta_;
    return translate_offset_slow(offset);
  }

  Span translate(Span span) { return {translate(span.start), translate(span.end)}; }

  // Writes the translations of `spans` to the bytes at `out`, which need not be aligned.
  // Neighbouring nodes mostly lie in one run, so two spans are translated at once while all their
  // offsets do.
  void translate_spans(std::span<const Span> spans, std::byte* out);

 private:
  uint32_t translate_offset_slow(uint32_t offset);
  void move_to(size_t index);

  const Utf16OffsetTable& table_;
  // The number of entries at or below the last offset.
  size_t index_;
  uint64_t run_end_;
  uint32_t run_start_;
  uint32_t run_delta_;
};

}  // namespace zarn::ast
