#pragma once

#include <cstddef>

namespace zarn::allocator {

// Asks for huge pages behind a fresh block that is about to be filled; does nothing for a small
// one. On a source of megabytes, faulting memory in page by page takes longer than parsing does.
void prefer_huge_pages(void* block, size_t size) noexcept;

}  // namespace zarn::allocator
