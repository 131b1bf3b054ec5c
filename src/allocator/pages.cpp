#include "allocator/pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <memory>

namespace zarn::allocator {

void prefer_huge_pages(void* block, size_t size) noexcept {
  constexpr size_t kHugePage = 2 * 1024 * 1024;
  if (size < kHugePage || !std::align(kHugePage, kHugePage, block, size)) return;
  // Only advice: the block works the same if the kernel declines.
  madvise(block, size / kHugePage * kHugePage, MADV_HUGEPAGE);
}

}  // namespace zarn::allocator
