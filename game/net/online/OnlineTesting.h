#pragma once
// Test support for the online manager: a client world with a manager and its
// popup, and a fixture of two such clients against a room server on 127.0.0.1
// (the test names the server's test world), every region served by it,
// preferences in a file of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "game/data/DataLinks.h"
#include "game/backend/BackendLinks.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"

namespace vexel::online::testing {

struct OnlineClient : vexel::testing::Client {
  // With a back-end address, the client has its own back-end client too.
  explicit OnlineClient(const std::string& backendUrl = {}, int playerId = 0) {
    DizuvoNetwork::set_autoJoinLobby(true);
    if (!backendUrl.empty()) {
      InstallBackendLinks();
      InstallDataLinks();
      ss = &world.Spawn("root").AddComponent<ServerScript>();
      ss->phpServer = backendUrl;
      ss->playerIdSource = [playerId] { return playerId; };
    }
    manager = &world.Spawn("online").AddComponent<OnlineManager>();
    manager->popup = engine::Ref<engine::SceneObject>(&world.Spawn("popup"));
    manager->popup->SetActive(false);
  }
  void MakeCurrent() {
    vexel::testing::Client::MakeCurrent();
    Vexel::SS = ss ? engine::Ref<ServerScript>(ss) : engine::Ref<ServerScript>();
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  Room* room() {
    MakeCurrent();
    return DizuvoNetwork::room();
  }
  bool inRoom() { return room() != nullptr; }
  ServerScript* ss = nullptr;
  OnlineManager* manager = nullptr;
};

// Starts the manager's static state afresh: regions eu and us enabled, eu the
// best, each region's settings naming the test's room server.
inline void ResetRegions() {
  OnlineManager::links().settingsByRegion = [](CloudRegionCode region) {
    auto s = std::make_shared<PUNServerSettings>();
    s->AppID = "app";
    s->UseCloud("app", region);
    return std::static_pointer_cast<ServerSettings>(s);
  };
  OnlineManager::EnabledRegions = photon::CloudRegionFlag::eu | photon::CloudRegionFlag::us;
  OnlineManager::BestRegionCodeByPing = CloudRegionCode::eu;
  OnlineManager::_PreferredRegion = CloudRegionCode::none;
  OnlineManager::CurrentRegion = CloudRegionCode::eu;
}

template <class RoomServer>
class TwoClients : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    prefsPath = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
    engine::Prefs::Open(prefsPath);
    ResetRegions();
    InstallOnlineLinks();
    a = MakeClient(1001);
    b = MakeClient(1002);
  }
  virtual std::unique_ptr<OnlineClient> MakeClient(int) { return std::make_unique<OnlineClient>(); }
  void TearDown() override {
    a.reset();
    b.reset();
    Vexel::SS = {};
    OnlineManager::links() = {};
    ObjectsHolderScript::links() = {};
    DizuvoNetwork::Use(nullptr);
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
  }
  // Frames both clients until `done` holds (`ms` of real time at most).
  bool PumpUntil(const std::function<bool()>& done, int ms = 8000) {
    return vexel::testing::FrameUntil([&] { a->Frame(); b->Frame(); }, done, ms);
  }

  RoomServer server;
  std::string prefsPath;
  std::unique_ptr<OnlineClient> a, b;
};

}  // namespace vexel::online::testing
