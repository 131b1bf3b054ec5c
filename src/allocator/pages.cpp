#include "allocator/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

namespace zarn::allocator {

void prefer_huge_pages(void* block, size_t size) noexcept {
  constexpr size_t kHugePage = 2 * 1024 * 1024;
  if (size < kHugePage || !std::align(kHugePage, kHugePage, block, size)) return;
  // Only advice: the block works the same if the kernel declines.
  madvise(block, size / kHugePage * kHugePage, MADV_HUGEPAGE);
}

void populate(void* block, size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kSmallBlock = size_t{256} << 10;
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (size < kSmallBlock || page == 0 || (page & (page - 1)) != 0) return;
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) & ~(page - 1);
  const uintptr_t end = (start + size) & ~(page - 1);
  // Only advice as well: a page that the kernel leaves out is faulted in when it is written.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace zarn::allocator
