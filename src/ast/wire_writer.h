#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "allocator/failure.h"

namespace zarn::ast {

// A count as the u32 that a result holds; throws LimitError with `text` when it does not fit.
inline uint32_t wire_u32(uint64_t count, const char* text) {
  if (count > UINT32_MAX) limit_exceeded(text);
  return static_cast<uint32_t>(count);
}

constexpr uint64_t round_up(uint64_t size, uint64_t multiple) {
  return (size + multiple - 1) / multiple * multiple;
}

// Fills a result of known size from front to back, little-endian and without alignment.
class WireWriter {
 public:
  explicit WireWriter(std::span<std::byte> bytes) : rest_(bytes) {}

  void write_u8(uint8_t value) { write_bytes(&value, sizeof value); }
  void write_u32(uint32_t value) { write_bytes(&value, sizeof value); }

  // The elements of a contiguous range, as they lie in memory.
  void write_array(const auto& range) {
    write_bytes(range.data(), range.size() * sizeof *range.data());
  }

  // The same for a range of bytes, with zeros up to the next multiple of `multiple`.
  void write_padded(const auto& bytes, size_t multiple) {
    write_array(bytes);
    for (size_t i = bytes.size(); i % multiple != 0; ++i) write_u8(0);
  }

  // Whether every byte has been written, as a result that is not zero-filled requires.
  bool is_full() const { return rest_.empty(); }

  // The next `size` bytes, for the caller to fill.
  std::byte* take(size_t size) {
    if (size > rest_.size()) fatal("assertion failed: bytes.len() >= buffer_size");
    std::byte* bytes = rest_.data();
    rest_ = rest_.subspan(size);
    return bytes;
  }

 private:
  void write_bytes(const void* bytes, size_t size) {
    if (size > 0) std::memcpy(take(size), bytes, size);
  }

  std::span<std::byte> rest_;
};

}  // namespace zarn::ast
