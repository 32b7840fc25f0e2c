#include "game/social/clans/UIClanMemberPopup.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanLinks.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/MemberTab.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void UIClanMemberPopup::Show(ClanMenu& menu, std::shared_ptr<data::ClanMember> member, int viewerRole) {
  _menu = &menu;
  _member = std::move(member);
  _role = viewerRole;
  if (gameObject().activeSelf()) OnEnable();
  else gameObject().SetActive(true);
}

void UIClanMemberPopup::OnEnable() {
  UIPopupMenu::OnEnable();
  if (!_member) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const bool self = gps != nullptr && _member->id == gps->playerId;
  const bool isFriend = oh != nullptr && oh->isFriend(_member->id);
  const MemberTab::Rights r = MemberTab::RightsOn(_role, static_cast<int>(_member->role), self, isFriend);
  if (_editButton) _editButton->SetActive(r.edit);
  if (_deleteButton) _deleteButton->SetActive(r.remove);
  if (_addFriendButton) _addFriendButton->SetActive(r.addFriend);
}

void UIClanMemberPopup::OnFriendClick() {
  if (_member) {
    if (ClanLinks::links().requestFriendship) ClanLinks::links().requestFriendship(_member->id);
    else engine::Log::MissingHook("ClanLinks", "requestFriendship");
  }
  Hide();
}

void UIClanMemberPopup::onProfileClick() {
  if (_member) MenuHooks::Call(MenuHooks::hooks().openProfile, "openProfile", _member->id);
  Hide();
}

void UIClanMemberPopup::onDeleteClick() {
  if (!_member) return;
  Hide();
  engine::Ref<ClanMenu> menu = _menu;
  std::shared_ptr<data::ClanMember> member = _member;
  Plex2UI::ConfirmationDialog(Localize::Format("ui_deleteclanmemberconfirmation", member->name), [menu, member] {
    if (MessageBox::current == nullptr || MessageBox::current->modalResult != 1) return;
    if (ClanMenu* m = menu.get()) m->onNoMember(*member);
  });
}

}  // namespace vexel
