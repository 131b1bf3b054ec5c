#include "allocator/background.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace zarn::allocator {

BackgroundThread::BackgroundThread(std::function<void()> work) : work_(std::move(work)) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_attr_init");
  }
  int error = pthread_attr_setstacksize(&attributes, kStackSize);
  if (error == 0) error = pthread_create(&thread_, &attributes, &BackgroundThread::run, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  joinable_ = true;
}

void BackgroundThread::join() {
  if (!joinable_) return;
  joinable_ = false;
  pthread_join(thread_, nullptr);
}

void* BackgroundThread::run(void* self) {
  static_cast<BackgroundThread*>(self)->work_();
  return nullptr;
}

unsigned available_threads() {
  // The processors of the process's affinity, as a cpuset or taskset limits them, rather than all
  // that the machine has.
  cpu_set_t processors;
  size_t count = 0;
  if (sched_getaffinity(0, sizeof processors, &processors) == 0) {
    count = static_cast<size_t>(CPU_COUNT(&processors));
  } else {
    count = std::thread::hardware_concurrency();
  }
  return static_cast<unsigned>(std::clamp<size_t>(count, 1, ParallelLoop::kMostHelpers + 1));
}

// The helpers of every ParallelLoop in the process. It is never destroyed: its threads wait for
// work until the process ends.
class HelperPool {
 public:
  static HelperPool& shared() {
    static HelperPool* const pool = new HelperPool();
    return *pool;
  }

  void engage(ParallelLoop& loop, unsigned helpers) {
    {
      const std::lock_guard lock(mutex_);
      try {
        for (unsigned i = 0; i < helpers; ++i) queue_.push_back(&loop);
      } catch (const std::bad_alloc&) {
        // The calling thread does the work alone.
        std::erase(queue_, &loop);
        return;
      }
      loop.engaged_ = helpers;
      // A thread that does not start leaves its place to the calling thread.
      while (threads_ < std::min<size_t>(ParallelLoop::kMostHelpers, busy_ + queue_.size()) &&
             start_thread()) {
      }
    }
    work_ready_.notify_all();
  }

  // Takes the loop's places that no helper has taken yet, and waits for those that were.
  void release(ParallelLoop& loop) {
    std::unique_lock lock(mutex_);
    const auto left = std::remove(queue_.begin(), queue_.end(), &loop);
    loop.engaged_ -= static_cast<unsigned>(queue_.end() - left);
    queue_.erase(left, queue_.end());
    loop_done_.wait(lock, [&] { return loop.engaged_ == 0; });
  }

 private:
  static constexpr size_t kStackSize = size_t{1} << 20;

  HelperPool() {
    // A child process has none of the threads; it starts its own when it needs them.
    pthread_atfork([] { shared().mutex_.lock(); }, [] { shared().mutex_.unlock(); },
                   [] {
                     HelperPool& pool = shared();
                     pool.threads_ = 0;
                     pool.busy_ = 0;
                     pool.queue_.clear();
                     pool.mutex_.unlock();
                   });
  }

  // With the mutex held.
  bool start_thread() {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_t thread;
    const bool started = pthread_attr_setstacksize(&attributes, kStackSize) == 0 &&
                         pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                         pthread_create(&thread, &attributes, &HelperPool::run, this) == 0;
    pthread_attr_destroy(&attributes);
    threads_ += started;
    return started;
  }

  static void* run(void* self) {
    static_cast<HelperPool*>(self)->serve();
    return nullptr;
  }

  [[noreturn]] void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_ready_.wait(lock, [&] { return !queue_.empty(); });
      ParallelLoop* loop = queue_.front();
      queue_.pop_front();
      ++busy_;
      lock.unlock();
      loop->help();
      lock.lock();
      --busy_;
      // The loop may be gone once this is seen, so it is not touched after.
      if (--loop->engaged_ == 0) loop_done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable loop_done_;
  std::deque<ParallelLoop*> queue_;
  size_t threads_ = 0;
  size_t busy_ = 0;
};

ParallelLoop::ParallelLoop(size_t count, unsigned helpers, std::function<void(size_t)> work)
    : work_(std::move(work)), count_(count) {
  helpers = std::min<size_t>({helpers, kMostHelpers, count > 0 ? count - 1 : 0});
  if (helpers > 0) {
    HelperPool::shared().engage(*this, helpers);
    asked_helpers_ = true;
  }
}

void ParallelLoop::help() {
  while (help_once()) {
  }
}

bool ParallelLoop::help_once() {
  const size_t index = next_.fetch_add(1, std::memory_order_relaxed);
  if (index >= count_) return false;
  work_(index);
  return true;
}

void ParallelLoop::finish() {
  help();
  stop();
}

void ParallelLoop::stop() {
  next_.store(count_, std::memory_order_relaxed);
  if (std::exchange(asked_helpers_, false)) HelperPool::shared().release(*this);
}

void Copies::finish() {
  size_t total = 0;
  for (const Copy& copy : later_) total += copy.size;
  if (total < kSharedCopies) {
    for (const Copy& copy : later_) std::memcpy(copy.to, copy.from, copy.size);
    later_.clear();
    return;
  }
  // Pieces that a helper copies in some tens of microseconds, so that the threads finish close
  // together.
  constexpr size_t kPiece = size_t{128} << 10;
  struct Piece {
    size_t copy;
    size_t offset;
  };
  std::vector<Piece> pieces;
  for (size_t k = 0; k < later_.size(); ++k) {
    for (size_t offset = 0; offset < later_[k].size; offset += kPiece) {
      pieces.push_back({k, offset});
    }
  }
  ParallelLoop(pieces.size(), available_threads() - 1, [&](size_t p) {
    const Copy& copy = later_[pieces[p].copy];
    const size_t offset = pieces[p].offset;
    std::memcpy(copy.to + offset, static_cast<const char*>(copy.from) + offset,
                std::min(kPiece, copy.size - offset));
  }).finish();
  later_.clear();
}

}  // namespace zarn::allocator
