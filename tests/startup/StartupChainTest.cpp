// The client's own start-up chain (start configuration, login, parameters
// answer, profile, first scene) against the local back end on 127.0.0.1, and a
// second run that finds what the first one stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "servers/backend/BackendServer.h"
#include "sdk/analytics/Analytics.h"

namespace vexel {
namespace {

// The process id keeps test processes that run at the same time out of each other's files.
// Preferences and the player database both live here, so they outlast a single ClientRun.
const std::filesystem::path kDir =
    std::filesystem::temp_directory_path() / ("vexel-startup-chain-" + std::to_string(::getpid()));

// Returns the same fixed identity on each login, which is what lets a second run be matched to the
// player the first one created. Scene loads and tutorial openings are only recorded.
struct PhoneHost : LoadParamsHost {
  std::vector<std::string> scenes;
  int tutorials = 0;
  LoginIdentity Identity() override {
    LoginIdentity who;
    who.playerUID = "mob@ba1e39a3d12767c556d299f2250fb153";
    who.secret = "UGh9QGujLwFlMzB7SHA2GPuyOsXhKDE=";
    who.platformName = "mobile";
    who.sn = snType::mobile;
    who.runtimePlatform = "Android";
    return who;
  }
  void InitPayments() override {}
  bool isPriceReady() override { return true; }
  void LoadScene(std::string_view name) override { scenes.emplace_back(name); }
  int DeviceRAM() override { return 8000; }
  void OpenTutorialRoom() override { ++tutorials; }
};

// One run of the client: a fresh world and preferences, the back end on the
// shared player file.
class ClientRun : public testing::ClientFixture {
 public:
  testing::FakeStartupUi ui;
  PhoneHost host;
  servers::backend::BackendServer backend;
  GameParamsScript* gps = nullptr;
  LoadParamsScript* lps = nullptr;

  // Uses ADD_FAILURE because the fatal ASSERT macros cannot be used in a constructor. The host is
  // set before world.Step(), so the loading script already has it when the world first advances.
  ClientRun() : backend(Config()) {
    if (!backend.Start()) ADD_FAILURE() << "the back end did not start";
    engine::Prefs::Open((kDir / "prefs.sqlite").string());
    ss->startupUi = &ui;
    ss->phpServer = backend.Url();
    auto& data = world.Spawn("data");
    data.AddComponent<InventoryScript>();
    gps = &data.AddComponent<GameParamsScript>();
    lps = &world.Spawn("loading").AddComponent<LoadParamsScript>();
    lps->host = &host;
    world.Step();
  }
  // Preferences are opened through static calls, so they are closed here before another ClientRun
  // opens the same file.
  ~ClientRun() override { engine::Prefs::Close(); }
  // googletest leaves TestBody pure virtual; this empty body lets a test create ClientRun as an
  // ordinary local object.
  void TestBody() override {}
  using ClientFixture::RunUntil;
  using ClientFixture::ss;

  // Static because the constructor calls it while initialising the back end. The seed is the
  // client's own development constant, so both sides work from the same value.
  static servers::backend::BackendConfig Config() {
    servers::backend::BackendConfig c;
    c.signingSeed = std::string(ServerScript::kDevelopmentSeed);
    c.dbPath = (kDir / "players.sqlite").string();
    return c;
  }

  // Start configuration, then the login and everything it feeds.
  bool StartUp() {
    // A default json is null, so null doubles as "no answer yet" in the wait below.
    nlohmann::json config;
    ss->LoadStartConfig([&](const nlohmann::json& j) { config = j; });
    if (!RunUntil([&] { return !config.is_null(); })) return false;
    EXPECT_TRUE(config.contains("admemreq"));
    lps->LoadDataFromNetwork();
    return RunUntil([&] { return lps->finished(); });
  }
};

class StartupChain : public ::testing::Test {
 protected:
  // Also clears the directory up front, in case an aborted process with the same id left files
  // behind.
  StartupChain() {
    std::filesystem::remove_all(kDir);
    std::filesystem::create_directories(kDir);
    sdk::Analytics::Clear();
  }
  ~StartupChain() override { std::filesystem::remove_all(kDir); }
};

TEST_F(StartupChain, ASecondRunFindsTheStoredProfile) {
  {
    ClientRun first;
    ASSERT_TRUE(first.StartUp());
    EXPECT_EQ(first.gps->playerId, 1001);
    EXPECT_EQ(first.gps->playerName(), "Player1001");
    EXPECT_EQ(first.gps->playerMoney, 1000);
    EXPECT_FLOAT_EQ(first.gps->playerMoney3, 10.0f);
    // Fatal, because the next line indexes element 3.
    ASSERT_GT(first.gps->inventarItems.size(), 3u);
    EXPECT_EQ(first.gps->inventarItems[3], 2);
    EXPECT_TRUE(first.gps->needTraining);
    EXPECT_TRUE(first.ss->secret_token && !first.ss->secret_token->empty());
    // A request signed by the client with the issued token changes the stored profile.
    first.gps->BuyItem(3, 1, {});
    // Leaving the scope destroys this client and its back end, so the purchase must be answered
    // and the queue empty first.
    ASSERT_TRUE(first.RunUntil([&] { return !first.ss->waitingForAnswer && first.ss->queuedCount() == 0; }));
  }
  ClientRun second;
  ASSERT_TRUE(second.StartUp());
  EXPECT_EQ(second.gps->playerId, 1001);
  // One unit of item 3 took the money from 1000 to 950 and the count from 2 to 3.
  EXPECT_EQ(second.gps->playerMoney, 950);
  EXPECT_EQ(second.gps->inventarItems[3], 3);
  EXPECT_FALSE(second.gps->needTraining);
  for (const auto& e : sdk::Analytics::events()) EXPECT_NE(e.name, "startcheat");
}

}  // namespace
}  // namespace vexel
