#include "codegen/source_map_builder.h"

#include <utility>

#include "ast/ast_view.h"

namespace zarn::codegen {

SourceMapBuilder::SourceMapBuilder(std::string_view source)
    : source_(source),
      batch_(std::make_unique_for_overwrite<Mapping[]>(kBatchSize)),
      next_(batch_.get()),
      batch_end_(batch_.get() + kBatchSize),
      writer_(source) {}

// The position is out of bounds, or the batch is full.
void SourceMapBuilder::record_after_check(uint32_t source_position, std::string_view name,
                                          std::string_view out) {
  // Checked before the request is kept, so that a bad position fails the call that passed it.
  if (source_position > source_.size()) throw ast::MalformedAst("index out of bounds");
  write_batch(out);
  *next_++ = {out.size(), source_position, name};
}

void SourceMapBuilder::write_batch(std::string_view out) {
  writer_.write({batch_.get(), next_}, out);
  next_ = batch_.get();
}

SourceMap SourceMapBuilder::finish(std::string_view out, std::string source_name) && {
  write_batch(out);
  return std::move(writer_).finish(out, source_, std::move(source_name));
}

}  // namespace zarn::codegen
