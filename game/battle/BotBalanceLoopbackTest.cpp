// Clients in one team room of the room server on 127.0.0.1 share the bots of
// a bot-balanced match: each runs its share, every client names them alike,
// a late joiner gets them from the room's cache, and a leaving owner's bots go.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "game/app/AssetHolders.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/testing/BattleTestClient.h"
#include "game/net/NetTesting.h"
#include "game/net/RoomInfo.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/player/PlayerLinks.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

using engine::Value;

const std::vector<std::string> kNames{"Ash", "Birch", "Cedar", "Dogwood", "Elm",    "Fir",
                                      "Gum", "Hazel", "Ivy",   "Juniper", "Kapok", "Larch"};

// The app root's way into a battle: the queue stays paused from the join
// until the battle has loaded, so the room's cached messages reach it.
class PauseOnJoin : public engine::Behaviour {
 public:
  void OnJoinedRoom() { DizuvoNetwork::set_isMessageQueueRunning(false); }
  ENGINE_MESSAGES(PauseOnJoin)
};
ENGINE_MESSAGES_TABLE(PauseOnJoin, OnJoinedRoom)

struct BotClient : testing::Client {
  explicit BotClient(const std::string& name) {
    DizuvoNetwork::set_autoJoinLobby(true);
    DizuvoNetwork::set_playerName(name);
  }
  ~BotClient() {
    if (Current() == this) Current() = nullptr;
  }
  static BotClient*& Current() {
    static BotClient* current = nullptr;
    return current;
  }
  void MakeCurrent() {
    if (Current() != this) {
      if (Current() != nullptr) Current()->fields.Save();
      if (bcs != nullptr) fields.Load();
      Current() = this;
    }
    testing::Client::MakeCurrent();
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  // The battle of a bot-balanced team room on the map "Arena".
  void EnterBattle(SubGameType subType = SubGameType::botbalance) {
    MakeCurrent();
    InstallPlayerLinks();
    InstallBattleLinks();
    BattleControllerScript::links().botNames = [] { return kNames; };
    auto& gp = world.Spawn("profile").AddComponent<GameParamsScript>();
    gp.Init();
    GameTypeConfig row;
    row.gametype = GameType::teams;
    row.playersMax = 10;
    gp.gameTypeConfig = {row};
    gp.botConfig().onlineBotsPerPlayer = 6;
    auto& holder = world.Spawn("Assets5").AddComponent<AssetBundle5>();
    holder.playerModel = engine::Templates::Find(PlayerScript::kTemplate);
    engine::SceneManager::RegisterScene("Arena", [](engine::Scene&) {
      engine::SceneObject::Create("spawn").set_tag("Respawn");
      auto& floor = engine::SceneObject::Create("floor");
      floor.transform().set_position({0, -0.5f, 0});
      floor.AddComponent<engine::BoxCollider>().set_size({80, 1, 80});
    });
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    bcs->roomChoice.mapName = "Arena";
    bcs->roomChoice.roomName = "botroom";
    bcs->roomChoice.GameType = static_cast<int>(GameType::teams);
    bcs->roomChoice.SubGameType = static_cast<int>(subType);
    fields.Save();
  }
  int32_t actor() {
    MakeCurrent();
    return DizuvoNetwork::player()->ID();
  }
  // This client's bots on `team`.
  int Mine(int32_t team) {
    MakeCurrent();
    int n = 0;
    for (const auto& e : bcs->_bots)
      if (e.bot->realOwner && e.bot->realOwner->ID() == actor() && bcs->InternPlayerInfo(e.bot).Team == team) ++n;
    return n;
  }
  std::map<std::string, std::string> Names() {
    std::map<std::string, std::string> names;
    for (const auto& e : bcs->_bots) names[e.bot->UserId] = e.bot->name();
    return names;
  }

  BattleControllerScript* bcs = nullptr;
  testing::VexelFields fields;
};

class BotBalanceOnTheRoomServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
  }
  // `n` clients in the room, the first one its creator.
  void Room(int n) {
    for (int i = 0; i < n; ++i) Add();
    auto options = std::make_shared<RoomOptions>();
    options->MaxPlayers = 10;
    clients[0]->MakeCurrent();
    ASSERT_TRUE(DizuvoNetwork::JoinOrCreateRoom("botroom", options, nullptr, nullptr, {}));
    ASSERT_TRUE(Pump([&] { return clients[0]->state() == ClientStateValue::Joined; }));
    for (size_t i = 1; i < clients.size(); ++i) ASSERT_TRUE(Join(*clients[i]));
  }
  void TearDown() override {
    clients.clear();
    BattleControllerScript::links() = {};
    DizuvoNetwork::Use(nullptr);
  }
  void Add() {
    clients.push_back(std::make_unique<BotClient>("p" + std::to_string(clients.size())));
    auto pump = [this](const std::function<bool()>& done) { return Pump(done); };
    ASSERT_TRUE(testing::ConnectToLobby(*clients.back(), pump));
  }
  bool Join(BotClient& c) {
    c.MakeCurrent();
    if (!DizuvoNetwork::JoinRoom("botroom")) return false;
    return Pump([&c] { return c.state() == ClientStateValue::Joined; });
  }
  bool Pump(const std::function<bool()>& done, int ms = 8000) {
    return testing::FrameUntil([&] {
      for (auto& c : clients) c->Frame();
    }, done, ms);
  }
  // Frames for `seconds` of game time.
  void Run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / 0.02f); ++f)
      for (auto& c : clients) c->Frame();
  }
  // The player enters with a character, which takes the team once it has started.
  bool Enter(BotClient& c, int32_t team) {
    c.MakeCurrent();
    if (!Pump([&c] { return c.bcs->hasBegun(); })) return false;
    c.MakeCurrent();
    c.bcs->EnterGame();
    if (!c.bcs->ps) return false;
    c.bcs->ps->facts.team = team;
    Run(0.1f);
    c.MakeCurrent();
    c.bcs->ps->SetTeam(team);
    return true;
  }

  servers::room::testing::EnetWorld server;
  std::vector<std::unique_ptr<BotClient>> clients;
  engine::LogCapture log;
};

TEST_F(BotBalanceOnTheRoomServer, EachClientRunsItsShareNamedAlikeAndALateJoinerGetsThemCached) {
  Room(4);
  const int32_t teams[] = {0, 0, 0, 1};
  for (size_t i = 0; i < 4; ++i) clients[i]->EnterBattle();
  // While one player has no character, nobody adds a bot.
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(Enter(*clients[i], teams[i]));
  Run(6);
  for (auto& c : clients) EXPECT_TRUE(c->bcs->_bots.empty());
  ASSERT_TRUE(Enter(*clients[3], teams[3]));

  // Red: 5 − 3 humans = 2 bots, one each for the two lowest actors; blue: one per client.
  std::vector<int32_t> actors;
  for (auto& c : clients) actors.push_back(c->actor());
  const auto settled = [&] {
    for (auto& c : clients)
      if (c->bcs->_bots.size() != 6) return false;
    return true;
  };
  ASSERT_TRUE(Pump(settled, 20000));
  Run(4);
  ASSERT_TRUE(settled());
  std::vector<size_t> byActor{0, 1, 2, 3};
  std::sort(byActor.begin(), byActor.end(), [&](size_t a, size_t b) { return actors[a] < actors[b]; });
  for (size_t rank = 0; rank < 4; ++rank) {
    BotClient& c = *clients[byActor[rank]];
    EXPECT_EQ(c.Mine(0), rank < 2 ? 1 : 0) << "actor " << actors[byActor[rank]];
    EXPECT_EQ(c.Mine(1), 1) << "actor " << actors[byActor[rank]];
  }
  const auto names = clients[0]->Names();
  std::set<std::string> distinct;
  for (const auto& [id, name] : names) {
    distinct.insert(name);
    EXPECT_NE(std::find(kNames.begin(), kNames.end(), name), kNames.end()) << name;
  }
  EXPECT_EQ(distinct.size(), 6u);
  for (auto& c : clients) {
    c->MakeCurrent();
    EXPECT_EQ(c->Names(), names);
    // The bots' own rows are in every table, and each bot carries its character.
    EXPECT_EQ(c->bcs->currentNumBots, 6);
    for (const auto& e : c->bcs->_bots) EXPECT_TRUE(e.character) << e.key;
  }

  // A late joiner receives every bot from the room's cache, with the spawner's names.
  Add();
  clients.back()->world.Spawn("root").AddComponent<PauseOnJoin>();
  ASSERT_TRUE(Join(*clients.back()));
  clients.back()->EnterBattle();
  ASSERT_TRUE(Pump([&] { return clients.back()->bcs->hasBegun() && clients.back()->bcs->_bots.size() == 6; }));
  EXPECT_EQ(clients.back()->Names(), names);

  // The first client leaves: its bots go on every other client (Client policy).
  const int32_t gone = actors[0];
  clients[0]->MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  ASSERT_TRUE(Pump([&] {
    for (size_t i = 1; i < clients.size(); ++i)
      for (const auto& e : clients[i]->bcs->_bots)
        if (!e.bot->realOwner || e.bot->realOwner->ID() == gone) return false;
    return true;
  }));
}

TEST_F(BotBalanceOnTheRoomServer, UnderTheServerPolicyTheMasterTakesOverALeaversBotsAndHandsOnWhatPassesItsShare) {
  Room(3);
  BotClient &master = *clients[0], &spawner = *clients[1], &other = *clients[2];
  for (auto& c : clients) c->EnterBattle(SubGameType::auto_);
  ASSERT_TRUE(Pump([&] {
    for (auto& c : clients)
      if (!c->bcs->hasBegun()) return false;
    return true;
  }));
  for (auto& c : clients) {
    c->MakeCurrent();
    c->bcs->gameTypeController_->botPolicy = BotPolicy::Server;
  }
  spawner.MakeCurrent();
  for (int i = 0; i < 11; ++i) spawner.bcs->SpawnBot(0);
  const auto all = [&](size_t n) {
    for (auto& c : clients)
      if (c->bcs->_bots.size() != n) return false;
    return true;
  };
  ASSERT_TRUE(Pump([&] { return all(11); }));
  const int32_t masterActor = master.actor(), otherActor = other.actor();
  spawner.MakeCurrent();
  DizuvoNetwork::LeaveRoom(false);
  ASSERT_TRUE(Pump([&] {
    master.MakeCurrent();
    return DizuvoNetwork::playerList().size() == 2;
  }));
  clients.erase(clients.begin() + 1);
  // Round(11 / 2) = 6 stay with the master, the other 5 go to the other player.
  const auto owned = [](BotClient& c, int32_t actor) {
    c.MakeCurrent();
    int n = 0;
    for (const auto& e : c.bcs->_bots) {
      PhotonView* view = e.character ? e.character->photonView() : nullptr;
      if (view != nullptr && view->isSceneView() && view->OwnerActorNr() == actor && e.bot->realOwner &&
          e.bot->realOwner->ID() == actor)
        ++n;
    }
    return n;
  };
  ASSERT_TRUE(Pump([&] {
    return owned(master, masterActor) == 6 && owned(master, otherActor) == 5 && owned(other, masterActor) == 6 &&
           owned(other, otherActor) == 5;
  }));
  // Each bot is driven where its view is owned.
  for (BotClient* c : {&master, &other}) {
    c->MakeCurrent();
    for (const auto& e : c->bcs->_bots)
      EXPECT_EQ(e.character->viewType, e.bot->realOwner->ID() == c->actor() ? 0 : 1) << e.key;
  }
}

// A bot's assist is counted by its owner alone and published with the bot's
// table; the other client's table shows it whatever the bot's first slot holds
// (a knife-only bot has none there).
TEST_F(BotBalanceOnTheRoomServer, ABotsAssistsReachTheOtherClientsTable) {
  Room(2);
  BotClient &owner = *clients[0], &other = *clients[1];
  for (auto& c : clients) c->EnterBattle(SubGameType::auto_);
  ASSERT_TRUE(Enter(owner, 0));
  ASSERT_TRUE(Enter(other, 1));
  owner.MakeCurrent();
  owner.bcs->SpawnBot(1);
  // Each table lists the bot with its character.
  const auto listed = [](BotClient& c) {
    c.MakeCurrent();
    if (c.bcs->_bots.size() != 1 || !c.bcs->_bots[0].character) return false;
    for (const PlayerInfo* row : c.bcs->playersInfo)
      if (row->ps.get() == c.bcs->_bots[0].character.get()) return true;
    return false;
  };
  ASSERT_TRUE(Pump([&] { return listed(owner) && listed(other); }));
  const struct {
    const char* what;
    int32_t firstSlot;
  } cases[] = {{"an empty first slot", -1}, {"a weapon in it", 12}};
  int32_t assists = 0;
  for (const auto& c : cases) {
    owner.MakeCurrent();
    const BattleControllerScript::BotEntry& mine = owner.bcs->_bots[0];
    mine.bot->CustomProperties.Set(Value("@w"), Value(c.firstSlot));
    // The bot dealt the owner's player its death's damage; the player died by its own hand.
    PlayerScript& victim = *owner.bcs->ps;
    victim.LocalDamage[mine.character->onlineId] = victim.maxHealth();
    owner.bcs->gameTypeController_->PlayerKilled(victim, &victim, 0, false, 0);
    ++assists;
    ASSERT_EQ(mine.character->facts.fragsHelp, assists) << c.what;
    ASSERT_TRUE(Pump([&] {
      other.MakeCurrent();
      return other.bcs->_bots[0].character->facts.fragsHelp == assists;
    })) << c.what;
    for (BotClient* client : {&owner, &other}) {
      client->MakeCurrent();
      client->bcs->RefreshPlayersTable();
      EXPECT_EQ(client->bcs->InternPlayerInfo(client->bcs->_bots[0].bot).Help, assists) << c.what;
    }
  }
  EXPECT_FALSE(log.Contains("Refused room property"));
}

}  // namespace
}  // namespace vexel
