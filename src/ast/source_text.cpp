#include "ast/source_text.h"

#include <algorithm>

#include "allocator/failure.h"

namespace zarn::ast {

SourceText::SourceText(allocator::Arena& arena, std::string_view text) {
  if (text.size() > UINT32_MAX) fatal("assertion failed: source.len() <= u32::MAX as usize");
  char* copy = arena.allocate_array<char>(text.size() + kPadding);
  std::fill_n(std::copy(text.begin(), text.end(), copy), kPadding, '\0');
  data_ = copy;
  size_ = static_cast<uint32_t>(text.size());
}

}  // namespace zarn::ast
