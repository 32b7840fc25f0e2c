// The online manager's region list: SmartFox regions from the settings list,
// the Photon regions from the name server, their pings and the best region,
// all against the room server on 127.0.0.1; and a region change without the
// popup.
#include <gtest/gtest.h>

#include "game/net/online/OnlineTesting.h"
#include "game/net/online/ProfileNetwork.h"
#include "game/net/photon/PhotonRegions.h"
#include "sdk/realtime/PingMono.h"
#include "servers/room/TestWorld.h"

namespace vexel::online {
namespace {

using photon::CloudRegionFlag;
using photon::Region;

std::shared_ptr<ServerSettings> Smartfox(const std::string& address) {
  auto s = std::make_shared<SmartfoxSettings>();
  s->Address = address;
  s->Port = 9933;
  return s;
}

std::shared_ptr<ServerSettings> Photon() {
  auto s = std::make_shared<PUNServerSettings>();
  s->UseCloud("app");
  return s;
}

class OnlineRegions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { photon::InstallPhotonPeer(); }
  void SetUp() override {
    ASSERT_TRUE(server.started());
    photon::NetworkingPeer::NameServerHost = server.name();
    photon::PhotonRegionsFetcher::NAME_SERVER_ADDRESS = server.name();
    sdk::realtime::PingMono::Port = server.config().masterPort;  // the master echoes pings
    prefsPath = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite";
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
    engine::Prefs::Open(prefsPath);
    testing::ResetRegions();
    OnlineManager::BestRegionCodeByPing = CloudRegionCode::none;
  }
  void TearDown() override {
    client.reset();
    OnlineManager::links() = {};
    OnlineManager::_availableRegions.clear();
    sdk::realtime::PingMono::Port = 5055;
    DizuvoNetwork::Use(nullptr);
    engine::Prefs::Close();
    std::remove(prefsPath.c_str());
    std::remove((prefsPath + ".lock").c_str());
  }
  // The manager starts the region list at its creation.
  void Start(std::vector<ServerSettingsByRegion> list) {
    OnlineManager::links().settingsByRegion = nullptr;  // connections take the list too
    OnlineManager::links().settingsByRegions = [list] { return list; };
    client = std::make_unique<testing::OnlineClient>();
  }
  bool PumpUntil(const std::function<bool()>& done, int ms = 8000) {
    return vexel::testing::FrameUntil([&] { client->Frame(); }, done, ms);
  }
  static std::vector<CloudRegionCode> Codes() {
    std::vector<CloudRegionCode> out;
    for (const Region& r : OnlineManager::_availableRegions) out.push_back(r.Code);
    return out;
  }

  servers::room::testing::EnetWorld server;
  std::string prefsPath;
  std::unique_ptr<testing::OnlineClient> client;
};

TEST_F(OnlineRegions, ListsSmartfoxAndFetchedRegionsAndPicksTheBestByPing) {
  OnlineManager::EnabledRegions = CloudRegionFlag::eu | CloudRegionFlag::us;
  engine::LogCapture log;
  Start({
      {CloudRegionFlag::asia, Smartfox("127.0.0.1")},                     // no enabled region: skipped
      {CloudRegionFlag::eu | CloudRegionFlag::jp, Smartfox("127.0.0.1")},  // both listed, enabled or not
      {CloudRegionFlag::eu, nullptr},                                     // no settings: skipped
      {-1, Photon()},                                                     // the name server's list
  });
  ASSERT_TRUE(PumpUntil([] { return OnlineManager::BestRegionCodeByPing != CloudRegionCode::none; }));
  // The fetched list adds the enabled regions not yet listed (us; eu is).
  EXPECT_EQ(Codes(), (std::vector<CloudRegionCode>{CloudRegionCode::eu, CloudRegionCode::jp, CloudRegionCode::us}));
  const auto& regions = OnlineManager::_availableRegions;
  EXPECT_EQ(regions[0].HostAndPort, "127.0.0.1:9933");
  EXPECT_EQ(regions[1].HostAndPort, "127.0.0.1:9933");
  EXPECT_EQ(regions[2].HostAndPort, server.master());

  // Every region answered (on this machine maybe within a millisecond); the
  // best is the lowest ping, the first listed of equals.
  const Region* best = &regions[0];
  for (const Region& r : regions) {
    EXPECT_LT(r.Ping, photon::PhotonPingManager::MaxMilliseconsPerPing) << r.ToString();
    if (r.Ping < best->Ping) best = &r;
  }
  EXPECT_EQ(OnlineManager::BestRegionCodeByPing, best->Code);
  EXPECT_EQ(PUNServerSettings::BestRegionCodeInPreferences(), best->Code);
  const std::string& sp = client->manager->serializedPing();
  EXPECT_EQ(sp.rfind(std::to_string(static_cast<int>(best->Code)) + ";" + std::to_string(best->Ping) + ";", 0), 0u) << sp;
  for (const Region& r : regions)
    EXPECT_NE(sp.find(std::to_string(static_cast<int>(r.Code)) + ";" + std::to_string(r.Ping)), std::string::npos) << sp;
  EXPECT_TRUE(log.Contains("sp: " + sp));
}

TEST_F(OnlineRegions, NoNameServerStillPingsTheListedRegions) {
  photon::PhotonRegionsFetcher::NAME_SERVER_ADDRESS = "256.0.0.1:1";  // refused at once
  OnlineManager::EnabledRegions = CloudRegionFlag::eu;
  Start({{CloudRegionFlag::eu, Smartfox("127.0.0.1")}, {-1, Photon()}});
  ASSERT_TRUE(PumpUntil([] { return OnlineManager::BestRegionCodeByPing != CloudRegionCode::none; }));
  EXPECT_EQ(Codes(), (std::vector<CloudRegionCode>{CloudRegionCode::eu}));
  EXPECT_EQ(OnlineManager::BestRegionCodeByPing, CloudRegionCode::eu);
}

TEST_F(OnlineRegions, NoRegionsLeavesTheBestRegionAlone) {
  engine::LogCapture log;
  OnlineManager::EnabledRegions = CloudRegionFlag::eu;
  Start({{CloudRegionFlag::us, Smartfox("127.0.0.1")}});
  EXPECT_TRUE(log.Contains("No available regions for pinging"));
  EXPECT_EQ(OnlineManager::BestRegionCodeByPing, CloudRegionCode::none);
}

// The manager starts before the first profile names the enabled regions:
// the connect lists and pings them then, instead of giving up on a best region.
TEST_F(OnlineRegions, TheProfilesRegionsArePingedWhenTheyComeAfterTheStart) {
  OnlineManager::EnabledRegions = 0;
  Start({{-1, Photon()}});
  EXPECT_TRUE(Codes().empty());
  SetEnabledRegions(CloudRegionFlag::eu | CloudRegionFlag::us);
  engine::LogCapture log;
  client->MakeCurrent();
  client->manager->Connect();
  ASSERT_TRUE(PumpUntil([] { return OnlineManager::BestRegionCodeByPing != CloudRegionCode::none; }));
  EXPECT_FALSE(Codes().empty());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Can't define best server by ping"));
}

TEST_F(OnlineRegions, HiddenRegionChangeConnectsThereWithoutThePopup) {
  OnlineManager::_PreferredRegion = CloudRegionCode::eu;  // whatever the pings say
  Start({{-1, Photon()}});
  client->MakeCurrent();
  client->manager->Connect();
  ASSERT_TRUE(PumpUntil([this] { return client->manager->currentProcess() == nullptr; }));
  ASSERT_TRUE(DizuvoNetwork::connectedAndReady());
  EXPECT_EQ(DizuvoNetwork::CloudRegion(), CloudRegionCode::eu);

  engine::LogCapture log;
  client->manager->ChangeRegionHiden(static_cast<int32_t>(CloudRegionCode::us));
  ASSERT_TRUE(PumpUntil([] { return OnlineManager::CurrentRegion == CloudRegionCode::us && DizuvoNetwork::connectedAndReady(); }));
  ASSERT_TRUE(PumpUntil([&log] { return log.Contains("Expected team test. Region connected to: us"); }));
  EXPECT_EQ(DizuvoNetwork::CloudRegion(), CloudRegionCode::us);
  EXPECT_EQ(OnlineManager::_PreferredRegion, CloudRegionCode::us);
  EXPECT_FALSE(client->manager->popupShown());
  EXPECT_EQ(client->manager->currentProcess(), nullptr);  // no process ran
  EXPECT_TRUE(log.Contains("Changing region to 1"));
}

}  // namespace
}  // namespace vexel::online
