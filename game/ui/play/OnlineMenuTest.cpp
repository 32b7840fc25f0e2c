/*
 * Checks the play tab's rules mostly as plain functions of their input: the playlist rotation, the
 * team sizes, the room counters and the locks of the mode cards. Times, maps, rooms and squad
 * members are made up in each test, so no server or network is needed. Only the last test builds
 * scene objects, on a test profile, to see a real card switch its rank and lock.
 */
#include "game/ui/play/OnlineMenu.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/data/DataTesting.h"
#include "game/ui/frame/RaitingRankPreview.h"
#include "game/ui/play/OnlineModePlay.h"
#include "game/ui/play/PlaylistModePlay.h"

namespace vexel {
namespace {

using namespace std::chrono;
using G = GameType;

// The month and year are fixed because the rotation looks only at the day of the month and the
// clock.
sys_seconds At(int day, int h, int m, int s) {
  return sys_days{year{2026} / December / day} + hours(h) + minutes(m) + seconds(s);
}

TEST(Playlist, RotatesEveryTwentyMinutesAndReshufflesEachDay) {
  // Day 2 shuffles {teams, bomb, snipers, duel} to {bomb, teams, snipers, duel};
  // day 1 leaves it as it is.
  const std::vector<G> list{G::teams, G::bomb, G::snipers, G::duel};
  // On day 2 the slot modulo four indexes the shuffled list: 30 gives 2, snipers; 31 gives 3,
  // duel; 32 gives 0, bomb; 33 gives 1, teams. The times sit on both sides of a limit to fix which
  // slot owns it.
  const struct {
    sys_seconds now;
    G mode;
    int next;
  } cases[] = {
      {At(2, 10, 19, 59), G::snipers, 1},     // slot 30
      {At(2, 10, 20, 0), G::duel, 1200},      // slot 31
      {At(2, 10, 40, 0), G::bomb, 1200},      // slot 32
      {At(2, 11, 0, 0), G::teams, 1200},      // slot 33
      {At(1, 10, 40, 0), G::teams, 1200},     // slot 32 on another day
      {At(2, 10, 59, 30), G::bomb, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnlineMenu::GetRandomMode(c.now, list), c.mode) << c.now.time_since_epoch().count();
    EXPECT_EQ(OnlineMenu::NextModeTime(c.now), c.next) << c.now.time_since_epoch().count();
  }
  // With one mode each slot lands on it: 3:33 is slot 10, and 10 % 1 is 0.
  const std::vector<G> one{G::knives};
  EXPECT_EQ(OnlineMenu::GetRandomMode(At(7, 3, 33, 0), one), G::knives);
  EXPECT_EQ(OnlineMenu::GetRandomMode(At(7, 3, 33, 0), {}), G::dynamic);  // no mode, no division by zero
}

TEST(Playlist, TeamSizesByGameType) {
  const struct {
    G type;
    const char* caption;
    int team;
  } cases[] = {{G::shooter, "10", 10}, {G::knives, "10", 10}, {G::bomb, "5x5", 5},     {G::random, "5x5", 5},
               {G::duel, "1x1", 1},    {G::teamsBlitz, "3x3", 3}, {G::clanwarBlitz, "3x3", 3},
               {G::survival, "Error: mode survival", 0}};
  // The capture has to exist before the loop, since the error is logged while the survival case is
  // evaluated. That case fixes the fallback for a mode without a team size: an error caption and a
  // size of 0.
  engine::LogCapture log;
  for (const auto& c : cases) {
    EXPECT_EQ(PlaylistModePlay::GetMaxPlayersByGameType(c.type), c.caption);
    EXPECT_EQ(PlaylistModePlay::GetMaxPlayersInTeamByGameType(c.type), c.team);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Wrong gametype: survival"));
}

TEST(Playlist, CountsRoomsWithAPlayableMap) {
  std::vector<BuiltInMap> maps(3);
  maps[2].editor = true;
  auto room = [](G type, int64_t map, int players) {
    online::RoomsInfo r;
    r.gameType = static_cast<uint16_t>(type);
    r.roomMapNumber = map;
    r.players = players;
    return r;
  };
  // Of these five rooms the first and the fourth count, 4 + 2 = 6 players. The second lands on the
  // editor map after the clamp, the third has no map and the last is of another mode.
  const std::vector<online::RoomsInfo> rooms{room(G::teams, 0, 4), room(G::teams, 7, 3),  // clamped to map 2
                                             room(G::teams, online::RoomCreateOptions::kNoMap, 9),
                                             room(G::teams, 1, 2), room(G::bomb, 0, 10)};
  const OnlineMenu::Count c = OnlineMenu::CountRooms(rooms, G::teams, maps);
  EXPECT_EQ(c.rooms, 2);
  EXPECT_EQ(c.players, 6);
}

TEST(ModeCards, LocksByLevelSquadSizeAndBan) {
  using In = OnlineModePlay::LockInput;
  // A playerLevel of 0 stands for statistics that have not arrived; the lock must then not judge
  // the member by the level index, which is 0 as well.
  auto member = [](int levelIndex, bool received) {
    GameParamsScript::UserStatistic s;
    s.playerLevelIndex = levelIndex;
    s.playerLevel = received ? levelIndex + 1 : 0;
    return s;
  };
  // The base passes every check, with level index 9 against a needed 5, and each case below
  // changes only what it is about.
  In base;
  base.config.needLevel = 5;
  base.config.maxPlayrsSquad = 3;
  base.playerLevelIndex = 9;
  base.minimumLvlForOnline = 2;
  struct Case {
    const char* what;
    In in;
    bool locked, overlay;
    std::string key;
    int arg;
  };
  std::vector<Case> cases;
  // The label's key and argument are filled in even when nothing is locked, so they are compared
  // in the open cases too.
  cases.push_back({"free", base, false, false, "ui_needlvlformode", 5});
  In low = base;
  low.playerLevelIndex = 3;
  cases.push_back({"own level", low, true, true, "ui_needlvlformode", 5});
  // Level 0 is below both the mode's 5 and the online minimum of 2; the expected key shows that a
  // duel reports the online minimum.
  In duel = base;
  duel.mode = G::duel;
  duel.playerLevelIndex = 0;
  cases.push_back({"duel below online level", duel, true, true, "ui_playmodelocked", 0});
  // Four members against a limit of three, all of sufficient level, so only the size can lock.
  In four = base;
  four.inSquad = true;
  four.members = {member(9, true), member(9, true), member(9, true), member(9, true)};
  cases.push_back({"squad of four for three", four, true, true, "ui_blitzmaxplayers3", 3});
  // Two members fit the limit; the one with index 1 is what locks the card.
  In weak = base;
  weak.inSquad = true;
  weak.members = {member(1, true), member(0, false)};
  cases.push_back({"a low member", weak, true, true, "ui_needlvlformodeinsquad", 5});
  In pending = base;
  pending.inSquad = true;
  pending.members = {member(0, false)};
  cases.push_back({"statistics not yet received", pending, false, false, "ui_needlvlformodeinsquad", 5});
  // Copied from the low level case, which would lock by itself: a shown squad lock suppresses both
  // the lock and its overlay.
  In squadLock = low;
  squadLock.squadLockShown = true;
  cases.push_back({"the squad lock wins", squadLock, false, false, "ui_needlvlformode", 5});
  In banned = base;
  banned.timeLock = true;
  cases.push_back({"competitive ban", banned, true, true, "", 0});
  for (const Case& c : cases) {
    const OnlineModePlay::LockState s = OnlineModePlay::CheckLock(c.in);
    EXPECT_EQ(s.locked, c.locked) << c.what;
    EXPECT_EQ(s.showLvlLock, c.overlay) << c.what;
    EXPECT_EQ(s.labelKey, c.key) << c.what;
    EXPECT_EQ(s.labelArg, c.arg) << c.what;
  }
}

// Moves one card through three states: level 20 against a needed 10 shows the rank, level 3 hides
// it, and a ban at level 20 shows the lock and the rank together.
TEST(ModeCards, TheCompetitiveCardShowsTheRankUnlessALevelLockCoversIt) {
  testing::Profile p;
  Localize::Reset();
  Localize::RankName = std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"};
  GameTypeConfig bomb;
  bomb.gametype = G::bomb;
  bomb.needLevel = 10;
  p.gps->gameTypeConfig = {bomb};
  p.gps->_playerRating.assign(19, 0);
  p.gps->_playerRating[8] = 1200;
  p.gps->playerLevelIndex = 20;
  engine::SceneObject& o = p.world.Spawn("mode_8");
  auto& card = o.AddComponent<OnlineModePlay>();
  card.ModeInPlayMenu = G::bomb;
  card.competitive = true;
  engine::SceneObject& lock = engine::ui::Tools::AddChild(o, "lvl_lock");
  card._lvlLock = &lock;
  engine::SceneObject& rank = engine::ui::Tools::AddChild(o, "rating");
  auto& preview = rank.AddComponent<RaitingRankPreview>();
  preview.RankLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(rank, "rankName", 5);
  card._ratingPreview = &preview;
  card.UpdateRatingPreview();
  EXPECT_TRUE(rank.activeSelf());
  // The expected name is worked out through rankIntForRating, so the test doesn't depend on where
  // the rank limits lie.
  EXPECT_EQ(preview.RankLabel->text(), "r" + std::to_string(p.gps->rankIntForRating(1200, G::bomb)));
  p.gps->playerLevelIndex = 3;  // below the mode's level
  card.UpdateRatingPreview();
  EXPECT_FALSE(rank.activeSelf());
  p.gps->playerLevelIndex = 20;
  p.gps->SetCompetitiveIsLockedTime(30);  // the ban alone keeps it
  card.UpdateRatingPreview();
  EXPECT_TRUE(rank.activeSelf());
  EXPECT_TRUE(lock.activeSelf());
  // RankName is shared state, so it is reset for the tests that follow.
  Localize::Reset();
}

}  // namespace
}  // namespace vexel
