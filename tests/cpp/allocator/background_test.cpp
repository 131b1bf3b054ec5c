#include "allocator/background.h"

#include <pthread.h>

#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace zarn::testing
