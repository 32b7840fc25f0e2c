/*
 * Runs the pop-up of a friend row, which opens the profile, accepts a request or deletes the
 * entry. Show copies the row's record, and the buttons' visibility and the clicks work from that
 * copy, not from the row. Accepting and deleting both send a command and change the entry's type
 * in the friends menu; deleting a confirmed friend asks first and also tells the chat.
 */
#include "game/social/friends/UIFriendPopup.h"

#include "game/social/friends/ClickButton.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/social/chat/ChatManager.h"
#include "game/social/friends/FriendsMenu.h"
#include "game/social/friends/UIFriendsItem.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/MessageBox.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

// Sends the delete command and marks the entry removed.
void Remove(const FriendRecord& r) {
  // The command goes out even when no friends menu exists; only the list entry then stays
  // unmarked. SetType gets a copy because the record here is const.
  FriendsMenu::SendFriendCommand(r.id, "deleteFriend", r.curchar);
  if (FriendsMenu* menu = FriendsMenu::Instance()) {
    FriendRecord copy = r;
    menu->SetType(copy, FriendRecord::rejected);
  }
}

}  // namespace

void UIFriendPopup::Show(UIFriendsItem& row) {
  _record = row.record;
  _owner = &row.gameObject();
  // Activating an object that is already active does not run OnEnable, so it is called by hand
  // when the pop-up moves to another row. The record must be set before, as OnEnable reads it, and
  // the placing comes last, as OnEnable changes the height.
  if (gameObject().activeSelf()) OnEnable();
  else gameObject().SetActive(true);
  MoveAndConstrain(row.transform().position());
}

void UIFriendPopup::OnEnable() {
  UIPopupMenu::OnEnable();
  if (_applyButton) _applyButton->SetActive(_record.friendType == FriendRecord::requester);
  if (_deleteButton) _deleteButton->SetActive(_record.friendType != FriendRecord::rejected);
  if (_grid) {
    // The buttons are switched first, so the grid closes the gaps of hidden ones and the measured
    // height covers just those shown.
    _grid->Reposition();
    if (_gridWidget) {
      const engine::Bounds b =
          engine::ui::Tools::CalculateRelativeWidgetBounds(_grid->transform(), _grid->transform());
      _gridWidget->set_height(static_cast<int>(b.size().y));
    }
  }
}

void UIFriendPopup::OnProfileClick() {
  MenuHooks::Call(MenuHooks::hooks().openProfile, "openProfile", static_cast<int>(_record.id));
  Hide();
}

void UIFriendPopup::OnApplyClick() {
  if (FriendsMenu* menu = FriendsMenu::Instance()) {
    FriendRecord r = _record;
    menu->SetType(r, FriendRecord::friend_);
    FriendsMenu::SendFriendCommand(r.id, "acceptFriend", r.curchar);
  }
  Hide();
}

void UIFriendPopup::OnDeleteClick() {
  // Copied before hiding and captured by value below: the question is answered later, when the
  // pop-up may already hold another row's record.
  const FriendRecord r = _record;
  Hide();
  // Only a confirmed friendship is worth a question; a pending request is removed at once, without
  // a call to the chat.
  if (r.friendType != FriendRecord::friend_) {
    Remove(r);
    return;
  }
  Plex2UI::ConfirmationDialog(
      Localize::Format("ui_deletefriendconfirmation", engine::ui::text::StripSymbolsFully(r.name)), [r] {
        // The callback runs for any answer, so a result other than 1 ends it with nothing sent.
        if (MessageBox::current == nullptr || MessageBox::current->modalResult != 1) return;
        Remove(r);
        if (chat::IChatManager* chat = chat::ChatManager::ChatInstance()) chat->RemoveFriends({std::to_string(r.id)});
      });
}

UIFriendPopup& UIFriendPopup::Create(engine::SceneObject& parent) {
  using engine::ui::Tools;
  auto& frame = Tools::AddWidget<engine::ui::Widget>(parent, "friendPopup", 40);
  frame.SetDimensions(220, 200);
  engine::SceneObject& o = frame.gameObject();
  auto& popup = o.AddComponent<UIFriendPopup>();
  popup._widget = &frame;
  engine::SceneObject& grid = Tools::AddChild(o, "grid");
  popup._grid = &grid.AddComponent<engine::ui::Grid>();
  // The frame itself serves as the grid's widget, so OnEnable fits the whole pop-up to its visible
  // buttons and the height of 200 is only a start.
  popup._gridWidget = &frame;
  // The clicks hold this reference and check it before the call, so they do nothing once it is
  // empty.
  engine::Ref<UIFriendPopup> self(&popup);
  const auto button = [&](const char* name, void (UIFriendPopup::*click)()) {
    return &AddClickButton(grid, name, 41, 200, 50,
                           engine::ui::Callback(&popup, std::string("UIFriendPopup.") + name, [self, click] {
                             if (UIFriendPopup* p = self.get()) (p->*click)();
                           }))
                .gameObject();
  };
  popup._profileButton = button("profile", &UIFriendPopup::OnProfileClick);
  popup._applyButton = button("apply", &UIFriendPopup::OnApplyClick);
  popup._deleteButton = button("delete", &UIFriendPopup::OnDeleteClick);
  o.SetActive(false);
  return popup;
}

}  // namespace vexel
