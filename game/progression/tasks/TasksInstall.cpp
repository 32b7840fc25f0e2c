#include "game/progression/tasks/TasksInstall.h"

#include "game/data/TaskBox.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/ui/frame/MenuHooks.h"

namespace vexel {

void InstallTaskLinks() {
  data::TaskBox::hooks().checkShowContract = [](const data::TaskDesc& t) { return TaskBase::CheckShowContract(t); };
  MenuHooks::hooks().validateTasks = [] { TaskBase::Validate(); };
}

}  // namespace vexel
