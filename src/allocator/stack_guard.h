#pragma once

#include <cstdint>

namespace zarn::allocator {

// Tells a recursive walk when the native stack is about to run out.
//
// A depth limit alone cannot promise that: the caller may be a Worker with a small stack, or deep
// in a JavaScript recursion of its own. Asking the system for the stack's bounds is slow, so that
// is put off until the walk has gone deeper than ordinary sources make it go.
class StackGuard {
 public:
  StackGuard() : limit_(position_of_a_call() - kAlwaysAvailable) {}

  bool exhausted() {
    return __builtin_expect(stack_position() < limit_, 0) && is_past_real_limit();
  }

 private:
  // V8 stops JavaScript 192 KiB before the end of a Worker's stack, and earlier on the main thread.
  static constexpr uintptr_t kAlwaysAvailable = 32 * 1024;

  [[gnu::always_inline]] static uintptr_t stack_position() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  }

  // The stack position of a frame below the caller's, and so below every local of whatever the
  // constructor is inlined into, such as a large buffer on the stack.
  [[gnu::noinline]] static uintptr_t position_of_a_call();

  // Rare, but not marked cold: GCC then takes the code that runs after a check which passed, the
  // bodies of the recursive routines, for cold too, and lays it out and optimises it as such.
  [[gnu::noinline]] bool is_past_real_limit();

  uintptr_t limit_;
  bool limit_is_real_ = false;
};

}  // namespace zarn::allocator
