#include "allocator/background.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using allocator::BackgroundTask;

TEST(BackgroundTask, GivesItsResultOrWhatItThrew) {
  BackgroundTask<std::string> text([] { return std::string(100, 'x'); });
  EXPECT_EQ(std::move(text).get(), std::string(100, 'x'));

  BackgroundTask<int> failing([]() -> int { throw std::length_error("too long"); });
  EXPECT_THROW(std::move(failing).get(), std::length_error);

  // One that is never asked for its result is still joined.
  BackgroundTask<int> unasked([] { return 1; });
}

TEST(BackgroundTask, RunsOnASmallStack) {
  BackgroundTask<size_t> stack_size([] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
  });
  EXPECT_LE(std::move(stack_size).get(), size_t{512} << 10);
}

// Each index is taken once, by the helpers or the thread that finishes the loop; a loop that is
// left before it is finished takes no index after that.
TEST(ParallelLoop, TakesEachIndexOnce) {
  for (const unsigned helpers : {0u, 1u, 7u}) {
    std::vector<std::atomic<int>> taken(1000);
    std::set<std::thread::id> threads;
    std::mutex mutex;
    allocator::ParallelLoop loop(taken.size(), helpers, [&](size_t index) {
      ++taken[index];
      const std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    loop.finish();
    EXPECT_TRUE(std::ranges::all_of(taken, [](const auto& count) { return count == 1; }));
    EXPECT_LE(threads.size(), helpers + 1);
  }
  std::atomic<size_t> calls = 0;
  {
    allocator::ParallelLoop left(1'000'000, 2, [&](size_t) { ++calls; });
  }
  const size_t after_leaving = calls;
  EXPECT_LE(after_leaving, 1'000'000u);
  EXPECT_EQ(calls, after_leaving);
}

}  // namespace
}  // namespace zarn::testing
