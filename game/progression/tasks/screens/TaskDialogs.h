#pragma once
// The task dialogs of the main menu: the daily-three dialog "dialog_tasks"
// (a claim per condition), the story dialog "dialog_storytasks" (the task's
// place in its chain, the chain's final reward, a claim) and the task-done
// dialog "dialog_task_done" (a buy task's rewards and its report). The
// generic dialog "dialog_task" (a task's description and rewards, picked for
// the next battles) is opened from a story card.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"
#include "engine/value/Value.h"
#include "game/data/TaskBox.h"
#include "game/progression/tasks/TaskTexts.h"

namespace vexel {

class UISubTaskItem;

// The generic task dialog's widgets on its placeholder; its pick button picks
// the task and closes the dialog.
TaskDialog& BuildTaskDialog(engine::SceneObject& dialog);

class TaskDialogDaily3 : public TaskDialogBase {
 public:
  static constexpr const char* kName = "dialog_tasks";
  engine::Ref<engine::ui::Label> keyPrizeLabel;
  std::vector<engine::Ref<UISubTaskItem>> items;
  bool _keySet = false;

  static TaskDialogDaily3& Fill(engine::SceneObject& dialog);
  void Awake() override;
  void OnEnable() override;
  void Refill();
  void GetTextTask(UISubTaskItem& row, const data::SubTaskDesc& sub, int p, int prize, bool claimed);
  void onBtn(UISubTaskItem& pressed);
  void onScore(const std::string& answer);
};

class TaskDialogStory : public TaskDialogBase {
 public:
  static constexpr const char* kName = "dialog_storytasks";
  engine::Ref<engine::ui::Label> title, desc, allprogress, allgift, progress, keyPrizeLabel;
  engine::Ref<engine::ui::TextureWidget> alltx;
  engine::Ref<engine::ui::Button> done;
  engine::Ref<engine::ui::Sprite> spriteProgress, spriteAllProgress;
  data::TaskStoryDesc story;
  int finalWeapon = 0;

  static TaskDialogStory& Fill(engine::SceneObject& dialog);
  void OnEnable() override;
  void Refill();
  void onClick();
  void onScore(const std::string& answer);

 private:
  engine::Routine StoryQueue(std::vector<std::string> a);
};

class TaskDoneDialog : public engine::Behaviour {
 public:
  static constexpr const char* kName = "dialog_task_done";
  engine::Ref<engine::ui::Label> money1;
  engine::Ref<engine::SceneObject> container;  // the reward icons
  std::shared_ptr<data::TaskDesc> tadskDesc;
  int _taskId = 0;
  int deltaExp = 0;  // of the match's statistics; empty statistics report 100

  static TaskDoneDialog& Fill(engine::SceneObject& dialog);
  // By method name from the buy tasks, with the task's id.
  void Open(const engine::Value& taskId);
  void OpenTask(const std::shared_ptr<data::TaskDesc>& task, int matchExp);
  void OnEnable() override;
  void postAndExit() { exitDialog(); }
  void exitDialog();
  void onAnswer(const std::string& answer);
  // The tasks reported this session: each one's rewards are granted once.
  static std::set<int>& reported();

 private:
  ENGINE_MESSAGES(TaskDoneDialog)
};

}  // namespace vexel
