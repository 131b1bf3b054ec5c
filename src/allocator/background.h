// Work that runs beside the calling thread during one call, on threads of its own.

#pragma once

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zarn::allocator {

// A thread with a small stack, joined at the latest when it is destroyed. Threads that end leave
// their stacks to the system's cache, which hands a stack on to a later thread that asks for as
// much or less, down to a quarter; a small stack keeps a Worker's stack the size that it asked for.
class BackgroundThread {
 public:
  // Throws std::system_error when the system will not start a thread. `work` must not throw.
  explicit BackgroundThread(std::function<void()> work);
  ~BackgroundThread() { join(); }
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;

  void join();

 private:
  static constexpr size_t kStackSize = size_t{256} << 10;

  static void* run(void* self);

  std::function<void()> work_;
  pthread_t thread_{};
  bool joinable_ = false;
};

// The threads that may work at once for a call: the processors that the process may run on, at
// most ParallelLoop::kMostHelpers + 1, and at least 1.
unsigned available_threads();

// Calls `work` once for each index below `count`, on helper threads and on the thread that calls
// `finish`; each takes the next index that is left. `work` must not throw.
//
// The helpers are threads of the process that wait for such loops between calls, started when a
// loop first needs them, so that a call does not pay for starting threads and their heaps are
// warm. A loop waits only for the helpers that took part in it: when they are busy with other
// loops, or the system will not start them, the calling thread does all of its work itself.
class ParallelLoop {
 public:
  // At most this many helpers work for the process.
  static constexpr unsigned kMostHelpers = 7;

  ParallelLoop(size_t count, unsigned helpers, std::function<void(size_t)> work);
  // Leaves the indices not taken yet, and waits for the helpers that work on the loop.
  ~ParallelLoop() { stop(); }
  ParallelLoop(const ParallelLoop&) = delete;
  ParallelLoop& operator=(const ParallelLoop&) = delete;

  // Takes indices until none is left, then waits for the helpers to finish theirs.
  void finish();
  // Takes one index, unless none is left.
  bool help_once();

 private:
  friend class HelperPool;

  void help();
  void stop();

  std::function<void(size_t)> work_;
  size_t count_;
  std::atomic<size_t> next_{0};
  // Guarded by the pool: the places in the pool's queue and the helpers that work on the loop.
  unsigned engaged_ = 0;
  // Whether the pool was asked for helpers, and has not been told that the loop is done.
  bool asked_helpers_ = false;
};

// Copies into a result: the short ones at once, and the long ones together at the end, shared out
// in pieces among the threads of a ParallelLoop. One thread copies a few gigabytes a second, so a
// result of tens of megabytes takes milliseconds to fill.
class Copies {
 public:
  // A copy that is shorter than this is made at once.
  static constexpr size_t kLongCopy = size_t{256} << 10;
  // Long copies that come to less than this together are made one after another, since waking
  // the helpers would take longer.
  static constexpr size_t kSharedCopies = size_t{1} << 20;

  void copy(void* to, const void* from, size_t size) {
    if (size >= kLongCopy) return later_.push_back({static_cast<char*>(to), from, size});
    if (size > 0) std::memcpy(to, from, size);
  }

  // Makes the long copies.
  void finish();

 private:
  struct Copy {
    char* to;
    const void* from;
    size_t size;
  };
  std::vector<Copy> later_;
};

// The result of a function computed on a BackgroundThread.
template <typename T>
class BackgroundTask {
 public:
  // Throws std::system_error when the system will not start a thread.
  template <typename Function>
  explicit BackgroundTask(Function compute)
      : thread_([this, compute = std::move(compute)]() mutable {
          try {
            result_.emplace(compute());
          } catch (...) {
            failure_ = std::current_exception();
          }
        }) {}

  // Waits for the result, or rethrows what computing it threw.
  T get() && {
    thread_.join();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(*result_);
  }

 private:
  std::optional<T> result_;
  std::exception_ptr failure_;
  // Last, so that it is joined before the rest is destroyed.
  BackgroundThread thread_;
};

}  // namespace zarn::allocator
