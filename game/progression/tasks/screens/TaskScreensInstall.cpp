/*
 * Connects the task screens to the rest of the game by filling registries and hook tables; apart
 * from loading the achievement record, nothing is built here until a callback runs. The UI root
 * builder gets a filler per screen name, and the menu, battle and claim code get functions through
 * their hook structs, so they need not include the task screens. Running the install again
 * replaces the hooks, for example one that was overridden in between.
 */
#include "game/progression/tasks/screens/TaskScreensInstall.h"

#include "engine/assets/Record.h"
#include "engine/base/Log.h"
#include "game/progression/tasks/screens/PauseTaskView.h"
#include "game/progression/tasks/screens/TaskDialogs.h"
#include "game/progression/tasks/screens/TaskMenuConfig.h"
#include "game/progression/tasks/screens/TasksMenu.h"
#include "game/progression/tasks/screens/UITaskItem.h"
#include "game/ui/battle/BattleUiHooks.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "engine/ui/Tools.h"
#include "game/ui/arsenal/cells/ItemDescIcon.h"
#include "game/ui/arsenal/view/ViewWeaponMenu.h"
#include "game/ui/frame/MenuHooks.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/UIRootBuilder.h"
#include "game/ui/shop/cases/CaseGiftDialog.h"

namespace vexel {

void InstallTaskScreens() {
  // One tab: the home and pass buttons open it by its name, the task tile by its second name.
  UIRootBuilder::Register(TasksMenu::kName, [](engine::SceneObject& tab) { TasksMenu::Fill(tab); });
  UIRootBuilder::Register(TaskDialogDaily3::kName, [](engine::SceneObject& d) { TaskDialogDaily3::Fill(d); });
  UIRootBuilder::Register(TaskDialogStory::kName, [](engine::SceneObject& d) { TaskDialogStory::Fill(d); });
  UIRootBuilder::Register(TaskDoneDialog::kName, [](engine::SceneObject& d) { TaskDoneDialog::Fill(d); });
  UIRootBuilder::Register(TaskDialog::kName, [](engine::SceneObject& d) { BuildTaskDialog(d); });
  TaskMenuConfig::current() = engine::Records::Load<TaskMenuConfig>(std::string(TaskMenuConfig::kShipped));
  // Reads the table when it is called rather than capturing it, so a record loaded later is used
  // too. The empty identifier of an unknown task becomes an empty optional.
  data::TaskBox::hooks().achievementOf = [](int taskId) -> std::optional<std::pair<std::string, int>> {
    auto found = TaskMenuConfig::current().GetTaskProgressAndIdentificator(taskId);
    if (found.first.empty()) return std::nullopt;
    return found;
  };
  // The contract rows' weapon-skin view, without its apply button.
  TaskScreenLinks::links().showSkin = [](int skin) {
    Plex2Menu* menu = Plex2Menu::instance();
    if (auto* view = menu != nullptr ? menu->OpenTab<ViewWeaponMenu>(ViewWeaponMenu::kName, true) : nullptr)
      view->ShowSkin(skin, false);
  };
  // A claimed reward is shown in the case screen's gift dialog.
  TaskScreenLinks::links().showGift = [](engine::SceneObject& dialog, FastInventar fi, int count) {
    // The object comes from the caller, so it may carry some other component; then the reward is
    // logged and not shown.
    auto* gift = dialog.GetComponent<CaseGiftDialog>();
    if (gift == nullptr) {
      engine::Log::Warning("tasks: \"" + dialog.name() + "\" is no gift dialog");
      return;
    }
    // Open takes no item or count, so both fields have to be set before it.
    gift->fi = fi;
    gift->giveCnt = count;
    gift->Open(false);
  };
  // The generic task dialog's reward icons.
  TaskDialog::rewardIcon() = [](engine::SceneObject& container, const FastInventarCnt& reward, const std::string& name) {
    // The child is named by the reward's code, such as "i4" for item 4, which also makes it
    // findable by name.
    engine::SceneObject& o = engine::ui::Tools::AddChild(container, reward.fi.ToString());
    auto& cell = o.AddComponent<ItemDescIcon>();
    cell.countLabel = &engine::ui::Tools::AddWidget<engine::ui::Label>(o, "count", 4);
    cell.tx = &engine::ui::Tools::AddWidget<engine::ui::TextureWidget>(o, "tx", 3);
    cell.itemType = static_cast<int>(reward.fi.Type);
    cell.set_count(reward.cnt);
    cell.itemname = name;
    cell.set_itemId(reward.fi.Num);
  };
  MenuHooks::hooks().buildTaskTile = [](engine::SceneObject& column) {
    UITaskItem& tile = UITaskItem::Build(column, "task_tile");
    tile.transform().set_localPosition(engine::Vector3(400, -140, 0));
    // Makes the tile take its task from the story; the call below picks the first one at once
    // instead of waiting for a broadcast.
    tile.followsStory = true;
    tile.InvalidateTasks();
  };
  MenuHooks::hooks().openTaskDialog = [](engine::SceneObject& dialog, const std::shared_ptr<data::TaskDesc>& task) {
    // Looked up by the base class, so the daily and the story dialog both open through this one
    // hook.
    if (auto* d = dialog.GetComponent<TaskDialogBase>()) d->Open(task);
    else engine::Log::Warning("tasks: \"" + dialog.name() + "\" is no task dialog");
  };
  BattleUiHooks::links().fillTaskView = [](engine::SceneObject& view, const data::SubTaskDesc& task, int progress) {
    PauseTaskView::On(view).Fill(&task, progress);
  };
}

}  // namespace vexel
