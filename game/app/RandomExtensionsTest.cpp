#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Random.h"
#include "game/app/CodeRandom.h"
#include "game/app/RandomExtensions.h"

namespace vexel {
namespace {

TEST(CodeRandom, StepsTheSixteenBitSequence) {
  CodeRandom r(0);
  EXPECT_EQ(r.NextRandom(), 21u);
  EXPECT_EQ(r.NextRandom(), 966u);    // 21 * 45 + 21
  EXPECT_EQ(r.NextRandom(), 43491u);  // 966 * 45 + 21
  EXPECT_EQ(r.NextRandom(), 56572u);  // 1957116 mod 65536
  // A 32-bit start wraps into 16 bits on the first step: (-1 * 45 + 21) mod 65536.
  EXPECT_EQ(CodeRandom(0xFFFFFFFFu).NextRandom(), 65512u);
}

TEST(CodeRandom, RangeReachesBothEnds) {
  // 10194 steps to 65535 and 30583 to 0.
  EXPECT_EQ(CodeRandom(10194).Range(2.0f, 5.0f), 5.0f);
  EXPECT_EQ(CodeRandom(30583).Range(2.0f, 5.0f), 2.0f);
  CodeRandom r(0);
  EXPECT_FLOAT_EQ(r.Range(0.0f, 65535.0f), 21.0f);
  EXPECT_EQ(r.code(), 21u);  // Range advanced the code once
}

TEST(ShuffleCode, SwapsByTheFullLengthAndStepsTheCode) {
  struct Case {
    std::vector<std::string> items;
    std::uint32_t code;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      // i = 2, j = 0: C B A; code 21; i = 1, j = 21 mod 3 = 0: B C A
      {{"A", "B", "C"}, 0, {"B", "C", "A"}},
      // i = 3, j = 3; code 336; i = 2, j = 0; code 15141; i = 1, j = 1
      {{"1", "2", "3", "4"}, 7, {"3", "2", "1", "4"}},
      // The first swap uses all 32 bits: 2147483649 mod 3 = 0, then code 66, j = 0.
      {{"A", "B", "C"}, 0x80000001u, {"B", "C", "A"}},
      {{"only"}, 12345, {"only"}},
      {{}, 9, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items = c.items;
    EXPECT_EQ(&RandomExtensions::ShuffleCode(items, c.code), &items);
    EXPECT_EQ(items, c.order) << c.code;
  }
}

TEST(ShuffleCode, TakesArraysAndSpansAndRepeatsForTheSameCode) {
  std::array<int, 6> a{1, 2, 3, 4, 5, 6};
  std::array<int, 6> b = a;
  RandomExtensions::ShuffleCode(a, 4242);
  std::span<int> view(b);
  RandomExtensions::ShuffleCode(view, 4242);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(Shuffle, KeepsEveryElement) {
  std::vector<int> items(50);
  for (int i = 0; i < 50; ++i) items[static_cast<size_t>(i)] = i;
  std::vector<int> shuffled = items;
  EXPECT_EQ(&RandomExtensions::Shuffle(shuffled), &shuffled);
  std::vector<int> sorted = shuffled;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, items);
  std::vector<int> one{7};
  RandomExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> none;
  EXPECT_TRUE(RandomExtensions::Shuffle(none).empty());
}

// A match seeds the engine's shared sequence at its start; its shuffles (the
// monsters of a wave, the loot points) must then repeat, and must not move
// that sequence, which the rest of play draws on.
TEST(Shuffle, RepeatsAfterTheSameSeedingAndLeavesTheSharedSequence) {
  std::vector<int> start(20);
  for (int i = 0; i < 20; ++i) start[static_cast<size_t>(i)] = i;
  const auto shuffledAfterSeeding = [&](int seed) {
    engine::Random::InitState(seed);
    const engine::Random::State shared = engine::Random::state();
    std::vector<int> first = start, second = start;
    RandomExtensions::Shuffle(first);
    RandomExtensions::Shuffle(second);
    EXPECT_EQ(engine::Random::state(), shared) << "the shared sequence moved";
    return std::pair(first, second);
  };
  const auto once = shuffledAfterSeeding(7);
  // Something drawn in between, as a menu or an earlier match would.
  std::vector<int> between = start;
  RandomExtensions::Shuffle(between);
  const auto again = shuffledAfterSeeding(7);
  EXPECT_EQ(once, again);
  EXPECT_NE(once.first, once.second) << "each shuffle draws on";
  EXPECT_NE(shuffledAfterSeeding(8).first, once.first) << "another seed, another order";
  engine::Random::InitState(0);
}

}  // namespace
}  // namespace vexel
