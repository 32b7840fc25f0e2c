/*
 * Fills the function slots of the task box, the menus, the battle controller and the battle UI
 * with lambdas that forward to TaskBase, so a task check started from one of them ends in the same
 * code.
 */
#include "game/progression/tasks/TasksInstall.h"

#include "game/data/TaskBox.h"
#include "engine/core/SceneObject.h"
#include "game/battle/BattleControllerScript.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TaskSubTasks.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel {

void InstallTaskLinks() {
  data::TaskBox::hooks().checkShowContract = [](const data::TaskDesc& t) { return TaskBase::CheckShowContract(t); };
  MenuHooks::hooks().validateTasks = [] { TaskBase::Validate(); };
  data::TaskBox::hooks().validateTasks = [] { TaskBase::Validate(); };
  BattleControllerScript::links().validateTasks = [] { TaskBase::Validate(); };
  // The pause menu's daily cards: a task's counter, and the first live daily one.
  BattleUiHooks& ui = BattleUiHooks::links();
  // Null for a task whose object is not a TaskDayli3. The pointer is to what counters() returns by
  // reference, not to a copy, so it should be fetched anew rather than kept.
  ui.taskCounter = [](const data::TaskDesc& t) -> const DailyTaskCounters* {
    auto* daily = dynamic_cast<TaskDayli3*>(TaskBase::Get(&t));
    return daily != nullptr ? &daily->counters() : nullptr;
  };
  ui.progressCounter = []() -> const DailyTaskCounters* {
    engine::SceneObject* holder = TaskBase::holder();
    if (holder == nullptr) return nullptr;
    for (TaskDayli3* daily : holder->GetComponentsInChildren<TaskDayli3>()) return &daily->counters();
    return nullptr;
  };
}

}  // namespace vexel
