// The death screen on the battle UI the builder makes: the killer panel of a
// local death, the switch to spectating, the report of the killer to a local
// back end, and the bomb modes' spectator tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/backend/BackendTesting.h"
#include "game/ui/battle/HUDDeadTab.h"
#include "game/ui/battle/ScreensTesting.h"
#include "game/ui/battle/SpectatorDeadTab.h"
#include "game/ui/frame/LRButton.h"

namespace vexel {
namespace {

// Fixture on the builder's battle UI: the local player `me` is in team 0 and `killer` in team 1.
// It puts recorders into the shared hook table, so a test reads from `cells` what a death asked
// the weapon cell to draw, in call order, without needing the real drawing code.
class DeathScreen : public ::testing::Test, public testing::ScreensWorld {
 protected:
  DeathScreen() {
    auto& hooks = BattleUiHooks::links();
    hooks.showWeaponItem = [this](engine::SceneObject&, int id) { cells.push_back("weapon " + std::to_string(id)); };
    hooks.showSkinItem = [this](engine::SceneObject&, int id) { cells.push_back("skin " + std::to_string(id)); };
    me = &Own(0);
    killer = &Other("Killer", 2, 1);
    killer->health = 80;
  }
  HUDDeadTab& tab() { return *hud->deadTab->GetComponent<HUDDeadTab>(); }
  // The dead flag goes up before the HUD hears of the kill, because the screen watches that flag
  // afterwards: clearing it within the delay takes the screen down again, as the respawn test
  // shows.
  void Die(PlayerScript* by, int weapon) {
    me->dead = true;
    hud->KilledPlayerFull(by, me, weapon);
  }
  static std::string Text(const engine::Ref<engine::ui::Label>& l) { return l ? l->text() : "<none>"; }

  std::vector<std::string> cells;  // what the weapon cell was asked to draw
  PlayerScript* me = nullptr;
  PlayerScript* killer = nullptr;
};

// A null killer with weapon code -4 stands for the monster. There is no player to read health or
// title from, hence the "-" texts, and the follow label falls back to the dead player's own name.
TEST_F(DeathScreen, AMonsterKillerShowsTheZombieWithoutHealthTitleVersusLineOrReport) {
  Die(nullptr, -4);
  EXPECT_TRUE(Shown("deadTab"));
  EXPECT_FALSE(Active(hud->hudOff.get()));
  EXPECT_TRUE(Active(tab().killMenu.get()));
  EXPECT_EQ(Text(tab().killerNick), "Zombie");
  EXPECT_EQ(Text(tab().killerHP), "-");
  EXPECT_EQ(Text(tab().titulLabel), "-");
  EXPECT_FALSE(Active(tab().YouVersuskillerLabel));
  EXPECT_FALSE(Active(tab().reportButton.get()));
  EXPECT_FALSE(Active(tab().follow));
  EXPECT_EQ(Text(tab().follow->label), "me");
  // One frame lets the per-frame health refresh run, which must leave the "-" alone.
  world.Step();
  EXPECT_EQ(Text(tab().killerHP), "-");  // the shown character is the dead player itself
}

// One kill by the local player and three deaths to the same opponent give "1:3 Killer", own kills
// first. The kill of `third` has the opponent as killer but another victim, so counting it would
// wrongly give 1:4.
TEST_F(DeathScreen, TheVersusLineCountsKillsBothWaysForTheWholeMatch) {
  hud->KilledPlayerFull(me, killer, 0);  // the local player's kill
  PlayerScript& third = Other("Third", 3, 1);
  hud->KilledPlayerFull(killer, &third, 0);  // someone else's death counts for nobody here
  for (int i = 0; i < 3; ++i) Die(killer, 0);
  EXPECT_EQ(Text(tab().YouVersuskillerLabel), "1:3 Killer");
  EXPECT_TRUE(Active(tab().YouVersuskillerLabel));
  EXPECT_TRUE(Active(tab().reportButton.get()));
  EXPECT_EQ(Text(tab().killerNick), "Killer");
  EXPECT_EQ(Text(tab()._killerLvlLabel), "LVL: 1");
  EXPECT_EQ(tab().EnemyName(), "Killer");
  EXPECT_EQ(tab().VictimName(), "Killer");
  EXPECT_EQ(tab().lastKiller(), killer);
}

// The sign of the code doesn't decide the icon: -11 and -5 still go to the weapon cell, while -3,
// -9, -8 and -6 use the texture.
TEST_F(DeathScreen, TheWeaponIconOfEachKindOfDeath) {
  struct Case {
    int weapon;
    bool texture;      // the battle-item icon instead of the weapon cell
    const char* cell;  // what the cell draws
  };
  const Case cases[] = {{-3, true, ""},         {-9, true, ""},          {-8, true, ""},
                        {-6, true, ""},         {-11, false, "weapon -11"}, {-5, false, "weapon -5"},
                        {1, false, "weapon 1"}};
  for (const Case& c : cases) {
    // The recorder keeps growing across deaths, so it is emptied to compare this case's calls
    // alone.
    cells.clear();
    Die(killer, c.weapon);
    EXPECT_EQ(Active(tab().killerWeaponTx), c.texture) << c.weapon;
    EXPECT_EQ(Active(tab().weaponItem.get()), !c.texture) << c.weapon;
    EXPECT_EQ(tab().killerWeaponTx->width(), 240);
    // For a texture case the list must be empty: the cell is not merely hidden, its hook isn't
    // called.
    EXPECT_EQ(cells, c.texture ? std::vector<std::string>{} : std::vector<std::string>{c.cell}) << c.weapon;
  }
}

TEST_F(DeathScreen, TheKillersHealthIsClampedAndFollowedEveryFrame) {
  for (auto [health, shown] : {std::pair{150, "HP 100"}, std::pair{-20, "HP 0"}, std::pair{40, "HP 40"}}) {
    killer->health = health;
    Die(killer, 0);
    EXPECT_EQ(Text(tab().killerHP), shown) << health;
  }
  // No new death here: the health changes after the panel was filled, so the frame step alone must
  // bring the new value, clamped from 130 to 100.
  killer->health = 130;
  world.Step();
  EXPECT_EQ(Text(tab().killerHP), "HP 100");
}

TEST_F(DeathScreen, FiveSecondsAfterDeathTheScreenSpectatesUnlessThePlayerRespawned) {
  // Two flags are set so that the switch can be seen to clear the killer bit and leave the ally
  // bit standing.
  killer->set_HighlightingFlags(PlayerScript::killer | PlayerScript::ally);
  Die(killer, 0);
  world.StepSeconds(4.9);
  EXPECT_TRUE(Active(tab().killMenu.get()));
  // 4.9 s plus 0.2 s makes 5.1 s, just past the five-second switch.
  world.StepSeconds(0.2);
  EXPECT_FALSE(Active(tab().killMenu.get()));
  EXPECT_TRUE(Active(tab().follow));
  EXPECT_EQ(killer->HighlightingFlags(), PlayerScript::ally);

  // A respawn within the five seconds: the battle controls return and nothing switches.
  Die(killer, 0);
  world.StepSeconds(3);
  me->dead = false;
  world.Step();
  EXPECT_FALSE(Shown("deadTab"));
  EXPECT_TRUE(Active(hud->hudOff.get()));
  // Together with the three seconds before the respawn this is over six seconds after the death,
  // so a switch that had not been cancelled would have happened by now.
  world.StepSeconds(3);
  EXPECT_TRUE(Active(tab().killMenu.get()));
  EXPECT_FALSE(Active(tab().follow));
}

// Weapon code -12 selects the bomb panel. Although a killer is passed in, none is remembered.
TEST_F(DeathScreen, ABombDeathOnlyShowsTheBombPanel) {
  Die(killer, -12);
  EXPECT_TRUE(Active(tab().bombDeadTab.get()));
  EXPECT_FALSE(Active(tab().killMenu.get()));
  EXPECT_EQ(tab().lastKiller(), nullptr);
}

// The quick slot list comes from the killer's room properties, so its length can't be relied on.
// With 200 entries it is logged and dropped, and the icon is still drawn from the weapon id of the
// death.
TEST_F(DeathScreen, AnOutOfBoundsQuickSlotListOfTheKillerIsIgnored) {
  engine::LogCapture log;
  killer->owner()->CustomProperties.Set(engine::Value("fi"), engine::Value(engine::ShortArray(200, 4)));
  Die(killer, 4);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "quick slots are too long"));
  EXPECT_EQ(cells, std::vector<std::string>{"weapon 4"});
}

TEST_F(DeathScreen, TheReportButtonSendsOneReportOfTheKiller) {
  InstallBackendLinks();
  testing::Backend backend;
  engine::SceneObject& root = world.Spawn("backend");
  auto& ss = root.AddComponent<ServerScript>();
  ss.phpServer = backend.Url("/game/");
  ss.playerIdSource = [] { return 1001; };
  engine::Http& http = world.world().GetSystem<engine::Http>();
  Die(killer, 0);
  world.Step();
  ASSERT_TRUE(engine::ui::testing::Click(world, ui->gameObject(), "reportButton"));
  EXPECT_FALSE(Active(tab().reportButton.get()));
  // The first click hid the button, so the second finds nothing to press; this is what limits the
  // reports to one.
  EXPECT_FALSE(engine::ui::testing::Click(world, ui->gameObject(), "reportButton"));
  // The request needs several rounds of network pumping and frame steps. The cap of 200 rounds
  // makes a report that doesn't arrive fail the test instead of hanging it.
  for (int i = 0; i < 200 && backend.Count("POST") == 0; ++i) {
    engine::testing::PumpUntil(http, [&] { return http.activeCount() == 0; });
    world.Step();
  }
  // Half a second more gives a second, unwanted report time to arrive before the count is checked.
  world.StepSeconds(0.5);
  const auto posts = backend.Hits("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].body.find("requestCode=1314"), std::string::npos) << posts[0].body;
  EXPECT_NE(posts[0].body.find("oid=" + std::to_string(killer->onlineId)), std::string::npos) << posts[0].body;
}

// The first line shown is the larger of 1 and lines - 5: seven lines start at 2, fifteen at 10. An
// empty log gives no lines, which the size check covers as 0 - 1 + 1 = 0.
TEST(SpectatorChat, TheRefillShowsTheLastSixLines) {
  struct Case {
    int lines;
    int first;  // number of the first line shown, 1-based
  };
  for (const Case c : {Case{0, 1}, Case{3, 1}, Case{6, 1}, Case{7, 2}, Case{9, 4}, Case{11, 6}, Case{12, 7},
                       Case{15, 10}}) {
    std::string log;
    for (int i = 1; i <= c.lines; ++i) log += "line" + std::to_string(i) + " \n";
    const std::vector<std::string> shown = SpectatorDeadTab::RefillLines(log);
    ASSERT_EQ(static_cast<int>(shown.size()), c.lines - c.first + 1) << c.lines;
    if (!shown.empty()) {
      // The newline is cut off as the separator, but the space before it stays part of the line.
      EXPECT_EQ(shown.front(), "line" + std::to_string(c.first) + " ") << c.lines;
    }
  }
}

TEST_F(DeathScreen, TheSpectatorTabListsBothTeamsAndFollowsOnlyLivingTeammates) {
  bcs->gameType = GameType::bomb;
  PlayerScript& mate = Other("Mate", 4, 0);
  PlayerScript& fallen = Other("Fallen", 5, 0);
  fallen.dead = true;
  Row("me", 1, 0, me);
  PlayerInfo& mateRow = Row("Mate", 4, 0, &mate);
  Row("Fallen", 5, 0, &fallen);
  Row("Killer", 2, 1, killer);
  Die(killer, 0);
  // Past the five-second delay, so the death screen has given way to the spectator tab.
  world.StepSeconds(5.1);
  SpectatorDeadTab& spectator = *tab().SpectatorDeadTab;
  ASSERT_TRUE(spectator.gameObject().activeInHierarchy());
  world.Step();
  EXPECT_EQ(ShownRows<SpectatorTeamRow>(*spectator._teamGrid[0]).size(), 3u);
  EXPECT_EQ(ShownRows<SpectatorTeamRow>(*spectator._teamGrid[1]).size(), 1u);
  EXPECT_TRUE(Active(spectator.rowOf(fallen.onlineId)->_deadBackground));
  EXPECT_FALSE(Active(spectator.rowOf(mate.onlineId)->_deadBackground));

  const std::string before = Text(tab().follow->label);
  // An enemy, a dead teammate and the dead local player himself: a click on each of their rows
  // must leave the followed name as it was.
  for (PlayerScript* refused : {killer, &fallen, me}) {
    spectator.rowOf(refused->onlineId)->OnClick();
    EXPECT_EQ(Text(tab().follow->label), before) << refused->playerName();
  }
  spectator.rowOf(mate.onlineId)->OnClick();
  EXPECT_EQ(Text(tab().follow->label), "Mate");

  // A player who changes team moves to the other column on the next frame.
  mateRow.Team = 1;
  world.Step();
  EXPECT_EQ(ShownRows<SpectatorTeamRow>(*spectator._teamGrid[0]).size(), 2u);
  EXPECT_EQ(ShownRows<SpectatorTeamRow>(*spectator._teamGrid[1]).size(), 2u);
}

}  // namespace
}  // namespace vexel
