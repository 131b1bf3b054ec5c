#include "allocator/arena.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "allocator/pages.h"

namespace zarn::allocator {
namespace {

constexpr size_t kLargestSharedChunk = 1024 * 1024;

// With a chunk for every block, AddressSanitizer sees an overrun of any of them.
#ifdef ZARN_SANITIZE
constexpr bool kShareChunks = false;
#else
constexpr bool kShareChunks = true;
#endif

}  // namespace

Arena::Arena(std::span<std::byte> block, size_t expected_size) {
  if (!kShareChunks) return;
  if (expected_size > block.size()) {
    next_chunk_size_ =
        std::clamp(expected_size - block.size(), next_chunk_size_, kLargestSharedChunk);
  }
  // The floor must have the largest alignment.
  void* floor = block.data();
  size_t size = block.size();
  if (!std::align(kMaxAlignment, 0, floor, size)) return;
  floor_ = static_cast<std::byte*>(floor);
  top_ = floor_ + size / kMaxAlignment * kMaxAlignment;
}

Arena::~Arena() {
  while (last_chunk_) ::operator delete(std::exchange(last_chunk_, last_chunk_->previous));
}

std::byte* Arena::add_chunk(size_t size) {
  static_assert(alignof(Chunk) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  if (size > SIZE_MAX - sizeof(Chunk)) throw std::bad_alloc();
  void* block = ::operator new(sizeof(Chunk) + size);
  prefer_huge_pages(block, sizeof(Chunk) + size);
  last_chunk_ = new (block) Chunk{last_chunk_};
  return reinterpret_cast<std::byte*>(last_chunk_ + 1);
}

void* Arena::allocate_in_new_chunk(size_t size) {
  // A large block gets a chunk of its own, and the room left in the current one stays in use.
  if (!kShareChunks || size > next_chunk_size_ / 2) return add_chunk(size);

  floor_ = add_chunk(next_chunk_size_);
  top_ = floor_ + next_chunk_size_;
  next_chunk_size_ = std::min(2 * next_chunk_size_, kLargestSharedChunk);
  return allocate(size, kMaxAlignment);
}

}  // namespace zarn::allocator
