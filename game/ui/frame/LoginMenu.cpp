/*
 * Routes each login button to one login method of the platform object, behind the loading screen.
 * Awake sets which buttons show and reports the first display of the menu.
 */
#include "game/ui/frame/LoginMenu.h"

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "engine/prefs/Prefs.h"
#include "game/app/IPlatform.h"
#include "game/app/IPlatformLogins.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"

namespace vexel {
namespace {

// Scenes may have fewer buttons or empty slots; both are skipped.
void Show(const std::vector<engine::Ref<engine::ui::Button>>& logins, size_t i, bool on) {
  if (i < logins.size() && logins[i]) logins[i]->gameObject().SetActive(on);
}

// The loading screen, then the login on the platform object.
void Login(void (IPlatformLogins::*start)(), std::string_view name) {
  if (Vexel::OH) Vexel::OH->BeginLoading(Localize::T("ui_loading_profile"));
  // A cast from null gives null, so a missing platform and one without logins end in the same
  // error.
  auto* logins = dynamic_cast<IPlatformLogins*>(Vexel::SN.get());
  if (!logins) {
    engine::Log::Error("LoginMenu: no platform with logins for " + std::string(name));
    // No login was started that could end the loading screen, so it is closed here.
    if (Vexel::OH) Vexel::OH->EndLoading();
    return;
  }
  (logins->*start)();
}

}  // namespace

void LoginMenu::Awake() {
  Show(logins, 1, true);
  Show(logins, 2, false);
  Show(logins, 3, false);
  if (engine::Prefs::HasKey("first_login_menu")) return;
  // Only the key's presence counts, not its value, so the event goes out once per stored profile.
  engine::Prefs::SetInt("first_login_menu", 0);
  if (Vexel::GPS) Vexel::GPS->SendAnalyticsEvent("custom", {{"login_menu", engine::Value(std::string("show"))}}, true);
}

void LoginMenu::onLoginVkClick() { Login(&IPlatformLogins::InitAsVK, "VK"); }
void LoginMenu::onLoginGoogleClick() { Login(&IPlatformLogins::InitAsGoogle, "Google"); }
void LoginMenu::onLoginGuestClick() { Login(&IPlatformLogins::InitAsGuest, "guest"); }
void LoginMenu::onLoginAppleClick() { Login(&IPlatformLogins::InitAsApple, "Apple"); }
void LoginMenu::onLoginIosClick() { engine::Log::Error("deprecated"); }

}  // namespace vexel
