#pragma once

#include <cstddef>

namespace zarn::allocator {

// Asks for huge pages behind a fresh block that is about to be filled; does nothing for a small
// one. A large source's call fills blocks of many megabytes, which are then faulted in a huge page
// at a time instead of a small one at a time, and take fewer entries of the processor's page
// caches while they are read.
void prefer_huge_pages(void* block, size_t size) noexcept;

}  // namespace zarn::allocator
