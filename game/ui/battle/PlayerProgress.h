#pragma once
// The widgets of one level-progress bar, filled by the end-of-battle screen.
// It sits with the battle screens because they are its only user.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

namespace vexel {

class PlayerProgress : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> BlueSprite, GreenSprite;
  engine::Ref<engine::ui::Label> LevelLabel, GatheredExpLabel;
};

}  // namespace vexel
