#include "pipeline/source.h"

#include "ast/utf8.h"
#include "pipeline/call.h"

namespace zarn::pipeline {

ast::SourceText check_source(allocator::Arena& arena, SourceArgument source) {
  if (source.bytes.size() > UINT32_MAX) {
    throw InvalidArgument("source is longer than 4294967295 bytes");
  }
  // The copy is what gets checked: the original may be shared memory that changes meanwhile.
  const ast::SourceText text(arena, source.bytes);
  const std::optional<size_t> units = ast::utf16_length(text.view());
  if (!units) throw InvalidArgument("source is not valid UTF-8");
  if (*units != source.utf16_length) {
    throw InvalidArgument("`utf16Length` does not match the source");
  }
  return text;
}

}  // namespace zarn::pipeline
