#pragma once

#include <cstdint>
#include <string_view>

#include "ast/source_text.h"

namespace zarn::pipeline {

// A source as JavaScript passes it; nothing about it has been checked.
struct SourceArgument {
  std::string_view bytes;
  uint32_t utf16_length;
};

// Copies the source into the arena and establishes what everything after it relies on: that it is
// valid UTF-8, of a length that offsets can address, and as long in UTF-16 as the caller says.
// Throws InvalidArgument otherwise.
ast::SourceText check_source(allocator::Arena& arena, SourceArgument source);

// The same, and in the same pass builds the table that translates the source's byte offsets.
ast::SourceText check_source(allocator::Arena& arena, SourceArgument source,
                             ast::Utf16OffsetTable& offsets);

}  // namespace zarn::pipeline
