#pragma once
// The pop-up on a member's row: the profile, a friend request, the role
// dialog (admins and up) and removal (officers and up), each only on members
// of no higher role and never on the own row. The back end checks the same.
#include <memory>

#include "engine/core/Object.h"
#include "game/data/Clans.h"
#include "game/ui/frame/UIPopupMenu.h"

namespace engine::ui {
class Grid;
}

namespace vexel {

class ClanMenu;

class UIClanMemberPopup : public UIPopupMenu {
 public:
  engine::Ref<engine::SceneObject> _profileButton, _editButton, _deleteButton, _addFriendButton;
  std::shared_ptr<data::ClanMember> _member;
  int _role = 0;
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<ClanMenu> _menu;

  // Beside `row` when one is given.
  void Show(ClanMenu& menu, std::shared_ptr<data::ClanMember> member, int viewerRole,
            engine::SceneObject* row = nullptr);
  void OnEnable() override;
  void OnFriendClick();
  void onProfileClick();
  // The role dialog "dialog_editclanmember" for the member.
  void onEditClick();
  void onDeleteClick();

  // The hidden pop-up "clanMemberPopup" under `parent`, with its four buttons.
  static UIClanMemberPopup& Create(engine::SceneObject& parent);
};

}  // namespace vexel
