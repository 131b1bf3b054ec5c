#pragma once

#include <cstddef>

namespace zarn::allocator {

// Asks for huge pages behind a fresh block that is about to be filled; does nothing for a small
// one. A large source's call fills blocks of many megabytes, and faulting them in page by page
// would take longer than most of the work done in them.
void prefer_huge_pages(void* block, size_t size) noexcept;

}  // namespace zarn::allocator
