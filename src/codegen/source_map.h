// A version 3 source map, as the printer makes it. Lines and columns count from 0, and columns in
// UTF-16 units.

#pragma once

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
  // What escaping the source content as a JSON string adds to its length, where it is known.
  std::optional<size_t> source_content_escape_growth;
  // Views of `name_text`.
  std::vector<std::string_view> names;
  TextBuffer name_text;
  TextBuffer mappings;
};

}  // namespace zarn::codegen
