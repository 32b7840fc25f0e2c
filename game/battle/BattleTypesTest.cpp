#include "game/battle/BattleTypes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vexel {
namespace {

TEST(BattleTypes, GameModeOfEveryGameType) {
  const GameMode S = GameMode::shooter, C = GameMode::cooperative, T = GameMode::teams;
  // Index = game type 0..20; capture the flag (6) is a shooter mode.
  const GameMode expected[] = {S, C, S, S, T, C, S, T, T, T, S, S, T, C, T, T, S, S, T, T, S};
  for (int32_t t = 0; t <= 20; ++t)
    EXPECT_EQ(GameModeFromGameType(static_cast<GameType>(t)), expected[t]) << t;
}

TEST(BattleTypes, ModeControllersExistForOneToNineteenButThree) {
  for (int32_t t : {0, 3, 20, 99, -1}) EXPECT_FALSE(HasModeController(static_cast<GameType>(t))) << t;
  for (int32_t t : {1, 2, 4, 5, 19}) EXPECT_TRUE(HasModeController(static_cast<GameType>(t))) << t;
}

TEST(BattleTypes, RoomSeedIsLettersFourAndFive) {
  // Server-code letters: "0" is 0, "1" is 1, … so "12" decodes to 1 * 64 + 2.
  EXPECT_EQ(RoomSeed("AB0012xyz"), 66);
  EXPECT_EQ(RoomSeed("AB0012"), 66);
  EXPECT_EQ(RoomSeed("AB001"), 0);
  EXPECT_EQ(RoomSeed(""), 0);
}

TEST(BattleTypes, ElapsedServerTimeAcrossTheWrap) {
  struct Case {
    uint32_t now, start, elapsed;
  };
  const Case cases[] = {
      {95500, 0, 95500},               // plain
      {499, 0xFFFFFFFFu - 500, 1000},  // across the wrap: exactly (now - start) mod 2^32
      {1000, 1005, 0},                 // a stamp just ahead of the local clock
      {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ElapsedServerMs(c.now, c.start), c.elapsed) << c.now << " " << c.start;
}

TEST(BattleTypes, SafeServerTimeDiffHoldsAcrossTheWrap) {
  EXPECT_DOUBLE_EQ(SafeServerTimeDiff(10.5, 4.0), 6.5);
  EXPECT_DOUBLE_EQ(SafeServerTimeDiff(4.0, 10.5), -6.5);
  // Two seconds after the counter wrapped, one second before it did.
  EXPECT_NEAR(SafeServerTimeDiff(1.0, kServerTimePeriod - 2.0), 3.0, 1e-6);
  EXPECT_NEAR(SafeServerTimeDiff(kServerTimePeriod - 2.0, 1.0), -3.0, 1e-6);
}

TEST(BattleTypes, ReportWords) {
  EXPECT_EQ(stringByGameType(EndGameType::exit), "leave");
  EXPECT_EQ(stringByGameType(EndGameType::netError), "net_error");
  EXPECT_EQ(stringByGameType(EndGameType::draw), "draw");
}

}  // namespace
}  // namespace vexel
