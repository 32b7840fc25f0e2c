// The players table and kill feed of a controller outside any room, and the
// mode controller base's defaults.
#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/net/NetTesting.h"

namespace vexel {
namespace {


// Records what the controller sends to the HUD, so that the tests can check the order and number
// of kill lines and banners.
struct Hud : BattleHud {
  std::vector<KillLine> lines;
  std::vector<std::string> banners;
  void AddKill(const KillLine& line) override { lines.push_back(line); }
  void ShowKillBanner(const std::string& victim) override { banners.push_back(victim); }
  void ShowPoint(const engine::Vector3&, bool) override {}
};

// Gives each test a client, its world and one registered controller, and spawns characters on
// request.
class Table : public ::testing::Test {
 protected:
  Table() {
    // The component registers only in Start; these tests drive it directly.
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    bcs->hud = &hud;
    // Code that looks the battle up through Vexel::BCS must find this controller and not only the
    // tests' own pointer.
    Vexel::Register(Vexel::BCS, bcs);
  }
  // The body runs before the members are destroyed, so the registration is gone before the world
  // that holds the controller.
  ~Table() override { Vexel::Unregister(Vexel::BCS, bcs); }
  // Actor 2 and up are other players.
  PlayerScript& Character(const std::string& name, int32_t team, bool local = false) {
    // A local character takes the client's own actor number; the others count up from 2, so the
    // first of them is actor 2.
    return testing::SpawnCharacter(world, client.peer(), name, local ? client.peer().LocalPlayer->ID() : nextActor++, team);
  }
  int32_t nextActor = 2;

  testing::Client client;
  // Refers into client, which must therefore stay declared above it.
  engine::testing::World& world = client.world;
  Hud hud;
  BattleControllerScript* bcs = nullptr;
};

// Runs one table of kills through ShowFrag and compares both the returned line and what reached
// the HUD.
TEST_F(Table, KillFeedTextsAndColours) {
  // Red is the colour of team 0 and blue that of team 1; the log colour is expected outside team
  // mode and for cause texts.
  const engine::Color red = bcs->teamColor[0], blue = bcs->teamColor[1], log = bcs->logColor;
  PlayerScript& me = Character("me", 0, true);
  PlayerScript& foe = Character("foe", 1);
  bcs->ps = &me;
  struct Case {
    GameMode mode;
    PlayerScript* killer;
    PlayerScript* victim;
    int32_t weapon;
    std::string left, right;
    engine::Color leftColor, rightColor;
  };
  // The expected texts come from the same lookup as the feed, so the test does not depend on the
  // language.
  const std::string himself = Localize::T("dead_himself"), bomb = Localize::T("bomb_expldead"),
                    zombie = Localize::T("dead_by_zombie"), nature = Localize::T("dead_by_nature");
  // With a negative weapon id the right side is a cause text instead of a name, and without a
  // killer the victim moves to the left. A kill of "me" with -4 in team mode gives "me" in red and
  // the zombie text in the log colour.
  const Case cases[] = {
      {GameMode::teams, &me, &foe, 7, "me", "foe", red, blue},
      {GameMode::shooter, &me, &foe, 7, "me", "foe", log, log},  // capture the flag plays as shooter
      {GameMode::teams, &foe, &foe, -3, "foe", himself, blue, log},  // a grenade suicide
      {GameMode::teams, &foe, &foe, -12, "foe", bomb, blue, log},
      {GameMode::teams, nullptr, &foe, -12, "foe", bomb, blue, log},
      {GameMode::teams, nullptr, &me, -4, "me", zombie, red, log},
      {GameMode::shooter, nullptr, &me, -1, "me", nature, log, log},
  };
  for (const Case& c : cases) {
    bcs->gameMode_ = c.mode;
    // The call returns the line and also hands it to the HUD, which is why the HUD's count is
    // checked after the loop.
    const KillLine line = bcs->ShowFrag(c.killer, c.victim, c.weapon, false);
    EXPECT_EQ(line.left, c.left) << c.weapon;
    EXPECT_EQ(line.right, c.right) << c.weapon;
    EXPECT_EQ(line.leftColor, c.leftColor) << c.weapon;
    EXPECT_EQ(line.rightColor, c.rightColor) << c.weapon;
  }
  EXPECT_EQ(hud.lines.size(), std::size(cases));
  // The first line has the local character as killer; the third is the other player's suicide.
  EXPECT_TRUE(hud.lines[0].mine);
  EXPECT_FALSE(hud.lines[2].mine);
  // Only this client's own kills show the banner.
  EXPECT_EQ(hud.banners, std::vector<std::string>({"foe", "foe"}));
}

TEST_F(Table, LookupsByViewActorAndPlayer) {
  PlayerScript& me = Character("me", 0, true);
  PlayerScript& other = Character("other", 1);
  bcs->PlayerSpawned(me);
  bcs->PlayerSpawned(other);
  EXPECT_EQ(bcs->ps.get(), &me);
  // A view id is the actor number times 1000 plus a running number: 2001 belongs to actor 2, the
  // first character after the local one, and no character of actor 3 was spawned.
  EXPECT_EQ(bcs->FindPlayerById(2001), &other);
  EXPECT_EQ(bcs->FindPlayerById(3001), nullptr);
  EXPECT_EQ(bcs->playerOnlineId(), me.onlineId);
  // rfind with position 0 tests the beginning of the text only; what follows it is left open.
  EXPECT_EQ(bcs->GetUsernameByUserId(77).rfind("user 77 does not exist. ", 0), 0u);
  // Hits and the pawn hook reach the same lookup.
  InstallBattleLinks();
  EXPECT_EQ(Pawn::links().findPlayer(2001), &other);
  world.Step();  // Start registers the controller
  // An assertion that stops the test, as the next lines dereference the pointer.
  ASSERT_NE(CombatBattleView::current, nullptr);
  EXPECT_EQ(CombatBattleView::current->FindPlayerById(2001), &other);
  EXPECT_EQ(CombatBattleView::current->localPlayer(), &me);
  EXPECT_EQ(BattleWorldView::current, bcs);
  // The weapon keeps the reserve in the shooting range: it reads the match's type.
  bcs->gameType = GameType::shootingRange;
  EXPECT_EQ(CombatBattleView::current->gameType(), GameType::shootingRange);
}

// Records each SetView call and lends the controller the camera a test has given it.
struct Viewer : IBattleViewer {
  engine::VirtualCamera* camera = nullptr;
  std::vector<bool> views;
  void SetView(bool thirdPerson) override { views.push_back(thirdPerson); }
  engine::VirtualCamera* GetCamera() override { return camera; }
};

TEST_F(Table, ViewerPrioritiesChooseWhatTheOutputCameraShows) {
  auto& output = world.Spawn("output");
  output.AddComponent<engine::Camera>();
  auto& brain = output.AddComponent<engine::CameraBrain>();
  // Without a blend the output camera jumps, so its position can be compared after a single step.
  brain.defaultBlend = 0;
  auto& overview = world.Spawn("overview").AddComponent<engine::VirtualCamera>();
  // An uncommon priority, so that the check at the end shows it is restored and not set to some
  // default.
  overview.priority = 30;
  bcs->battleVirtualCamera = &overview;
  Viewer first, second;
  first.camera = &world.Spawn("first").AddComponent<engine::VirtualCamera>();
  second.camera = &world.Spawn("second").AddComponent<engine::VirtualCamera>();
  first.camera->priority = second.camera->priority = 0;
  // Moved away from the origin so that the output camera's position proves which camera it
  // follows.
  first.camera->transform().set_position({1, 0, 0});
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &overview);
  EXPECT_EQ(bcs->GetCamera(), output.GetComponent<engine::Camera>());
  int changes = 0;
  bcs->OnViewerChanged.push_back([&](IBattleViewer*) { ++changes; });
  bcs->set_viewer(&first);
  EXPECT_EQ(first.camera->priority, 10);
  // Choosing a viewer raises its camera to 10 and lowers the overview to 0, so the viewer's camera
  // wins at the next step.
  EXPECT_EQ(overview.priority, 0);
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), first.camera);
  EXPECT_EQ(output.transform().position(), engine::Vector3(1, 0, 0));
  bcs->set_viewer(&first);  // the same viewer: nothing happens
  EXPECT_EQ(changes, 1);
  bcs->set_viewer(&second);
  // Setting the same viewer twice gave a single SetView call, and replacing it added none.
  EXPECT_EQ(first.views, std::vector<bool>{true});
  EXPECT_EQ(first.camera->priority, 0);
  EXPECT_EQ(second.camera->priority, 10);
  bcs->set_viewer(nullptr);
  EXPECT_EQ(second.camera->priority, 0);
  EXPECT_EQ(overview.priority, 30);
  // The changes to first, to second and to null make three; the repeated first is not among them.
  EXPECT_EQ(changes, 3);
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &overview);
}

TEST_F(Table, ModeBaseDefaults) {
  auto& mode = world.Spawn("mode").AddComponent<GameTypeControllerBase>();
  bcs->gameTypeController_ = &mode;
  EXPECT_TRUE(mode.canRespawn());
  EXPECT_TRUE(mode.canSpendInventarItems());
  EXPECT_EQ(mode.WeaponDropLimit(), -1);
  EXPECT_EQ(mode.restorePolicy, RestoreInventoryPolicy::none);
  EXPECT_EQ(mode.botPolicy, BotPolicy::Client);
  EXPECT_DOUBLE_EQ(mode.warmupTimeLeft, 30);
  EXPECT_FALSE(GameTypeControllerBase::alwaysShowNames());
  // The second argument counts only when the first is true.
  mode.EndGame(false, EndGameType::win);
  // Stops the test if no result was stored, since the next line reads it.
  ASSERT_TRUE(bcs->endedAs.has_value());
  EXPECT_EQ(*bcs->endedAs, EndGameType::lose);
  // Friends only in team game mode, where the teams match.
  PlayerScript& x = Character("x", 1);
  PlayerScript& y = Character("y", 1);
  bcs->gameMode_ = GameMode::shooter;
  // Outside team mode not even a character and itself count as friends.
  EXPECT_FALSE(mode.IsFriend(x, x));
  bcs->gameMode_ = GameMode::teams;
  EXPECT_TRUE(mode.IsFriend(x, y));
  // The team is read at each call, so a changed team ends the friendship at once.
  y.facts.team = 0;
  EXPECT_FALSE(mode.IsFriend(x, y));
  const PhotonPlayer owner(false, 2, "owner"), other(false, 3, "other");
  // The sender may restore an inventory only when it is the inventory's owner.
  EXPECT_TRUE(mode.CanSenderRestoreInventory(&owner, &owner));
  EXPECT_FALSE(mode.CanSenderRestoreInventory(&other, &owner));
  // Without a local character the place is the last row.
  EXPECT_EQ(mode.RatingPlace(), -1);
}

}  // namespace
}  // namespace vexel
