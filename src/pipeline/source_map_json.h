#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "allocator/background.h"
#include "codegen/source_map.h"

namespace zarn::pipeline {

// The map as compact JSON with sorted keys. It is measured first, so that it can be written
// straight into the result that carries it.
class SourceMapJson {
 public:
  // Ends the process when a text of the map is not valid UTF-8. The source content may come
  // already written as a JSON string, from `json_string`.
  explicit SourceMapJson(const codegen::SourceMap& map,
                         std::optional<codegen::TextBuffer> quoted_content = std::nullopt);

  size_t size() const { return size_; }
  // `to` holds exactly `size()` bytes, which are all written once `copies` are finished.
  void write(std::span<char> to, allocator::Copies& copies) const;

 private:
  const codegen::SourceMap& map_;
  std::optional<codegen::TextBuffer> quoted_content_;
  size_t size_;
};

// A text as a JSON string, with its quotes. Ends the process when the text is not valid UTF-8.
codegen::TextBuffer json_string(std::string_view text);

}  // namespace zarn::pipeline
