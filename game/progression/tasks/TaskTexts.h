#pragma once
// The texts of tasks and of their conditions, built from a task's type and
// parameters and the localised text arrays; the locale table may hold a text
// for one particular task under its key. Counts take a word by a fixed
// ten-entry plural table, filled from the locale when first used. A parameter
// that indexes a localised array gives an empty name when out of range.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "game/data/TaskBox.h"

namespace vexel {

// Also the base of the task dialogs, which show one task.
class TaskDialogBase : public engine::Behaviour {
 public:
  std::shared_ptr<data::TaskDesc> taskDesc;
  // Sets the task and shows the dialog, which fills itself.
  void Open(const std::shared_ptr<data::TaskDesc>& task);
  void Close();

  using TaskDescGet = std::function<std::string(const std::vector<data::TaskParam>& config)>;
  using Words = std::array<std::string, 10>;

  // Builders by task type; entries 0 and above 8 are empty.
  static const std::array<TaskDescGet, 9>& TaskTypeDesc();
  static const Words& SecondNames_RU();
  static const Words& MinuteNames_RU();
  static const Words& MonsterNames_RU();
  static const Words& ItemNames_RU();
  // Refills the word tables from the current locale at their next use (tests).
  static void ResetWordTables();

  // The plural class 0–9 of a count: 0 for 10 to 20, else the last digit.
  static int calcNameIndex(int n);
  // Whole minutes above 60 s, else seconds, each with its word and a blank after.
  static std::string formatTime(int seconds);

  static std::string TaskGainBonus(const std::vector<data::TaskParam>& config);
  static std::string TaskHoldNSecond(const std::vector<data::TaskParam>& config);
  static std::string TaskKillNMonsters(const std::vector<data::TaskParam>& config);
  static std::string TaskKillNPlayers(const std::vector<data::TaskParam>& config);
  static std::string TaskEndBattle(const std::vector<data::TaskParam>& config);
  static std::string TaskKillNMonstersNSecond(const std::vector<data::TaskParam>& config);
  static std::string TaskBuyWeapon(const std::vector<data::TaskParam>& config);
  static std::string TaskBuyItem(const std::vector<data::TaskParam>& config);

  // A condition on a contract row (contractRow) or on the daily panel.
  static std::string ConditionText(const data::SubTaskDesc& sub, bool contractRow);
  // A condition in the daily-three dialog: the weapon group of its kind only.
  static std::string Daily3ConditionText(const data::SubTaskDesc& sub);
};

// Also the generic task dialog: title, description, icon and reward icons,
// with a button that picks the task for the next battles.
class TaskDialog : public TaskDialogBase {
 public:
  static constexpr const char* kName = "dialog_task";
  engine::Ref<engine::ui::Label> title, desc;
  engine::Ref<engine::ui::Sprite> icon;
  engine::Ref<engine::SceneObject> container;
  // Adds one reward's icon under the container; installed by the task screens,
  // which know the item icons.
  using RewardIcon = std::function<void(engine::SceneObject& container, const FastInventarCnt& reward, const std::string& name)>;
  static RewardIcon& rewardIcon();
  // The task's reward icons under `container`, in table order, named only when
  // `named` (the generic dialog), and the container's grid laid out again.
  static void ShowRewardIcons(engine::SceneObject& container, data::TaskDesc& task, bool named);

  void OnEnable() override;
  // Picks the task for the next battles.
  void onClick();

  // The description of a task: its own locale text, else its builder, else its type's text.
  static std::string GetTaskDesc(const data::TaskDesc& task);
  // "TaskType<type>" then "_<entry>" for config[1…] up to the first empty one, -1 as "*".
  static std::string _TaskKey(const data::TaskDesc& task);
};

}  // namespace vexel
