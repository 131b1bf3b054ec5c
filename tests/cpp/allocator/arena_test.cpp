/*
 * Fills memory from the arena and reads it back to show that blocks are aligned and disjoint, then
 * drives the vectors built on the arena through growth, ids and failure. The expected capacities
 * follow one rule: the length plus what is asked, or double the old capacity, whichever is larger.
 * Vector requests whose byte count passes 32 bits must end in an error instead of a wrapped size.
 */
#include <cstring>

#include "allocator/arena_vec.h"
#include "support/gtest_helpers.h"

namespace zarn::testing {
namespace {

using namespace zarn::allocator;

TEST(Arena, AnArenaStartedInABlockUsesItFirstAndThenGrows) {
  // An odd start and size, so that the arena must align the block it is given.
  alignas(16) std::byte storage[4099];
  const std::span<std::byte> given = std::span(storage).subspan(3);
  for (const size_t expected : {size_t{0}, size_t{100'000}, size_t{1} << 40}) {
    Arena arena(given, expected);
    std::vector<std::span<unsigned char>> blocks;
    size_t inside = 0;
    for (size_t i = 1; i < 60; ++i) {
      // Rounds 20 and 40 ask for more than the whole given block; the rest ask for 1 to 700 bytes,
      // 54 in the first round.
      const size_t size = i % 20 == 0 ? 300'001 : i * 53 % 700 + 1;
      const size_t alignment = size_t{1} << i % 5;
      auto* block = static_cast<unsigned char*>(arena.allocate(size, alignment));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
      const auto* first = reinterpret_cast<const unsigned char*>(given.data());
      if (block >= first && block < first + given.size()) {
        EXPECT_LE(block + size, first + given.size());
        ++inside;
      }
      // Each block is filled with its own index, so a later block that overlapped it would lower
      // the count taken after the loop.
      std::memset(block, static_cast<int>(blocks.size()), size);
      blocks.emplace_back(block, size);
    }
#ifndef ZARN_SANITIZE
    // Under the sanitizers each block gets a chunk of its own, and the given one stays unused.
    EXPECT_GT(inside, 3u);
    EXPECT_LT(inside, blocks.size());
#endif
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(static_cast<size_t>(std::ranges::count(blocks[i], i)), blocks[i].size());
    }
  }
}

TEST(Arena, BlocksAreAlignedAndDoNotOverlap) {
  Arena arena;
  std::vector<std::span<unsigned char>> blocks;
  for (size_t i = 1; i < 400; ++i) {
    const size_t size = i % 50 == 0 ? 700'001 : i * 37 % 3001 + 1;
    const size_t alignment = size_t{1} << i % 5;
    auto* block = static_cast<unsigned char*>(arena.allocate(size, alignment));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
    // The fill wraps at 251 to fit a byte, so block 251 is filled with 0 again.
    std::memset(block, static_cast<int>(blocks.size() % 251), size);
    blocks.emplace_back(block, size);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(std::ranges::count(blocks[i], i % 251)), blocks[i].size());
  }
}

TEST(Arena, AnImpossibleSizeThrows) {
  Arena arena;
  // Rounded up to a multiple of 8 this size wraps to 0, which must not pass for a small request.
  EXPECT_THROW(arena.allocate(SIZE_MAX - 3, 8), std::bad_alloc);
}

TEST(ArenaVec, PushDoublesFromOneAndKeepsTheElements) {
  Arena arena;
  ArenaVec<uint32_t> vec(arena);
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < 5; ++i) {
    vec.push(i * 10);
    capacities.push_back(vec.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8}));
  EXPECT_EQ(std::vector(vec.begin(), vec.end()), (std::vector<uint32_t>{0, 10, 20, 30, 40}));
}

TEST(ArenaVec, ReserveGivesWhatIsAskedOrDouble) {
  Arena arena;
  ArenaVec<double> vec(arena);
  vec.reserve(8);
  EXPECT_EQ(vec.capacity(), 8u);
  vec.extend(8);
  EXPECT_EQ(vec.capacity(), 8u);
  // Room is counted from the length: 8 + 3 is 11, so doubling to 16 wins, while 8 + 100 beats 32
  // and is taken exactly.
  vec.reserve(3);
  EXPECT_EQ(vec.capacity(), 16u);
  vec.reserve(100);
  EXPECT_EQ(vec.capacity(), 108u);
}

TEST(ArenaVec, CapacityIsLimitedInBytes) {
  // 0x3FFFFFFF elements of 4 bytes take 0xFFFFFFFC bytes, which 32 bits hold; one more element
  // makes 2^32.
  EXPECT_EQ(grown_capacity(0, 0x3FFFFFFF, 4), 0x3FFFFFFFu);
  EXPECT_EQ(grown_capacity(0, UINT32_MAX, 1), UINT32_MAX);
  EXPECT_THROW(grown_capacity(0, 0x40000000, 4), LimitError);
  // Doubling is not clamped, and does not wrap in 32 bits.
  EXPECT_THROW(grown_capacity(0x80000000, 0x80000001, 1), LimitError);

  Arena arena;
  ArenaVec<char> vec(arena);
  vec.push('a');
  // One element is held, so the length plus this request would wrap to 0 in 64 bits.
  EXPECT_THROW(vec.reserve(UINT64_MAX), LimitError);
}

TEST(ArenaIndexVec, PushReturnsTheId) {
  struct Id {
    uint32_t index;
  };
  Arena arena;
  ArenaIndexVec<Id, char> vec(arena);
  const Id a = vec.push('a');
  const Id b = vec.push('b');
  EXPECT_EQ(b.index, 1u);
  EXPECT_EQ(vec[a], 'a');
  EXPECT_EQ(vec[b], 'b');
}

TEST(ArenaVecDeathTest, LimitsAndInvariantsHaveTheirTexts) {
  Arena arena;
  ArenaVec<uint32_t> vec(arena);
  EXPECT_DEATH(without_handler([&] { vec.reserve(0x40000000); }), "capacity overflow");
  EXPECT_DEATH(without_handler([] { next_index(UINT32_MAX); }), "length exceeds index type range");
  EXPECT_DEATH(vec[0], "index out of bounds");
}

}  // namespace
}  // namespace zarn::testing
