#pragma once
// Test fixture of the phone platform: the back-end client against a scripted
// back end (or the local one), the app root and the profile, a hidden login
// screen "LogIn", preferences in a real SQLite file, the protected store in a
// real file, and every phone service's stand-in reset. The platform object
// is made by the test, so fields can be set before its start.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/app/LocalNotification.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/BackendTesting.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/LoadParamsScript.h"
#include "game/data/ProfileUi.h"
#include "game/platform/XADS.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/platform/mobile/UserConsentManager.h"
#include "sdk/ads/Ads.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/Attribution.h"
#include "sdk/consent/Consent.h"
#include "sdk/keystore/KeyStore.h"
#include "sdk/notify/Notifications.h"
#include "sdk/signin/PlayGames.h"
#include "sdk/social/Facebook.h"

namespace vexel::testing {

inline void ResetPhoneServices() {
  sdk::ads::Mediation::Reset();
  sdk::consent::ConsentInformation::Reset();
  sdk::signin::PlayGames::Reset();
  sdk::attribution::Attribution::Reset();
  sdk::social::Facebook::Reset();
  sdk::notify::Notifications::Reset();
  LocalNotification::chanId.reset();  // the channel registers again
  sdk::notify::Notifications::SetPermissionStatus(sdk::notify::PermissionStatus::Allowed);
  sdk::Analytics::Clear();
  UserConsentManager::Reset();
  XADS::Reset();
  MaxSdk::Reset();
  MaxSdkCallbacks::Reset();
  engine::Application::device = {};
  engine::Application::device.model = "Pixel 7";
  engine::Application::device.uniqueIdentifier = "0123456789abcdef";
  engine::Application::openedUrls.clear();
}

class PhoneFixture : public ClientFixture {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vexel-phone-" + std::to_string(::getpid()));
  engine::LogCapture log;
  FakeStartupUi ui;
  ObjectsHolderScript* oh = nullptr;
  GameParamsScript* gps = nullptr;
  engine::SceneObject* loginScreen = nullptr;
  std::vector<std::string> messages;  // the message boxes shown
  int64_t freeRam = 8000;
  int logins = 0;  // afterLogin fired

  PhoneFixture() {
    std::filesystem::create_directories(dir);
    engine::Prefs::Open((dir / "prefs.sqlite").string());
    sdk::keystore::KeyStore::Open((dir / "keys").string());
    ResetPhoneServices();
    ss->startupUi = &ui;
    ObjectsHolderScript::links() = {};
    auto& links = ObjectsHolderScript::links();
    links.availRam = [this] { return freeRam; };
    links.availDisk = [] { return int64_t{8000}; };
    links.endLoading = [this] { ++ui.ended; };
    links.showLoginScreen = [this] {
      loginScreen->SetActive(true);
      return true;
    };
    ProfileUi::hooks().messageBox = [this](const std::string& text) { messages.push_back(text); };
    auto& rootObject = world.Spawn("ObjectsHolder");
    oh = &rootObject.AddComponent<ObjectsHolderScript>();
    oh->DeviceRAM = 6000;
    InstallDataLinks();
    auto& data = world.Spawn("Data");
    data.AddComponent<InventoryScript>();
    gps = &data.AddComponent<GameParamsScript>();
    loginScreen = &world.Spawn("LogIn");
    loginScreen->SetActive(false);
    backend.AnswerWith("{}");
  }
  ~PhoneFixture() override {
    ProfileUi::Reset();
    ObjectsHolderScript::links() = {};
    sdk::keystore::KeyStore::Close();
    engine::Prefs::Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // A platform whose start-up runs from the next frame; logins are counted
  // instead of loading the profile unless `loadProfile`.
  PlatformMobile& MakePlatform(bool loadProfile = false) {
    auto& object = world.Spawn("Platform");
    auto& platform = object.AddComponent<PlatformMobile>();
    platform.phpServer = ss->phpServer;
    if (!loadProfile) platform.afterLogin.push_back([this] { ++logins; });
    return platform;
  }
  bool LoginShown() const { return loginScreen->activeSelf(); }
  // The app ends: its platform and loader go, the profile forgets the login;
  // the stores on the device stay.
  void EndApp() {
    for (auto* o : world.world().FindObjectsOfType<PlatformMobile>()) engine::Object::Destroy(&o->gameObject());
    for (auto* o : world.world().FindObjectsOfType<LoadParamsScript>()) engine::Object::Destroy(&o->gameObject());
    world.Step();
    loginScreen->SetActive(false);
    UserConsentManager::Reset();
    gps->playerId = 0;
    gps->ResetInit();
  }
};

}  // namespace vexel::testing
