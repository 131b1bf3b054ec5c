#include "allocator/stack_guard.h"

#include <pthread.h>

#include <cstddef>
#include <optional>

namespace zarn::allocator {
namespace {

// Left for the frames between two checks, and for reporting the failure.
constexpr uintptr_t kReserve = 64 * 1024;

std::optional<uintptr_t> lowest_stack_address() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::nullopt;
  void* lowest = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return reinterpret_cast<uintptr_t>(lowest);
}

}  // namespace

uintptr_t StackGuard::position_of_a_call() { return stack_position(); }

bool StackGuard::is_past_real_limit() {
  if (!limit_is_real_) {
    limit_is_real_ = true;
    // Only the main thread's bounds can be unknown (no /proc). That stack is megabytes larger than
    // the share JavaScript may use, so the depth limit protects it.
    const std::optional<uintptr_t> lowest = lowest_stack_address();
    limit_ = lowest ? *lowest + kReserve : 0;
  }
  return stack_position() < limit_;
}

}  // namespace zarn::allocator
