// Version 3 source maps. Lines and columns count from 0, and columns in UTF-16 units.

#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ast/byte_scan.h"
#include "codegen/text_buffer.h"

namespace zarn::codegen {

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
  Position locate(uint32_t offset, uint32_t hint) const {
    // Mappings come in output order, which is nearly source order: the offset is on the hinted
    // line or a little after it.
    constexpr size_t kNearby = 4;
    size_t line = hint;
    if (offset > source_size_ || line >= starts_.size() || offset < starts_[line] ||
        (line + kNearby < starts_.size() && offset >= starts_[line + kNearby])) [[unlikely]] {
      return locate_far(offset);
    }
    while (line + 1 < starts_.size() && starts_[line + 1] <= offset) ++line;
    return {static_cast<uint32_t>(line), column_on_line(line, offset)};
  }

 private:
  // Of a line with characters beyond ASCII: the offset of the first, from which on the columns of
  // the line's bytes are listed in `columns_`, starting at `first_column`.
  struct WideLine {
    uint32_t first_non_ascii = UINT32_MAX;
    size_t first_column = 0;
  };

  uint32_t column_on_line(size_t line, uint32_t offset) const {
    if (wide_.empty() || offset <= wide_[line].first_non_ascii) return offset - starts_[line];
    return columns_[wide_[line].first_column + (offset - wide_[line].first_non_ascii)];
  }

  void visit_special(std::string_view source, size_t at);
  void end_line(std::string_view source, size_t next_start);
  Position locate_far(uint32_t offset) const;

  // The offset at which each line starts.
  std::vector<uint32_t> starts_;
  // One for each line once a line is wide, and empty while the source is ASCII.
  std::vector<WideLine> wide_;
  std::vector<uint32_t> columns_;
  size_t source_size_;

  // While the table is built: the first character beyond ASCII on the last line, and the offset
  // up to which the bytes belong to a character or line break that was seen already.
  size_t line_first_non_ascii_ = SIZE_MAX;
  size_t consumed_to_ = 0;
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

  // Mappings are encoded in batches, some way behind the printer. The output printed since the
  // last mapping is then there to read on, so each line break is looked for once, not once for
  // each of the mappings before it.
  static constexpr size_t kBatchSize = 256;
  struct PendingMapping {
    size_t output_offset;
    uint32_t source_position;
    std::string_view name;
  };

  void record_mapping(uint32_t source_position, std::string_view name, std::string_view out);
  void encode_pending(std::string_view out);
  void encode_mapping(const PendingMapping& mapping, std::string_view out);
  uint32_t generated_column(size_t offset, std::string_view out);
  void skip_to(size_t offset, std::string_view out);
  void end_generated_line(size_t next_line_start);
  void continue_previous_mapping();
  char* write_segment(char* to, uint32_t generated_column, LineTable::Position original);

  std::string_view source_;
  LineTable lines_;
  TextBuffer mappings_;
  std::vector<std::string_view> names_;
  NameIndex name_index_;
  std::array<PendingMapping, kBatchSize> pending_;
  size_t pending_count_ = 0;

  // The last accepted request; no position equals the initial one.
  uint64_t last_position_ = UINT64_MAX;
  size_t last_output_length_ = 0;
  std::string_view last_name_;

  // The output before `plain_to_` has been looked at: the line that holds that offset starts at
  // `line_start_`, and before it has `line_surplus_` more bytes than UTF-16 units.
  size_t plain_to_ = 0;
  size_t line_start_ = 0;
  size_t line_surplus_ = 0;

  // Each field of a segment is written as its difference from these.
  uint32_t previous_column_ = 0;
  LineTable::Position previous_original_;
  uint32_t previous_name_ = 0;
  bool has_previous_ = false;
  bool segment_on_line_ = false;
};

}  // namespace zarn::codegen
