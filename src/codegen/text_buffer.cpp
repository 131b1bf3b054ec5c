#include "codegen/text_buffer.h"

#include <algorithm>

#include "allocator/failure.h"

namespace zarn::codegen {
namespace {

constexpr size_t kMaxSize = UINT32_MAX - 1;

}  // namespace

TextBuffer::TextBuffer(size_t capacity) {
  capacity = std::min(capacity, kMaxSize);
  bytes_ = std::make_unique_for_overwrite<char[]>(capacity);
  end_ = bytes_.get();
  limit_ = end_ + capacity;
}

void TextBuffer::grow(size_t additional) {
  if (additional > kMaxSize - size()) limit_exceeded("generated text is too large");
  TextBuffer larger(std::max({size() + additional, 2 * size(), size_t{256}}));
  larger.append(view());
  if (keeps_earlier_storage_) earlier_storage_.push_back(std::move(bytes_));
  larger.earlier_storage_ = std::move(earlier_storage_);
  larger.keeps_earlier_storage_ = keeps_earlier_storage_;
  *this = std::move(larger);
}

void TextBuffer::grow_and_append_spaced(bool spaced, std::string_view text) {
  grow(text.size() + 1);
  append_spaced(spaced, text);
}

}  // namespace zarn::codegen
