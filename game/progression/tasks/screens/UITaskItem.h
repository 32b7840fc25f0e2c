#pragma once
// The home menu's task tile: the task's icon from the atlas, or once the UI
// pack is in, the weapon it rewards; a click opens the task's dialog, or the
// tasks tab for a tile without a task. The home screen's tile stands for the
// player's current story task (the first unclaimed one) and follows it after
// each claim; with every story task claimed it is the plain tile.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "game/data/TaskBox.h"

namespace vexel {

class UITaskItem : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Sprite> sprite;
  engine::Ref<engine::ui::TextureWidget> tx;
  std::shared_ptr<data::TaskDesc> desc;
  int shownWeapon = -1;  // the weapon whose icon the texture shows
  bool followsStory = false;  // the home screen's tile: `desc` is the current story task

  static UITaskItem& Build(engine::SceneObject& parent, const std::string& name);
  void Start() override;
  void OnEnable() override;
  void InvalidateTasks();
  void Fill();
  void onClick();

 private:
  ENGINE_MESSAGES(UITaskItem)
};

}  // namespace vexel
