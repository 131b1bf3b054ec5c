#pragma once

#include <cstddef>

namespace zarn::allocator {

// Asks for huge pages behind a fresh block that is about to be filled; does nothing for a small
// one. On a source of megabytes, faulting memory in page by page takes longer than parsing does.
void prefer_huge_pages(void* block, size_t size) noexcept;

// Faults in the pages of a block that is about to be written whole, all in one call to the system
// instead of one fault at a time; does nothing for a small one. A result of a megabyte from the
// host's allocator is often fresh memory, and faulting it in page by page costs a transform of
// half a megabyte of source with its map about a fifteenth of its time.
void populate(void* block, size_t size) noexcept;

}  // namespace zarn::allocator
