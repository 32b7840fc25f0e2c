/*
 * Tests the mission tab, the mission list and the end-of-mission dialog in the menu's UI root,
 * mostly through clicks on their buttons. The fixture supplies the room list twice: the lobby
 * answers the hook that chooses the opening mission, while the online manager's rooms feed the
 * player counter. Missions come either from the local back end's login or from a list written by
 * the test. Hooks, manager and mission list are static, so the fixture clears them when it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/UITesting.h"
#include "game/app/Localize.h"
#include "game/data/MissionBox.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/progression/missions/EndMissionDialog.h"
#include "game/progression/missions/MissionLinks.h"
#include "game/progression/missions/MissionTab.h"
#include "game/progression/missions/MissionsInstall.h"
#include "game/progression/missions/MissionsMenu.h"
#include "game/progression/missions/UnlockMissionDialog.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/progression/testing/ProgressionTesting.h"

namespace vexel::testing {
namespace {

using data::MissionBox;
using data::MissionDesc;
using engine::ui::testing::Click;

// The money is the same for every mission and does not divide by ten, so a shortened sum would
// show in the label.
MissionDesc Mission(int id, int score, bool offline = false) {
  MissionDesc m;
  m.id = id;
  m.title = "title" + std::to_string(id);
  m.score = score;
  m.offline = offline;
  m.money = 2505;
  return m;
}

// A mission's room carries the mission id negated as its map number: -3 is mission 3, while 4 is
// an ordinary map.
online::RoomsInfo Room(int64_t map, int players) {
  online::RoomsInfo r;
  r.roomMapNumber = map;
  r.players = players;
  return r;
}

// The profile on the local back end as player 1001, with the menu scene's UI
// root (its unlock dialog filled) and a mission tab in the menu shell.
class MissionScreens : public LocalScreensFixture {
 protected:
  MissionTab* tab = nullptr;
  // The hook hands out a copy on each call, so a test can change the list up to the moment the tab
  // opens.
  std::vector<online::RoomsInfo> lobby;
  online::OnlineManager* manager = nullptr;
  int bankOpened = 0;

  MissionScreens() : LocalScreensFixture(InstallMissionScreens) {
    Missions::links() = {};
    Missions::links().showBank = [this] { ++bankOpened; };
    Missions::links().selectRooms = [this] { return lobby; };
    // The online manager's room list, without its start-up.
    engine::SceneObject& o = world.Spawn("online");
    o.SetActive(false);
    manager = &o.AddComponent<online::OnlineManager>();
    // Set by hand, as the inactive manager has not started; the destructor clears it again.
    online::OnlineManager::Instance = manager;
    tab = &MissionTab::Build(Plex2Menu::instance()->gameObject());
  }
  ~MissionScreens() override {
    // The hooks capture this fixture, so they must not outlive it.
    Missions::links() = {};
    online::OnlineManager::Instance = nullptr;
    MissionBox::missions.clear();
  }
  // The money goes both to the back end's profile and to the client's, so that they agree when a
  // purchase is sent.
  bool StartWithMoney(int money) {
    const auto params = StartLocal([money](nlohmann::json& f) { f["profile"]["money"] = money; });
    if (!params) return false;
    gps->playerMoney = money;
    MissionBox::parse((*params)["mss"]);
    return true;
  }
  // Hides the tab first, so that it opens anew and chooses its mission again even if it was
  // already showing.
  void ShowTab() {
    tab->gameObject().SetActive(false);
    Frame();
    tab->gameObject().SetActive(true);
    Frame();
  }
  // An empty reference counts as not shown.
  bool Shown(const engine::Ref<engine::SceneObject>& o) const { return o && o->activeSelf(); }
};

// With scores 5, 0, 0 the tab opens on mission 2, the first without a score. A room on map -3
// overrides that with mission 3, and a room on map 4 gives mission 1.
TEST_F(MissionScreens, TabOpensOnTheRightMissionAndWraps) {
  const struct {
    const char* what;
    std::vector<int> scores;
    std::vector<online::RoomsInfo> rooms;
    int id;
  } kCases[] = {
      {"first without a score", {5, 0, 0}, {}, 2},
      {"all scored: the last", {5, 5, 5}, {}, 3},
      {"a mission room", {5, 0, 0}, {Room(-3, 2)}, 3},
      {"an ordinary map's room", {5, 0, 0}, {Room(4, 2)}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MissionBox::missions.clear();
    for (int i = 0; i < 3; ++i) MissionBox::missions.push_back(Mission(i + 1, c.scores[static_cast<size_t>(i)]));
    lobby = c.rooms;
    ShowTab();
    EXPECT_EQ(tab->mi.id, c.id);
  }
  // The arrows wrap at both ends.
  lobby.clear();
  // The argument is an index from 0, so 2 is the last of the three missions, and one step right
  // wraps to the first.
  tab->display(2);
  tab->onRight();
  EXPECT_EQ(tab->mi.id, 1);
  tab->onLeft();
  EXPECT_EQ(tab->mi.id, 3);
  ASSERT_TRUE(Click(world, tab->gameObject(), "right"));
  EXPECT_EQ(tab->mi.id, 1);
  EXPECT_EQ(tab->title->text(), Localize::T("title1"));
}

TEST_F(MissionScreens, PlayersCounterLockAndOfflineMission) {
  MissionBox::missions = {Mission(7, 0), Mission(8, 0, true)};
  // The two rooms on -7 add up to 3 + 4 = 7 players. The rooms on map 5 and on mission 8 must not
  // be counted.
  manager->rooms = std::vector<online::RoomsInfo>{Room(-7, 3), Room(5, 9), Room(-7, 4), Room(-8, 1)};
  ShowTab();
  ASSERT_EQ(tab->mi.id, 7);
  EXPECT_EQ(tab->playersLabel->text(), "7");  // both rooms of mission 7
  EXPECT_TRUE(Shown(tab->players));
  EXPECT_TRUE(tab->play->gameObject().activeSelf());
  EXPECT_FALSE(Shown(tab->mlock));
  tab->onRight();  // an offline mission that is locked: the previous one has no score
  EXPECT_FALSE(Shown(tab->players));
  EXPECT_TRUE(Shown(tab->mlock));
  EXPECT_FALSE(tab->play->gameObject().activeSelf());
  manager->rooms = std::vector<online::RoomsInfo>{};
  tab->onLeft();
  // Moving to a mission recounts at once, without waiting for the timer.
  EXPECT_EQ(tab->playersLabel->text(), "0");
  // The counter runs on its own every half second.
  manager->rooms = std::vector<online::RoomsInfo>{Room(-7, 2)};
  // The result is not checked here; if the wait runs out, the comparison below fails and prints
  // the label's text.
  RunUntil([&] { return tab->playersLabel->text() == "2"; }, 60);
  EXPECT_EQ(tab->playersLabel->text(), "2");
}

TEST_F(MissionScreens, UnlockFromTheTabEndToEnd) {
  ASSERT_TRUE(StartWithMoney(1000));
  ShowTab();
  // Turns the id into the list index that display takes.
  tab->display(MissionBox::indexOf(MissionBox::FindMissionById(3)));
  ASSERT_TRUE(Shown(tab->mlock));
  auto* dialog = Plex2UI::FindDialog<UnlockMissionDialog>(UnlockMissionDialog::kName);
  ASSERT_NE(dialog, nullptr);

  // Short of money: the bank page, nothing sent.
  gps->playerMoney = 999;
  // One short of the price of 1000. The dialog still opens from the tab, and it is its own button
  // that leads to the bank page.
  ASSERT_TRUE(Click(world, tab->gameObject(), "unlock"));
  EXPECT_EQ(dialog->itemCode, "m3");
  ASSERT_TRUE(Click(world, dialog->gameObject(), "unlock"));
  EXPECT_EQ(bankOpened, 1);
  Plex2UI::CloseAllDialogs();
  Frame();

  // Exactly the price is enough and leaves a balance of 0.
  gps->playerMoney = 1000;
  ASSERT_TRUE(Click(world, tab->gameObject(), "unlock"));
  ASSERT_TRUE(Click(world, dialog->gameObject(), "unlock"));
  Settle();
  Frame();
  EXPECT_EQ(gps->playerMoney, 0);
  EXPECT_FALSE(Shown(tab->mlock));  // redrawn on "UnlockEvent"
  EXPECT_TRUE(tab->play->gameObject().activeSelf());
  // The redraw keeps the unlocked mission on screen and does not choose one anew.
  EXPECT_EQ(tab->mi.id, 3);
}

// Twelve missions are cut to ten cells, and four are padded to ten, where the six spare cells have
// no click handler.
TEST_F(MissionScreens, ListMenuShowsTenCellsAndOpensTheMission) {
  auto& menu = MissionsMenu::Build(Plex2Menu::instance()->gameObject());
  const struct {
    int missions, cells, clickable;
  } kCases[] = {{12, 10, 10}, {4, 10, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.missions);
    MissionBox::missions.clear();
    for (int i = 0; i < c.missions; ++i) MissionBox::missions.push_back(Mission(i + 1, 0));
    menu.gameObject().SetActive(true);
    menu.onMissionsLoaded();
    Frame();
    int cells = 0, clickable = 0;
    for (engine::Transform* t : menu.container->transform().children()) {
      // Inactive children are not part of what the player sees, so they are left out of the count.
      if (!t->gameObject().activeSelf()) continue;
      ++cells;
      if (!t->gameObject().GetComponentInChildren<engine::ui::Button>()->onClick.empty()) ++clickable;
    }
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(clickable, c.clickable);
  }
  // A cell opens the mission dialog with its mission and reward icons.
  MissionBox::missions[1].bonus = std::map<data::BonusDesc, int>{{{1, 5}, 1}, {{0, 3}, 2}};
  // The bonus was added after the cells were drawn, so they have to be drawn again.
  menu.Redraw();
  Frame();
  engine::SceneObject* cell = engine::ui::testing::FindByName(menu.container->gameObject(), "mission1");
  ASSERT_NE(cell, nullptr);
  // The earlier cells wait for their removal at the end of the frame; the new one is clicked.
  ASSERT_TRUE(Click(world, *cell, "button"));
  auto* dialog = menu.dialog->GetComponent<MissionPlayDialog>();
  ASSERT_TRUE(menu.dialog->activeSelf());
  // Cells are named and indexed from 0 while the ids here start at 1, so "mission1" opens the
  // mission titled "title2".
  EXPECT_EQ(dialog->index, 1);
  EXPECT_EQ(dialog->title->text(), "title2");
  // Without a score the full sum is shown, not a tenth.
  EXPECT_EQ(dialog->money1->text(), "2505");
  std::vector<FastInventar> icons;
  for (engine::Transform* t : dialog->container->transform().children())
    if (t->gameObject().activeSelf()) icons.push_back(t->gameObject().GetComponent<ItemDescIcon>()->fi());
  // The map sorts its keys, so the item comes before the weapon although it was written second.
  // Its count of 2 still gives a single icon.
  EXPECT_EQ(icons, (std::vector<FastInventar>{{InventarType::items, 3}, {InventarType::weapons, 5}}));
  menu.gameObject().SetActive(false);
}

// Records the wall posts of the phone platform, which posts nothing itself.
class WallRecorder : public PlatformMobile {
 public:
  std::vector<int> posts;
  void PostMissionOnWall(int mission) override { posts.push_back(mission); }
};

TEST_F(MissionScreens, EndOfMissionPostsOnTheWallAndLeavesForTheMainMenu) {
  int mainMenus = 0;
  // Stands in for the real main menu and counts how often it is loaded.
  engine::SceneManager::RegisterScene("MainMenu", [&](engine::Scene&) { ++mainMenus; });
  auto& platform = world.Spawn("platform").AddComponent<WallRecorder>();
  Vexel::SN = &platform;
  MissionBox::missions = {Mission(4, 0)};
  auto& dialog = EndMissionDialog::Build(frame->gameObject());
  EndGameStats lost;
  // Default stats will do, since Open does not look at the result.
  dialog.Open(4, lost);
  Frame();
  ASSERT_TRUE(Click(world, dialog.gameObject(), "postAndExit"));
  // Gives the scene change asked for by the click a frame to take place before it is counted.
  Frame();
  EXPECT_EQ(platform.posts, std::vector<int>{4});
  EXPECT_EQ(mainMenus, 1);
  // Cleared because the recorder belongs to this test's world, while the pointer is shared.
  Vexel::SN = nullptr;
}

}  // namespace
}  // namespace vexel::testing
