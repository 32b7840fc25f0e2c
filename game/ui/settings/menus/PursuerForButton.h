#pragma once
// The two handles that float beside the control selected in the controls
// editor: one slider for its transparency, one for its size. While a control
// is selected the handles follow it and write both into it every frame.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class PursuerForButton : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ScrollBar> alphaSlider, sizeSlider;
  float minOffset = 0.1f, offset = 0.1f;
  float minAplha = 0.01f;
  float minSize = 0.3f, maxSize = 2;
  std::vector<engine::Ref<engine::ui::Sprite>> targets;
  int _index = 0;
  float _offset = 0;

  // A control, or null to let go of the selected one.
  void SetTarget(engine::ui::Sprite* target);
  engine::ui::Sprite* target() const { return targets.empty() ? nullptr : targets.front().get(); }

  void Update() override;

 private:
  void Follow();
};

}  // namespace vexel
