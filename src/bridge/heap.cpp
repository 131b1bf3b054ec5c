// Makes mimalloc the heap of the addon, arena chunks and containers alike, and of nothing else.
//
// The addon exports only its module entry and is linked with a private copy of the C++ standard
// library. So these operators serve all of its code and none of the host's, and neither side ever
// frees what the other allocated.

#include <mimalloc.h>

#include <new>

void* operator new(std::size_t size) {
  // mi_new would abort instead of throwing, since the system's mimalloc is built as C.
  if (void* block = mi_malloc(size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { mi_free(block); }
void operator delete(void* block, std::size_t) noexcept { mi_free(block); }
