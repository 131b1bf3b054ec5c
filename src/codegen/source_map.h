// Version 3 source maps. Lines and columns count from 0, and columns in UTF-16 units.

#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  std::vector<OriginalLine> lines_;
  std::vector<uint32_t> columns_;
  size_t source_size_;
};

// Collects mappings while code is printed. `out` is always the whole output so far.
class SourceMapBuilder {
 public:
  explicit SourceMapBuilder(std::string_view source);

  // What is written next comes from the byte `source_position`; `name` is empty or outlives the
  // map.
  void add_mapping(uint32_t source_position, std::string_view name, std::string_view out);

  SourceMap finish(std::string_view out, std::string source_name) &&;

 private:
  struct Request {
    uint32_t source_position;
    size_t output_length;
    std::string_view name;
  };

  void advance_generated_position(std::string_view out);
  void end_generated_line();
  void continue_previous_mapping();
  void write_mapping_segment(uint32_t generated_column, LineTable::Position original);
  void write_name(std::string_view name);
  void write_vlq(int64_t value);

  std::string_view source_;
  LineTable lines_;
  TextBuffer mappings_;
  std::vector<std::string_view> names_;
  absl::flat_hash_map<std::string_view, uint32_t> name_index_;
  std::optional<Request> last_mapping_;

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
