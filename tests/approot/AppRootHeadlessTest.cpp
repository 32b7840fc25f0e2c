// The app root, the console and the back-end client in one world, stepped
// frame by frame while the local back end answers the start configuration and
// the login over real sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/core/Testing.h"
#include "engine/http/Http.h"
#include "game/app/BlockingScreens.h"
#include "game/app/GUIConsole.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/backend/LoginIdentity.h"
#include "game/backend/ServerScript.h"
#include "sdk/analytics/Analytics.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel {
namespace {

class AppRootHeadless : public ::testing::Test {
 protected:
  AppRootHeadless() {
    servers::backend::BackendConfig config;
    config.signingSeed = servers::backend::testing::kSeed;
    server = std::make_unique<servers::backend::BackendServer>(config);
    started = server->Start();
    sdk::Analytics::Clear();
    ObjectsHolderScript::links() = {};
    ObjectsHolderScript::links().ping = [] { return 42; };
    auto& root = world.Spawn("root");
    engine::DontDestroyOnLoad(root);
    root.AddComponent<BlockingScreens>();
    ss = &root.AddComponent<ServerScript>();
    ss->phpServer = server->Url();
    oh = &root.AddComponent<ObjectsHolderScript>();
    console = &root.AddComponent<GUIConsole>();
    GUIConsole::developmentBuild = true;  // its commands run only there, and the test types one in any build
  }
  ~AppRootHeadless() override {
    ObjectsHolderScript::links() = {};
    GUIConsole::developmentBuild = wasDevelopment_;
  }

  // One frame of 20 ms after the transfers in flight have finished.
  void Frame() {
    auto& http = world.world().GetSystem<engine::Http>();
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http.activeCount() > 0 && std::chrono::steady_clock::now() < guard) {
      http.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    world.Step();
  }

  std::unique_ptr<servers::backend::BackendServer> server;
  bool started = false;
  engine::testing::World world;
  ServerScript* ss = nullptr;
  ObjectsHolderScript* oh = nullptr;
  GUIConsole* console = nullptr;
  bool wasDevelopment_ = GUIConsole::developmentBuild;
};

TEST_F(AppRootHeadless, StartsAndRunsItsFrameDutiesWhileTheBackEndAnswers) {
  ASSERT_TRUE(started);
  Frame();
  EXPECT_TRUE(oh->friends.has_value());

  nlohmann::json config;
  ss->LoadStartConfig([&](const nlohmann::json& j) { config = j; });
  for (int i = 0; i < 500 && config.is_null(); ++i) Frame();
  ASSERT_TRUE(config.is_object());
  EXPECT_TRUE(config.contains("admemreq"));

  LoginIdentity who;
  who.playerUID = "mob@ba1e39a3d12767c556d299f2250fb153";
  who.secret = "UGl4ZWwgNzAxMjM0NTY3ODlhYmNkZWY=";
  who.platformName = "mobile";
  std::vector<uint8_t> login;
  ss->LoadPlayersParams(who, [&](const std::vector<uint8_t>& b) { login = b; }, nullptr);
  for (int i = 0; i < 500 && login.empty(); ++i) Frame();
  ASSERT_FALSE(login.empty());
  EXPECT_NE(std::string(login.begin(), login.end()).rfind("error", 0), 0u);  // segments, not a refusal

  // Per-frame duties ran all along: the figures, and the play-time event.
  for (int i = 0; i < 1550; ++i) Frame();
  EXPECT_EQ(oh->CurrentPing(), 42);
  EXPECT_EQ(oh->CurrentFPS(), 50);
  EXPECT_EQ(oh->GetFPS(), 50);
  ASSERT_FALSE(sdk::Analytics::events().empty());
  EXPECT_EQ(sdk::Analytics::events().front().name, "play30sec");
  console->Execute("getminmem");
  EXPECT_EQ(console->entries().back().message.rfind("Mem remaining: ", 0), 0u);
}

}  // namespace
}  // namespace vexel
