#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zarn::allocator {

// The bump arena of one call. Blocks stay valid until the arena is destroyed and are never freed
// one by one; no destructor runs for what they hold. Running out of memory throws std::bad_alloc.
class Arena {
 public:
  static constexpr size_t kMaxAlignment = 16;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // An uninitialised block. `alignment` is a power of two, at most kMaxAlignment.
  void* allocate(size_t size, size_t alignment) {
    if (size > static_cast<size_t>(top_ - floor_)) return allocate_in_new_chunk(size);
    top_ -= size;
    // The floor has the largest alignment, so rounding down cannot pass it.
    top_ -= reinterpret_cast<uintptr_t>(top_) & (alignment - 1);
    return top_;
  }

  template <typename T>
  T* allocate_array(size_t count) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= kMaxAlignment);
    return static_cast<T*>(allocate(count * sizeof(T), alignof(T)));
  }

  // Other threads have read blocks of the arena, so their processors' caches hold copies of them.
  // The heap hands the memory out again, often to the next call on this thread, whose first write
  // to each line would wait for those copies to be dropped. The destructor drops them all at once
  // instead, unless the arena holds more than kMostEvicted: beyond that the flush costs more than
  // the waits, since the other caches hold only so much.
  void mark_read_by_other_threads() { read_by_other_threads_ = true; }

  static constexpr size_t kMostEvicted = size_t{16} << 20;

 private:
  struct alignas(kMaxAlignment) Chunk {
    Chunk* previous;
    // With the header.
    size_t size;
  };

  void* allocate_in_new_chunk(size_t size);
  std::byte* add_chunk(size_t size);

  std::byte* floor_ = nullptr;
  std::byte* top_ = nullptr;
  Chunk* last_chunk_ = nullptr;
  size_t next_chunk_size_ = 16 * 1024;
  // The chunks' sizes together.
  size_t reserved_ = 0;
  bool read_by_other_threads_ = false;
};

}  // namespace zarn::allocator
