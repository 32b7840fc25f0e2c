#pragma once
// The HUD's battle-task display: the grid of its parts, a timer of whole
// seconds and a counter of one number, both hidden until a task shows them.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Grid.h"
#include "game/ui/battle/HUDValue.h"
#include "game/ui/battle/HudTasksView.h"

namespace vexel {

class HUDTasks : public engine::Behaviour, public HudTasksView {
 public:
  engine::Ref<engine::ui::Grid> grid;
  engine::Ref<HUDTimer> timer;
  engine::Ref<HUDValue> counter;

  void ShowTimer(bool shown) override;
  void SetTimer(int seconds) override;
  void ShowCounter(bool shown) override;
  void SetCounter(int value) override;
  void LayoutGrid() override;
};

}  // namespace vexel
