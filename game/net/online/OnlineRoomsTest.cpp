// Rooms made and joined through the online manager, two clients against the
// room server on 127.0.0.1: names, limits, passwords, invites.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "engine/prefs/Prefs.h"
#include "game/backend/ServerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

using engine::Value;
using photon::CloudRegionFlag;

TEST(OnlineRoomNames, HeadCarriesGameAndSubType) {
  std::string name = OnlineManager::encodeRoomName(std::nullopt, 4, static_cast<int32_t>(SubGameType::botbalance));
  ASSERT_EQ(name.size(), 6u);
  EXPECT_EQ(ServerScript::DecodeServerCode(name[0]), 4);
  EXPECT_EQ(ServerScript::DecodeServerCode(name[1]), 4);
  EXPECT_EQ(OnlineManager::encodeRoomName("bob", 1, 0).substr(6), "bob");
}

TEST(OnlineRoomOptions, LimitsPropertiesAndTimeToLive) {
  OnlineManager::Instance = {};
  struct Case {
    int32_t gameType;
    SubGameType sub;
    int32_t spectators;
    int maxPlayers;
    int ttl;
    bool warmup;
  } cases[] = {
      {4, SubGameType::auto_, 1, 11, 60000, true},
      {4, SubGameType::botpve, 1, 5, 60000, true},
      {1, SubGameType::auto_, 0, 10, 10000, false},
      {5, SubGameType::auto_, 0, 10, 60000, false},
  };
  for (const Case& c : cases) {
    RoomCreateOptions rco("r", c.gameType, RoomCreateOptions::kNoMap, false, "", c.sub, c.spectators, std::nullopt, true);
    rco.defaultMapId = 7;
    auto o = OnlineManager().RoomOptionsFor(rco);
    EXPECT_EQ(o->MaxPlayers, c.maxPlayers) << c.gameType;
    EXPECT_EQ(o->PlayerTtl, c.ttl);
    EXPECT_EQ(o->CustomRoomProperties->Contains(Value("wrmu")), c.warmup);
    EXPECT_FALSE(o->CustomRoomProperties->Contains(Value("m")));  // no map: never listed
    EXPECT_EQ(o->CustomRoomProperties->Get(Value("_m")), Value(int64_t(7)));
    EXPECT_EQ(o->CustomRoomPropertiesForLobby, (engine::StringArray{"m", "pw", "r"}));
  }
}

struct OnlineClient : vexel::testing::Client {
  OnlineClient() {
    DizuvoNetwork::set_autoJoinLobby(true);
    auto& o = world.Spawn("online");
    manager = &o.AddComponent<OnlineManager>();
    manager->popup = engine::Ref<engine::SceneObject>(&world.Spawn("popup"));
    manager->popup->SetActive(false);
  }
  void Frame() {
    MakeCurrent();
    world.Step(0.02f);
  }
  bool inRoom() {
    MakeCurrent();
    return DizuvoNetwork::inRoom();
  }
  OnlineManager* manager = nullptr;
};

class OnlineRooms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    prefsPath = ::testing::TempDir() + "online_rooms_prefs.sqlite";
    std::remove(prefsPath.c_str());
    engine::Prefs::Open(prefsPath);
    OnlineManager::links().settingsByRegion = [](CloudRegionCode region) {
      auto s = std::make_shared<PUNServerSettings>();
      s->AppID = "app";
      s->UseCloud("app", region);
      return std::static_pointer_cast<ServerSettings>(s);
    };
    OnlineManager::EnabledRegions = CloudRegionFlag::eu | CloudRegionFlag::us;
    OnlineManager::BestRegionCodeByPing = CloudRegionCode::eu;
    OnlineManager::_PreferredRegion = CloudRegionCode::none;
    OnlineManager::CurrentRegion = CloudRegionCode::eu;
    a = std::make_unique<OnlineClient>();
    b = std::make_unique<OnlineClient>();
  }
  void TearDown() override {
    a.reset();
    b.reset();
    OnlineManager::links() = {};
    DizuvoNetwork::Use(nullptr);
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      a->Frame();
      b->Frame();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void ConnectBoth() {
    for (OnlineClient* c : {a.get(), b.get()}) {
      c->MakeCurrent();
      c->manager->Connect();
    }
    ASSERT_TRUE(PumpUntil([this] {
      return a->manager->currentProcess() == nullptr && b->manager->currentProcess() == nullptr;
    }));
  }

  servers::room::testing::EnetWorld server;
  std::string prefsPath;
  std::unique_ptr<OnlineClient> a, b;
};

TEST_F(OnlineRooms, PrivateRoomRefusesAWrongPassword) {
  ConnectBoth();
  a->MakeCurrent();
  std::string key = a->manager->createPrivate("alice", 4, 3, "secret", false);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  EXPECT_EQ(ServerScript::DecodeServerCode(std::string_view(key).substr(0, 2)), 0);  // eu
  EXPECT_FALSE(a->manager->popupShown());
  const std::string room = key.substr(2);

  ASSERT_TRUE(PumpUntil([this] {
    b->MakeCurrent();
    return DizuvoNetwork::GetRoomList().size() == 1;
  }));
  b->MakeCurrent();
  b->manager->joinRoom(room, "wrong");
  EXPECT_TRUE(b->manager->popupShown());
  engine::LogCapture log;
  ASSERT_TRUE(PumpUntil([this] { return !b->manager->popupShown(); }));
  EXPECT_FALSE(log.Contains("Room not entered in time"));  // refused by the server, not timed out
  EXPECT_FALSE(b->inRoom());
  EXPECT_FALSE(b->manager->currentProcess()->Alive());

  b->MakeCurrent();
  b->manager->joinRoom(room, "secret");
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
}

TEST_F(OnlineRooms, InviteJoinsTheRoomOnceAnswered) {
  ConnectBoth();
  a->MakeCurrent();
  a->manager->createRoom("", 4, 2, SubGameType::auto_);
  ASSERT_TRUE(PumpUntil([this] { return a->inRoom(); }));
  a->MakeCurrent();
  const std::string name = DizuvoNetwork::room()->Name();

  std::vector<std::string> shown;
  std::function<void(int)> answer;
  OnlineManager::links().pushBox = [&](const std::string& text, std::function<void(int)> cb) {
    shown.push_back(text);
    answer = std::move(cb);
  };
  b->MakeCurrent();
  const std::string fullkey = ServerScript::GetServerCode(0, 2) + name;
  b->manager->ExternalInvite(fullkey);
  b->manager->ExternalInvite(fullkey);  // the same key is offered once
  EXPECT_EQ(shown.size(), 1u);
  PumpUntil([] { return false; }, 300);  // unanswered: shown again by the per-frame repeat
  EXPECT_GE(shown.size(), 2u);
  b->MakeCurrent();
  answer(1);
  ASSERT_TRUE(PumpUntil([this] { return b->inRoom(); }));
  b->MakeCurrent();
  EXPECT_EQ(DizuvoNetwork::room()->Name(), name);
}

}  // namespace
}  // namespace vexel::online
