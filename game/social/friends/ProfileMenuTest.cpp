#include "game/social/friends/ProfileMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Sprite.h"
#include "game/data/DataTesting.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/social/friends/AvatarDialog.h"
#include "game/social/friends/RaitingRankPreview.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"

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

TEST(ProfileMenu, RatingPreviewsShowEachGameTypesRatingAndRank) {
  testing::Profile p;
  Localize::Reset();
  Localize::ui_playerRating = "Rating";
  Localize::RankName = std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
  auto& tab = ProfileMenu::Fill<ProfileMenu>(p.world.Spawn("MY_INFORMATION_ZR"));
  ASSERT_EQ(tab._ratingsPreviews.size(), 2u);
  tab._serverId = 5;
  GameParamsScript::UserStatistic d;
  d.playerId = 5;
  d.playerRating.assign(19, 0);
  d.playerRating[8] = 1200;
  d.playerRating[18] = -40;
  tab._ansStat2(d, 5);
  const auto shown = [&](size_t i) {
    const RaitingRankPreview& r = *tab._ratingsPreviews[i].RankPreview;
    return r.RatingLabel->text() + " / " + r.RankLabel->text();
  };
  EXPECT_EQ(tab._ratingsPreviews[0].gameType, 8);
  EXPECT_EQ(shown(0), "Rating 1200 / r" + std::to_string(p.gps->rankIntForRating(1200, GameType::bomb)));
  EXPECT_EQ(shown(1), "Rating -40 / r" + std::to_string(p.gps->rankIntForRating(-40, GameType::teamsBlitz)));
  // An answer without the ratings reads 0, not past its end.
  d.playerRating.assign(3, 7);
  tab._ansStat2(d, 5);
  EXPECT_EQ(shown(1).substr(0, 9), "Rating 0 ");
  Localize::Reset();
}

TEST(AvatarDialog, ShowsTheShownAvatarsAndHandsTheChoiceToTheProfile) {
  testing::Profile p;
  p.is->avatars.clear();
  p.is->DefaultAvaId = 0;
  const auto add = [&](bool owned, bool hide) {
    auto a = std::make_shared<AvatarObj>();
    a->set_hasItem(owned);
    a->hide = hide;
    a->index = static_cast<int>(p.is->avatars.size());
    p.is->avatars.push_back(a);
  };
  add(false, false);  // 0: the default
  add(true, false);   // 1: owned
  add(false, true);   // 2: hidden and not owned
  add(false, false);  // 3: locked
  p.is->avatars.push_back(std::make_shared<TitulObj>());  // 4: not an avatar
  add(true, true);    // 5: hidden but owned
  p.gps->curAvatar = 1;
  UIRootBuilder::Register("MY_INFORMATION_ZR", [](engine::SceneObject& tab) { ProfileMenu::Fill<ProfileMenu>(tab); });
  UIRootBuilder::Build();
  UIRootBuilder::ClearRegistrations();
  p.world.Step();
  ProfileMenu& profile = *Plex2UI::Find<ProfileMenu>(ProfileMenu::kTab);
  engine::SceneObject& o = p.world.Spawn("dialog_avatars");
  o.SetActive(false);
  AvatarDialog& dialog = AvatarDialog::Fill(o);
  o.SetActive(true);
  std::vector<int> ids;
  for (const auto& c : dialog.cells()) ids.push_back(c->avatarId);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 5}));
  ASSERT_TRUE(dialog._curAvatar);
  EXPECT_EQ(dialog._curAvatar->avatarId, 1);  // the current avatar selects itself
  EXPECT_TRUE(dialog.cells()[1]->currentSprite->gameObject().activeSelf());
  dialog.cells()[2]->onClick();  // locked: stays
  EXPECT_EQ(dialog._curAvatar->avatarId, 1);
  dialog.cells()[3]->onClick();
  EXPECT_EQ(dialog._curAvatar->avatarId, 5);
  EXPECT_FALSE(dialog.cells()[1]->currentSprite->gameObject().activeSelf());
  dialog.onApply();
  EXPECT_EQ(profile.newAvatar, 5);
  EXPECT_EQ(profile.avatarSprite->spriteName(), "5");
  EXPECT_FALSE(o.activeSelf());
  // Reopening makes the cells anew.
  o.SetActive(false);
  o.SetActive(true);
  p.world.Step();
  EXPECT_EQ(dialog.cells().size(), 4u);
}

}  // namespace
}  // namespace vexel
