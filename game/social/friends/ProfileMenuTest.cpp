/*
 * Builds the profile tabs and the avatar dialog with Fill in a test world, hands them ready data
 * and reads back labels, bars and dress messages. Where an answer is needed, _serverId is set to
 * that player first and the record goes straight to _ansStat2, since an answer for another id is
 * dropped. Localized texts, tab registrations and the history mark are static and outlive a test,
 * so the tests that set them also reset them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/data/DataTesting.h"
#include "game/data/ProfileItemDescObj.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClansInstall.h"
#include "game/social/friends/AvatarDialog.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/ui/frame/HeadPanel.h"
#include "game/ui/frame/MenuTesting.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/RaitingRankPreview.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {
namespace {

// The K/D text is the plain ratio, but the bar is not proportional to it: 0.50 fills a quarter and
// 3.00 fills 0.875. Without deaths the text reads 1.00 whatever the kills, and only the bar tells
// 7/0 (full) from 0/0 (empty).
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
  // 3 of 8 is 37.5%, so the text rounds to 38% while the fill keeps 0.375. No battles give no fill
  // at all rather than 0, which lets the caller leave the bar alone.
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

// The bars take what the labels show; a player with no battles keeps the win bar as it was.
TEST(ProfileMenu, TheKillDeathWinAndLevelBarsFollowTheAnswer) {
  testing::Profile p;
  auto& tab = ProfileMenu::Fill<ProfileMenu>(p.world.Spawn("MY_INFORMATION_ZR"));
  tab._serverId = 5;
  GameParamsScript::UserStatistic d;
  d.playerId = 5;
  d.playerFrags = 5;
  d.playerDead = 10;
  d.wins = 3;
  d.battles = 8;
  tab._ansStat2(d, 5);
  EXPECT_FLOAT_EQ(tab.kdSprite->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(tab.persentWinsSprite->fillAmount(), 0.375f);
  // No deaths fill the kill/death bar. Without battles WinFill has no value, so the 0.375 of the
  // first answer must survive; a bar reset to 0 would fail here.
  d.playerFrags = 7;
  d.playerDead = 0;
  d.wins = 0;
  d.battles = 0;
  tab._ansStat2(d, 5);
  EXPECT_FLOAT_EQ(tab.kdSprite->fillAmount(), 1.0f);
  EXPECT_FLOAT_EQ(tab.persentWinsSprite->fillAmount(), 0.375f);
  for (engine::ui::Sprite* bar : {tab.kdSprite.get(), tab.persentWinsSprite.get(), tab.levelProgressSprite.get()})
    EXPECT_EQ(bar->type(), engine::ui::SpriteType::Filled) << bar->gameObject().name();
}

// Colour markup goes whole, while brackets around ordinary text lose just the brackets: x[y]z
// becomes xyz. Markup must therefore be taken out before single brackets, or ff0000 would stay in
// the name. A line break leaves no blank behind, unlike a run of blanks, which folds to one.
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
  // Shown, the tab marks its loading until the awaited answer.
  EXPECT_FALSE(tab.loadingGO->activeSelf());
  // Switching the tab off and on runs OnEnable with the widgets of Fill in place, which raises the
  // loading mark.
  tab.gameObject().SetActive(false);
  tab.gameObject().SetActive(true);
  EXPECT_TRUE(tab.loadingGO->activeSelf());
  // The squad cell's name click reaches the tab by message.
  tab.gameObject().SendMessage("OpenOtherProfile", engine::Value(5));
  EXPECT_EQ(tab._serverId, 5);
  GameParamsScript::UserStatistic late;
  late.playerId = 4;
  late.playerName = "Old";
  engine::LogCapture log;
  // The tab has already moved on to 5 when the answer for 4 comes, so it is dropped with an info
  // line and without a warning, and _data keeps its id of 0.
  tab._ansStat2(late, 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "a late answer for 4 is dropped"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "no such player"));
  EXPECT_EQ(tab._data.playerId, 0);

  GameParamsScript::UserStatistic none;  // an answer without "data"
  // This answer belongs to the awaited request, but its playerId is 0, so it is reported as a bad
  // id and not stored. The loading mark stays on.
  tab._ansStat2(none, 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no such player"));
  EXPECT_EQ(tab._data.playerId, 0);

  GameParamsScript::UserStatistic d;
  d.playerId = 5;
  d.playerName = "[00ff00]Green";
  d.playerFrags = 30;
  d.playerDead = 10;
  // Counted in minutes: 135 is 2 × 60 + 15, hence 2h 15m. The format below must be set before the
  // answer, as the label's text is made then.
  d.playTime = 135;
  Localize::ui_profileplaytime = "{0}h {1}m";
  EXPECT_TRUE(tab.loadingGO->activeSelf()) << "a late or empty answer";
  tab._ansStat2(d, 5);
  EXPECT_FALSE(tab.loadingGO->activeSelf());
  EXPECT_EQ(tab._data.playerId, 5);
  EXPECT_EQ(tab.nickLabel->text(), "Green");
  EXPECT_FLOAT_EQ(tab.kdSprite->fillAmount(), 0.875f);
  EXPECT_EQ(tab.kdSprite->type(), engine::ui::SpriteType::Filled);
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
  // Ratings are indexed by game type, so 19 entries are the fewest that reach index 18. The two
  // previews read entries 8 and 18, and a negative rating is shown as it is.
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
  // The entries now end at index 2, so both previews ask beyond them. Nine characters take in the
  // blank after the 0, so a longer number cannot pass.
  EXPECT_EQ(shown(1).substr(0, 9), "Rating 0 ");
  Localize::Reset();
}

// Keeps the DressSkin messages in the order they arrive, so that the last one is the look now
// worn. A value that is not a string is noted as "?" instead of being read through a null pointer.
struct DressLog : engine::Behaviour {
  std::vector<std::string> got;
  void DressSkin(const engine::Value& v) { got.push_back(v.AsString() ? *v.AsString() : "?"); }
  ENGINE_MESSAGES_INLINE(DressLog, DressSkin)
};

// The shown player's look on the menu-room character, his avatar and title,
// and his id copied; back from the history the stored skin returns with no
// request, and leaving dresses the own look again.
TEST(ProfileMenu, TheAnswerDressesTheRoomCharacterWhichTheHistoryAndLeavingRestore) {
  testing::MenuWorld w;
  InstallClanLinks();
  w.Load("MainMenu");
  UIRootBuilder::ClearRegistrations();
  MainMenu& menu = *MainMenu::meinMenu();
  auto& model = w.world.Spawn("model");
  model.transform().SetParent(&menu.roomCharacter->transform(), false);
  DressLog& dress = model.AddComponent<DressLog>();
  w.is->skins = {std::make_shared<SkinDescObj>(), std::make_shared<SkinDescObj>(), std::make_shared<SkinDescObj>()};
  auto& tab = ProfileMenu::Fill<OtherProfileMenu>(w.world.Spawn("other_profileZR"));
  tab._serverId = 26;
  GameParamsScript::UserStatistic d;
  d.playerId = 26;
  // curskin and fiChar differ, so the dress string shows which look was taken: it begins with 2
  // after the answer and with 1 on the return from the history.
  d.curskin = 2;
  d.fiChar = "1";
  d.curclothes.fill(-1);
  d.curclothes[1] = 999;  // no such dress: not worn
  // The avatar stands before the semicolon and the title after it: avatar 7, and title 3 named for
  // level 4.
  d.profileCustoms = "7;3";
  d.playerLevel = 4;
  d.playerLevelIndex = 3;
  // At level index 3 this reads 100/1600: the level starts at 2400 and ends at 4000. The bar takes
  // the same share, 0.0625.
  d.playerExp = 2500;
  tab._ansStat2(d, 26);
  EXPECT_EQ(tab.levelProgressLabel->text(), "100/1600 exp");
  EXPECT_FLOAT_EQ(tab.levelProgressSprite->fillAmount(), 100.0f / 1600.0f);
  const std::string bare = ";0;-1;-1;-1;-1;-1;-1;-1;-1";
  ASSERT_FALSE(dress.got.empty());
  EXPECT_EQ(dress.got.back(), "2" + bare);
  EXPECT_EQ(tab.avatarSprite->spriteName(), "7");
  EXPECT_EQ(tab.titulLabel->text(), w.gps->GetTitul(3, 4));
  tab.onCopyIDClick();
  // The id is copied in hexadecimal: 26 is 1 × 16 + 10, so 1A.
  EXPECT_EQ(engine::Application::systemCopyBuffer, "1A");
  d.profileCustoms = "9";  // no title part: the default title
  tab._ansStat2(d, 26);
  EXPECT_EQ(tab.titulLabel->text(), w.gps->GetTitul(w.is->DefaultTitulId, 4));

  // A drag to the right turns the character to the left, a little each frame.
  w.Frame();
  engine::ui::EventListener::Get(*tab.DragObj).onDrag(tab.DragObj.get(), {100, 0});
  EXPECT_LT(tab.newCharRotation, 0.0f);
  const engine::Quaternion before = menu.roomCharacter->transform().rotation();
  w.Frame();
  EXPECT_NE(menu.roomCharacter->transform().rotation(), before);

  // The clan button: another clan's screen shows that clan; the own clan's tab is the own.
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = 77;
  tab._data.clan = clan;
  tab.onClanButton();
  EXPECT_TRUE(w.Shown("otherclan_menuNEW"));
  EXPECT_EQ(Plex2UI::Find<ClanMenu>(ClanMenu::kTab)->_info, clan);
  // The click compares the shown clan with the player's own at that moment, so the same button
  // leads to the own tab once set_clan makes this clan his.
  w.gps->set_clan(clan);
  tab.onClanButton();
  EXPECT_TRUE(w.Shown("myclan_menu"));
  w.gps->set_clan(nullptr);

  // Counted before the tab is left, so neither leaving nor returning may post anything.
  const size_t posts = w.backend.Hits("POST").size();
  tab.gameObject().SetActive(false);
  EXPECT_EQ(dress.got.back().substr(0, 2), std::to_string(w.gps->playerSkin) + ";") << "the own look";
  // Pointing at this tab, the mark tells OnEnable that it comes back through the history. Being
  // static, it is cleared right after the activation, or later openings of the tab would count as
  // returns.
  HeadPanel::currentHistoryPop = &tab.gameObject();
  tab.gameObject().SetActive(true);
  HeadPanel::currentHistoryPop = nullptr;
  EXPECT_EQ(dress.got.back(), "1" + bare);
  EXPECT_EQ(w.backend.Hits("POST").size(), posts);
  w.is->skins.clear();
}

TEST(OtherProfileMenu, FriendClanAndSquadButtons) {
  testing::Profile p;
  Localize::Reset();
  Localize::ui_getinviteerrorcount = "at most {0}";
  auto& tab = ProfileMenu::Fill<OtherProfileMenu>(p.world.Spawn("other_profileZR"));
  tab._data.playerId = 26;
  tab.BeforeShow();
  EXPECT_TRUE(tab.addFriendButton->activeSelf());
  EXPECT_FALSE(tab.sentFriendLabel->activeSelf());
  EXPECT_FALSE(tab.clanButton->activeSelf());
  tab.onAddClick();
  EXPECT_FALSE(tab.addFriendButton->activeSelf());
  EXPECT_TRUE(tab.sentFriendLabel->activeSelf());
  tab._data.clan = std::make_shared<data::ClanInfo>();
  // BeforeShow works from the record again, so the sent mark of the earlier click goes. A clan
  // pointer, even to an empty ClanInfo, is enough for the clan button.
  tab.BeforeShow();
  EXPECT_TRUE(tab.clanButton->activeSelf());
  EXPECT_FALSE(tab.sentFriendLabel->activeSelf());

  // The last-seen label: the game's colour of "seen lately" within 10 minutes, white after.
  const engine::Color lately(1, 0.5f, 0, 1);
  p.gps->onlineColor = {engine::Color(0.2f, 0.2f, 0.2f, 1), engine::Color(0, 0, 1, 1), lately};
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // imhere is in seconds: 120 is 2 minutes, inside the limit, and 3600 below is an hour, beyond
  // it. Both are far enough from 10 minutes for the test's own running time not to matter.
  tab._data.imhere = now.count() - 120;
  tab.BeforeShow();
  EXPECT_EQ(tab.onlineLabel->color(), lately);
  tab._data.imhere = now.count() - 3600;
  tab.BeforeShow();
  EXPECT_EQ(tab.onlineLabel->color(), engine::Color(1, 1, 1, 1));

  std::optional<std::string> code;
  int limit = 3;
  std::vector<std::string> members, calls;
  auto& l = tab.squadLinks;
  // The links capture the locals by reference, so changing code, limit or members below changes
  // what the next click sees.
  l.squadCode = [&] { return code; };
  l.squadLimit = [&] { return limit; };
  l.squadChannel = [&] { return members; };
  l.random = [] { return 5; };
  l.joinSquad = [&](const std::string& c, bool master) { calls.push_back("join " + c + (master ? " master" : "")); };
  l.inviteUser = [&](const std::string& id, const std::string& c) { calls.push_back("invite " + id + " " + c); };
  l.messageBox = [&](const std::string& text) { calls.push_back(text); };
  tab.onInviteSquadClick();  // no squad: one is made, its master invites
  ASSERT_EQ(calls.size(), 2u);
  // "join " takes 5 characters in front and " master" 7 behind, 12 in all, so the rest is the new
  // code. The invitation must carry the same code and come second, as the squad has to exist
  // first.
  const std::string made = calls[0].substr(5, calls[0].size() - 12);
  EXPECT_EQ(calls[0], "join " + made + " master");
  EXPECT_EQ(calls[1], "invite 26 " + made);
  code = "ABCDEFG";
  // The channel's members include the player: one more must still fit the limit.
  const struct {
    int limit;
    size_t members;
    const char* answer;
  } rows[] = {
      {3, 2, "invite 26 ABCDEFG"}, {3, 3, "at most 3"}, {3, 4, "at most 3"},
      {0, 4, "invite 26 ABCDEFG"},  // none set: five
      {0, 5, "at most 5"},
  };
  // With a limit of 3, 2 members leave a place (2 + 1 = 3) and 3 members leave none (3 + 1 = 4). A
  // limit of 0 counts as 5, so 4 members still fit and 5 do not.
  for (const auto& row : rows) {
    calls.clear();
    limit = row.limit;
    members.clear();
    for (size_t i = 0; i < row.members; ++i) members.push_back(std::to_string(i + 1));
    tab.onInviteSquadClick();
    // The whole list is compared: an existing squad leads to one call, with no second join, and a
    // refusal sends no invitation.
    EXPECT_EQ(calls, std::vector<std::string>{row.answer}) << row.members << " members, limit " << row.limit;
  }
  Localize::Reset();
}

TEST(ProfileMenu, TheCareerButtonOpensTheCareerScreen) {
  testing::Profile p;
  // Registration must come before Build, which makes the tab. The list is static, so it is cleared
  // afterwards to keep this tab out of later tests.
  UIRootBuilder::Register("MY_INFORMATION_ZR", [](engine::SceneObject& tab) { ProfileMenu::Fill<ProfileMenu>(tab); });
  UIRootBuilder::Build();
  UIRootBuilder::ClearRegistrations();
  p.world.Step();
  ProfileMenu& profile = *Plex2UI::Find<ProfileMenu>(ProfileMenu::kTab);
  ASSERT_NE(Plex2Menu::instance()->OpenTab(ProfileMenu::kTab, true), nullptr);
  p.world.Step();
  engine::ui::testing::FindByName(profile.gameObject(), "career")->SendMessage("OnClick");
  engine::SceneObject* career = Plex2UI::FindObject("Top_menuZR");
  ASSERT_NE(career, nullptr);
  EXPECT_TRUE(career->activeSelf());
}

// An avatar gets a cell when it is owned or not hidden; a locked one can be seen but not chosen.
TEST(AvatarDialog, ShowsTheShownAvatarsAndHandsTheChoiceToTheProfile) {
  testing::Profile p;
  p.is->avatars.clear();
  p.is->DefaultAvaId = 0;
  const auto add = [&](bool owned, bool hide) {
    auto a = std::make_shared<AvatarObj>();
    a->set_hasItem(owned);
    a->hide = hide;
    // The index is the position the avatar is about to take. The title at position 4 uses up a
    // number too, so the next avatar gets 5.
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
  // Kept off while Fill adds the widgets, so that the opening below makes the cells in a complete
  // dialog.
  o.SetActive(false);
  AvatarDialog& dialog = AvatarDialog::Fill(o);
  o.SetActive(true);
  std::vector<int> ids;
  for (const auto& c : dialog.cells()) ids.push_back(c->avatarId);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 3, 5}));
  ASSERT_TRUE(dialog._curAvatar);
  EXPECT_EQ(dialog._curAvatar->avatarId, 1);  // the current avatar selects itself
  EXPECT_TRUE(dialog.cells()[1]->currentSprite->gameObject().activeSelf());
  // Cell positions are not avatar ids: the shown ids are 0, 1, 3, 5, so cell 2 is the locked
  // avatar 3 and cell 3 is avatar 5.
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
  // Four again and not eight: the cells of the first opening must be gone.
  EXPECT_EQ(dialog.cells().size(), 4u);
}

}  // namespace
}  // namespace vexel
