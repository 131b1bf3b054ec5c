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

// Writes back the bytes' cache lines and drops every copy of them, in the caches of all the
// processors; does nothing where the processor has no weakly ordered way to do it. Memory that
// another processor has read is slow to write again: each line's first write waits for that
// processor to drop its copy, one line after another, while flushing them here overlaps the waits.
void evict_from_caches(const void* block, size_t size) noexcept;

}  // namespace zarn::allocator
