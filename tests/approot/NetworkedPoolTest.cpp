// The app root's start installs the networked object pool into the network
// layer; in a room on the room server (127.0.0.1) the pool hands out the
// copies of another player's objects and takes them back when they go.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Template.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/Vexel.h"
#include "game/net/AppRootNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/PhotonView.h"
#include "game/net/photon/NetworkingPeer.h"
#include "servers/room/TestWorld.h"

namespace vexel {
namespace {

constexpr const char* kGrenade = "NetGrenade";

std::shared_ptr<engine::Template> GrenadeTemplate() {
  static auto templ = engine::Templates::Register(kGrenade, [](engine::SceneObject& root) {
    root.AddComponent<PhotonView>();
  });
  return templ;
}

struct Player : testing::Client {
  Player() {
    world.world().RegisterResource(kGrenade, GrenadeTemplate());
    DizuvoNetwork::set_autoJoinLobby(false);
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  engine::SceneObject* ObjectOfView(int32_t viewId) {
    MakeCurrent();
    PhotonView* v = PhotonView::Find(viewId);
    return v != nullptr ? &v->gameObject() : nullptr;
  }
};

class NetworkedPool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    ObjectsHolderScript::links() = {};
    InstallAppRootNetwork();
    // The app (with its root) and another player without one.
    app = std::make_unique<Player>();
    app->MakeCurrent();
    auto& rootObject = app->world.Spawn("ObjectsHolder");
    root = &rootObject.AddComponent<ObjectsHolderScript>();
    app->Frame();  // the root's start
    root->AddPhotonObject(GrenadeTemplate());
    other = std::make_unique<Player>();
    other->MakeCurrent();
    DizuvoNetwork::S().networkedTemplates.insert(kGrenade);
  }
  void TearDown() override {
    PhotonPrefabPool::ClearCache();
    app.reset();
    other.reset();
    ObjectsHolderScript::links() = {};
    DizuvoNetwork::Use(nullptr);
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 8000) {
    return vexel::testing::FrameUntil([&] { app->Frame(); other->Frame(); }, done, ms);
  }
  void EnterRoom(Player& p) {
    p.MakeCurrent();
    auto settings = std::make_shared<PUNServerSettings>();
    settings->UseCloud("app", CloudRegionCode::eu);
    ASSERT_TRUE(DizuvoNetwork::ConnectUsingSettings(settings, "1.0"));
    ASSERT_TRUE(PumpUntil([&p] {
      p.MakeCurrent();
      return DizuvoNetwork::connectedAndReady() && DizuvoNetwork::Server() == ServerConnection::MasterServer;
    }));
    p.MakeCurrent();
    auto options = std::make_shared<RoomOptions>();
    options->MaxPlayers = 4;
    ASSERT_TRUE(DizuvoNetwork::JoinOrCreateRoom("arena", options, nullptr, nullptr, {}));
    ASSERT_TRUE(PumpUntil([&p] {
      p.MakeCurrent();
      return DizuvoNetwork::inRoom();
    }));
  }
  // The other player's networked grenade: its view id.
  int32_t OtherThrows(const engine::Vector3& at) {
    other->MakeCurrent();
    engine::SceneObject* o = DizuvoNetwork::Instantiate(kGrenade, at, engine::Quaternion::identity, 0);
    return o != nullptr ? o->GetComponent<PhotonView>()->viewID() : 0;
  }
  void OtherRemoves(int32_t viewId) {
    engine::SceneObject* o = other->ObjectOfView(viewId);
    ASSERT_NE(o, nullptr);
    other->MakeCurrent();
    DizuvoNetwork::Destroy(o);
  }
  static bool Reused(engine::SceneObject* o) { return o->GetComponent<PhotonCachedObjectBehaviour>()->Reused; }

  servers::room::testing::EnetWorld server;
  std::unique_ptr<Player> app, other;
  ObjectsHolderScript* root = nullptr;
};

TEST_F(NetworkedPool, TheRootsStartInstallsThePoolAndTheFacadeSettings) {
  app->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::PrefabPool(), PhotonPrefabPool::CreateInstance());
  EXPECT_TRUE(DizuvoNetwork::S().UseRpcComponentCache);
  EXPECT_FALSE(DizuvoNetwork::S().UsePrefabCache);
  EXPECT_EQ(DizuvoNetwork::sendRate(), 10);
  EXPECT_EQ(DizuvoNetwork::sendRateOnSerialize(), 4);
  EXPECT_EQ(DizuvoNetwork::S().networkedTemplates.count(kGrenade), 1u);  // the root's networked template
}

TEST_F(NetworkedPool, HandsOutAndTakesBackAnotherPlayersObjects) {
  EnterRoom(*app);
  EnterRoom(*other);
  app->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::PrefabPool(), PhotonPrefabPool::CreateInstance());  // kept on the realtime peer

  const int32_t first = OtherThrows({1, 2, 3});
  ASSERT_NE(first, 0);
  ASSERT_TRUE(PumpUntil([&] { return app->ObjectOfView(first) != nullptr; }));
  engine::SceneObject* copy = app->ObjectOfView(first);
  auto* marker = copy->GetComponent<PhotonCachedObjectBehaviour>();
  ASSERT_NE(marker, nullptr);  // made by the pool
  EXPECT_EQ(marker->PrefabPrototypeId, kGrenade);
  EXPECT_FALSE(marker->Reused);
  EXPECT_EQ(copy->transform().position(), (engine::Vector3{1, 2, 3}));

  OtherRemoves(first);
  ASSERT_TRUE(PumpUntil([&] { return !copy->activeSelf(); }));
  EXPECT_TRUE(Reused(copy));
  EXPECT_EQ(copy->transform().parent()->gameObject().name(), "PhotonLocalPrefabPool");

  // The next grenade, the other player's or our own, is the same copy again.
  const int32_t second = OtherThrows({4, 5, 6});
  ASSERT_TRUE(PumpUntil([&] { return app->ObjectOfView(second) != nullptr; }));
  EXPECT_EQ(app->ObjectOfView(second), copy);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->transform().parent(), nullptr);
  EXPECT_EQ(copy->transform().position(), (engine::Vector3{4, 5, 6}));

  app->MakeCurrent();
  engine::SceneObject* own = DizuvoNetwork::Instantiate(kGrenade, {}, engine::Quaternion::identity, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, copy);
  EXPECT_NE(own->GetComponent<PhotonCachedObjectBehaviour>(), nullptr);
  DizuvoNetwork::Destroy(own);
  ASSERT_TRUE(PumpUntil([&] { return !own->activeSelf(); }));
  EXPECT_TRUE(Reused(own));
}

}  // namespace
}  // namespace vexel
