// The phone's start-up against the local back end on 127.0.0.1: consent
// accepted by a click, the login screen of a Russian-language device, the
// guest button, "LoginDone" and the profile; then a second start finds the
// same player with the secret kept in the protected store.
#include <gtest/gtest.h>

#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"
#include "game/platform/PlatformLinks.h"
#include "game/platform/mobile/PlatformTesting.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "servers/backend/BackendServer.h"

namespace vexel {
namespace {

// The login members come from the platform, as in the assembled client.
struct PlatformHost : LoadParamsHost {
  LoginIdentity Identity() override { return Vexel::SN ? PlatformIdentity(*Vexel::SN) : LoginIdentity{}; }
  void InitPayments() override {}
  bool isPriceReady() override { return true; }
  void LoadScene(std::string_view) override {}
  int DeviceRAM() override { return 6000; }
  void OpenTutorialRoom() override {}
};

class PhoneBackEnd : public testing::PhoneFixture {
 protected:
  std::unique_ptr<servers::backend::BackendServer> local;
  PlatformHost host;
  PhoneBackEnd() {
    servers::backend::BackendConfig config;
    config.signingSeed = std::string(ServerScript::kDevelopmentSeed);
    config.dbPath = (dir / "players.sqlite").string();
    local = std::make_unique<servers::backend::BackendServer>(std::move(config));
    if (!local->Start()) ADD_FAILURE() << "the back end did not start";
    engine::Application::device.language = engine::SystemLanguage::Russian;
  }

  // One start of the app up to the loaded profile; false when it stopped short.
  bool StartAndLogInAsGuest(bool firstStart) {
    auto& lps = world.Spawn("Loading").AddComponent<LoadParamsScript>();
    lps.host = &host;
    PlatformMobile& p = MakePlatform(true);
    p.phpServer = local->Url();
    if (firstStart) {
      if (!RunUntil([] { return UserConsentManager::Instance().dialog() != nullptr; })) return false;
      UserConsentManager::Instance().dialog()->_acceptButton->Click();
    }
    if (!RunUntil([&] { return LoginShown(); })) return false;
    p.InitAsGuest();  // the login screen's guest button
    return RunUntil([&] { return lps.finished(); });
  }
};

TEST_F(PhoneBackEnd, TheGuestReachesItsProfileAndKeepsItAcrossStarts) {
  ASSERT_TRUE(StartAndLogInAsGuest(true));
  EXPECT_EQ(gps->playerId, 1001);
  EXPECT_TRUE(log.Contains("UID:mob@ba1e39a3d12767c556d299f2250fb153"));
  const auto secret = sdk::keystore::KeyStore::Get("mob.secret");
  ASSERT_TRUE(secret && secret->size() == 32);
  EXPECT_FALSE(log.Contains(*secret));

  // The next start: the stored consent, the same identity and secret.
  EndApp();
  ASSERT_TRUE(StartAndLogInAsGuest(false));
  EXPECT_EQ(gps->playerId, 1001);
}

}  // namespace
}  // namespace vexel
