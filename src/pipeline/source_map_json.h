#pragma once

#include <span>

#include "codegen/source_map.h"

namespace zarn::pipeline {

// The map as compact JSON with sorted keys. It is measured first, so that it can be written
// straight into the result that carries it.
class SourceMapJson {
 public:
  // Ends the process when a name or the source name is not valid UTF-8. The source content is
  // taken to be valid, as the text that was parsed.
  explicit SourceMapJson(const codegen::SourceMap& map);

  size_t size() const { return size_; }
  // `to` holds exactly `size()` bytes.
  void write(std::span<char> to) const;

 private:
  const codegen::SourceMap& map_;
  size_t size_;
};

}  // namespace zarn::pipeline
