#pragma once
// One story group's tasks as a chain of cards on a progress line.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/data/TaskBox.h"

namespace vexel {

class TaskCard;

class StoryTaskBox : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Widget> lineBg;
  engine::Ref<engine::ui::Sprite> lineFore;
  engine::Ref<engine::SceneObject> container;
  float padding = 250;
  std::vector<std::shared_ptr<data::TaskDesc>> info;
  std::vector<engine::Ref<TaskCard>> cards;
  engine::Ref<TaskCard> _currentTask;

  static StoryTaskBox& Build(engine::SceneObject& parent, const std::string& name);

  void OnEnable() override { Validate(); }
  void BuildCards();
  void Validate();
  void InvalidateTasks() { Validate(); }
  // The card chosen for a task: big (last, several rewards, or a first reward of kind 3), or small.
  enum class CardKind { Small, SmallMoney, Big };
  static CardKind KindOf(data::TaskDesc& task, bool last);

 private:
  ENGINE_MESSAGES(StoryTaskBox)
};

}  // namespace vexel
