#include "allocator/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#ifdef __x86_64__
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace zarn::allocator {
namespace {

#ifdef __x86_64__
[[gnu::target("clflushopt")]] void flush_lines(const void* block, size_t size) {
  // Every x86-64 processor with this instruction has lines of 64 bytes.
  constexpr uintptr_t kLine = 64;
  const uintptr_t end = reinterpret_cast<uintptr_t>(block) + size;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(block) & ~(kLine - 1); line < end;
       line += kLine) {
    _mm_clflushopt(reinterpret_cast<void*>(line));
  }
  _mm_sfence();
}

bool has_clflushopt() {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  constexpr unsigned kClflushoptBit = 1u << 23;
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & kClflushoptBit) != 0;
}
#endif

}  // namespace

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

void evict_from_caches(const void* block, size_t size) noexcept {
#ifdef __x86_64__
  static const bool has_flush = has_clflushopt();
  if (has_flush && size > 0) flush_lines(block, size);
#endif
}

}  // namespace zarn::allocator
