// What the printer feeds while it prints: the mappings of a source map.

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "codegen/segment_writer.h"
#include "codegen/source_map.h"

namespace zarn::codegen {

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
  // Few enough that a batch, and the output and names that its mappings point into, are still in
  // the processor's cache when its segments are written.
  static constexpr size_t kBatchSize = 2048;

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
