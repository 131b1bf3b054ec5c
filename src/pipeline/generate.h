#pragma once

#include <cstdint>
#include <string_view>

#include "codegen/text_buffer.h"

namespace zarn::pipeline {

// The sections of a flat AST buffer, as JavaScript passes them; nothing about them is checked.
struct AstSections {
  // An ast::FlatAstHeader, whose last word may be left out; the comment count, the reserved word
  // and the diagnostic count are not read.
  std::string_view header;
  std::string_view spans;
  std::string_view kinds;
  std::string_view payloads;
  std::string_view extra_data;
  // The source text followed by the string store.
  std::string_view text;
};

// Prints the tree of the sections, without comments and source map. Throws InvalidArgument for an
// options word that does not decode, and for sections that disagree with their header or hold a
// tree that no parse could give.
codegen::TextBuffer generate_sync(const AstSections& sections, uint32_t options_word);

}  // namespace zarn::pipeline
