#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace zarn::allocator {

// The bump arena of one call. Blocks stay valid until the arena is destroyed and are never freed
// one by one; no destructor runs for what they hold. Running out of memory throws std::bad_alloc.
class Arena {
 public:
  static constexpr size_t kMaxAlignment = 16;

  Arena() = default;
  // Starts in `block`, which the caller owns and which outlives the arena, such as a buffer on the
  // stack of the call: a small call then takes nothing from the process's allocator. A call that
  // expects to need `expected_size` bytes in all gets the rest in one chunk, not in many that
  // double.
  Arena(std::span<std::byte> block, size_t expected_size);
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

 private:
  struct alignas(kMaxAlignment) Chunk {
    Chunk* previous;
  };

  void* allocate_in_new_chunk(size_t size);
  std::byte* add_chunk(size_t size);

  std::byte* floor_ = nullptr;
  std::byte* top_ = nullptr;
  Chunk* last_chunk_ = nullptr;
  size_t next_chunk_size_ = 16 * 1024;
};

}  // namespace zarn::allocator
