// Team deathmatch on clients of the in-process room: the team each joiner
// takes, the wait for the earlier players, the score and the result.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Time.h"
#include "game/battle/modes/TeamShooterController.h"
#include "game/battle/modes/testing/ModeClients.h"

namespace vexel {
namespace {

using engine::Value;
using testing::ModeClient;

// Records the entry instead of creating a character.
class EntryProbe : public TeamShooterController {
 public:
  float enteredAt = -1;
  int32_t enteredTeam = -2;
  void EnterGame(int32_t team) override {
    enteredAt = engine::Time::time();
    enteredTeam = team;
  }
};

class TeamRoom : public ::testing::Test {
 protected:
  // `n` clients join the room in order.
  void Join(int n) {
    JoinInOrder(clients, server, n, "teamroom", [this] { PumpAll(); });
    if (::testing::Test::HasFatalFailure()) return;
  }
  void TearDown() override {
    BattleControllerScript::links() = {};
    clients.clear();
    DizuvoNetwork::Use(nullptr);
  }
  void PumpAll() {
    for (int round = 0; round < 4; ++round)
      for (auto& c : clients) c->Pump();
  }
  void Props(int client, engine::Hashtable props) {
    clients[static_cast<size_t>(client)]->MakeCurrent();
    DizuvoNetwork::SetPlayerCustomProperties(&props);
    PumpAll();
  }
  int32_t Detect(int client) {
    ModeClient& c = *clients[static_cast<size_t>(client)];
    auto* mode = dynamic_cast<TeamShooterController*>(c.bcs->gameTypeController_);
    if (mode == nullptr) mode = &c.Mode<TeamShooterController>(GameType::teams);
    c.MakeCurrent();
    return mode->DetectTeam();
  }

  testing::realtime::InProcessRoomServer server;
  std::vector<std::unique_ptr<ModeClient>> clients;
  engine::LogCapture log;
};

TEST_F(TeamRoom, SquadsAlternateInJoinOrderLonePlayersJoinTheSmallerTeamAPresetIsTaken) {
  Join(4);
  // Three squads, first members joining in the order A, B, C; the fourth client is in A.
  const char* squads[] = {"AAAAAAA", "BBBBBBB", "CCCCCCC", "AAAAAAA"};
  for (int i = 0; i < 4; ++i) Props(i, {{Value("sq"), Value(std::string(squads[i]))}});
  const int32_t bySquad[] = {0, 1, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Detect(i), bySquad[i]) << i;

  // Without squads: the earlier players' teams 0, 0, 1 send the last one to team 1.
  for (int i = 0; i < 4; ++i) Props(i, {{Value("sq"), Value()}});
  for (int i = 0; i < 3; ++i) Props(i, {{Value("t"), Value(i < 2 ? 0 : 1)}});
  EXPECT_EQ(Detect(3), 1);
  EXPECT_TRUE(log.Contains("DETECT TEAM. Set index 1 team 0 count 2, team 1 count 1 \n"));
  // 1 against 1: either team.
  Props(1, {{Value("t"), Value(1)}});
  Props(2, {{Value("t"), Value()}});
  std::set<int32_t> seen;
  for (int k = 0; k < 40; ++k) seen.insert(Detect(3));
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1}));

  // A preset of the main menu wins over the balance and is taken once.
  int resets = 0;
  clients[3]->MakeCurrent();
  BattleControllerScript::links().presetedTeam = [] { return std::optional<int32_t>(1); };
  BattleControllerScript::links().resetPresetedTeam = [&resets] { ++resets; };
  EXPECT_EQ(Detect(3), 1);
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(log.Contains("Team detected like expected 1"));
}

// A client whose warm-up lags the room's: a kill made after the room's warm-up
// end still counts once its own warm-up ends; a kill of the warm-up does not.
struct LaggingWarmup : TeamShooterController {
  using TeamShooterController::_warmup;
  using TeamShooterController::EndWarmUp;
};

TEST_F(TeamRoom, AKillPastTheRoomsWarmupEndOutlivesTheResetOfALaggingClient) {
  Join(1);
  ModeClient& c = *clients[0];
  auto& mode = c.Mode<LaggingWarmup>(GameType::teams);
  c.Character("me", 0, true);
  c.MakeCurrent();
  engine::Hashtable end{{Value("wrmu"), Value(100.0)}};
  DizuvoNetwork::room()->SetCustomProperties(&end);
  PumpAll();
  mode._warmup = true;
  mode.TeamKillOther(0, 1, 99.5);
  mode.TeamKillOther(1, 1, 100.5);
  mode.EndWarmUp();
  EXPECT_EQ(c.bcs->_teamScore[0], 0);
  EXPECT_EQ(c.bcs->_teamScore[1], 1);
}

TEST_F(TeamRoom, BotRoomsTakeTheTeamFromTheRoomNameAndShortNamesTeamZero) {
  Join(1);
  ModeClient& c = *clients[0];
  auto& mode = c.Mode<TeamShooterController>(GameType::teams);
  c.bcs->roomChoice.SubGameType = static_cast<int32_t>(SubGameType::botpve);
  DizuvoNetwork::S().clientSettings = std::make_shared<RPCSettings>();
  struct Case {
    std::string version, room;
    int32_t team;
  };
  // The room's own name is "teamroom": index 5 is 'o' (111).
  const Case cases[] = {{"43", "", 1}, {"42", "", 0}, {"x", "", 0}};
  for (const Case& k : cases) {
    DizuvoNetwork::S().clientSettings->OnlineVersion = k.version;
    EXPECT_EQ(mode.DetectTeam(), k.team) << k.version;
  }
  // Outside a room the match's room name counts; a short one is team 0.
  DizuvoNetwork::S().clientSettings->OnlineVersion = "50";
  c.MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  PumpAll();
  for (const auto& [room, team] : std::vector<std::pair<std::string, int32_t>>{{"abc", 0}, {"abcdeX", 0}, {"abcdeY", 1}}) {
    c.bcs->roomChoice.roomName = room;
    EXPECT_EQ(mode.DetectTeam(), team) << room;
  }
}

TEST_F(TeamRoom, AnEarlierPlayerWithoutTeamHoldsTheEntryFiveSecondsASquadMateThirty) {
  Join(2);
  struct Case {
    bool mateOfEarlier;
    float wait;
  };
  for (const Case& k : {Case{false, 5}, Case{true, 30}}) {
    Props(0, {{Value("sq"), Value(std::string("AAAAAAA"))}, {Value("t"), Value()}});
    Props(1, {{Value("sq"), k.mateOfEarlier ? Value(std::string("AAAAAAA")) : Value()}});
    ModeClient& late = *clients[1];
    auto& mode = late.Mode<EntryProbe>(GameType::teams);
    const float start = engine::Time::time();
    mode.StartRoutine(mode._CBeginGame(-1));
    for (int i = 0; i < 40 * 20 && mode.enteredAt < 0; ++i) {
      late.world.Step(0.05f);
      PumpAll();
    }
    EXPECT_NEAR(mode.enteredAt - start, k.wait, 0.11f) << k.mateOfEarlier;
    engine::Object::Destroy(&mode);
    late.world.Step(0.05f);
  }
  // Once the earlier player has a team the entry is at once, with the detected team.
  Props(0, {{Value("t"), Value(0)}});
  ModeClient& late = *clients[1];
  auto& mode = late.Mode<EntryProbe>(GameType::teams);
  const float start = engine::Time::time();
  mode.StartRoutine(mode._CBeginGame(-1));
  late.world.Step(0.05f);
  EXPECT_LT(mode.enteredAt - start, 0.11f);
  EXPECT_EQ(mode.enteredTeam, 0);  // the squad's place: A comes first
  EXPECT_TRUE(log.Contains("All players ready"));
}

TEST_F(TeamRoom, ScoresEndsAndResults) {
  Join(1);
  ModeClient& c = *clients[0];
  auto& mode = c.Mode<TeamShooterController>(GameType::teams);
  PlayerScript& me = c.Character("me", 0, true);
  c.Character("foe", 1);
  BattleControllerScript& bcs = *c.bcs;
  bcs._gameMaxScore = 5;
  auto fresh = [&] {
    bcs._endGame = false;
    bcs.endedAs.reset();
    bcs.StatsSent = false;
    bcs.set_gameProcess(GameProcess::game);
  };

  // Kills before the warm-up's end do not count; a suicide after it costs one.
  mode._warmupTimeEnd = 100;
  mode.TeamKillOther(0, 1, 99.5);
  EXPECT_EQ(bcs._teamScore[0], 0);
  mode.TeamKillOther(0, 1, 100.5);
  mode.TeamKillOther(0, -1, 101);
  mode.TeamKillOther(1, 1, 101);
  EXPECT_EQ(bcs._teamScore[0], 0);
  EXPECT_EQ(bcs._teamScore[1], 1);

  struct Case {
    int32_t mine, theirs, theirPlayers;
    EndGameType result;
  };
  const Case cases[] = {
      {1, 2, 1, EndGameType::lose},
      {3, 2, 1, EndGameType::win},
      {2, 2, 1, EndGameType::draw},
      {2, 2, 0, EndGameType::win},  // equal against an empty team
  };
  for (const Case& k : cases) {
    fresh();
    bcs._teamScore = {k.mine, k.theirs, 0, 0};
    bcs.playersInTeam[1] = k.theirPlayers;
    const int32_t winners = bcs.bonusCounters.Get(BonusVariableType::winnerTeam);
    mode.EndGame(false, EndGameType::exit);
    EXPECT_EQ(bcs.endedAs, k.result) << k.mine << " " << k.theirs << " " << k.theirPlayers;
    EXPECT_EQ(bcs.bonusCounters.Get(BonusVariableType::winnerTeam) - winners, k.result == EndGameType::win ? 1 : 0);
    // Outside the game phase a second end changes nothing.
    mode.EndGame(true, EndGameType::netError);
    EXPECT_EQ(bcs.endedAs, k.result);
  }
  bcs.playersInTeam[1] = 1;

  // The score limit ends the match early on the tick.
  fresh();
  bcs.gameEndTime() = static_cast<int32_t>(engine::Time::realtimeSinceStartup()) + 600;
  bcs._teamScore = {1, 5, 0, 0};
  mode.UpdateTick();
  EXPECT_EQ(bcs.endedAs, EndGameType::lose);
  EXPECT_TRUE(log.Contains("TeamScore get max value. win team is 1"));

  // A minute in, with every player in a team and team 1 empty, its score is
  // zeroed and team 0 wins from behind.
  fresh();
  bcs._teamScore = {1, 3, 0, 0};
  bcs.playersInTeam[1] = 0;
  bcs.playersInfo.pop_back();  // the foe's row: he has left
  c.world.StepSeconds(1);  // a start time of 0 means the match has not begun
  bcs.gameStartTime = engine::Time::realtimeSinceStartup();
  c.world.StepSeconds(59);
  mode.UpdateTick();
  EXPECT_FALSE(bcs.endedAs);
  c.world.StepSeconds(2);
  mode.UpdateTick();
  EXPECT_EQ(bcs._teamScore[1], 0);
  EXPECT_EQ(bcs.endedAs, EndGameType::win);
  EXPECT_TRUE(log.Contains("Game ended early"));
  c.MakeCurrent();
  EXPECT_FALSE(DizuvoNetwork::room()->IsOpen());
  EXPECT_FALSE(DizuvoNetwork::room()->IsVisible());
  (void)me;
}

}  // namespace
}  // namespace vexel
