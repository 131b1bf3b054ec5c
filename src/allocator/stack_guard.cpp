#include "allocator/stack_guard.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace zarn::allocator {
namespace {

// Left for the frames between two checks, and for reporting the failure.
constexpr uintptr_t kReserve = 64 * 1024;

std::optional<uintptr_t> ask_lowest_stack_address() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::nullopt;
  void* lowest = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return reinterpret_cast<uintptr_t>(lowest);
}

// A thread's stack keeps its place, and asking for it reads the process's maps on the main thread,
// so each thread asks once.
std::optional<uintptr_t> lowest_stack_address() {
  thread_local const std::optional<uintptr_t> lowest = ask_lowest_stack_address();
  return lowest;
}

}  // namespace

StackGuard::StackGuard(size_t budget) : StackGuard() {
  const uintptr_t here = stack_position();
  budget_floor_ = here > budget ? here - budget : 0;
  limit_ = std::max(limit_, budget_floor_);
}

bool StackGuard::is_past_real_limit() {
  if (!limit_is_real_) {
    limit_is_real_ = true;
    // Only the main thread's bounds can be unknown (no /proc). That stack is megabytes larger than
    // the share JavaScript may use, so the depth limit protects it.
    const std::optional<uintptr_t> lowest = lowest_stack_address();
    limit_ = std::max(lowest ? *lowest + kReserve : 0, budget_floor_);
  }
  return stack_position() < limit_;
}

size_t StackGuard::remaining() {
  is_past_real_limit();
  const uintptr_t here = stack_position();
  return here > limit_ ? here - limit_ : 0;
}

}  // namespace zarn::allocator
