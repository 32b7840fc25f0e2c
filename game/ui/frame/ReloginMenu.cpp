/*
 * On scene start it drops the network and chat connections, resets the game parameters and then
 * goes one of two ways: a stored login config leads straight to LoginDone, anything else opens the
 * login screen and ends the loading.
 */
#include "game/ui/frame/ReloginMenu.h"

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/IPlatform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/ui/frame/LoginMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void ReloginMenu::Start() {
  DizuvoNetwork::Disconnect();
  MenuHooks& hooks = MenuHooks::hooks();
  MenuHooks::Call(hooks.chatDisconnect, "chatDisconnect");
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps) {
    gps->ResetInit();
    // Overwrites every entry, so no skin index of the previous session is carried into the next
    // login.
    for (auto& row : gps->weaponsCurrentSkin) row.fill(-1);
  }
  if (engine::Prefs::HasKey(LoginMenu::CONFIG)) {
    engine::Log::Info("Only Restar");
    if (gps) gps->LoginDone();
    return;
  }
  engine::Log::Info("UID:" + (Vexel::SN ? Vexel::SN->playerUID() : std::string()));
  Plex2UI::FindAndOpenMenu<LoginMenu>("LogIn");
  if (Vexel::OH) Vexel::OH->EndLoading();
}

}  // namespace vexel
