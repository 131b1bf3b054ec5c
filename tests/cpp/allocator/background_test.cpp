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

// Short copies are made at once. Long ones that come to little are made one after another at the
// end, the others in pieces on the pool, one of them ending partway through a piece.
TEST(Copies, FillWhatTheyAreGiven) {
  using allocator::Copies;
  const std::vector<size_t> lists[] = {
      {0, 1, Copies::kLongCopy - 1, Copies::kLongCopy, 7},
      {0, 1, Copies::kLongCopy - 1, Copies::kLongCopy, (size_t{3} << 20) + 12345, 7},
      {1, Copies::kSharedCopies - Copies::kLongCopy, Copies::kLongCopy},
  };
  std::string from;
  for (size_t i = 0; from.size() < (size_t{6} << 20); ++i) from += std::to_string(i * 7919) + ",";
  for (const std::vector<size_t>& sizes : lists) {
    std::string to(from.size(), '\0');
    Copies copies;
    size_t at = 0;
    for (const size_t size : sizes) {
      copies.copy(to.data() + at, from.data() + at, size);
      at += size;
    }
    ASSERT_LE(at, from.size());
    EXPECT_EQ(to[0], from[0]);
    copies.finish();
    EXPECT_EQ(to.substr(0, at), from.substr(0, at));
    EXPECT_EQ(to.find_first_not_of('\0', at), std::string::npos);
  }
}

}  // namespace
}  // namespace zarn::testing
