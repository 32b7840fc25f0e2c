// The profile answer's network keys: SmartFox servers by region, the enabled
// regions, the stored regions and the game version.
#include "game/net/online/ProfileNetwork.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/backend/ServerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetTesting.h"
#include "game/net/RoomInfo.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/Region.h"

namespace vexel::online {
namespace {

using photon::CloudRegionFlag;
constexpr int32_t eu = CloudRegionFlag::eu, us = CloudRegionFlag::us, asia = CloudRegionFlag::asia;

// Port, zone and protocol all differ from the 9933, "DOZ" and Udp of a newly made entry, so a test
// can tell a copied entry from a new one.
std::shared_ptr<SmartfoxSettings> Fox(const std::string& address) {
  auto s = std::make_shared<SmartfoxSettings>();
  s->Address = address;
  s->Port = 9000;
  s->zone = "Z";
  s->Protocol = DozConnectionProtocol::Tcp;
  return s;
}

// Gives null for an entry with other settings, so asserting on the result also checks the settings
// type.
const SmartfoxSettings* FoxOf(const ServerSettingsByRegion& entry) {
  return dynamic_cast<const SmartfoxSettings*>(entry.Settings.get());
}

// Runs each way an entry can be treated, resetting `list` between cases. The settings objects are
// shared by the cases, so a change written into one of them instead of a copy would show up in
// later checks.
TEST(ProfileNetwork, SmartfoxServersByRegion) {
  auto photon = std::make_shared<PUNServerSettings>();
  auto a = Fox("a.example");
  auto b = Fox("b.example");

  // New regions: a new SmartFox entry is appended; the Photon entry gives the
  // regions up and stays, even with none left.
  std::vector<ServerSettingsByRegion> list{{eu, photon}};
  // The only entry is not SmartFox, so it drops eu and the walk ends without a reuse; the entry
  // for eu and us is then appended with the fixed port, zone and protocol.
  ServeRegionsBySmartfox(list, eu | us, "n.example");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Regions, 0);
  EXPECT_EQ(list[0].Settings, photon);
  EXPECT_EQ(list[1].Regions, eu | us);
  ASSERT_TRUE(FoxOf(list[1]));
  EXPECT_EQ(FoxOf(list[1])->Address, "n.example");
  EXPECT_EQ(FoxOf(list[1])->Port, 9933);
  EXPECT_EQ(FoxOf(list[1])->zone, "DOZ");
  EXPECT_EQ(FoxOf(list[1])->Protocol, DozConnectionProtocol::Udp);

  // The same address sharing a region takes the new ones too, as a copy.
  list = {{asia | eu, a}};
  // The shared eu bit lets the address be compared, and the match widens asia and eu to all three
  // regions. Port 9000 and zone "Z" below show that the values came from `a`.
  ServeRegionsBySmartfox(list, eu | us, "a.example");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Regions, asia | eu | us);
  EXPECT_NE(list[0].Settings, a);
  EXPECT_EQ(FoxOf(list[0])->Port, 9000);
  EXPECT_EQ(FoxOf(list[0])->zone, "Z");

  // Exactly the same regions on another address: a copy with the new address.
  list = {{eu | us, a}};
  // The address differs, so the reuse rests on the region masks being equal.
  ServeRegionsBySmartfox(list, eu | us, "n.example");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(FoxOf(list[0])->Address, "n.example");
  EXPECT_EQ(a->Address, "a.example");  // the asset keeps its values

  // Regions eu and us where another server has us and asia: it keeps asia and
  // a new entry serves eu and us; a server left without regions goes.
  list = {{us | asia, a}, {us, b}};
  // Traced from the back: `b` has us alone, which leaves it nothing, so it is erased; `a` then
  // gives up us and keeps asia. Neither mask equals eu and us, so no entry is reused and a new one
  // lands at index 1.
  ServeRegionsBySmartfox(list, eu | us, "n.example");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Regions, asia);
  // Giving up regions changes the entry's mask only, so the settings pointer is still the
  // original.
  EXPECT_EQ(list[0].Settings, a);
  EXPECT_EQ(list[1].Regions, eu | us);
  EXPECT_EQ(FoxOf(list[1])->Address, "n.example");
}

// Opens a preferences file with eu stored as both preferred and best region, and sets the
// manager's static fields to match. EnabledRegions is not set here and no field is restored
// afterwards, so a test that reads the mask must set it first.
class ProfileRegions : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side from sharing a file.
  std::string path = ::testing::TempDir() + "profile_network_prefs-" + std::to_string(getpid()) + ".sqlite";
  void SetUp() override {
    // A file left by an earlier run would otherwise bring its own stored regions.
    std::remove(path.c_str());
    engine::Prefs::Open(path);
    OnlineManager::OverridePrefferedRegionInPrefs(CloudRegionCode::eu);
    PUNServerSettings::SetBestRegionCodeInPreferences(CloudRegionCode::eu);
    OnlineManager::_PreferredRegion = CloudRegionCode::none;
    OnlineManager::BestRegionCodeByPing = CloudRegionCode::eu;
    OnlineManager::CurrentRegion = CloudRegionCode::eu;
  }
  void TearDown() override {
    engine::Prefs::Close();
    std::remove(path.c_str());
    std::remove((path + ".lock").c_str());
  }
  // True only while both stored values are present. A false result does not say which one went, so
  // the tests that expect forgetting check each value separately.
  bool StoredRegions() const {
    return engine::Prefs::HasKey(OnlineManager::PREFFERED_REGION_KEY) &&
           PUNServerSettings::BestRegionCodeInPreferences() == CloudRegionCode::eu;
  }
};

// The new mask still contains eu, so SetEnabledRegions returns right after storing it.
TEST_F(ProfileRegions, EnabledRegionsWithThePreferredOneChangeNothingElse) {
  SetEnabledRegions(eu | asia);
  EXPECT_EQ(OnlineManager::EnabledRegions, eu | asia);
  EXPECT_TRUE(StoredRegions());
  EXPECT_EQ(OnlineManager::CurrentRegion, CloudRegionCode::eu);
  EXPECT_EQ(OnlineManager::BestRegionCodeByPing, CloudRegionCode::eu);
}

// A mask of us alone leaves out eu, so both stored values and all three region fields must be
// reset.
TEST_F(ProfileRegions, EnabledRegionsWithoutThePreferredOneForgetIt) {
  SetEnabledRegions(us);
  EXPECT_EQ(OnlineManager::EnabledRegions, us);
  EXPECT_FALSE(engine::Prefs::HasKey(OnlineManager::PREFFERED_REGION_KEY));
  EXPECT_EQ(PUNServerSettings::BestRegionCodeInPreferences(), CloudRegionCode::none);
  EXPECT_EQ(OnlineManager::_PreferredRegion, CloudRegionCode::none);
  EXPECT_EQ(OnlineManager::BestRegionCodeByPing, CloudRegionCode::none);
  EXPECT_EQ(OnlineManager::CurrentRegion, CloudRegionCode::none);
}

// Only preferences are cleared by this call; the fields must still hold the eu given by SetUp.
TEST_F(ProfileRegions, ForgettingTheStoredRegionsKeepsTheFields) {
  ForgetStoredRegions();
  EXPECT_FALSE(engine::Prefs::HasKey(OnlineManager::PREFFERED_REGION_KEY));
  EXPECT_EQ(PUNServerSettings::BestRegionCodeInPreferences(), CloudRegionCode::none);
  EXPECT_EQ(OnlineManager::BestRegionCodeByPing, CloudRegionCode::eu);
  EXPECT_EQ(OnlineManager::CurrentRegion, CloudRegionCode::eu);
}

TEST_F(ProfileRegions, TheSettingsOfARegion) {
  auto photon = std::make_shared<PUNServerSettings>();
  auto fox = Fox("a.example");
  // Both entries serve us but only the second serves eu, so the list order decides the answer for
  // us.
  const std::vector<ServerSettingsByRegion> list{{us, fox}, {eu | us, photon}};
  OnlineManager::EnabledRegions = eu | us;
  auto settings = GetSettingsByRegion(list, CloudRegionCode::us);
  // Pointer equality: SmartFox settings come back as the same object, while the Photon settings
  // below come back as a new one.
  EXPECT_EQ(settings, fox);  // the first entry serving the region
  settings = GetSettingsByRegion(list, CloudRegionCode::eu);
  ASSERT_TRUE(std::dynamic_pointer_cast<PUNServerSettings>(settings));
  EXPECT_NE(settings, photon);  // a copy for the region

  // A region that is not enabled gives way to the lowest enabled one.
  engine::LogCapture log;
  // Asia is outside the mask, so us takes its place and the search finds `fox` first. The 2 in the
  // expected warning is the us flag.
  OnlineManager::EnabledRegions = us;
  EXPECT_EQ(GetSettingsByRegion(list, CloudRegionCode::asia), fox);
  EXPECT_TRUE(log.Contains("Region \"asia\" does not enabled, enabledFlags 2"));
  // No region can stand in now, so the lookup logs the error and returns null without searching
  // the list.
  OnlineManager::EnabledRegions = 0;
  EXPECT_EQ(GetSettingsByRegion(list, CloudRegionCode::us), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Enabled regions == 0"));
  // Asia is enabled and so not replaced; null comes from the search itself this time.
  OnlineManager::EnabledRegions = asia;
  EXPECT_EQ(GetSettingsByRegion(list, CloudRegionCode::asia), nullptr);  // no entry serves it
}

TEST(ProfileNetwork, ThePhotonPeerTakesTheProfilesAppIds) {
  // The ids are static and outlive this test, so they are saved here and put back at the end. The
  // checks between are EXPECTs, which let the test run on to that point after a failure.
  const auto appId = ObjectsHolderScript::AppId;
  const auto chatAppId = ObjectsHolderScript::ChatAppId;
  auto settings = std::make_shared<PUNServerSettings>();
  settings->AppID = "asset-app";
  ObjectsHolderScript::AppId.reset();
  ObjectsHolderScript::ChatAppId = "chat-from-profile";
  // The two ids are independent: the chat id is taken over although the profile has no app id.
  settings->CreatePeer("p");
  EXPECT_EQ(settings->AppID, "asset-app");  // none from the profile: the asset's own
  EXPECT_EQ(settings->ChatAppID, "chat-from-profile");
  ObjectsHolderScript::AppId = "app-from-profile";
  // The same settings object is used again, so an id that arrives later must replace the asset's
  // own.
  settings->CreatePeer("p");
  EXPECT_EQ(settings->AppID, "app-from-profile");
  ObjectsHolderScript::AppId = appId;
  ObjectsHolderScript::ChatAppId = chatAppId;
}

TEST(ProfileNetwork, TheGameVersion) {
  SetOnlineVersion("31");
  ASSERT_TRUE(DizuvoNetwork::S().clientSettings);
  EXPECT_EQ(DizuvoNetwork::S().clientSettings->OnlineVersion, "31");
  // The manager must report the version that was written to the network's client settings.
  EXPECT_EQ(OnlineManager::gameVersion(), "31");
}

}  // namespace
}  // namespace vexel::online

namespace vexel::online {
namespace {

TEST(ProfileNetwork, TheTutorialRoomIsAnOfflineRoomForOne) {
  vexel::testing::Client client;
  // DizuvoNetwork's static calls act on the current client, so this must come before the room is
  // opened.
  client.MakeCurrent();
  auto& root = client.world.Spawn("root");
  ASSERT_TRUE(OpenTutorialRoom(&root));
  EXPECT_TRUE(DizuvoNetwork::offlineMode());
  // The room is read without stepping a frame, so offline creation has to finish within the call.
  Room* room = DizuvoNetwork::room();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->Name(), ServerScript::GetServerCode(17, 1) + ServerScript::GetServerCode(0, 1) + "sr_tutorial");
  EXPECT_EQ(room->MaxPlayers(), 1);
  EXPECT_EQ(room->CustomProperties().Get(engine::Value("m")), engine::Value(int64_t{-1}));
  ASSERT_TRUE(DizuvoNetwork::S().SendMonoMessageTargets);
  ASSERT_EQ(DizuvoNetwork::S().SendMonoMessageTargets->size(), 1u);
  // Compares addresses: the target must be this very object.
  EXPECT_EQ((*DizuvoNetwork::S().SendMonoMessageTargets)[0].get(), &root);
  DizuvoNetwork::Disconnect();
}

}  // namespace
}  // namespace vexel::online
