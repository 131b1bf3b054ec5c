/*
 * Sizes the next block of an ArenaVec.
 */
#include "allocator/arena_vec.h"

namespace zarn::allocator {

uint32_t grown_capacity(uint32_t capacity, uint64_t needed, size_t element_size) {
  // In 32 bits, doubling 0x80000000 would wrap to 0.
  const uint64_t grown = std::max(2 * uint64_t{capacity}, needed);
  if (grown > UINT32_MAX / element_size) limit_exceeded("capacity overflow");
  return static_cast<uint32_t>(grown);
}

}  // namespace zarn::allocator
