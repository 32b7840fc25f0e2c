/*
 * Fills the hook records of the app root, battle, tasks, profile and online manager with functions
 * that reach the platform object, the advert facade, the device description or the play-services
 * sign-in. Hooks that need the platform object look it up at call time, so they may be installed
 * before it exists. Without one they give an empty id, "en_US", false or no action.
 * PlatformIdentity instead takes the platform from its caller and copies its answers into a login
 * record.
 */
#include "game/platform/PlatformLinks.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "game/app/IPlatform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/ProfileUi.h"
#include "game/data/TaskBox.h"
#include "game/net/online/OnlineManager.h"
#include "game/platform/XADS.h"
#include "sdk/signin/PlayGames.h"

namespace vexel {

namespace {

// The platform object, or null (said once: nothing answers for the host).
IPlatform* Platform() {
  IPlatform* sn = Vexel::SN.get();
  if (!sn) engine::Log::WarningOnce("no platform object in Vexel.SN; the platform's answers are defaults");
  return sn;
}

std::string PlayerUID() {
  IPlatform* sn = Platform();
  return sn ? sn->playerUID() : std::string();
}

}  // namespace

LoginIdentity PlatformIdentity(const IPlatform& platform) {
  LoginIdentity who;
  who.playerUID = platform.playerUID();
  who.prewUID = platform.prewUID();
  who.defaultNickname = platform.defaultNickname();
  using engine::RuntimePlatform;
  // iPhone and WebGL are named; every other runtime is reported as "Android".
  switch (engine::Application::platform) {
    case RuntimePlatform::IPhonePlayer: who.runtimePlatform = "IPhonePlayer"; break;
    case RuntimePlatform::WebGLPlayer: who.runtimePlatform = "WebGLPlayer"; break;
    default: who.runtimePlatform = "Android"; break;
  }
  who.platformName = platform.platformName();
  who.sn = platform.sn();
  who.sex = platform.sex();
  who.age = platform.age();
  who.sessionKey = platform.sessionKey();
  who.secret = platform.secret();
  who.refSite = platform.refSite();
  return who;
}

EmailDialogLinks& EmailDialog() {
  static EmailDialogLinks links;
  return links;
}

void InstallPlatformLinks() {
  ObjectsHolderLinks& root = ObjectsHolderScript::links();
  root.takeScreenshot = [] {
    if (IPlatform* sn = Platform()) sn->TakeScreenshot();
  };
  root.fillFriendsRating = [] {
    IPlatform* sn = Platform();
    // The app root is tested as well because its object is dereferenced here and passed along with
    // the name "GotFriends".
    if (sn && Vexel::OH) sn->FillFriendsRating(&Vexel::OH->gameObject(), "GotFriends");
  };

  BattleLinks& battle = BattleControllerScript::links();
  battle.playerUID = PlayerUID;
  // XADS keeps this map and mode until its next watch event reports them.
  battle.setUpGameInfo = [](const std::string& map, const std::string& gameType) { XADS::SetUpGameInfo(map, gameType); };
  battle.deviceModel = [] { return engine::Application::device.model; };

  data::TaskBox::Hooks& tasks = data::TaskBox::hooks();
  tasks.gameServicesSignedIn = [] { return sdk::signin::PlayGames::localUser().authenticated; };
  tasks.progressAchievement = [](const std::string& achievement, int progress) {
    if (IPlatform* sn = Platform()) sn->ProgressAchievement(achievement, static_cast<float>(progress));
  };

  ProfileUi& profile = ProfileUi::hooks();
  profile.platformLocale = [] {
    IPlatform* sn = Platform();
    return sn ? sn->locale() : std::string("en_US");
  };
  profile.logout = [] {
    if (IPlatform* sn = Platform()) sn->Logout();
  };

  online::OnlineManager::Links& manager = online::OnlineManager::links();
  manager.playerUID = PlayerUID;
  manager.mobile = [] {
    IPlatform* sn = Platform();
    // Without a platform object the answer is false, so the game is then treated as not mobile.
    return sn != nullptr && sn->isMobile();
  };
}

}  // namespace vexel
