// Version 3 source maps. Lines and columns count from 0, and columns in UTF-16 units.

#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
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
  // Views of `name_text`.
  std::vector<std::string_view> names;
  TextBuffer name_text;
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
// holds the bytes of a short name itself, which spares a visit to where the name lies. New names
// are copied one after another, so that a longer one is compared, and the names are later
// written, without a visit to their first uses scattered over the source.
class NameIndex {
 public:
  // The index starts with room for about `expected` names.
  explicit NameIndex(size_t expected = 0);

  // The index of `name`, which is copied when it is new.
  uint32_t intern(std::string_view name);

  // The names in the order of their indexes, and the text that they lie in.
  std::pair<std::vector<std::string_view>, TextBuffer> take() &&;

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

  std::string_view name(size_t index) const {
    const uint32_t start = index == 0 ? 0 : ends_[index - 1];
    return {text_.view().data() + start, ends_[index] - start};
  }
  void grow();

  std::vector<Slot> slots_;
  int shift_;
  TextBuffer text_;
  // Where each name ends in `text_`.
  std::vector<uint32_t> ends_;
};

// Whether two texts have the same bytes.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         (a.empty() || a.data() == b.data() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// A request to map what is printed from `output_offset` on to the byte `source_position`.
struct Mapping {
  size_t output_offset;
  uint32_t source_position;
  // Empty, or outlives the map.
  std::string_view name;
};

// Writes the "mappings" text from mappings in output order: finds each one's line and column in
// the output and in the source, numbers its name, and writes the differences from the segment
// before.
class SegmentWriter {
 public:
  explicit SegmentWriter(std::string_view source);

  // `out` is the output up to at least the last of the mappings. A later call may see it longer,
  // and at another address.
  void write(std::span<const Mapping> mappings, std::string_view out);
  // `out` is the whole output.
  SourceMap finish(std::string_view out, std::string_view source, std::string source_name) &&;

 private:
  void write_mapping(const Mapping& mapping, std::string_view out);
  uint32_t generated_column(size_t offset, std::string_view out);
  void skip_to(size_t offset, std::string_view out);
  void end_generated_line(size_t next_line_start);
  void continue_previous_mapping();
  char* write_segment(char* to, uint32_t generated_column, LineTable::Position original);
  // The name of the segment just written, by its index.
  char* write_name(char* to, uint32_t index);

  LineTable lines_;
  TextBuffer mappings_;
  NameIndex names_;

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

// Collects mappings while code is printed. `out` is always the whole output so far.
//
// The printer only notes the requests, and they are written in batches: the output printed after
// the last of a batch is then there to read on, so each line break is looked for once, not once
// for each of the mappings before it.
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
    last_position_ = source_position;
    last_output_length_ = out.size();
    last_name_ = name;
    if (source_position > source_.size() || next_ == batch_end_) [[unlikely]] {
      return record_after_check(source_position, name, out);
    }
    *next_++ = {out.size(), source_position, name};
  }

  SourceMap finish(std::string_view out, std::string source_name) &&;

 private:
  static constexpr size_t kBatchSize = 8192;

  [[gnu::noinline]] void record_after_check(uint32_t source_position, std::string_view name,
                                            std::string_view out);
  // Writes the segments of the requests noted so far.
  void write_batch(std::string_view out);

  std::string_view source_;
  std::unique_ptr<Mapping[]> batch_;
  Mapping* next_;
  Mapping* batch_end_;
  SegmentWriter writer_;

  // The last accepted request; no position equals the initial one.
  uint64_t last_position_ = UINT64_MAX;
  size_t last_output_length_ = 0;
  std::string_view last_name_;
};

}  // namespace zarn::codegen
