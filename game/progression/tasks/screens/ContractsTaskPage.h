#pragma once
// The tasks tab's contracts page: one row per contract inside its window, and
// the stored marker of the newest contract seen.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/data/TaskBox.h"

namespace vexel {

class TaskContract;
class UIContractTaskItem;

class ContractsTaskPage : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> grid, noContracts;
  std::vector<std::shared_ptr<data::TaskDesc>> _tasksList;
  std::vector<engine::Ref<TaskContract>> _contracts;
  std::vector<engine::Ref<UIContractTaskItem>> rows;

  static ContractsTaskPage& Build(engine::SceneObject& parent);
  void OnEnable() override;
};

}  // namespace vexel
