#pragma once
// The avatar picker "dialog_avatars": a cell for every avatar the catalogue
// shows, the current one selected; apply hands the choice to the own profile
// tab, which saves it when it is left.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/ui/arsenal/hub/AvatarItem.h"

namespace engine::ui {
class Grid;
class ScrollView;
}  // namespace engine::ui

namespace vexel {

class AvatarDialog : public engine::Behaviour, public AvatarDialogView {
 public:
  static AvatarDialog* Instance() { return _instance.get(); }
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<engine::ui::ScrollView> _scroll;
  engine::Ref<AvatarItem> _curAvatar;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void SelectItem(AvatarItem& cell) override;
  void onApply();
  const std::vector<engine::Ref<AvatarItem>>& cells() const { return cells_; }

  static AvatarDialog& Fill(engine::SceneObject& dialog);

 private:
  AvatarItem& AddCell(int index);
  std::vector<engine::Ref<AvatarItem>> cells_;
  static engine::Ref<AvatarDialog> _instance;
};

}  // namespace vexel
