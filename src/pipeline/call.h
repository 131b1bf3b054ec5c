// What the entry points share. They know nothing of Node.js: the bridge hands them bytes and
// numbers, and turns what they throw into JavaScript errors.

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

#include "ast/wire_writer.h"

namespace zarn::pipeline {

// The caller has misused the interface.
struct InvalidArgument : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Makes the Buffer that the call returns, of exactly that size, and lends its bytes.
using ResultAllocator = std::function<std::span<std::byte>(uint32_t size)>;

inline std::span<std::byte> allocate_result(const ResultAllocator& allocate, uint64_t size) {
  return allocate(ast::wire_u32(size, "result is larger than 4294967295 bytes"));
}

}  // namespace zarn::pipeline
