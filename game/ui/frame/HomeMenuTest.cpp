/*
 * Loads the whole main menu into a test world with a fake backend and recording hooks, then checks
 * what the home tab shows, sends and opens. Tests that depend on the state at start fill the
 * profile, the pack, task and offer tables or the backend's answer before Load; the others load
 * first, change the state and step frames or call the screen directly. Results are read from the
 * widgets, from the hooks' call counts and from the requests the backend received. Much of this
 * state is static and outlives a menu, so the fixture and several tests clear it themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/Localize.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/data/Clans.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/ui/frame/HomeMenu.h"
#include "game/ui/frame/HotMarker.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/MenuTesting.h"

namespace vexel {
namespace {

using testing::MenuWorld;

// The task, pack and offer tables are static, so the destructor empties them; otherwise one test's
// tiles and marks would turn up in the next.
struct Home : ::testing::Test {
  MenuWorld w;
  Home() {
    Localize::Reset();
    // Only the strings that the tests compare are loaded. The "{1:00}" part pads the seconds to
    // two digits, so 125 seconds read "2:05" and not "2:5".
    LocalizeUtils::load("key;en\nui_timerformatMinutes;{0}:{1:00}\nui_readybtn;Ready\n");
  }
  ~Home() override {
    Localize::Reset();
    data::TaskBox::tasks.clear();
    PackBox::packs.reset();
    PackBox::moneyNameForPack = nullptr;
    OfferBox::_list.clear();
  }
  // The reference is to the menu just loaded, so a test that loads in a loop must take it anew in
  // each round.
  HomeMenu& Load() {
    w.Load("MainMenu");
    EXPECT_TRUE(HomeMenu::Instance);
    return *HomeMenu::Instance;
  }
  // The first goal in config is 1 and the first progress is 1, so the task is complete as soon as
  // the menu looks at it.
  static std::shared_ptr<data::TaskDesc> Finished(int id) {
    auto t = std::make_shared<data::TaskDesc>();
    t->id = id;
    t->grp_id = data::TaskDesc::ACHIEVEMENTS;
    t->config = {1, 0};
    t->progress = {1, 0, 0, 0};
    return t;
  }
};

TEST_F(Home, TheClanProbeMarksTheChatOnlyForANewerMessage) {
  auto clan = std::make_shared<data::ClanInfo>();
  clan->id = 4;
  w.gps->set_clan(clan);
  // This is the newest chat message already known; the probe sends it as "mid". Of the answers,
  // "10" is not newer, "x12" is not a number, and only "12" may set the mark.
  engine::Prefs::SetInt("cc_top", 10);
  for (const char* answer : {"10", "x12", "12"}) {
    // The marks outlive a menu, so without this a mark from one round could be taken for the
    // result of the next.
    HotMarker::Reset();
    w.backend.Clear();
    w.backend.AnswerWith(answer);
    Load();
    ASSERT_TRUE(w.RunUntil([&] { return w.Requests(8381).size() == 1; }));
    // The wait above ends once the request is out. These frames let the answer be handled, and
    // would also reveal a second request.
    w.Frames(3);
    const auto sent = w.Requests(8381);
    ASSERT_EQ(sent.size(), 1u) << answer;
    EXPECT_NE(sent[0].find("cid=4"), std::string::npos);
    EXPECT_NE(sent[0].find("mid=10"), std::string::npos);
    EXPECT_EQ(HotMarker::IsNeedWarnByMarker("clan_menu/chat"), std::string_view(answer) == "12") << answer;
  }
}

TEST_F(Home, AFinishedTaskMarksOnceUntilTheTasksAreUpgraded) {
  data::TaskBox::tasks = {Finished(1), Finished(2)};
  Load();
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("achievment"));
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("tasks_menu"));
  // "achievment" is this screen's alone (the task list marks "tasks_menu" by itself).
  HotMarker::Reset();
  // The reset has just emptied the table, so a false result here means that this broadcast did not
  // mark the finished tasks a second time.
  Vexel::SendMonoMessage("InvalidateTasks");
  EXPECT_FALSE(HotMarker::IsNeedWarnByMarker("achievment"));
  Vexel::SendMonoMessage("UpgradeTasks");
  EXPECT_TRUE(HotMarker::IsNeedWarnByMarker("achievment"));
}

// The signs on the home screen's buttons and the arsenal's tab button follow the marks.
TEST_F(Home, TheButtonsSignsShowWhileAPathBelowThemIsMarked) {
  // This must come before Load: Reset also drops the handlers, and signs that subscribed earlier
  // would no longer follow the table.
  HotMarker::Reset();
  Load();
  // A missing button or sign also reads as false, so only the check after marking proves that the
  // sign exists.
  const auto sign = [&](std::string_view button) {
    engine::SceneObject* b = Plex2UI::FindObject(button);
    engine::SceneObject* hot = b ? engine::ui::testing::FindByName(*b, "hot") : nullptr;
    return hot != nullptr && hot->activeSelf();
  };
  const struct {
    const char* mark;
    const char* button;
  } cases[] = {{"clan_menu/chat", "clan"},
               {"contract", "tasks"},
               {"epicshop_menu/free", "shop"},
               {"inventory_menu/slot1/Arsenal_menu/pistol/w012", "btn_ARSENAL_ZR"}};
  for (const auto& c : cases) {
    // The marks the screen set by itself (tasks, gifts) are cleared first.
    const auto marks = HotMarker::_hotMarked();
    // Switching the marks off one by one keeps the handlers, which Reset would remove. The loop
    // runs over a copy because handlers called by ToggleMark could change the table.
    for (const auto& [path, on] : marks) HotMarker::ToggleMark(path, false);
    EXPECT_FALSE(sign(c.button)) << c.button;
    HotMarker::ToggleMark(c.mark, true);
    EXPECT_TRUE(sign(c.button)) << c.mark;
    HotMarker::ToggleMark(c.mark, false);
    EXPECT_FALSE(sign(c.button)) << c.mark;
  }
}

TEST_F(Home, PackTilesStopAtTheStarterPack) {
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The account is registered at this very moment, so it counts as new while the packs are chosen.
  w.gps->registerTime = static_cast<double>(now);
  PackBox::moneyNameForPack = [](int) { return std::optional<std::string>("1 $"); };
  auto pack = [](int id, int type, bool feature, int spec) {
    auto p = std::make_shared<PackInfo>();
    p->id = id;
    p->type = type;
    p->feature = feature;
    p->items = {FastInventar(InventarType::spec, spec)};
    return p;
  };
  // The starter pack (type 128) stands between two featured packs; the tile of the first must stay
  // and that of the last must not appear.
  const auto a = pack(1, 3, true, 2), starter = pack(2, 128, false, 3), b = pack(3, 3, true, 4);
  PackBox::packs = std::vector<PackBox::Pack>{a, starter, b};
  HomeMenu& home = Load();
  w.Frames(3);
  std::vector<std::shared_ptr<PackInfo>> shown;
  // The children are sorted by height, so the comparison covers the order on the screen as well as
  // the choice of packs.
  for (engine::Transform* t : engine::ui::SortedChildren(home.leftMenuButtons->transform(), false,
                                                          engine::ui::Sorting::Vertical, {}))
    shown.push_back(w.hooks.tiles[&t->gameObject()]);
  EXPECT_EQ(shown, (std::vector<std::shared_ptr<PackInfo>>{a, starter}));
}

TEST_F(Home, OffersWithADialogGetTilesThatOpenIt) {
  auto offer = [](std::shared_ptr<Offer> o, int id, int seconds) {
    o->id = id;
    o->type = id;  // 0 plain, 1 discount, 2 bank, 3 drop
    o->expireSeconds = seconds;
    return o;
  };
  auto discount = std::static_pointer_cast<OfferDiscount>(offer(std::make_shared<OfferDiscount>(), 1, 600));
  // The discounted weapon is one the profile lacks, so owning it cannot be the reason for a
  // missing tile.
  discount->list = {FastInventar(InventarType::weapons, 3)};  // not owned
  const auto bank = offer(std::make_shared<OfferBank>(), 2, 600);
  const auto drop = offer(std::make_shared<OfferDrop>(), 3, 600);
  // Of these five offers, the plain one and the last, whose time ran out 5 seconds ago, must be
  // left out; the other three keep their order in the list.
  OfferBox::_list = {offer(std::make_shared<Offer>(), 0, 600), discount, bank, drop,
                     offer(std::make_shared<OfferBank>(), 2, -5)};
  HomeMenu& home = Load();
  w.Frames(3);
  std::vector<std::shared_ptr<Offer>> shown;
  // The column can hold other children too, so those without a recorded offer are skipped.
  for (engine::Transform* t : home.leftMenuButtons->transform().children())
    if (w.hooks.offerTiles.contains(&t->gameObject())) shown.push_back(w.hooks.offerTiles[&t->gameObject()]);
  EXPECT_EQ(shown, (std::vector<std::shared_ptr<Offer>>{discount, bank, drop}))
      << "a plain offer has no dialog; an ended offer no tile";
  home.ShowOffer(bank);
  EXPECT_EQ(w.hooks.Count("setDialogOffer(dialog_offer_2)"), 1);
  EXPECT_TRUE(w.Shown("dialog_offer_2"));
}

TEST_F(Home, TheFreeCaseCountsDownAndHidesWhenItsTimeHasCome) {
  HomeMenu& home = Load();
  // Ties the server's time to the engine's clock, so the countdown does not depend on the real
  // date.
  w.ss->SetServerTime(1.8e9, engine::Time::realtimeSinceStartup());
  // The label's parent is the whole free case group, which is what gets hidden, not the label
  // alone.
  engine::SceneObject& group = home._openFreeCaseLabel->transform().parent()->gameObject();
  group.SetActive(true);
  // 125 seconds ahead is 2 minutes and 5 seconds, hence "2:05" below.
  w.hooks.nextOpen = static_cast<long long>(1.8e9) + 125;
  w.world.Step();
  EXPECT_TRUE(home._openFreeCaseTimerLabel->gameObject().activeSelf());
  EXPECT_EQ(home._openFreeCaseTimerLabel->text(), "2:05");
  // The opening time now equals the starting server time, so nothing is left to count and the
  // group must go.
  w.hooks.nextOpen = static_cast<long long>(1.8e9);
  w.world.Step();
  EXPECT_FALSE(group.activeSelf());
}

TEST_F(Home, TheBattlePassTimerShowsInItsLastFiveDays) {
  const double now = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
  // The limit is 5 * 86400 = 432000 seconds. The first value, 428400, lies below it; the second,
  // 432060, lies above it, with a minute to spare for the time the loading takes.
  for (double left : {4 * 86400.0 + 23 * 3600.0, 5 * 86400.0 + 60}) {
    w.gps->daysBP = 30;
    w.gps->nextBP = now + left;
    HomeMenu& home = Load();
    // The button is there in both rounds; only the timer depends on the time left.
    EXPECT_TRUE(home._battlepassButton->gameObject().activeSelf());
    EXPECT_EQ(home._battlepassEndTimer->activeSelf(), left < 5 * 86400.0) << left;
  }
}

// The room camera glides to the squad view when a squad forms and back when it is left.
TEST_F(Home, TheRoomCameraGlidesBetweenTheSoloAndTheSquadView) {
  HomeMenu& home = Load();
  ASSERT_TRUE(home.Cam && home.Cam->MovableObject && home._squadCamPosition);
  engine::Transform& camera = *home.Cam->MovableObject;
  // Both targets are read before the camera moves, and each later check measures the distance to
  // one of them.
  const engine::Vector3 solo = home.Cam->DefaultPosition->position();
  const engine::Vector3 squad = home._squadCamPosition->position();
  // The camera approaches its target over many frames, so the test waits 240 of them and accepts a
  // remainder below 0.05.
  w.Frames(240);
  EXPECT_LT(engine::Vector3::Distance(camera.position(), solo), 0.05f) << "home keeps the solo view";
  home.PlayerJoinSquad();
  w.Frames(240);
  EXPECT_LT(engine::Vector3::Distance(camera.position(), squad), 0.05f);
  home.PlayerLeaveSquad();
  w.Frames(240);
  EXPECT_LT(engine::Vector3::Distance(camera.position(), solo), 0.05f);
}

TEST_F(Home, TheHeadersBankButtonOpensTheShopsOffers) {
  Load();
  // The offers shown at the menu's start lie over the whole screen.
  if (engine::SceneObject* offers = engine::ui::testing::FindByName(*w.Root(), "OffersPopup")) offers->SetActive(false);
  ASSERT_TRUE(w.Click("bank"));
  EXPECT_EQ(w.hooks.Count("showShopPage(0)"), 1);
  EXPECT_TRUE(w.Shown("Shop_menu_ZR2"));
}

TEST_F(Home, AReadySquadBannedFromCompetitivePlayCountsTheBanDown) {
  HomeMenu& home = Load();
  // A squad code puts the player in a squad, where the ready button takes the place of the play
  // button.
  MainMenu::SquadCode = "QWERTYU";
  w.ss->SetServerTime(1.8e9, engine::Time::realtimeSinceStartup());
  // The ban ends 125 seconds after the server time set above, which again reads "2:05".
  w.gps->set_competitiveIsLockedTime(std::chrono::sys_seconds(std::chrono::seconds(static_cast<long long>(1.8e9) + 125)));
  w.hooks.gameType = 8;
  w.world.Step();
  // Tells a ban that was never in force from a label that was not written, so that a failure
  // points at the right cause.
  if (w.gps->competitiveIsLocked()) {
    EXPECT_EQ(home.readyBtnLabel->text(), "2:05");
  } else {
    ADD_FAILURE() << "the ban did not hold";
  }
  // The ban still runs, but this game type is not subject to it, so the label must return to its
  // normal text.
  w.hooks.gameType = 4;
  w.world.Step();
  EXPECT_EQ(home.readyBtnLabel->text(), "Ready");
}

TEST_F(Home, PacksAndTasksOpenTheirDialogs) {
  HomeMenu& home = Load();
  struct Case {
    int type;
    const char* call;
  };
  // Type 128 leads to the starter dialog, 0 to the general pack dialog, and 3 to the shop's page 0
  // instead of a dialog.
  for (const Case& c : {Case{128, "setDialogPack(dialog_starterpack)"}, Case{0, "setDialogPack(dialog_pack)"},
                        Case{3, "showShopPage(0)"}}) {
    auto p = std::make_shared<PackInfo>();
    p->type = c.type;
    home.ShowPack(p);
    EXPECT_EQ(w.hooks.Count(c.call), 1) << c.type;
  }
  EXPECT_TRUE(w.Shown("Shop_menu_ZR2"));
  auto task = std::make_shared<data::TaskDesc>();
  // The two task types must lead to different dialogs; a count of one for each shows that neither
  // call opened both.
  task->type = static_cast<data::TaskType>(10);
  home.ShowTask(task);
  task->type = static_cast<data::TaskType>(4);
  home.ShowTask(task);
  EXPECT_EQ(w.hooks.Count("openTaskDialog(dialog_tasks)"), 1);
  EXPECT_EQ(w.hooks.Count("openTaskDialog(dialog_storytasks)"), 1);
}

TEST_F(Home, TheLastLevelFillsTheBarInsteadOfDividingByZero) {
  HomeMenu& home = Load();
  // Running through 200 indexes avoids naming the last level here.
  for (int index = 0; index < 200; ++index) {
    w.gps->playerLevelIndex = index;
    // The experience sits exactly on the level's threshold, so the progress within the level is
    // zero. If the level's span were zero too, the division would be 0/0, which gives NaN.
    w.gps->playerExp = ObjectsHolderScript::GetExp(index);
    home.RefreshRanking();
    const float fill = home.rank.progress->fillAmount();
    ASSERT_FALSE(std::isnan(fill)) << index;
    ASSERT_GE(fill, 0.0f);
    ASSERT_LE(fill, 1.0f);
  }
}

TEST_F(Home, StartingAsksForTheBanListOnceAndKeepsABoundedAnswer) {
  // One byte over the limit, the shortest answer that must be refused.
  const std::string tooLong(online::OnlineManager::kMaxBanListBytes + 1, '1');
  // The order matters: the first round stores "17,42", and the second must leave that stored list
  // alone.
  for (const std::string& answer : {std::string("17,42"), tooLong}) {
    w.backend.Clear();
    w.backend.AnswerWith(answer);
    Load();
    ASSERT_TRUE(w.RunUntil([&] { return w.Requests(1601).size() == 1; }));
    // Gives the answer time to arrive and a repeated request time to show up.
    w.Frames(3);
    EXPECT_EQ(w.Requests(1601).size(), 1u);
    EXPECT_EQ(online::OnlineManager::banList(), "17,42") << "a too long answer keeps the last list";
  }
}

TEST_F(Home, TheLeagueIconsFollowEachModesOwnRating) {
  HomeMenu& home = Load();
  ResourceManager& rm = *Vexel::RM;
  // The resource manager is reached through a static pointer, so its textures are kept here and
  // put back at the end.
  const auto saved = rm.ligaTex;
  rm.ligaTex = {std::make_shared<engine::Texture>("l0", 1, 1), std::make_shared<engine::Texture>("l1", 1, 1)};
  // Only bomb has limits, so the same rating ranks 1 there and 0 in blitz.
  RatingConfigObj::GametypeRatingLimits bomb;
  bomb.GameType = GameType::bomb;
  // The rating of 1500 set below passes the limit of 1000, which selects the second texture. The
  // Top100 threshold of 100000 is far out of its reach.
  bomb.RatingLimits = {{1000, RatingType::silver}};
  bomb.Top100Threshold = 100000;
  w.gps->RatingConfig.RatingLimitsContainer = {bomb};
  w.gps->_playerRating.assign(20, 0);
  // Index 8 holds the bomb rating and index 18 the blitz rating. They are equal, so different
  // icons can only come from each mode's own limits.
  w.gps->_playerRating[8] = 1500;
  w.gps->_playerRating[18] = 1500;
  // The home screen shows both icons.
  ASSERT_TRUE(home._bombRatingTexture);
  ASSERT_TRUE(home._blitzRatingTexture);
  EXPECT_TRUE(home._bombRatingTexture->gameObject().activeInHierarchy());
  EXPECT_TRUE(home._blitzRatingTexture->gameObject().activeInHierarchy());
  home.LoadRanksTextures();
  EXPECT_EQ(home._bombRatingTexture->mainTexture(), rm.ligaTex[1]);
  EXPECT_EQ(home._blitzRatingTexture->mainTexture(), rm.ligaTex[0]);
  // A profile without ratings reads them as 0.
  w.gps->_playerRating.clear();
  // With the list empty, bomb's rating reads as 0, below the limit of 1000, so its icon drops back
  // to the first texture.
  home.LoadRanksTextures();
  EXPECT_EQ(home._bombRatingTexture->mainTexture(), rm.ligaTex[0]);
  rm.ligaTex = saved;
}

}  // namespace
}  // namespace vexel
