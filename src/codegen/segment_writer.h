// The "mappings" text of a source map: base64 VLQ segments, written as the mappings arrive.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codegen/line_table.h"
#include "codegen/name_index.h"
#include "codegen/source_map.h"
#include "codegen/text_buffer.h"

namespace zarn::codegen {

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
  // `out` is the whole output. Throws MalformedAst when it is not valid UTF-8.
  SourceMap finish(std::string_view out, std::string_view source, std::string source_name) &&;

 private:
  void write_mapping(const Mapping& mapping, std::string_view out);
  uint32_t generated_column(size_t offset, std::string_view out);
  void skip_to(size_t offset, std::string_view out);
  size_t find_special(size_t at, std::string_view out);
  void end_generated_line(size_t next_line_start);
  void continue_previous_mapping();
  char* write_segment(char* to, uint32_t generated_column, LineTable::Position original);
  // The name of the segment just written, by its index.
  char* write_name(char* to, uint32_t index);

  LineTable lines_;
  TextBuffer mappings_;
  NameIndex names_;

  // The output before `plain_to_` has been looked at: a column there is the distance of its offset
  // from `column_base_`, which is the start of its line plus what the characters before it on the
  // line take more in bytes than in UTF-16 units.
  size_t plain_to_ = 0;
  size_t column_base_ = 0;
  // Whether the output looked at so far is valid UTF-8.
  bool output_valid_ = true;
  // The line breaks and characters beyond ASCII among the sixty-four bytes of output from
  // `window_start_` on, as bits; none lies before it. At first no output is in the window.
  size_t window_start_ = SIZE_MAX / 2;
  uint64_t window_bits_ = 0;

  // Each field of a segment is written as its difference from these.
  uint32_t previous_column_ = 0;
  LineTable::Position previous_original_;
  uint32_t previous_name_ = 0;
  bool has_previous_ = false;
  bool segment_on_line_ = false;
};

}  // namespace zarn::codegen
