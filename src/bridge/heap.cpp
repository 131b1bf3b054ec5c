// Makes mimalloc the heap of the addon, arena chunks and containers alike, and of nothing else.
//
// The addon exports only its module entry and is linked with a private copy of the C++ standard
// library. So these operators serve all of its code and none of the host's, and neither side ever
// frees what the other allocated. That holds only while every form is defined here: one that is
// left out is bound to the host's when the addon is loaded. The forms for over-aligned types are
// left out together, which keeps them paired.

#include <mimalloc.h>

#include <new>

#include "allocator/pages.h"

void* operator new(std::size_t size) {
  // mi_new would abort instead of throwing, since the system's mimalloc is built as C.
  void* block = mi_malloc(size);
  if (!block) throw std::bad_alloc();
  zarn::allocator::prefer_huge_pages(block, size);
  return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return mi_malloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return mi_malloc(size); }

void operator delete(void* block) noexcept { mi_free(block); }
void operator delete[](void* block) noexcept { mi_free(block); }
void operator delete(void* block, std::size_t) noexcept { mi_free(block); }
void operator delete[](void* block, std::size_t) noexcept { mi_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { mi_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { mi_free(block); }

namespace {

// A large parse allocates blocks of tens of megabytes. mimalloc maps each of them from the system
// and unmaps it when it is freed, so the kernel zeroes all those pages again for the next call,
// which costs a source of several megabytes about a tenth of its parse time. What comes from a
// reserved arena stays mapped for the calls that follow; a call that needs more than the arena
// holds is served by the system as before. The arena becomes resident only as calls use it.
constexpr size_t kReservedArenaBytes = size_t{128} << 20;

// Within the arena, too, mimalloc hands the pages of a freed block back to the system 25 ms
// later, unless they are used again by then. Calls on a large source come further apart than
// that, and fault all those pages in again. Pages that no call takes up again within a second
// are still handed back.
constexpr long kDecommitDelayMs = 1000;

[[gnu::constructor]] void set_up_heap() {
  // Without the arena every block comes from the system, which works as well, only slower.
  static_cast<void>(mi_reserve_os_memory(kReservedArenaBytes, /*commit=*/true,
                                         /*allow_large=*/false));
  mi_option_set(mi_option_decommit_delay, kDecommitDelayMs);
}

}  // namespace
