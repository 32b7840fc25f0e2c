// Two clients in one room of the room server on 127.0.0.1 (ports picked by the
// system), each with the map's scene objects: the master fills a loot point
// and both players grab it at once, and a range target hit on one client
// falls and rises on both.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/net/NetTesting.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/app/pawn/Pawn.h"
#include "game/world/LootTesting.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/RespLootPoint.h"
#include "game/world/Target.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

// A character as the loot sees it: a pawn with its map character beside it.
class Picker : public testing::FakeCharacter {
 public:
  int gifts() const { return static_cast<int>(healths.size() + restores.size() + newWeapons.size()); }
};

// One player; in the room, the map's scene objects: a loot point (view 9) and a target (view 7).
struct Player : testing::Client {
  explicit Player(const std::string& name) {
    DizuvoNetwork::set_autoJoinLobby(true);
    DizuvoNetwork::set_playerName(name);
  }
  void LoadMap() {
    MakeCurrent();
    point = &vexel::testing::SpawnLootPoint(world);
    auto& range = world.Spawn("target");
    range.AddComponent<PhotonView>().set_viewID(7);
    target = &range.AddComponent<Target>();
    auto& player = world.Spawn("player");
    pawn = &player.AddComponent<Pawn>();
    picker = &player.AddComponent<Picker>();
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  ClientStateValue state() {
    MakeCurrent();
    return DizuvoNetwork::connectionStateDetailed();
  }
  RespLootPoint* point = nullptr;
  Target* target = nullptr;
  Pawn* pawn = nullptr;
  Picker* picker = nullptr;
};

std::shared_ptr<engine::Template> Model() {
  return std::make_shared<engine::Template>("model", [](engine::SceneObject& root) {
    root.AddComponent<engine::MeshRenderer>().set_sharedMaterial(std::make_shared<engine::Material>("Standard"));
    engine::SceneObject::Create("grip", &root.transform()).AddComponent<engine::BoxCollider>();
  });
}

class MapObjectsOnTheRoomServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    engine::LayerMask::SetLayerName(kSpectator, "Spectator");
    auto& l = RespLootPoint::links();
    l.itemCount = [] { return 20; };
    l.weaponCount = [] { return 10; };
    l.itemModel = [](int) { return Model(); };
    l.weaponModel = [](int) { return Model(); };
    l.pickupAmount = [](int) { return 30; };
    a = std::make_unique<Player>("alice");
    b = std::make_unique<Player>("bob");
    auto pump = [this](const std::function<bool()>& done) { return PumpUntil(done); };
    ASSERT_TRUE(vexel::testing::ConnectToLobby(*a, pump));
    ASSERT_TRUE(vexel::testing::ConnectToLobby(*b, pump));
    auto options = std::make_shared<RoomOptions>();
    options->MaxPlayers = 4;
    ASSERT_TRUE(vexel::testing::BothInRoom(*a, *b, "range", options, pump));
    a->LoadMap();
    b->LoadMap();
    a->Frame();
    b->Frame();
  }
  void TearDown() override {
    a.reset();
    b.reset();
    RespLootPoint::links() = {};
    engine::LayerMask::SetLayerName(kSpectator, "");
    DizuvoNetwork::Use(nullptr);
  }
  // Frames both players until `done` holds (5 s at most).
  bool PumpUntil(const std::function<bool()>& done) {
    return vexel::testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, 5000);
  }
  void Fill(int32_t type, int32_t number) {
    a->MakeCurrent();
    a->point->DropFI(FastInventar(type, number));
    a->peer().RunViewUpdatePass();
    ASSERT_TRUE(PumpUntil([&] { return b->point->lootGO() != nullptr; }));
  }

  static constexpr int kSpectator = 17;
  servers::room::testing::EnetWorld server;
  std::unique_ptr<Player> a, b;
};

TEST_F(MapObjectsOnTheRoomServer, BothGrabTheLootAtOnceAndOneGetsIt) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Fill(3, round == 0 ? 13 : 12);
    EXPECT_EQ(b->point->fi().Num, round == 0 ? 13 : 12);
    a->MakeCurrent();
    a->point->Pickup(*a->pawn);
    b->MakeCurrent();
    b->point->Pickup(*b->pawn);
    const int before = a->picker->gifts() + b->picker->gifts();
    ASSERT_TRUE(PumpUntil([&] { return !a->point->lootGO() && !b->point->lootGO(); }));
    // The first request the server relayed counts; the other, arriving later, finds the point empty.
    ASSERT_TRUE(PumpUntil([&] { return a->picker->gifts() + b->picker->gifts() == before + 1; }));
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= settle; });
    EXPECT_EQ(a->picker->gifts() + b->picker->gifts(), before + 1);
    EXPECT_FALSE(a->point->canPickup(*a->pawn) || b->point->canPickup(*b->pawn));
    // The master's next update carries the empty point: 255 on the others.
    a->MakeCurrent();
    a->peer().RunViewUpdatePass();
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int32_t>(b->point->fi().Type) == 255; }));
  }
}

TEST_F(MapObjectsOnTheRoomServer, AHitTargetFallsOnBothAndRisesWithItsHealth) {
  a->MakeCurrent();
  DamageMessage dm;
  dm.damage = 60;
  dm.damagePos = {0, 1, 0};  // above head height: counts double
  a->target->gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm));
  EXPECT_TRUE(a->target->dead);
  ASSERT_TRUE(PumpUntil([&] { return b->target->dead; }));
  EXPECT_EQ(b->target->health, 100.0f) << "only the shooter counts the hit";
  ASSERT_TRUE(PumpUntil([&] { return !a->target->dead && !b->target->dead; }));
  EXPECT_EQ(a->target->health, 100.0f);
}

}  // namespace
}  // namespace vexel
