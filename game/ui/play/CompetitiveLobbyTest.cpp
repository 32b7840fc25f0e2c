/*
 * Drives the lobby through a fake chat and stepped time, checking the joining order, the seat
 * marks, both bans, the rematches and the rejected answers. Open brings a lobby to a chosen number
 * of players, and the tests then speak, leave or let time pass. Results are read from the lobby's
 * fields, the log and the process the manager has started.
 */
#include "game/ui/play/CompetitiveLobby.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/ui/play/PlayTesting.h"

namespace vexel {
namespace {

using play::testing::PlayClient;
constexpr int kLobby = CompetitiveLobby::kSlot;
// The leading 8 selects bomb, and the numbers are strings, so JsonInt's text branch is used.
const std::string kAnswer = R"({"key":"8abcdef","srv":"0","t":"1"})";

class Lobby : public PlayClient {
 protected:
  // Opens the lobby for bomb (ten players) as `self`; players 101…110 join.
  CompetitiveLobby& Open(int self, int joined = 10) {
    Me(self);
    for (GameTypeConfig& c : gps->gameTypeConfig)
      if (c.gametype == GameType::bomb) c.playersMax = 10;
    // Adds a bomb entry if the configuration has none; otherwise maxPlayerCount would not be ten
    // and the lobby could not fill as expected.
    if (std::none_of(gps->gameTypeConfig.begin(), gps->gameTypeConfig.end(),
                     [](const GameTypeConfig& c) { return c.gametype == GameType::bomb; })) {
      GameTypeConfig bomb;
      bomb.gametype = GameType::bomb;
      bomb.playersMax = 10;
      gps->gameTypeConfig.push_back(bomb);
    }
    lobby = &CompetitiveLobby::Build(net.world.Spawn("lobby"));
    EXPECT_TRUE(lobby->Initialization(kAnswer));
    EXPECT_EQ(lobby->gameType, GameType::bomb);
    EXPECT_EQ(lobby->maxPlayerCount, 10);
    // One Update is needed before the channel is joined, as Initialization only stores its name.
    Step();
    EXPECT_EQ(chat.channels[kLobby], "8abcdef");
    for (int id = 101; id < 101 + joined; ++id)
      if (id != self) chat.Join(kLobby, id);
    // The own join comes last, so the count is taken from the member list: nine others raise it to
    // 9, and the own join sets it to 10.
    chat.Join(kLobby, self);
    return *lobby;
  }
  // Speaks for each id in the range through the chat, the own one included, as the lobby evaluates
  // readiness on incoming lines.
  void AllReady(int from, int to) {
    for (int id = from; id <= to; ++id) chat.Say(kLobby, id, "ready", "1");
  }
  CompetitiveLobby* lobby = nullptr;
};

TEST_F(Lobby, TheSmallestIdJoinsAtOnceAndTheLargestAfterNineTenths) {
  for (int self : {101, 110}) {
    SCOPED_TRACE(self);
    log.Clear();
    CompetitiveLobby& l = Open(self);
    ASSERT_TRUE(l.IsLobbyFull());
    EXPECT_TRUE(l.panel->activeSelf());
    EXPECT_TRUE(l.readyBtn->activeSelf());
    EXPECT_EQ(chat.Last(kLobby, "joined"), "");
    l.OnReady();
    EXPECT_FALSE(l.readyBtn->activeSelf());
    EXPECT_TRUE(l.readyLableObj->activeSelf());
    AllReady(101, 110);
    ASSERT_TRUE(l.startJoiningRoom);
    Step(0.04);
    EXPECT_EQ(log.Contains("New server, gameType = 8"), self == 101);
    if (self == 110) {
      // For player 110 the steps add up to 0.04 + 0.8 = 0.84 s, short of the 0.9 s wait, and then
      // to 0.94 s, just past it.
      Step(0.8);
      EXPECT_FALSE(log.Contains("New server, gameType = 8"));
      Step(0.1);
      EXPECT_TRUE(log.Contains("New server, gameType = 8"));
    }
    // Silences the first lobby and empties the fake chat, so the second round does not see its
    // members or messages.
    l.gameObject().SetActive(false);
    chat = {};
  }
}

// The seats light up as players join and as they confirm; the full lobby swaps its notices and chimes.
TEST_F(Lobby, TheSeatsShowWhoIsPresentAndWhoIsReady) {
  const auto lit = [](const std::vector<engine::Ref<engine::SceneObject>>& seats) {
    int n = 0;
    for (const auto& s : seats) n += s && s->activeSelf() ? 1 : 0;
    return n;
  };
  CompetitiveLobby& l = Open(101, 4);
  ASSERT_EQ(l.playersIcons.size(), 10u);
  EXPECT_EQ(lit(l.playersIcons), 4);
  EXPECT_EQ(lit(l.playersIconsReady), 0);
  EXPECT_TRUE(l.notReadyObjs[0]->activeSelf());
  EXPECT_FALSE(l.readyObjs[0]->activeSelf());
  EXPECT_EQ(l.audioSource->clipStarts(), 0u);
  // The last six arrive one by one, raising the count from 4 to 10; the chime must start just
  // once, on the tenth.
  for (int id = 105; id <= 110; ++id) chat.Join(kLobby, id);
  EXPECT_EQ(lit(l.playersIcons), 10);
  EXPECT_TRUE(l.readyObjs[0]->activeSelf());
  EXPECT_FALSE(l.notReadyObjs[0]->activeSelf());
  EXPECT_EQ(l.audioSource->clipStarts(), 1u);
  AllReady(101, 103);
  EXPECT_EQ(lit(l.playersIconsReady), 3);
}

TEST_F(Lobby, AMissedDeadlineBansAndACancelBansBriefly) {
  CompetitiveLobby& l = Open(105);
  // The clock starts with the tenth join: 20 - 0.6 = 19.4 s left shows as 19. The next step
  // reaches 20.1 s, past the deadline but not banned, and the one after it 21.1 s, past the grace
  // second.
  Step(0.6);
  EXPECT_EQ(l.TimerText(), "00:19");
  Step(19.5);
  EXPECT_EQ(l.TimerText(), "...");
  EXPECT_FALSE(gps->competitiveIsLocked());
  Step(1.0);  // the grace second
  EXPECT_TRUE(log.Contains("Send 10 min ban"));
  EXPECT_TRUE(gps->competitiveIsLocked());
  EXPECT_GT(gps->GetBanTimeSpan().count(), 590);
  EXPECT_FALSE(l.shown());
  EXPECT_FALSE(l.panel->activeSelf());
  EXPECT_EQ(Process(), "");  // no rematch for who missed it

  CompetitiveLobby& again = Open(105);
  again.OnCancel();
  EXPECT_TRUE(log.Contains("Send 30 sec ban"));
  // Also shows that the shorter lock replaces the longer one set above.
  EXPECT_LE(gps->GetBanTimeSpan().count(), 30);
  EXPECT_FALSE(again.shown());
}

TEST_F(Lobby, ALeaverOrAStrangersLineMakesTheRestRematch) {
  CompetitiveLobby& l = Open(105, 9);
  EXPECT_FALSE(l.IsLobbyFull());
  chat.Say(kLobby, 999, "ready", "1");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped \"ready\" from 999"));
  chat.Leave(kLobby, 103);
  EXPECT_TRUE(log.Contains("Rematch"));
  EXPECT_EQ(Process(), "_NewMatchMake");
  EXPECT_FALSE(l.shown());

  // Ends the search started by the first lobby and clears the log, so that the next "Rematch" can
  // only come from the second one.
  manager->EndAllActivity(false);
  log.Clear();
  CompetitiveLobby& next = Open(105, 9);
  chat.Say(kLobby, 120, "joined", "");  // someone no longer in the channel
  EXPECT_TRUE(log.Contains("Rematch"));
  EXPECT_FALSE(next.shown());
}

TEST_F(Lobby, AnAnswerOutOfBoundsOpensNothing) {
  Me(105);
  // Added without Build, so it has no widgets; rejection must work without them.
  CompetitiveLobby& l = net.world.Spawn("lobby").AddComponent<CompetitiveLobby>();
  // In turn: a space in the key, a region out of range, a bare key without JSON, and an object cut
  // short.
  for (const char* bad : {R"({"key":"8ab cdef","srv":"0"})", R"({"key":"8abcdef","srv":"99"})", "8abcdef", "{"}) {
    EXPECT_FALSE(l.Initialization(bad)) << bad;
    EXPECT_FALSE(l.shown());
  }
}

}  // namespace
}  // namespace vexel
