#pragma once
// Looks that follow a control: an icon per button state and a colour per toggle state.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace vexel {

class UIToggleIcon : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> enabledSprite;
  engine::Ref<engine::SceneObject> disabledSprite;

  void Start() override;
};

class UIToggleTextColor : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Widget> target;
  engine::Color idle{1.1f, 1.1f, 1.1f, 1.0f};
  engine::Color pressed{1.05f, 1.05f, 1.05f, 1.0f};
  bool mStarted = false;

  void OnToggle();
  void Awake() override;
};

}  // namespace vexel
