// Version 3 source maps. Lines and columns count from 0, and columns in UTF-16 units.

#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ast/byte_scan.h"
#include "codegen/text_buffer.h"

namespace zarn::codegen {

// Calls `visit` with the offset of each byte that the matcher picks, in order. Unlike repeated
// `find_byte` calls it does not start over after each, which matters for bytes as frequent as
// line breaks.
template <typename Matcher, typename Visit>
[[gnu::always_inline]] inline void for_each_match(std::string_view text, Matcher matcher,
                                                  Visit visit) {
  const char* bytes = text.data();
  const size_t n = text.size();
  size_t at = 0;
  for (; at + ast::kBlockSize <= n; at += ast::kBlockSize) {
    for (uint32_t bits = ast::match_bits(matcher(ast::load_block(bytes + at))); bits != 0;
         bits &= bits - 1) {
      visit(at + std::countr_zero(bits));
    }
  }
  if (at == n) return;
  uint32_t bits;
  if (n >= ast::kBlockSize) {
    // The last sixteen bytes, of which those before `at` were seen already.
    bits = ast::match_bits(matcher(ast::load_block(bytes + n - ast::kBlockSize))) >>
           (ast::kBlockSize - (n - at));
  } else {
    ast::ByteBlock tail{};
    std::memcpy(&tail, bytes + at, n - at);
    bits = ast::match_bits(matcher(tail)) & ((1u << (n - at)) - 1);
  }
  for (; bits != 0; bits &= bits - 1) visit(at + std::countr_zero(bits));
}

// A map with a single source.
struct SourceMap {
  std::string source_name;
  std::string_view source_content;
  std::vector<std::string_view> names;
  TextBuffer mappings;
};

// Finds the line and column of a byte offset in the source.
class LineTable {
 public:
  struct Position {
    uint32_t line = 0;
    uint32_t column = 0;
  };

  explicit LineTable(std::string_view source);

  // `hint` is a line that the offset is likely to be on or just after.
  Position locate(uint32_t offset, uint32_t hint) const;

 private:
  struct OriginalLine {
    uint32_t start;
    // The offset in the source from which on the line's columns are listed in `columns_`, and the
    // index of the first there. An ASCII line lists none.
    uint32_t first_non_ascii;
    size_t first_column;
  };

  void add_line(std::string_view source, size_t start, size_t end, size_t first_non_ascii);
  Position locate_far(uint32_t offset) const;

  std::vector<OriginalLine> lines_;
  std::vector<uint32_t> columns_;
  size_t source_size_;
};

// Numbers the names of a map in the order of their first use. A map names most of its tokens,
// from a few thousand distinct names, so a lookup has to cost little more than one probe: a slot
// holds the bytes of a short name itself, which spares a visit to where the name lies.
class NameIndex {
 public:
  NameIndex();

  // The index of `name`, which is appended to `names` when it is new.
  uint32_t intern(std::string_view name, std::vector<std::string_view>& names);

  // A name of up to 16 bytes as two words that together hold each of its bytes; of a longer name
  // they hold the first and last eight.
  struct Key {
    uint64_t head;
    uint64_t tail;
    uint64_t size;
    bool operator==(const Key&) const = default;
  };

 private:
  // `index` is one more than the name's index, and 0 in an empty slot.
  struct Slot {
    uint64_t head;
    uint64_t tail;
    uint32_t size;
    uint32_t index;
  };

  void grow(const std::vector<std::string_view>& names);

  std::vector<Slot> slots_;
  int shift_;
};

// Whether two texts have the same bytes.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         (a.empty() || a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// Collects mappings while code is printed. `out` is always the whole output so far.
class SourceMapBuilder {
 public:
  explicit SourceMapBuilder(std::string_view source);

  // What is written next comes from the byte `source_position`; `name` is empty or outlives the
  // map.
  [[gnu::always_inline]] void add_mapping(uint32_t source_position, std::string_view name,
                                          std::string_view out) {
    // Nested routines map the same token again and again, so repeats are dropped before anything
    // is looked up.
    if (source_position == last_position_ &&
        (out.size() == last_output_length_ || same_text(name, last_name_))) {
      return;
    }
    record_mapping(source_position, name, out);
  }

  SourceMap finish(std::string_view out, std::string source_name) &&;

 private:
  // A segment has five values of at most seven digits each, and a separator.
  static constexpr size_t kMaxSegmentSize = 40;

  void record_mapping(uint32_t source_position, std::string_view name, std::string_view out);
  void advance_generated_position(std::string_view out);
  void end_generated_line();
  void continue_previous_mapping();
  char* write_segment(char* to, uint32_t generated_column, LineTable::Position original);

  std::string_view source_;
  LineTable lines_;
  TextBuffer mappings_;
  std::vector<std::string_view> names_;
  NameIndex name_index_;

  // The last accepted request; no position equals the initial one.
  uint64_t last_position_ = UINT64_MAX;
  size_t last_output_length_ = 0;
  std::string_view last_name_;

  // The output is counted lazily; `generated_column_` is the column at the offset `scanned_`.
  size_t scanned_ = 0;
  uint32_t generated_column_ = 0;

  // Each field of a segment is written as its difference from these.
  uint32_t previous_column_ = 0;
  LineTable::Position previous_original_;
  uint32_t previous_name_ = 0;
  bool has_previous_ = false;
  bool segment_on_line_ = false;
};

}  // namespace zarn::codegen
