/*
 * Copies a source into the arena and refuses it unless its size, encoding and UTF-16 length hold
 * up. Both overloads share one routine and differ in whether an offset table is filled.
 */
#include "pipeline/source.h"

#include "pipeline/call.h"

namespace zarn::pipeline {

namespace {

ast::SourceText copy_and_check(allocator::Arena& arena, SourceArgument source,
                               ast::Utf16OffsetTable* offsets) {
  if (source.bytes.size() > UINT32_MAX) {
    throw InvalidArgument("source is longer than 4294967295 bytes");
  }
  // The copy is what gets checked: the original may be shared memory that changes meanwhile.
  std::optional<size_t> units;
  const ast::SourceText text(arena, source.bytes, units, offsets);
  // `units` stays empty when the text is not valid UTF-8, so this test has to precede the
  // comparison that dereferences it.
  if (!units) throw InvalidArgument("source is not valid UTF-8");
  if (*units != source.utf16_length) {
    throw InvalidArgument("`utf16Length` does not match the source");
  }
  return text;
}

}  // namespace

ast::SourceText check_source(allocator::Arena& arena, SourceArgument source) {
  return copy_and_check(arena, source, nullptr);
}

ast::SourceText check_source(allocator::Arena& arena, SourceArgument source,
                             ast::Utf16OffsetTable& offsets) {
  return copy_and_check(arena, source, &offsets);
}

}  // namespace zarn::pipeline
