#pragma once
// The home screen's small view of the squad's mode: the squad panel fills its
// caption and picture, the home screen shows it and its background.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
namespace ui {
class Label;
class TextureWidget;
}  // namespace ui
}  // namespace engine

namespace vexel {

class GameModeButton : public engine::Behaviour {
 public:
  engine::ui::TextureWidget* gameModeTexture = nullptr;
  engine::ui::Label* gameModeLabel = nullptr;
  engine::Ref<engine::SceneObject> background;
};

}  // namespace vexel
