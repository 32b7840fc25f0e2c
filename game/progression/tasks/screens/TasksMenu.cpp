#include "game/progression/tasks/screens/TasksMenu.h"

#include "engine/ui/Tools.h"
#include "game/data/TaskBox.h"
#include "game/progression/tasks/screens/AchievementsTaskPage.h"
#include "game/progression/tasks/screens/ClanTasksTab.h"
#include "game/progression/tasks/screens/ContractsTaskPage.h"
#include "game/progression/tasks/screens/DailyTaskBox.h"
#include "game/progression/tasks/screens/StoryTaskBox.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/ui/frame/HotMarker.h"

namespace vexel {

using engine::ui::Tools;

TasksMenu& TasksMenu::Fill(engine::SceneObject& tab) {
  auto& menu = tab.AddComponent<TasksMenu>();
  menu.container = &Tools::AddChild(tab, "container");
  DailyTaskBox::Build(*menu.container);
  ContractsTaskPage::Build(*menu.container);
  AchievementsTaskPage::Build(*menu.container);
  ClanTasksTab::Build(*menu.container);
  return menu;
}

void TasksMenu::Init() {
  if (_init) return;
  _init = true;
  if (!container || !storyTemplate) return;
  int made = 0;
  for (const data::TaskStoryDesc& group : data::TaskBox::selectGroups()) {
    if (group.grp_id == data::TaskDesc::DAILY || group.grp_id == data::TaskDesc::CLAN_TASK) continue;
    StoryTaskBox& box = StoryTaskBox::Build(*container, "story" + std::to_string(group.grp_id));
    box.transform().set_localPosition(engine::Vector3(100.0f + static_cast<float>(made), 0, 0));
    box.info = group.story;
    if (!_story0) _story0 = &box;
    box.BuildCards();
    if (++made == kMaxStoryTracks) break;
  }
}

void TasksMenu::OnEnable() {
  Init();
  HotMarker::ToggleMark("tasks_menu", false);
}

void TasksMenu::SubmitAnalytics(const std::string& key, const std::string& message) {
  TaskClaim::SubmitAnalytics(key, message);
}

}  // namespace vexel
