// The lines of a source, for the positions of a source map.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn::codegen {

// Finds the line and column of a byte offset in the source.
class LineTable {
 public:
  struct Position {
    uint32_t line = 0;
    uint32_t column = 0;
  };

  explicit LineTable(std::string_view source);

  // What escaping the source as a JSON string adds to its length, counted in the same pass.
  size_t json_escape_growth() const { return json_escape_growth_; }

  // `hint` is a line of the source that the offset is likely to be on or just after.
  Position locate(uint32_t offset, uint32_t hint) const {
    // Mappings come in output order, which is nearly source order: the offset is on the hinted
    // line or a little after it. The start after the last line is past every offset that comes
    // this way, which ends the walk on the last line.
    constexpr size_t kNearby = 4;
    size_t line = hint;
    if (offset > nearby_limit_ || offset < starts_[line]) [[unlikely]] {
      return locate_far(offset);
    }
    for (size_t step = 0; offset >= starts_[line + 1]; ++line) {
      if (++step == kNearby) [[unlikely]] {
        return locate_after(offset, line + 1);
      }
    }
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
  // `offset` lies on line `line` or after it: a comment or a skipped stretch apart, seldom far.
  Position locate_after(uint32_t offset, size_t line) const;

  size_t line_count() const { return starts_.size() - 1; }

  // The offset at which each line starts, and UINT32_MAX after the last.
  std::vector<uint32_t> starts_;
  // The offsets up to which a nearby line is looked for; the last is short of the end marker.
  uint32_t nearby_limit_;
  // One for each line once a line is wide, and empty while the source is ASCII.
  std::vector<WideLine> wide_;
  std::vector<uint32_t> columns_;
  size_t source_size_;
  size_t json_escape_growth_ = 0;

  // While the table is built: the first character beyond ASCII on the last line, and the offset
  // up to which the bytes belong to a character or line break that was seen already.
  size_t line_first_non_ascii_ = SIZE_MAX;
  size_t consumed_to_ = 0;
};

}  // namespace zarn::codegen
