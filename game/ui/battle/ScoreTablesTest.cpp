// The score board and its tables on the battle UI the builder makes, fed by a
// players table the test writes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Tools.h"
#include "game/data/MissionBox.h"
#include "game/ui/battle/ScoreBoard.h"
#include "game/ui/battle/ScoreTab.h"
#include "game/ui/battle/ScreensTesting.h"

namespace vexel {
namespace {

using List = std::vector<std::string>;

// Each test writes the game type and the players table into the battle controller first and then
// calls Open, because the board picks its table only when it is enabled.
class ScoreTables : public ::testing::Test, public testing::ScreensWorld {
 protected:
  ScoreBoard& board() { return *hud->score->GetComponent<ScoreBoard>(); }
  // The board opened afresh, as the HUD does while the score is asked for.
  void Open() {
    // Hiding first matters: only a change from hidden to visible enables the board again and makes
    // it read the current game type. The step then lets the chosen table run a frame and fill its
    // rows.
    hud->SetScoreVisible(false);
    hud->SetScoreVisible(true);
    world.Step();
  }
  // The board keeps its tables as the base type Tab, so the concrete table is fetched from the
  // object to reach its grid.
  engine::ui::Grid& dmGrid() { return *board().dm->gameObject().GetComponent<DmTab>()->grid; }
  engine::ui::Grid& survGrid() { return *board().survival->gameObject().GetComponent<SurvTab>()->grid; }
  TeamTab& team() { return *board().team->gameObject().GetComponent<TeamTab>(); }
  // A missing sprite counts as inactive, so only an expectation of true also proves that the
  // sprite exists.
  static bool Active(const engine::Ref<engine::ui::Sprite>& s) { return s && s->gameObject().activeSelf(); }
};

TEST_F(ScoreTables, TheBoardShowsTheOneTableOfTheGameType) {
  struct Case {
    int type;
    const char* shown;  // "" for none
  };
  // Type 0 has an empty entry in the board's list, 19 is the last valid index, and 25 and -1 fall
  // outside it; the board must then show nothing instead of reading past the list.
  const Case cases[] = {{2, "dm"},   {1, "survival"}, {3, "survival"}, {4, "team"}, {8, "team"}, {13, "dm"},
                        {16, "dm"},  {0, ""},         {19, "team"},    {25, ""},    {-1, ""}};
  for (const Case& c : cases) {
    bcs->gameType = static_cast<GameType>(c.type);
    Open();
    const Tab* shown = board().shown();
    // All three tables are checked each time, so one left active from the previous case would fail
    // here.
    for (const engine::Ref<Tab>& tab : {board().dm, board().survival, board().team})
      EXPECT_EQ(tab->gameObject().activeSelf(), tab.get() == shown) << c.type << " " << tab->gameObject().name();
    EXPECT_EQ(shown ? shown->gameObject().name() : std::string(), c.shown) << c.type;
  }
}

TEST_F(ScoreTables, TheSingleTableListsThePlayersInTableOrderAndHidesTheRest) {
  bcs->gameType = GameType::shooter;
  bcs->set_gameProcess(GameProcess::game);
  // Matches Ann's server id below, which makes hers the current row.
  gps->playerId = 11;
  // Gives Ann a living character; without one her row would be highlighted as dead, as Cid's is.
  PlayerScript& alive = Other("ann", 2, -1);
  PlayerInfo& ann = Row("Ann", 11, -1, &alive);
  ann.Frags = 5;
  ann.Deaths = 1;
  ann.Help = 2;
  Row("Watcher", 12, -2);
  PlayerInfo& cid = Row("[ff0000]Cid[-]", 13, -1);  // no character: dead while the match runs
  Open();
  // The watcher with team -2 is left out, and the names appear without their colour markup.
  EXPECT_EQ(Names(dmGrid()), (List{"Ann", "Cid"}));
  auto rows = ShownRows<TabRow>(dmGrid());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0]->isCurrent());
  EXPECT_FALSE(rows[1]->isCurrent());
  EXPECT_EQ(rows[0]->serverId, 11);
  for (auto [col, text] : {std::pair{2, "5"}, std::pair{3, "1"}, std::pair{4, "2"}})
    EXPECT_EQ(rows[0]->cols[static_cast<size_t>(col)]->text(), text) << col;
  EXPECT_FALSE(Active(rows[0]->highlightSprite));
  EXPECT_TRUE(Active(rows[1]->highlightSprite));
  // The highlight takes the place of the default background, so the two are not shown together.
  EXPECT_FALSE(Active(rows[1]->defBackgoundSprite));

  // Outside the running match nobody is shown dead.
  bcs->set_gameProcess(GameProcess::start);
  world.Step();
  EXPECT_FALSE(Active(rows[1]->highlightSprite));

  // A player who leaves loses the row; one who comes back gets the same row again.
  TabRow* cidRow = rows[1];
  // The PlayerInfo itself outlives its removal from the table, which is why its address can be
  // pushed back below.
  Drop(cid);
  world.Step();
  EXPECT_EQ(Names(dmGrid()), (List{"Ann"}));
  EXPECT_FALSE(cidRow->gameObject().activeSelf());
  bcs->playersInfo.push_back(&cid);
  world.Step();
  // Compares the pointers: the row was only hidden and kept under its server id, so no second row
  // is made for the same player.
  EXPECT_EQ(ShownRows<TabRow>(dmGrid()).back(), cidRow);
}

TEST_F(ScoreTables, TheSurvivalTableCountsMonsters) {
  bcs->gameType = GameType::survival;
  PlayerInfo& row = Row("Ann", 11, 0);
  // Kills of monsters and Frags differ on purpose: column 2 must show 7, which fails if the base
  // table's Frags value of 1 is left standing.
  row.PveKills = 7;
  row.Frags = 1;
  row.Deaths = 2;
  row.Help = 9;
  Open();
  auto rows = ShownRows<TabRow>(survGrid());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->cols[2]->text(), "7");
  EXPECT_EQ(rows[0]->cols[3]->text(), "2");
}

TEST_F(ScoreTables, TheTeamTableMovesAPlayerWhoChangesTeamOnTheNextFrame) {
  bcs->gameType = GameType::teams;
  // Four scores are set, but the headings read just the first two, one for each column.
  bcs->_teamScore = {3, 4, 0, 0};
  PlayerInfo& ann = Row("Ann", 21, 0);
  Row("Bob", 22, 1);
  Row("Cid", 23, 2);  // neither column
  Open();
  TeamTab& t = team();
  EXPECT_EQ(Names(*t._grids[0]), (List{"Ann"}));
  EXPECT_EQ(Names(*t._grids[1]), (List{"Bob"}));
  EXPECT_EQ(t._headrows[0]->title->text(), "Red");
  EXPECT_EQ(t._headrows[1]->info->text(), "4");
  TabRow* old = ShownRows<TabRow>(*t._grids[0]).front();

  // The table is not opened again: the next Update alone has to notice the new team.
  ann.Team = 1;
  world.Step();
  EXPECT_EQ(Names(*t._grids[0]), List{});
  // Ann's row is created after Bob's, yet she comes first, because the order follows the players
  // table and not the age of the rows.
  EXPECT_EQ(Names(*t._grids[1]), (List{"Ann", "Bob"}));
  // The row in the first column is hidden, not moved; the second column made its own.
  EXPECT_FALSE(old->gameObject().activeSelf());
}

TEST_F(ScoreTables, TitlesShowTheModeTheMapOrTheMissionAndTheTimeLeft) {
  data::MissionDesc caves;
  caves.id = 5;
  caves.title = "Caves";
  // The mission list is shared state outside the fixture, so it is emptied again at the end of the
  // test.
  data::MissionBox::init({caves});
  bcs->gameType = GameType::shooter;
  bcs->roomChoice.missionId = 5;
  struct Case {
    int64_t map;
    const char* shown;
  };
  // Three built-in names: ids 1 and 2 name a map; 0 and anything beyond show the mission.
  for (const Case& c : {Case{1, "Forest"}, Case{2, "Harbour"}, Case{0, "Caves"}, Case{3, "Caves"}, Case{-4, "Caves"}}) {
    bcs->roomChoice.Id = c.map;
    Open();
    DmTab& dm = *board().dm->gameObject().GetComponent<DmTab>();
    EXPECT_EQ(dm.mapname->text(), c.shown) << c.map;
    EXPECT_EQ(dm.title->text(), "Shooter");
  }
  DmTab& dm = *board().dm->gameObject().GetComponent<DmTab>();
  EXPECT_EQ(dm.timer->text(), "00:00");  // before the match runs
  bcs->set_gameProcess(GameProcess::game);
  // The end time is built from the same floored clock the timer reads, so 75 seconds remain: one
  // minute and 15.
  bcs->gameEndTime_ = static_cast<int32_t>(std::floor(engine::Time::realtimeSinceStartupAsDouble())) + 75;
  world.Step();
  EXPECT_EQ(dm.timer->text(), "01:15");
  // Once the match has ended the table keeps its last state.
  bcs->set_gameProcess(GameProcess::end);
  // A timer still running would now have 675 seconds left and show 11:15, and the late player
  // would have a row.
  bcs->gameEndTime_ += 600;
  Row("Late", 40, 0);
  world.Step();
  EXPECT_EQ(dm.timer->text(), "01:15");
  EXPECT_EQ(Names(*dm.grid), List{});
  data::MissionBox::init({});
}

TEST_F(ScoreTables, AClickOnARowOpensTheUserPopupWithTheRowsPlayer) {
  struct Shown {
    engine::SceneObject* popup;
    int id;
    std::string nick;
  };
  // Declared before the hook, whose lambda holds it by reference and appends one entry per call.
  std::vector<Shown> shown;
  BattleUiHooks::links().showUserPopup = [&](engine::SceneObject& popup, engine::SceneObject&, int id,
                                             const std::string& nick) { shown.push_back({&popup, id, nick}); };
  engine::SceneObject* popup = Plex2UI::FindObject("UserPopup");
  ASSERT_NE(popup, nullptr) << "the battle's UI root has the pop-up";
  bcs->gameType = GameType::shooter;
  Row("[b]Ann[/b]", 31, 0);
  Open();
  // The name is that of a row made from the template; with a single player in the table it can
  // only be Ann's.
  ASSERT_TRUE(engine::ui::testing::Click(world, hud->score.get() ? *hud->score : ui->gameObject(), "tab_row(Clone)"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].popup, popup);
  EXPECT_EQ(shown[0].id, 31);
  EXPECT_EQ(shown[0].nick, "Ann");  // markup removed
}

TEST_F(ScoreTables, TheBoardInTheTutorialLeavesTheBattle) {
  bcs->gameType = GameType::shooter;
  // The optional having a value is what counts, not the value: even false makes the board leave
  // the battle before it picks a table.
  BattleControllerScript::links().tutorialUiActive = [] { return std::optional<bool>(false); };
  Open();
  EXPECT_EQ(board().shown(), nullptr);
  EXPECT_FALSE(board().dm->gameObject().activeSelf());
  // The hook is still set but now returns an empty optional, so the board opens as usual.
  BattleControllerScript::links().tutorialUiActive = [] { return std::optional<bool>(); };
  Open();
  EXPECT_EQ(board().shown(), board().dm.get());
}

TEST(ProfileLook, TheAvatarAndTitleComeFromTheProfileText) {
  struct Case {
    const char* text;
    const char* avatar;
    int title;
  };
  // Fields after the second are ignored. The title must be a number as a whole, so "3x" gives 0
  // just like a missing field, while the avatar is kept as text and may be empty.
  const Case cases[] = {{"5;3", "5", 3}, {"5;3;extra", "5", 3}, {"7", "7", 0}, {"7;x", "7", 0}, {"7;3x", "7", 0},
                        {";", "", 0}};
  for (const Case& c : cases) {
    const ProfileLook look = ProfileLook::Of(c.text);
    EXPECT_EQ(look.avatar, c.avatar) << c.text;
    EXPECT_EQ(look.titleId, c.title) << c.text;
  }
}

}  // namespace
}  // namespace vexel
