/*
 * Sets up the buffer's storage and, when an append finds too little room, copies the text into a
 * larger block and repoints the end and the limit.
 */
#include "codegen/text_buffer.h"

#include <algorithm>

#include "allocator/failure.h"
#include "allocator/pages.h"

namespace zarn::codegen {
namespace {

constexpr size_t kMaxSize = UINT32_MAX - 1;

}  // namespace

TextBuffer::TextBuffer(size_t capacity) {
  capacity = std::min(capacity, kMaxSize);
  bytes_ = std::make_unique_for_overwrite<char[]>(capacity);
  allocator::prefer_huge_pages(bytes_.get(), capacity);
  end_ = bytes_.get();
  limit_ = end_ + capacity;
}

void TextBuffer::grow(size_t additional) {
  if (additional > kMaxSize - size()) limit_exceeded("generated text is too large");
  const size_t size = this->size();
  // An empty buffer asked for 1 byte gets 256; 200 bytes asked for 100 more get 400.
  const size_t capacity = std::min(std::max({size + additional, 2 * size, size_t{256}}), kMaxSize);
  auto larger = std::make_unique_for_overwrite<char[]>(capacity);
  allocator::prefer_huge_pages(larger.get(), capacity);
  if (size > 0) std::memcpy(larger.get(), bytes_.get(), size);
  bytes_ = std::move(larger);
  end_ = bytes_.get() + size;
  limit_ = bytes_.get() + capacity;
}

void TextBuffer::grow_and_append_spaced(bool spaced, std::string_view text) {
  // append_spaced wants more room than text.size(); without the extra byte it would come straight
  // back here.
  grow(text.size() + 1);
  append_spaced(spaced, text);
}

}  // namespace zarn::codegen
