/*
 * Builds the texts of tasks and conditions by putting their parameters into format strings from
 * the localised arrays, and fills the task dialog with them. GetTaskDesc tries the locale text
 * under the task's key, then the builder at the index of the task type, then the bare type text.
 * The builders read integers through IntOr, so an entry that gives no integer becomes a fallback;
 * where it indexes a name array the fallback is -1, which yields an empty name. The plural tables
 * are static state shared by all callers and keep the locale they were filled from until
 * ResetWordTables.
 */
#include "game/progression/tasks/TaskTexts.h"

#include <cstdlib>
#include <optional>

#include "engine/base/Format.h"
#include "game/app/Localize.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/VGUITools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "engine/base/Log.h"
#include "engine/ui/Grid.h"

namespace vexel {

using data::TaskParam;
using Config = std::vector<TaskParam>;

namespace {

int IntOr(const Config& config, size_t i, int fallback) { return TaskBase::IntAt(config, i).value_or(fallback); }

// An entry that holds neither an integer nor a string gives an empty text.
std::string ParamText(const TaskParam& p) {
  if (const int* v = std::get_if<int>(&p)) return std::to_string(*v);
  if (const auto* s = std::get_if<std::string>(&p)) return *s;
  return {};
}

std::string Entry(const Localize::TextList& list, int index) { return Localize::At(list, index); }

std::string TypeText(int type) { return Entry(Localize::TaskType, type); }

// A group without a row in the locale shows its key, for example "ui_wp9".
std::string GroupName(int group) { return Localize::T("ui_wp" + std::to_string(group)); }

struct WordTables {
  bool filled = false;
  TaskDialogBase::Words seconds, minutes, monsters, items;
};

// The getters hand out references into this one static object, so a reset and refill changes the
// words seen through a reference taken earlier.
WordTables& Tables() {
  static WordTables tables;
  if (!tables.filled) {
    tables.filled = true;
    // The listed words take slots 0 to 4 and the last argument fills slots 5 to 9.
    const auto fill = [](TaskDialogBase::Words& words, std::initializer_list<const char*> firstFive, const char* rest) {
      size_t i = 0;
      for (const char* key : firstFive) words[i++] = Localize::T(key);
      for (; i < words.size(); ++i) words[i] = Localize::T(rest);
    };
    fill(tables.seconds, {"seconds", "secondu", "secondy", "secondy", "secondy"}, "seconds");
    fill(tables.minutes, {"minutes", "minutu", "minuty", "minuty", "minuty"}, "minutes");
    fill(tables.monsters, {"monsters", "monstra", "monstra", "monstra", "monstra"}, "monsters");
    // Slot 4 already takes the word of 5 to 9 here, while the other three tables group 4 with 2
    // and 3.
    fill(tables.items, {"item", "itema", "itema", "itema", "items"}, "items");
  }
  return tables;
}

}  // namespace

const TaskDialogBase::Words& TaskDialogBase::SecondNames_RU() { return Tables().seconds; }
const TaskDialogBase::Words& TaskDialogBase::MinuteNames_RU() { return Tables().minutes; }
const TaskDialogBase::Words& TaskDialogBase::MonsterNames_RU() { return Tables().monsters; }
const TaskDialogBase::Words& TaskDialogBase::ItemNames_RU() { return Tables().items; }
void TaskDialogBase::ResetWordTables() { Tables() = WordTables{}; }

int TaskDialogBase::calcNameIndex(int n) {
  // Widened before taking the absolute value, because that of the smallest int does not fit in an
  // int.
  const long long m = std::llabs(static_cast<long long>(n));
  if (m >= 10 && m <= 20) return 0;
  return static_cast<int>(m % 10);
}

std::string TaskDialogBase::formatTime(int seconds) {
  // Exactly 60 stays in seconds. Above that the remainder is dropped: 119 / 60 gives 1 minute.
  if (seconds > 60) {
    const int minutes = seconds / 60;
    return engine::Format("{0} {1} ", minutes, MinuteNames_RU()[static_cast<size_t>(calcNameIndex(minutes))]);
  }
  return engine::Format("{0} {1} ", seconds, SecondNames_RU()[static_cast<size_t>(calcNameIndex(seconds))]);
}

// The position in the array is the numeric task type, so the order must follow that enum. Slot 0
// holds an empty function, and calling one throws, so callers test the slot first.
const std::array<TaskDialogBase::TaskDescGet, 9>& TaskDialogBase::TaskTypeDesc() {
  static const std::array<TaskDescGet, 9> builders = {
      TaskDescGet(),  TaskGainBonus,           TaskHoldNSecond, TaskKillNMonsters, TaskKillNPlayers,
      TaskEndBattle,  TaskKillNMonstersNSecond, TaskBuyWeapon,   TaskBuyItem};
  return builders;
}

std::string TaskDialogBase::TaskGainBonus(const Config& config) {
  return engine::Format(TypeText(1), Entry(Localize::bonusName, IntOr(config, 1, -1)));
}

std::string TaskDialogBase::TaskHoldNSecond(const Config& config) {
  return engine::Format(TypeText(2), formatTime(IntOr(config, 1, 0)));
}

std::string TaskDialogBase::TaskKillNMonsters(const Config& config) {
  // The second placeholder of this format is always given 0.
  return engine::Format(TypeText(3), IntOr(config, 0, 0), 0);
}

// The third parameter chooses between kill texts (below 1 or absent) and headshot texts. Within
// the kill texts a group wins over a weapon id, -3 has a text of its own, and other negative ids
// fall through to the plain count: "10;-1" gives the text for 10 players.
std::string TaskDialogBase::TaskKillNPlayers(const Config& config) {
  const int n = IntOr(config, 0, 0);
  // config[1] is read directly here, so the size has to be checked first.
  const std::optional<int> group = config.size() > 1 ? TaskBase::GroupParam(config[1]) : std::nullopt;
  const int weapon = IntOr(config, 1, -1);
  const Localize::TextList& daily = Localize::DailyTask;
  if (IntOr(config, 2, 0) < 1) {
    if (group) return engine::Format(Entry(daily, 1), GroupName(*group));
    if (weapon == -3) return Entry(daily, 4);
    if (weapon >= 0) return engine::Format(Entry(daily, 1), Entry(Localize::weaponNames, weapon));
    return engine::Format(TypeText(4), n);
  }
  if (group) return engine::Format(Entry(daily, 3), GroupName(*group));
  return engine::Format(Entry(daily, 2), n);
}

std::string TaskDialogBase::TaskEndBattle(const Config& config) {
  return engine::Format(TypeText(5), IntOr(config, 0, 0));
}

std::string TaskDialogBase::TaskKillNMonstersNSecond(const Config& config) {
  const int n = IntOr(config, 0, 0);
  return engine::Format(TypeText(6), n, MonsterNames_RU()[static_cast<size_t>(calcNameIndex(n))],
                        formatTime(IntOr(config, 1, 0)));
}

std::string TaskDialogBase::TaskBuyWeapon(const Config& config) {
  return engine::Format(TypeText(7), Entry(Localize::weaponNames, IntOr(config, 0, -1)));
}

std::string TaskDialogBase::TaskBuyItem(const Config& config) {
  const int n = IntOr(config, 2, 0);
  return engine::Format(TypeText(8), n, ItemNames_RU()[static_cast<size_t>(calcNameIndex(n))],
                        Entry(Localize::gameItemsNames, IntOr(config, 0, -1)));
}

std::string TaskDialogBase::ConditionText(const data::SubTaskDesc& sub, bool contractRow) {
  using Sub = data::SubTaskDesc;
  // The condition type is itself the row in DailyTask, so the rows must stay in the order of the
  // type values.
  const std::string format = Entry(Localize::DailyTask, sub.type);
  switch (sub.type) {
    case Sub::killByMode:
    case Sub::playBy:
    case Sub::winBy: return engine::Format(format, sub.target, Entry(Localize::gameTypeStr, sub.kind));
    case Sub::killById:
    case Sub::killHeadById: return engine::Format(format, sub.target, Entry(Localize::weaponNames, sub.kind));
    // On a contract row the kind is the streak length and comes first, the target second: kind 3
    // and target 9 fill {0} with 3 and {1} with 9.
    case Sub::killCombo:
      if (contractRow) return engine::Format(format, sub.kind, sub.target);
      [[fallthrough]];
    default: return engine::Format(format, sub.target, GroupName(sub.kind));
  }
}

std::string TaskDialogBase::Daily3ConditionText(const data::SubTaskDesc& sub) {
  return engine::Format(Entry(Localize::DailyTask, sub.type), GroupName(sub.kind));
}

// Starts at entry 1, so tasks that differ only in config[0] share one key; GetTaskDesc passes that
// entry to the text as {0}. "10;-1;1" of type 4 gives "TaskType4_*_1".
std::string TaskDialog::_TaskKey(const data::TaskDesc& task) {
  std::string key = "TaskType" + std::to_string(static_cast<int>(task.type));
  for (size_t i = 1; i < task.config.size(); ++i) {
    const TaskParam& p = task.config[i];
    if (std::holds_alternative<std::monostate>(p)) break;
    const int* v = std::get_if<int>(&p);
    key += "_" + (v != nullptr && *v == -1 ? std::string("*") : ParamText(p));
  }
  return key;
}

std::string TaskDialog::GetTaskDesc(const data::TaskDesc& task) {
  // A row that exists but holds no text is passed over like an absent one.
  const auto own = Localize::hash().find(_TaskKey(task));
  if (own != Localize::hash().end() && own->second)
    return engine::Format(*own->second, task.config.empty() ? std::string() : ParamText(task.config[0]));
  const int type = static_cast<int>(task.type);
  const auto& builders = TaskTypeDesc();
  // Types past the array, such as 10 to 12, and the empty slot 0 end up with the type text.
  if (type >= 0 && static_cast<size_t>(type) < builders.size() && builders[static_cast<size_t>(type)])
    return builders[static_cast<size_t>(type)](task.config);
  return TypeText(type);
}

// The task is stored before activation because OnEnable reads it. A dialog that is already active
// is switched off first, so that switching it on is a real change and fills it again.
void TaskDialogBase::Open(const std::shared_ptr<data::TaskDesc>& task) {
  taskDesc = task;
  if (gameObject().activeSelf()) gameObject().SetActive(false);
  gameObject().SetActive(true);
}

void TaskDialogBase::Close() {
  if (auto* modal = gameObject().GetComponent<ModalChild>()) modal->Close(0);
  else gameObject().SetActive(false);
}

// Returned by reference so that the installer can assign to it; it is empty until then, and
// ShowRewardIcons checks for that.
TaskDialog::RewardIcon& TaskDialog::rewardIcon() {
  static RewardIcon make;
  return make;
}

// Without a task the widgets keep what they show. Each widget is optional and skipped when not
// set.
void TaskDialog::OnEnable() {
  if (!taskDesc) return;
  if (ServerScript* ss = Vexel::SS.get()) ss->require("Assets2_MenuItems");
  const data::TaskDesc& t = *taskDesc;
  if (title) title->set_text(t.title.value_or(""));
  const int type = static_cast<int>(t.type);
  const auto& builders = TaskTypeDesc();
  // Goes straight to the builder or the type text; the locale text under the task's key is used by
  // GetTaskDesc only.
  if (desc)
    desc->set_text(type > 0 && type < static_cast<int>(builders.size()) && builders[static_cast<size_t>(type)]
                       ? builders[static_cast<size_t>(type)](t.config)
                       : TypeText(type));
  if (icon) icon->set_spriteName(t.ico);
  if (t.bonus && container) ShowRewardIcons(*container, *taskDesc, true);
}

void TaskDialog::ShowRewardIcons(engine::SceneObject& container, data::TaskDesc& task, bool named) {
  // Old icons go first, otherwise showing the dialog again would add to them.
  VGUITools::removeAllChildren(container, true);
  for (const FastInventarCnt& r : task.bonusFic()) {
    std::string name;
    if (named)
      name = r.fi.Type == InventarType::weapons ? Entry(Localize::weaponNames, r.fi.Num)
                                                : Entry(Localize::gameItemsNames, r.fi.Num);
    if (rewardIcon()) rewardIcon()(container, r, name);
    else engine::Log::MissingHook("TaskDialog", "rewardIcon");
  }
  // Laid out last, once all icons are in the container.
  if (auto* grid = container.GetComponent<engine::ui::Grid>()) grid->Reposition();
}

void TaskDialog::onClick() {
  // The pick is stored before Validate runs, so validation comes after the change.
  if (ObjectsHolderScript* oh = Vexel::OH.get()) oh->task = taskDesc;
  TaskBase::Validate();
}

}  // namespace vexel
