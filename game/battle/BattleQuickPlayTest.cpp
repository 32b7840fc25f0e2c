// Two clients of one process quick-play the same mode through the back end's
// matchmaking (a local server on 127.0.0.1) into one room of the room server
// on 127.0.0.1: each app root joins once and loads the battle scene once, the
// map's scene arrives, a player is precached per frame, and both matches begin
// with one players table. Each client's registry is its own while it is current.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/assets/PackCache.h"
#include "engine/assets/PackTesting.h"
#include "engine/physics/KinematicCharacterMotor.h"
#include "engine/prefs/Prefs.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/net/AppRootNetwork.h"
#include "game/backend/BackendTesting.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/testing/BattleTestClient.h"
#include "game/net/online/OnlineLinks.h"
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
    // The map's pack, and matchmaking: the first key asked for is everybody's room.
    mapPack = engine::testing::BuildPack({{"tm_arena.map", engine::testing::Bytes("blocks")}});
    backend.Answer([this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      if (req.path == "/packs/tm_arena.unity3d") {
        ++mapDownloads;
        res.set_content(std::string(mapPack.begin(), mapPack.end()), "application/octet-stream");
        return;
      }
      const std::string key = req.has_param("key") ? req.get_param_value("key") : "";
      if (req.get_param_value("requestCode") != "1401" || key.empty()) {
        res.set_content("ok", "text/plain");
        return;
      }
      if (matched.empty()) matched = key;
      res.set_content("[\"" + matched + "\"]", "text/plain");
    });
    // A pack cache of this test's own, so the map is downloaded.
    cacheDir = std::filesystem::path(::testing::TempDir()) / ("quick-play-battle-cache-" + std::to_string(::getpid()));
    previousCache = engine::PackCache::Folder();
    engine::PackCache::SetFolder(cacheDir);
    prefsPath = ::testing::TempDir() + "quick-play-battle.sqlite";
    std::remove(prefsPath.c_str());
    engine::Prefs::Open(prefsPath);
    online::testing::ResetRegions();
    online::InstallOnlineLinks();
    InstallAppRootNetwork();
    a = std::make_unique<BattleTestClient>(backend.Url("/game/"), 1001, "tm_arena");
    a->ss->streamingAssetsPath = backend.Url("/packs/");
    b = std::make_unique<BattleTestClient>(backend.Url("/game/"), 1002, "tm_arena");
    b->ss->streamingAssetsPath = backend.Url("/packs/");
  }
  void TearDown() override {
    b.reset();
    a.reset();
    Vexel::SS = {};
    Vexel::OH = {};
    Vexel::GPS = {};
    Vexel::BCS = {};
    Vexel::ASS5 = {};
    online::OnlineManager::links() = {};
    ObjectsHolderScript::links() = {};
    ObjectsHolderScript::battleLinks() = {};
    BattleControllerScript::links() = {};
    DizuvoNetwork::Use(nullptr);
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
    engine::PackCache::SetFolder(previousCache);
    std::error_code ignored;
    std::filesystem::remove_all(cacheDir, ignored);
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
    return vexel::testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, ms);
  }
  int Lines(const std::string& text) const {
    int n = 0;
    for (const auto& e : log.entries()) n += e.message == text ? 1 : 0;
    return n;
  }

  servers::room::testing::EnetWorld server;
  vexel::testing::Backend backend;
  std::mutex mutex;
  std::string matched;
  std::vector<uint8_t> mapPack;
  int mapDownloads = 0;
  std::string prefsPath;
  std::filesystem::path cacheDir, previousCache;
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
  {
    std::lock_guard lock(mutex);
    // The map came from the back end's packs (the second client reads the
    // process's one pack cache).
    EXPECT_EQ(mapDownloads, 1);
  }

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

}  // namespace
}  // namespace vexel
