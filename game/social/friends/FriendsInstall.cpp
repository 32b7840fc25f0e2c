/*
 * Connects the friends and profile screens to code that knows them only by name or by hook.
 * Fillers are registered under the name of the tab or dialog they build, and the hooks of the
 * menu, battle, clan and chat code get functions that forward to these screens. It has to run
 * before the names are built or the hooks called. The functions capture nothing and look up their
 * target at each call.
 */
#include "game/social/friends/FriendsInstall.h"

#include "game/social/chat/ChatManager.h"
#include "game/social/clans/ClanLinks.h"
#include "game/social/friends/AvatarDialog.h"
#include "game/social/friends/FriendsMenu.h"
#include "game/social/friends/OnlineCounter.h"
#include "game/social/friends/InviteDialog.h"
#include "game/social/friends/InviteOnlineDialog.h"
#include "game/social/friends/ProfileMenu.h"
#include "game/social/friends/SquadIDDialog.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallFriendLinks() {
  UIRootBuilder::Register(std::string(FriendsMenu::kTab), [](engine::SceneObject& tab) { FriendsMenu::Fill(tab); });
  UIRootBuilder::Register("dialog_squad_idZR", [](engine::SceneObject& dialog) { SquadIDDialog::Fill(dialog); });
  UIRootBuilder::Register("dialog_squadZR", [](engine::SceneObject& dialog) { InviteOnlineDialog::Fill(dialog); });
  UIRootBuilder::Register(std::string(ProfileMenu::kTab),
                          [](engine::SceneObject& tab) { ProfileMenu::Fill<ProfileMenu>(tab); });
  // The same Fill builds both profile tabs; the template argument decides which class is attached.
  UIRootBuilder::Register(std::string(OtherProfileMenu::kTab),
                          [](engine::SceneObject& tab) { ProfileMenu::Fill<OtherProfileMenu>(tab); });
  UIRootBuilder::Register("dialog_avatars", [](engine::SceneObject& dialog) { AvatarDialog::Fill(dialog); });
  MenuHooks::hooks().buildOnlineCounter = [](engine::SceneObject& home) { OnlineCounter::Create(home); };
  MenuHooks::hooks().openProfile = [](int playerId) { OtherProfileMenu::OpenProfile(playerId); };
  // The battle score table's player pop-up.
  UIRootBuilder::Register("UserPopup", [](engine::SceneObject& popup) { UIPopupUser::Fill(popup); });
  BattleUiHooks::links().showUserPopup = [](engine::SceneObject& popup, engine::SceneObject& anchor, int serverId,
                                            const std::string& nick) {
    // The component exists only once the UserPopup filler above has run on this object; otherwise
    // the call is logged and nothing opens.
    if (auto* menu = popup.GetComponent<UIPopupUser>()) menu->Show(anchor, serverId, nick);
    else engine::Log::Error("UserPopup has no player pop-up");
  };
  MenuHooks::hooks().openInviteDialog = [](engine::SceneObject& dialog) {
    if (auto* invite = dialog.GetComponent<InviteOnlineDialog>()) invite->Open(0);
  };
  UIRootBuilder::Register("dialog_invite", [](engine::SceneObject& dialog) { InviteDialog::Fill(dialog); });
  ClanLinks::links().requestFriendship = [](int playerId) { FriendsMenu::RequestFriendship(playerId); };
  // Instance() is asked at each call, since the tab may not exist yet at install time; a null
  // result stays null through the cast.
  chat::ChatManager::links().friendsTab = [] { return static_cast<chat::ChatFriendsTab*>(FriendsMenu::Instance()); };
}

}  // namespace vexel
