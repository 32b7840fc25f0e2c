#include "game/progression/tasks/screens/TaskScreensInstall.h"

#include "game/progression/tasks/screens/PauseTaskView.h"
#include "game/progression/tasks/screens/TasksMenu.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/ui/frame/UIRootBuilder.h"

namespace vexel {

void InstallTaskScreens() {
  UIRootBuilder::Register(TasksMenu::kName, [](engine::SceneObject& tab) { TasksMenu::Fill(tab); });
  BattleUiHooks::links().fillTaskView = [](engine::SceneObject& view, const data::SubTaskDesc& task, int progress) {
    PauseTaskView::On(view).Fill(&task, progress);
  };
}

}  // namespace vexel
