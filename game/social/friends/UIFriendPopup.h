#pragma once
// The pop-up on a friends-tab row: the profile, accepting a request, and
// deleting a friend (after a confirmation) or a request (at once).
#include "engine/core/Object.h"
#include "game/app/FriendRecord.h"
#include "game/ui/frame/UIPopupMenu.h"

namespace engine::ui {
class Grid;
}

namespace vexel {

class UIFriendsItem;

class UIFriendPopup : public UIPopupMenu {
 public:
  engine::Ref<engine::SceneObject> _profileButton, _applyButton, _deleteButton;
  engine::Ref<engine::ui::Grid> _grid;
  engine::Ref<engine::ui::Widget> _gridWidget;
  FriendRecord _record;

  void Show(UIFriendsItem& row);
  void OnEnable() override;
  void OnProfileClick();
  void OnApplyClick();
  void OnDeleteClick();

  // A hidden pop-up with its three buttons under `parent`.
  static UIFriendPopup& Create(engine::SceneObject& parent);
};

}  // namespace vexel
