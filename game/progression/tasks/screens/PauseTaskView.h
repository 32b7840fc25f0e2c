#pragma once
// A daily condition on the pause menu's task card: its text, progress and bar.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/data/TaskBox.h"

namespace vexel {

class PauseTaskView : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> _descriptionLabel, _progressLabel;
  engine::Ref<engine::ui::Sprite> _progressSprite;
  std::optional<data::SubTaskDesc> _task;
  int _taskProgress = 0;

  // The view's widgets on `card`, made once.
  static PauseTaskView& On(engine::SceneObject& card);
  // A null condition hides the card.
  void Fill(const data::SubTaskDesc* task, int progress);
};

}  // namespace vexel
