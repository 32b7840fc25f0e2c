/*
 * Shows the actions a viewer may take on one clan member. Show stores the menu, member and
 * viewer's role, then enables the popup; OnEnable turns them into visible buttons through
 * MemberTab::RightsOn and fits the frame to the grid. Each click handler acts on the stored member
 * and hides the popup, while removal also waits for a confirmation before it reaches the clan
 * menu. Create builds the whole thing inactive, ready for the first Show.
 */
#include "game/social/clans/UIClanMemberPopup.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Tools.h"
#include "engine/ui/Widget.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/data/GameParamsScript.h"
#include "game/social/clans/ClanLinks.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/ClanWidgets.h"
#include "game/social/clans/EditClanMemberDialog.h"
#include "game/social/clans/MemberTab.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

void UIClanMemberPopup::Show(ClanMenu& menu, std::shared_ptr<data::ClanMember> member, int viewerRole,
                             engine::SceneObject* row) {
  _menu = &menu;
  _owner = &menu.gameObject();
  _member = std::move(member);
  _role = viewerRole;
  // The fields above must be set first, since OnEnable reads them. A popup that is already open is
  // refreshed by a direct call, because activating an active object would not enable it again.
  if (gameObject().activeSelf()) OnEnable();
  else gameObject().SetActive(true);
  // Comes last so that the popup is placed after OnEnable has set its height for this member.
  // Without a row it stays where it was.
  if (row != nullptr) MoveAndConstrain(row->transform().position());
}

void UIClanMemberPopup::OnEnable() {
  UIPopupMenu::OnEnable();
  // An enable before any Show has no member, and the buttons stay as they are.
  if (!_member) return;
  const GameParamsScript* gps = Vexel::GPS.get();
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const bool self = gps != nullptr && _member->id == gps->playerId;
  const bool isFriend = oh != nullptr && oh->isFriend(_member->id);
  const MemberTab::Rights r = MemberTab::RightsOn(_role, static_cast<int>(_member->role), self, isFriend);
  // Three buttons follow the rights; the profile button is not touched here and so is offered for
  // every member.
  if (_editButton) _editButton->SetActive(r.edit);
  if (_deleteButton) _deleteButton->SetActive(r.remove);
  if (_addFriendButton) _addFriendButton->SetActive(r.addFriend);
  if (grid) {
    // The grid must close the gaps of hidden buttons before its bounds are measured, or the frame
    // would take its height from the old layout.
    grid->Reposition();
    if (_widget) {
      const engine::Bounds b = engine::ui::Tools::CalculateRelativeWidgetBounds(grid->transform(), grid->transform());
      _widget->set_height(static_cast<int>(b.size().y));
    }
  }
}

void UIClanMemberPopup::OnFriendClick() {
  if (_member) {
    // The request goes through a hook that may not be set; that case is logged, and the popup
    // hides all the same.
    if (ClanLinks::links().requestFriendship) ClanLinks::links().requestFriendship(_member->id);
    else engine::Log::MissingHook("ClanLinks", "requestFriendship");
  }
  Hide();
}

void UIClanMemberPopup::onProfileClick() {
  if (_member) MenuHooks::Call(MenuHooks::hooks().openProfile, "openProfile", _member->id);
  Hide();
}

void UIClanMemberPopup::onEditClick() {
  if (_member) {
    // Opened through the modal stack, then given its member (which redraws the open dialog).
    if (auto* dialog = Plex2UI::FindAndOpenDialog<EditClanMemberDialog>("dialog_editclanmember"))
      dialog->OpenOtherProfile(_member);
    else
      engine::Log::Error("clans: no role dialog \"dialog_editclanmember\"");
  }
  Hide();
}

void UIClanMemberPopup::onDeleteClick() {
  if (!_member) return;
  Hide();
  // Menu and member are copied because the answer comes later, when another Show may have put
  // different ones in the popup's fields. The member is held by a shared pointer and stays alive;
  // the menu is only a Ref and is tested again before use.
  engine::Ref<ClanMenu> menu = _menu;
  std::shared_ptr<data::ClanMember> member = _member;
  Plex2UI::ConfirmationDialog(Localize::Format("ui_deleteclanmemberconfirmation", member->name), [menu, member] {
    // Any result but 1 leaves the member in the clan.
    if (MessageBox::current == nullptr || MessageBox::current->modalResult != 1) return;
    if (ClanMenu* m = menu.get()) m->onNoMember(*member);
  });
}

UIClanMemberPopup& UIClanMemberPopup::Create(engine::SceneObject& parent) {
  using engine::ui::Tools;
  auto& frame = Tools::AddWidget<engine::ui::Widget>(parent, "clanMemberPopup", 40);
  frame.SetDimensions(220, 240);
  engine::SceneObject& o = frame.gameObject();
  auto& popup = o.AddComponent<UIClanMemberPopup>();
  popup._widget = &frame;
  engine::SceneObject& buttons = Tools::AddChild(o, "grid");
  auto& g = buttons.AddComponent<engine::ui::Grid>();
  g.arrangement = engine::ui::Grid::Arrangement::Vertical;
  g.cellHeight = 55;
  popup.grid = &g;
  engine::Ref<UIClanMemberPopup> self(&popup);
  const auto button = [&](const char* name, void (UIClanMemberPopup::*click)()) {
    // All buttons are placed at 0, 0, since the vertical grid spaces them 55 apart.
    engine::SceneObject& b = clan_widgets::Place(buttons, name, 0, 0, 200, 50);
    // The name is also the end of the text key, as in "ui_clanmember_edit", so renaming a button
    // changes the text it looks up.
    clan_widgets::AddLabel(b, "label").set_text(Localize::T(std::string("ui_clanmember_") + name));
    b.AddComponent<engine::ui::Button>().onClick.Add(
        engine::ui::Callback(&popup, std::string("UIClanMemberPopup.") + name, [self, click] {
          if (UIClanMemberPopup* p = self.get()) (p->*click)();
        }));
    return engine::Ref<engine::SceneObject>(&b);
  };
  popup._profileButton = button("profile", &UIClanMemberPopup::onProfileClick);
  popup._addFriendButton = button("addFriend", &UIClanMemberPopup::OnFriendClick);
  popup._editButton = button("edit", &UIClanMemberPopup::onEditClick);
  popup._deleteButton = button("delete", &UIClanMemberPopup::onDeleteClick);
  // Left inactive so that the first Show activates it and OnEnable runs with a member set.
  o.SetActive(false);
  return popup;
}

}  // namespace vexel
