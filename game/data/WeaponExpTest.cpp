#include "game/data/WeaponExp.h"

#include <gtest/gtest.h>

namespace vexel {
namespace {

TEST(WeaponExp, CurveAndLevelsWithTheDefaults) {
  const WeaponExp w;
  struct Point {
    int level, exp;
  };
  // Linear part alone up to 5, then each square term from its level on.
  for (const Point& p : {Point{-3, 0}, Point{0, 0}, Point{1, 500}, Point{4, 2000}, Point{5, 2500}, Point{6, 3050},
                         Point{10, 6250}, Point{15, 12500}, Point{16, 14250}, Point{20, 26250}, Point{25, 52500},
                         Point{26, 59550}, Point{30, 98750}, Point{40, 273750}, Point{49, 525300},
                         Point{50, 558750}, Point{60, 953750}})
    EXPECT_EQ(w.GetExp(p.level), p.exp) << "level " << p.level;
  for (const Point& p : {Point{0, -5}, Point{0, 0}, Point{0, 499}, Point{1, 500}, Point{5, 2500}, Point{5, 3049},
                         Point{6, 3050}, Point{49, 558749}, Point{50, 558750}, Point{50, 10000000}})
    EXPECT_EQ(w.GetLevel(p.exp), p.level) << "exp " << p.exp;
}

TEST(WeaponExp, BarFills) {
  WeaponExp w;
  EXPECT_FLOAT_EQ(w.GetExpToLevelUpAlpha(3, 1500), 0.0f);
  EXPECT_FLOAT_EQ(w.GetExpToLevelUpAlpha(3, 1750), 0.5f);
  EXPECT_FLOAT_EQ(w.GetExpToLevelUpAlpha(3, 1000), 0.0f);  // below the level's start
  EXPECT_FLOAT_EQ(w.GetExpToLevelUpAlpha(3, 2500), 2.0f);  // beyond the next level
  EXPECT_EQ(w.GetExpToLevelUp(3, 1000), 2000);             // the next level's start
  EXPECT_EQ(w.GetExpToLevelUp(5, 2600), 550);
  EXPECT_EQ(w.GetExpFromLevelUp(5, 2600), 100);

  w.Init(3);
  w.AddExp(1, 2775);
  w.AddExp(-1, 100);  // ignored
  w.AddExp(7, 100);   // no such weapon
  EXPECT_EQ(w.GetWeaponExp(1), 2775);
  EXPECT_EQ(w.GetWeaponLevel(1), 5);
  EXPECT_FLOAT_EQ(w.GetFillCount(1), 0.5f);
  EXPECT_EQ(w.GetWeaponLevel(9), 0);

  // A curve without a linear part below level 5 gives empty bars, not a division by zero.
  w.weaponLevelExp = 0;
  EXPECT_EQ(w.GetLevel(100), 6);
  EXPECT_FLOAT_EQ(w.GetExpToLevelUpAlpha(1, 100), 0.0f);
}

}  // namespace
}  // namespace vexel
