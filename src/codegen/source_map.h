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

// The mappings of a part of the output that was printed apart, placed by the thread that printed
// it: the part begins a line, and its names are numbered in the order of their first use in it.
//
// What comes before the part changes only two things in its segments: each name, which is written
// as its difference from the name before; and the first segment, whose other fields are written as
// differences from the segment before the part. So that thread writes the text of the other
// segments itself, without their names, and notes where each name goes.
struct PlacedPart {
  struct FirstSegment {
    // The line breaks between the start of the part and the segment.
    uint32_t line_breaks;
    uint32_t column;
    LineTable::Position original;
    // One more than the index of the name among the part's names, and 0 for none.
    uint32_t name;
  };
  // A segment's name, which belongs at `at` in the text.
  struct NameField {
    uint32_t at;
    // The index of the name among the part's names.
    uint32_t name;
  };
  // None when the part has no mappings.
  std::optional<FirstSegment> first;
  // The segments after the first and the line breaks up to the end of the part, without names.
  TextBuffer text;
  std::vector<NameField> name_fields;
  // The last segment, against which the next one is written; its column only counts while no
  // line break follows it.
  uint32_t last_column = 0;
  LineTable::Position last_original;
  std::vector<std::string_view> names;
  TextBuffer name_text;
  // The line breaks after the last mapping, the last of them at the end of the part.
  uint32_t trailing_line_breaks = 0;
  size_t size = 0;
};

// Places the mappings of a part in it, a batch at a time while the part is printed: finds each
// one's line and column in the part and in the source, numbers its name among the part's, and
// writes the segment.
class PartPlacer {
 public:
  // The part begins at `begin` of its printer's output, and is expected to hold about
  // `expected_mappings`.
  PartPlacer(const LineTable& lines, size_t begin, size_t expected_mappings);

  // `out` is the printer's output up to at least the last of the mappings.
  void place(std::span<const Mapping> mappings, std::string_view out);
  // `out` is the printer's whole output, which ends the part with a line break.
  PlacedPart finish(std::string_view out) &&;

  // The source position of the first mapping, if there was one.
  uint64_t first_position() const { return first_position_; }

 private:
  void scan_to(size_t offset, std::string_view out);
  // Writes the line breaks before the next segment, or before the end of the part.
  char* end_lines(char* to, uint32_t count);
  // A line that does not begin with a mapping of its own goes on with the last one.
  char* repeat_last_segment(char* to);

  const LineTable* lines_;
  PlacedPart part_;
  NameIndex names_;
  size_t begin_;
  // The output before `scanned_to_` has been looked at: the line that holds that offset starts at
  // `line_start_`, and before it has `surplus_` more bytes than UTF-16 units.
  size_t scanned_to_;
  size_t line_start_;
  size_t surplus_ = 0;
  uint32_t line_breaks_ = 0;
  // A segment was written on the line since its start.
  bool segment_on_line_ = false;
  uint64_t first_position_ = UINT64_MAX;
};

// Writes the "mappings" text from mappings in output order: finds each one's line and column in
// the output and in the source, numbers its name, and writes the differences from the segment
// before.
class SegmentWriter {
 public:
  // `lines` is the source's line table, when it was made beforehand.
  explicit SegmentWriter(std::string_view source, std::shared_ptr<const LineTable> lines = nullptr);

  // `out` is the output up to at least the last of the mappings. A later call may see it longer,
  // and at another address.
  void write(std::span<const Mapping> mappings, std::string_view out);
  // The segments of a part that begins at `begin` of `out`, which holds the whole part.
  void write_placed(const PlacedPart& part, size_t begin, std::string_view out);
  // `out` is the whole output.
  SourceMap finish(std::string_view out, std::string_view source, std::string source_name) &&;

 private:
  std::vector<uint32_t> number_names(const PlacedPart& part);
  // The text of a part's segments after the first, with their names.
  void write_named(const PlacedPart& part, std::span<const uint32_t> indexes);
  void write_mapping(const Mapping& mapping, std::string_view out);
  uint32_t generated_column(size_t offset, std::string_view out);
  void skip_to(size_t offset, std::string_view out);
  void end_generated_line(size_t next_line_start);
  void continue_previous_mapping();
  char* write_segment(char* to, uint32_t generated_column, LineTable::Position original);
  // The name of the segment just written, by its index.
  char* write_name(char* to, uint32_t index);

  std::shared_ptr<const LineTable> lines_;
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
// The printer only notes the requests. Placing them in the output and the source, numbering the
// names and writing the digits is as much work again as printing, so for a large source a second
// thread does it while the printer goes on. It reads the output below where it stood when a batch
// was handed over, so the printer's buffer must keep the storage that it outgrows until the map
// is finished.
class SourceMapBuilder {
 public:
  // A source from this size on has its segments written by a second thread, unless the system
  // will not start one.
  static constexpr size_t kBackgroundFrom = size_t{256} << 10;

  // `lines` is the source's line table, when it was made beforehand.
  explicit SourceMapBuilder(std::string_view source, size_t background_from = kBackgroundFrom,
                            std::optional<LineTable> lines = std::nullopt);
  ~SourceMapBuilder();
  SourceMapBuilder(SourceMapBuilder&&) = delete;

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

  // A builder for a printer that prints a part of the output on its own, and that places the
  // requests in the part as they come. Another builder takes the part over with `append_placed`.
  struct ForPart {};
  SourceMapBuilder(const SourceMapBuilder& whole, ForPart);

  // The part begins at `begin` of the output and takes up to about `expected_bytes` of it. The
  // requests before are dropped, but the last of them is remembered.
  void begin_part(size_t begin, size_t expected_bytes);
  // What a part's builder placed, and the last request, which decides about those that follow.
  struct Placed {
    PlacedPart part;
    uint64_t first_position;
    uint64_t last_position;
    size_t last_output_length;
    std::string_view last_name;
  };
  // `out` is the whole output of the part's printer.
  Placed take_placed(std::string_view out) &&;
  // Takes over the mappings of a part whose output begins at `begin` of `out`, and at
  // `part_begin` in the output of the printer that placed them.
  void append_placed(Placed placed, size_t begin, size_t part_begin, std::string_view out);

  // Hands the requests noted so far to the second thread, if there is one, so that it writes their
  // segments while the printer is busy with something else.
  void hand_off_noted(std::string_view out) {
    if (background_ && next_ != batch_.get()) hand_off(out);
  }

  // The source position of the last request that was kept.
  uint64_t last_position() const { return last_position_; }

  // Whether a second thread writes the segments, reading the names and the output.
  bool writes_in_background() const { return background_ != nullptr; }

  // The source's line table, when the builder holds it; it lasts as long as the builder.
  const LineTable* line_table() const { return lines_.get(); }

 private:
  // Mappings go to the segment writer in batches of this many. The output printed after the last
  // of them is then there to read on, so each line break is looked for once, not once for each of
  // the mappings before it.
  static constexpr size_t kBatchSize = 8192;
  // A part's builder places its batches itself, so they are kept small enough to stay in cache.
  static constexpr size_t kPartBatchSize = 1024;
  using Batch = std::unique_ptr<Mapping[]>;
  struct Background;

  [[gnu::noinline]] void record_after_check(uint32_t source_position, std::string_view name,
                                            std::string_view out);
  void hand_off(std::string_view out);

  std::string_view source_;
  Batch batch_;
  Mapping* next_;
  Mapping* batch_end_;

  // Exactly one of the three takes the requests, unless the builder is a part's that has not
  // begun its part.
  std::unique_ptr<Background> background_;
  std::optional<SegmentWriter> writer_;
  std::optional<PartPlacer> placer_;
  std::shared_ptr<const LineTable> lines_;

  // The last accepted request; no position equals the initial one.
  uint64_t last_position_ = UINT64_MAX;
  size_t last_output_length_ = 0;
  std::string_view last_name_;
};

}  // namespace zarn::codegen
