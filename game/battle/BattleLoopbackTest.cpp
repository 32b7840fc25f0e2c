// Two clients in one room of the room server on 127.0.0.1 (ports picked by the
// system) enter the same battle: each loads the map's scene, precaches a
// player per frame, begins with one table of both players, and both take the
// match clock from the master's stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/net/NetTesting.h"
#include "game/net/RoomInfo.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/player/PlayerMoveLinks.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

using engine::Value;

// One simulated client with its own world. DizuvoNetwork is static and acts for whichever client
// is current, so the methods here call MakeCurrent before they touch the network or the world.
struct Player : testing::Client {
  explicit Player(const std::string& name) {
    DizuvoNetwork::set_autoJoinLobby(true);
    DizuvoNetwork::set_playerName(name);
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  // Registers a map with a single "Respawn" object, which is what EnterGame looks for, and names
  // the room that SetUp joins.
  void EnterBattle() {
    MakeCurrent();
    engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) {
      engine::SceneObject::Create("spawn").set_tag("Respawn");
    });
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    bcs->roomChoice.mapName = "Arena";
    bcs->roomChoice.roomName = "battle-room";
  }
  BattleControllerScript* bcs = nullptr;
};

class BattleOnTheRoomServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  // The server's address is set before any client connects, and the battle links are installed
  // before messages with battle properties can arrive. Both clients are then brought into one room
  // of at most four, with "!g" set to 2, which the first test expects to read as
  // GameType::shooter.
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    a = std::make_unique<Player>("alice");
    b = std::make_unique<Player>("bob");
    InstallBattleLinks();
    auto pump = [this](const std::function<bool()>& done) { return PumpUntil(done); };
    ASSERT_TRUE(testing::ConnectToLobby(*a, pump));
    ASSERT_TRUE(testing::ConnectToLobby(*b, pump));
    auto options = std::make_shared<RoomOptions>();
    options->MaxPlayers = 4;
    options->CustomRoomProperties = engine::Hashtable{{Value("!g"), Value(int32_t{2})}};
    ASSERT_TRUE(testing::BothInRoom(*a, *b, "battle-room", options, pump));
  }
  void TearDown() override {
    a.reset();
    b.reset();
    // Both clients are gone by now, so the static network is detached from them before the next
    // test starts.
    DizuvoNetwork::Use(nullptr);
  }
  // Steps both clients in each round, because either may be waiting for a message that the other
  // has yet to send.
  bool PumpUntil(const std::function<bool()>& done) {
    return testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, 5000);
  }

  servers::room::testing::EnetWorld server;
  std::unique_ptr<Player> a, b;
  engine::LogCapture log;
};

TEST_F(BattleOnTheRoomServer, BothBeginWithOneTableAndTheMastersClock) {
  a->EnterBattle();
  b->EnterBattle();
  // Neither battle can be checked earlier: the table and the player count are compared only once
  // both clients have begun.
  ASSERT_TRUE(PumpUntil([&] { return a->bcs->hasBegun() && b->bcs->hasBegun(); }));
  for (Player* p : {a.get(), b.get()}) {
    EXPECT_EQ(p->bcs->gameType, GameType::shooter);
    EXPECT_EQ(p->bcs->currentNumPlayers, 2);
    EXPECT_EQ(p->bcs->playersInfo.size(), 2u);
    EXPECT_FALSE(p->bcs->isLoadingWorldChanges);
  }
  // The master's stamp reaches both; each computes its end from it.
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return DizuvoNetwork::room()->CustomProperties().Contains(Value("!et"));
  }));
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(Value("!et")), Value(int32_t{600000}));
  // One more frame each lets the controllers take up the room property before their end times are
  // compared.
  a->Frame();
  b->Frame();
  for (Player* p : {a.get(), b.get()})
    EXPECT_EQ(p->bcs->gameEndTime(), static_cast<int32_t>(p->bcs->gameStartTime) + 600);
  EXPECT_TRUE(log.Contains("Precache bob"));
  EXPECT_TRUE(log.Contains("Precache alice"));
}

// The chat box's lines.
struct ChatLines : PlayerHud {
  std::vector<std::string> lines;
  bool isChat() const override { return false; }
  void ChatAdd(const std::string& line) override { lines.push_back(line); }
  long Count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

// A player who comes or goes is told in every battle's chat by the name shown
// for it, without its colour codes.
TEST_F(BattleOnTheRoomServer, AJoinerAndALeaverAreToldInTheChat) {
  ChatLines chat;
  PlayerHud::current = &chat;
  // The texts are static and shared by the whole process, so they are saved here and put back at
  // the end.
  const Localize::Text joined = Localize::player_joined, left = Localize::player_exit;
  Localize::player_joined = "joined";
  Localize::player_exit = "left";
  a->EnterBattle();
  b->EnterBattle();
  ASSERT_TRUE(PumpUntil([&] { return a->bcs->hasBegun() && b->bcs->hasBegun(); }));
  // The colour codes are there to be stripped: the chat lines expected below say just "carol".
  Player c("[ff0000]carol[-]");
  // PumpUntil steps only alice and bob, so waiting for the third client needs this wider pump.
  auto all = [&](const std::function<bool()>& done) {
    return testing::FrameUntil([&] { a->Frame(); b->Frame(); c.Frame(); }, done, 5000);
  };
  ASSERT_TRUE(testing::ConnectToLobby(c, all));
  c.MakeCurrent();
  ASSERT_TRUE(DizuvoNetwork::JoinRoom("battle-room"));
  // Two lines, one from alice's battle and one from bob's. Carol enters the room but starts no
  // battle, so she adds none.
  EXPECT_TRUE(all([&] { return chat.Count("carol joined") == 2; }));
  c.MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  EXPECT_TRUE(all([&] { return chat.Count("carol left") == 2; }));
  // Two joined and two left lines make four, which also shows that nothing was written about alice
  // or bob themselves.
  EXPECT_EQ(chat.lines.size(), 4u);
  PlayerHud::current = nullptr;
  Localize::player_joined = joined;
  Localize::player_exit = left;
}

}  // namespace
}  // namespace vexel
