// Two clients of one process quick-play the same mode through the back end's
// matchmaking (a local server on 127.0.0.1) into one room of the room server
// on 127.0.0.1: each app root joins once and loads the battle scene once, the
// map's scene arrives, a player is precached per frame, and both matches begin
// with one players table. Each client's registry is its own while it is current.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/assets/PackCache.h"
#include "engine/assets/PackTesting.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/net/AppRootNetwork.h"
#include "game/backend/BackendTesting.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/testing/BattleTestClient.h"
#include "game/battle/testing/QuickPlayBackend.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/PhotonStream.h"
#include "game/net/photon/NetworkingPeer.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

using testing::BattleTestClient;
const engine::Vector3 kSpawn = testing::BattleTestClient::kSpawn;

class QuickPlayBattle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    // Matchmaking: the first key asked for is everybody's room.
    match.Open();
    a = std::make_unique<BattleTestClient>(match.gameUrl(), 1001, "tm_arena");
    a->ss->streamingAssetsPath = match.packsUrl();
    b = std::make_unique<BattleTestClient>(match.gameUrl(), 1002, "tm_arena");
    b->ss->streamingAssetsPath = match.packsUrl();
  }
  void TearDown() override {
    b.reset();
    a.reset();
    match.Close();
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 30000) {
    return vexel::testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, ms);
  }
  // Both quick-play into one battle and enter it with a character.
  void BothEnter() {
    for (BattleTestClient* c : {a.get(), b.get()}) {
      c->MakeCurrent();
      c->manager->QuickPlay(2);
      ASSERT_TRUE(PumpUntil([c] { return c->bcs() && c->bcs()->hasBegun(); }));
    }
    for (BattleTestClient* c : {a.get(), b.get()}) c->bcs()->EnterGame();
  }
  int Lines(const std::string& text) const {
    int n = 0;
    for (const auto& e : log.entries()) n += e.message == text ? 1 : 0;
    return n;
  }

  servers::room::testing::EnetWorld server;
  testing::QuickPlayBackend match{"tm_arena", "quick-play-battle"};
  std::unique_ptr<BattleTestClient> a, b;
  engine::LogCapture log;
};

TEST_F(QuickPlayBattle, BothRootsJoinOnceAndBothMatchesBeginWithOneTable) {
  a->MakeCurrent();
  a->manager->QuickPlay(2);
  // The first match has begun and stamped its clock before the second client comes.
  ASSERT_TRUE(PumpUntil([this] {
    BattleControllerScript* x = a->bcs();
    return x && x->hasBegun() && a->room()->CustomProperties().Contains(engine::Value("!t"));
  }));
  b->MakeCurrent();
  b->manager->QuickPlay(2);
  ASSERT_TRUE(PumpUntil([this] {
    BattleControllerScript* x = a->bcs();
    BattleControllerScript* y = b->bcs();
    return x && y && x->hasBegun() && y->hasBegun();
  }));
  const std::string room = a->room()->Name();
  EXPECT_EQ(b->room()->Name(), room);
  // The map came from the back end's packs (the second client reads the
  // process's one pack cache).
  EXPECT_EQ(match.mapDownloads(), 1);

  for (BattleTestClient* c : {a.get(), b.get()}) {
    BattleControllerScript* bcs = c->bcs();
    // Each client's registry holds its own root and match.
    EXPECT_EQ(Vexel::OH.get(), c->root);
    EXPECT_EQ(BattleWorldView::current, bcs);
    EXPECT_EQ(bcs->gameType, GameType::shooter);
    EXPECT_EQ(bcs->roomChoice.mapName, "tm_arena");
    EXPECT_EQ(bcs->roomChoice.roomName, room);
    EXPECT_FALSE(bcs->isLoadingWorldChanges);
    ASSERT_NE(engine::SceneManager::GetSceneByName("tm_arena"), nullptr);
    // The mode's statics answer for the current match.
    EXPECT_EQ(GameTypeControllerBase::alwaysShowNames(), bcs->gameTypeController_->showNames());
  }
  // The late joiner sees both players at its begin; the first one's table
  // takes the joiner in at its next rebuild.
  EXPECT_EQ(b->bcs()->currentNumPlayers, 2);
  EXPECT_EQ(b->bcs()->playersInfo.size(), 2u);
  ASSERT_TRUE(PumpUntil([this] { return a->bcs()->playersInfo.size() == 2; }));
  EXPECT_EQ(a->bcs()->currentNumPlayers, 2);

  // The master's clock stamp reached the joiner with the room it joined.
  a->MakeCurrent();
  const engine::Value stamp = DizuvoNetwork::room()->CustomProperties().Get(engine::Value("!t"));
  EXPECT_TRUE(stamp.TryGet<int32_t>());
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::room()->CustomProperties().Get(engine::Value("!t")), stamp);
  EXPECT_FALSE(log.Contains("Refused room property \"!t\""));

  // One join and one level load per root; a repeated join event loads nothing.
  EXPECT_EQ(Lines("OnJoinedRoom " + room), 2);
  EXPECT_EQ(Lines("Start game level"), 2);
  EXPECT_EQ(Lines("Precache Players"), 2);
  // Each player's look was preloaded in a frame of its own: one on the first
  // client, two on the second.
  int looks = 0;
  for (const auto& e : log.entries()) looks += e.message.starts_with("Precache  team") ? 1 : 0;
  EXPECT_EQ(looks, 3);
  a->MakeCurrent();
  a->root->OnJoinedRoom();
  a->root->StartGameLevel();
  for (int i = 0; i < 20; ++i) PumpUntil([] { return true; });
  EXPECT_EQ(Lines("Start game level"), 2);
  EXPECT_EQ(Lines("OnJoinedRoom " + room), 2);
  // Each client made its models ahead in its own pool.
  a->MakeCurrent();
  auto pool = std::dynamic_pointer_cast<PhotonPrefabPool>(DizuvoNetwork::PrefabPool());
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->GetCacheCount(PlayerScript::kTemplate), static_cast<int>(a->room()->MaxPlayers()));

  // Both enter with a player character at the map's "Respawn" point; each
  // client shows the other's copy, and the first one's moves reach its copy.
  for (BattleTestClient* c : {a.get(), b.get()}) c->bcs()->EnterGame();
  PlayerScript* mine = a->bcs()->ps.get();
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(b->bcs()->ps.get(), nullptr);
  EXPECT_EQ(mine->transform().position(), kSpawn);
  EXPECT_TRUE(mine->isLocalPlayer());
  const int32_t id = mine->photonView()->viewID();
  auto copyOnB = [&]() -> PlayerScript* { return b->bcs()->FindPlayerById(id); };
  ASSERT_TRUE(PumpUntil([&] { return copyOnB() != nullptr && a->bcs()->FindPlayerById(b->bcs()->ps->onlineId); }));
  EXPECT_EQ(copyOnB()->viewType, 1);
  EXPECT_EQ(copyOnB()->type, 1);
  a->MakeCurrent();
  // The local character moves by its motor: a bare transform write would be undone.
  ASSERT_TRUE(mine->_characterMotor);
  mine->_characterMotor->SetPosition(kSpawn + engine::Vector3(2, 0, 0));
  ASSERT_TRUE(PumpUntil([&] { return (copyOnB()->correctPlayerPos - (kSpawn + engine::Vector3(2, 0, 0))).magnitude() < 0.01f; }));
  // Each client's battle answers its own characters.
  BattleControllerScript* first = a->bcs();
  EXPECT_EQ(first->ps.get(), PlayerScript::local.get());
  EXPECT_EQ(PlayerBattleView::current->viewer(), mine);
  BattleControllerScript* second = b->bcs();
  EXPECT_EQ(second->ps.get(), PlayerScript::local.get());
}

// Each client's characters speak into the other's battle: a line reaches
// every chat log, a team line only the logs of that team's players.
TEST_F(QuickPlayBattle, ChatLinesReachTheOtherBattlesLogAndTeamLinesOnlyTheTeam) {
  BothEnter();
  if (HasFatalFailure()) return;
  PlayerScript* alice = a->bcs()->ps.get();
  PlayerScript* bob = b->bcs()->ps.get();
  ASSERT_TRUE(alice && bob);
  PlayerScript *aliceOnB = nullptr, *bobOnA = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    aliceOnB = b->bcs()->FindPlayerById(alice->onlineId);
    bobOnA = a->bcs()->FindPlayerById(bob->onlineId);
    return aliceOnB && bobOnA;
  }));
  // Each battle answers its own client's characters.
  for (BattleTestClient* c : {a.get(), b.get()}) {
    BattleControllerScript* bcs = c->bcs();
    ASSERT_NE(PlayerBattleMoves::current, nullptr);
    bcs->SaveMessage("probe");
    EXPECT_EQ(bcs->chatLog, "probe \n");
    bcs->chatLog.clear();
    EXPECT_FALSE(PlayerBattleMoves::current->isTeamMode());  // the base mode has no teams
    EXPECT_EQ(PlayerBattleMoves::current->teamColor(1), bcs->teamColor[1]);
    // The name plates of a team share one material in the team's colour, made once.
    engine::Material plate;
    const auto blue = PlayerBattleMoves::current->TeamPlateMaterial(1, plate);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->GetColor("_Color"), bcs->teamColor[1]);
    EXPECT_EQ(PlayerBattleMoves::current->TeamPlateMaterial(1, plate), blue);
    EXPECT_EQ(bcs->teamColorMat[1], blue);
    EXPECT_EQ(PlayerBattleMoves::current->TeamPlateMaterial(4, plate), nullptr);  // no such team
  }

  // Alice's team is 0; Bob's is `bobTeam`, on his own client and on hers.
  auto teams = [&](int32_t bobTeam) {
    a->MakeCurrent();
    alice->facts.team = 0;
    alice->SynhronizePlayer();
    b->MakeCurrent();
    bob->facts.team = bobTeam;
    bob->SynhronizePlayer();
    aliceOnB->facts.team = 0;
    bobOnA->facts.team = bobTeam;
    // Alice's client sends team lines by the players' "t" properties.
    ASSERT_TRUE(PumpUntil([&] {
      a->MakeCurrent();
      const PlayerPtr p = PhotonPlayer::Find(bobOnA->photonView()->OwnerActorNr());
      const engine::Value* t = p != nullptr ? p->CustomProperties.Find(engine::Value("t")) : nullptr;
      return t != nullptr && *t == engine::Value(bobTeam);
    }));
  };
  const std::string hers = alice->playerName() + ": ", hersOnB = aliceOnB->playerName() + ": ";
  struct Case {
    int32_t bobTeam;
    bool team;
    bool reachesBob;
  };
  const Case cases[] = {{1, false, true}, {0, true, true}, {1, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(teams(c.bobTeam));
    const std::string text = "line " + std::to_string(n++);
    aliceOnB->_lastNNChatMsg = 0;  // her copy cuts bursts; these lines are not one
    a->MakeCurrent();
    alice->ChatPlayerMessage(text, c.team);
    // The speaker's own battle logs every line of hers.
    ASSERT_TRUE(PumpUntil([&] { return a->bcs()->chatLog.find(text) != std::string::npos; })) << text;
    EXPECT_NE(a->bcs()->chatLog.find(hers + text + " \n"), std::string::npos) << a->bcs()->chatLog;
    if (c.reachesBob) {
      ASSERT_TRUE(PumpUntil([&] { return b->bcs()->chatLog.find(text) != std::string::npos; })) << text;
      EXPECT_NE(b->bcs()->chatLog.find(hersOnB + text + " \n"), std::string::npos) << b->bcs()->chatLog;
    } else {
      // A line to all sent after it arrives behind it, if it travelled.
      a->MakeCurrent();
      alice->ChatPlayerMessage("after " + text, false);
      ASSERT_TRUE(PumpUntil([&] { return b->bcs()->chatLog.find("after " + text) != std::string::npos; }));
      EXPECT_EQ(b->bcs()->chatLog.find(hersOnB + text + " \n"), std::string::npos) << b->bcs()->chatLog;
    }
  }
}

// A client whose connection to the room server is cut takes its place back
// as the same actor, and its character comes back at the pose it had, which
// ends the rejoin; only rejoins that never come back count towards the limit.
TEST_F(QuickPlayBattle, ACutClientRejoinsAsTheSameActorWithItsCharacterWhereItWas) {
  BothEnter();
  if (HasFatalFailure()) return;
  b->MakeCurrent();
  PlayerScript* bob = b->bcs()->ps.get();
  ASSERT_NE(bob, nullptr);
  const int32_t actor = DizuvoNetwork::player()->ID();
  const engine::Vector3 pose = kSpawn + engine::Vector3(1, 0, 2);
  bob->_characterMotor->SetPosition(pose);
  ASSERT_TRUE(PumpUntil([&] { return a->bcs()->FindPlayerById(bob->onlineId) != nullptr; }));
  b->bcs()->set_gameProcess(GameProcess::game);

  auto cut = [&] {
    b->MakeCurrent();
    auto* peer = dynamic_cast<photon::NetworkingPeer*>(DizuvoNetwork::networkingPeer());
    ASSERT_NE(peer, nullptr);
    peer->loadBalancingPeer->Disconnect();
  };
  auto back = [&] {
    b->MakeCurrent();
    return DizuvoNetwork::room() != nullptr && DizuvoNetwork::player() && DizuvoNetwork::connected();
  };
  // Each cut is taken back as the same actor; coming back ends the rejoin.
  for (int32_t n = 1; n <= 4; ++n) {
    const engine::Ref<PlayerScript> before(b->bcs()->ps.get());
    ASSERT_NO_FATAL_FAILURE(cut());
    ASSERT_TRUE(PumpUntil([&] { return b->bcs()->_reconnectCnt == 1 && !back(); })) << n;
    EXPECT_TRUE(b->bcs()->isReconnecting());
    EXPECT_FALSE(before) << "the character left with the room, not into the pool";
    ASSERT_TRUE(PumpUntil([&] { return back() && !b->bcs()->isReconnecting(); })) << n;
    EXPECT_EQ(DizuvoNetwork::player()->ID(), actor);
    EXPECT_EQ(b->bcs()->_reconnectCnt, 0) << n;
    // The room's replayed creation makes the character again, at the pose saved when it left.
    EXPECT_TRUE(PumpUntil([&] {
      const PlayerScript* again = b->bcs()->ps.get();
      return again != nullptr && (again->transform().position() - pose).magnitude() < 0.01f;
    })) << n;
    EXPECT_FALSE(b->bcs()->endedAs.has_value());
  }
  // After three rejoins in a row that never came back, the next cut ends the match.
  b->bcs()->_reconnectCnt = 3;
  ASSERT_NO_FATAL_FAILURE(cut());
  ASSERT_TRUE(PumpUntil([&] { return b->bcs()->endedAs.has_value(); }));
  EXPECT_EQ(*b->bcs()->endedAs, EndGameType::netError);
}

// Leaving through the menu takes the leaver's character out of the other
// client's battle, while the leaver's room still holds it.
TEST_F(QuickPlayBattle, ExitGameTakesTheCharacterOutOfTheOtherBattle) {
  BothEnter();
  if (HasFatalFailure()) return;
  const int32_t id = a->bcs()->ps->photonView()->viewID();
  ASSERT_TRUE(PumpUntil([&] { return b->bcs()->FindPlayerById(id) != nullptr; }));
  engine::Ref<PlayerScript> copy(b->bcs()->FindPlayerById(id));
  a->MakeCurrent();
  a->bcs()->ExitGame();
  // The copy goes back to the other client's pool of characters, if not destroyed.
  EXPECT_TRUE(PumpUntil([&] { return !copy || !copy->gameObject().activeInHierarchy(); }));
  EXPECT_TRUE(log.Contains("LoadMainMenu"));
}

}  // namespace
}  // namespace vexel
