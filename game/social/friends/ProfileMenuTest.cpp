#include "game/social/friends/ProfileMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/data/DataTesting.h"

namespace vexel {
namespace {

TEST(ProfileMenu, StatisticsLabels) {
  struct Case {
    int kills, deaths;
    const char* kd;
    float fill;
  } kd[] = {{30, 10, "3.00", 0.875f}, {5, 10, "0.50", 0.25f}, {7, 0, "1.00", 1.0f}, {0, 0, "1.00", 0.0f}};
  for (const Case& c : kd) {
    EXPECT_EQ(ProfileMenu::KillDeathText(c.kills, c.deaths), c.kd) << c.kills << "/" << c.deaths;
    EXPECT_FLOAT_EQ(ProfileMenu::KillDeathFill(c.kills, c.deaths), c.fill) << c.kills << "/" << c.deaths;
  }
  struct Win {
    int wins, battles;
    const char* text;
    std::optional<float> fill;
  } wins[] = {{3, 8, "38%", 0.375f}, {0, 0, "0%", std::nullopt}, {1, 3, "33%", 1.0f / 3.0f}, {5, 5, "100%", 1.0f}};
  for (const Win& w : wins) {
    EXPECT_EQ(ProfileMenu::WinText(w.wins, w.battles), w.text) << w.wins << "/" << w.battles;
    EXPECT_EQ(ProfileMenu::WinFill(w.wins, w.battles), w.fill) << w.wins << "/" << w.battles;
  }
}

TEST(ProfileMenu, NicknameCleaning) {
  struct Case {
    const char* typed;
    const char* cleaned;
  } cases[] = {
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x81", ""},  // emoji only
      {"  ab  ", "ab"},
      {"a  b", "a b"},
      {"[ff0000]Red[-] one", "Red one"},
      {"x[y]z", "xyz"},
      {"back\\\\slash", "back\\slash"},
      {"e\xCC\x81t\xC3\xA9", "et\xC3\xA9"},  // a combining mark goes, a composed letter stays
      {"two\nlines", "twolines"},
      {"a     b", "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfileMenu::CleanNickname(c.typed), c.cleaned) << c.typed;
}

TEST(ProfileMenu, OnlyTheAwaitedPlayersAnswerIsShown) {
  testing::Profile p;
  Localize::Reset();
  Localize::ui_bad_id = "no such player";
  auto& tab = ProfileMenu::Fill<OtherProfileMenu>(p.world.Spawn("other_profileZR"));
  tab._serverId = 5;
  GameParamsScript::UserStatistic late;
  late.playerId = 4;
  late.playerName = "Old";
  engine::LogCapture log;
  tab._ansStat2(late, 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "a late answer for 4 is dropped"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "no such player"));
  EXPECT_EQ(tab._data.playerId, 0);

  GameParamsScript::UserStatistic none;  // an answer without "data"
  tab._ansStat2(none, 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no such player"));
  EXPECT_EQ(tab._data.playerId, 0);

  GameParamsScript::UserStatistic d;
  d.playerId = 5;
  d.playerName = "[00ff00]Green";
  d.playerFrags = 30;
  d.playerDead = 10;
  d.playTime = 135;
  Localize::ui_profileplaytime = "{0}h {1}m";
  tab._ansStat2(d, 5);
  EXPECT_EQ(tab._data.playerId, 5);
  EXPECT_EQ(tab.nickLabel->text(), "Green");
  EXPECT_FLOAT_EQ(tab.kdFill, 0.875f);
  EXPECT_EQ(tab.playtimeLabel->text(), "2h 15m");
  EXPECT_EQ(tab.idLabel->text().substr(tab.idLabel->text().size() - 2), " 5");
  Localize::Reset();
}

}  // namespace
}  // namespace vexel
