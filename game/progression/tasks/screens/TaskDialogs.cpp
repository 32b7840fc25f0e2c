/*
 * Builds the task dialogs and runs their claims. The build functions create the widgets and attach
 * the dialog component, and in the daily and story dialogs Refill redraws them from taskDesc. A
 * press there writes the score and sends the claim through TaskClaim, Refill shows the new state
 * at once, and onScore applies the answer when it arrives. The done dialog works differently:
 * opening it is what reports the task, once per task id, and its rewards are granted when the
 * server's answer accepts the score on a first completion.
 */
#include "game/progression/tasks/screens/TaskDialogs.h"

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/ui/Grid.h"
#include "engine/ui/Tools.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/progression/battlepass/DialogShell.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TaskSubTasks.h"
#include "game/progression/tasks/TaskTexts.h"
#include "game/progression/tasks/screens/TaskCard.h"
#include "game/progression/tasks/screens/TaskClaim.h"
#include "game/progression/tasks/screens/TaskWidgets.h"
#include "game/progression/tasks/screens/UISubTaskItem.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

using engine::ui::Tools;
using taskui::IntAt;

namespace {

engine::ui::Label& AddLabel(engine::SceneObject& o, const char* name) {
  return Tools::AddWidget<engine::ui::Label>(o, name, 4);
}

// The builder text of the task's type, else the bare type text.
std::string TypeDesc(const data::TaskDesc& t) {
  const int type = static_cast<int>(t.type);
  const auto& builders = TaskDialogBase::TaskTypeDesc();
  // Type 0, types beyond the table and types without a builder fall through to the plain type
  // text.
  if (type > 0 && type < static_cast<int>(builders.size()) && builders[static_cast<size_t>(type)])
    return builders[static_cast<size_t>(type)](t.config);
  return Localize::At(Localize::TaskType, type);
}

// The key item's count in the task's rewards, when it holds the key.
std::optional<int> KeyPrize(data::TaskDesc& t) {
  // The key's item number comes from the player data, so without that data there is no result. The
  // first matching reward wins.
  const GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return std::nullopt;
  for (const FastInventarCnt& r : t.bonusFic())
    if (r.fi.Type == InventarType::items && r.fi.Num == gps->getKeyItemId()) return r.cnt;
  return std::nullopt;
}

}  // namespace

// ---- the generic dialog

TaskDialog& BuildTaskDialog(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<TaskDialog>();
  d.title = &AddLabel(dialog, "title");
  d.desc = &AddLabel(dialog, "desc");
  d.icon = &Tools::AddWidget<engine::ui::Sprite>(dialog, "icon", 3);
  engine::SceneObject& container = Tools::AddChild(dialog, "container");
  container.AddComponent<engine::ui::Grid>().cellWidth = 120;
  d.container = &container;
  auto& pick = MakeProgressionButton(dialog, "pick");
  pick.transform().set_localPosition(engine::Vector3(0, -150, 0));
  // Close runs after onClick without looking at its outcome.
  pick.onClick.Add(engine::ui::Callback(&d, "onClick", [&d] {
    d.onClick();
    d.Close();
  }));
  return d;
}

// ---- daily three

TaskDialogDaily3& TaskDialogDaily3::Fill(engine::SceneObject& dialog) {
  // The rows are made before the dialog component because its Awake collects them. The component
  // does not exist yet at this point, so the row callback looks it up when pressed.
  for (int i = 0; i < 3; ++i)
    UISubTaskItem::Build<UISubTaskItem>(dialog, "Task" + std::to_string(i + 1), [&dialog](UISubTaskItem& row) {
      if (auto* d = dialog.GetComponent<TaskDialogDaily3>()) d->onBtn(row);
    });
  auto& d = dialog.AddComponent<TaskDialogDaily3>();
  d.keyPrizeLabel = &AddLabel(dialog, "keyPrizeLabel");
  return d;
}

// A row's place in items is both its condition's index and its bit in the score, so the order of
// the rows matters.
void TaskDialogDaily3::Awake() {
  for (UISubTaskItem* row : gameObject().GetComponentsInChildren<UISubTaskItem>(true)) items.emplace_back(row);
}

void TaskDialogDaily3::Refill() {
  if (!taskDesc) return;
  // The cast gives null both for a task without a component and for one whose component is of
  // another kind.
  auto* c = dynamic_cast<TaskDayli3*>(TaskBase::Get(taskDesc));
  if (c == nullptr) {
    engine::Log::Warning("TaskDialogDaily3: task " + std::to_string(taskDesc->id) + " has no daily component");
    return;
  }
  // The key label is handled on the first pass that gets this far; refreshes after claims leave it
  // alone.
  if (!_keySet) {
    _keySet = true;
    if (auto key = KeyPrize(*taskDesc)) taskui::SetText(keyPrizeLabel, std::to_string(*key));
  }
  const std::vector<FastInventarCnt>& rewards = taskDesc->bonusFic();
  // The index is also a bit position in the int score, so it stops short of 31, the sign bit.
  for (size_t i = 0; i < items.size() && i < c->subtask.size() && i < 31; ++i) {
    if (!items[i]) continue;
    // The score is a bit mask of claimed rows: 5 means rows 0 and 2 are claimed and row 1 is not.
    // A row without a reward entry shows a prize of 0.
    GetTextTask(*items[i], c->subtask[i], IntAt(taskDesc->progress, i), i < rewards.size() ? rewards[i].cnt : 0,
                (taskDesc->score & (1 << i)) != 0);
  }
}

void TaskDialogDaily3::OnEnable() { Refill(); }

void TaskDialogDaily3::GetTextTask(UISubTaskItem& row, const data::SubTaskDesc& sub, int p, int prize, bool claimed) {
  row.Show(TaskDialogBase::Daily3ConditionText(sub), sub, p, std::to_string(prize), claimed);
  taskui::Show(row.progress, !claimed);
}

// The pressed row is found by address, and its index picks the bit to claim.
void TaskDialogDaily3::onBtn(UISubTaskItem& pressed) {
  if (!taskDesc) return;
  for (size_t i = 0; i < items.size() && i < 31; ++i) {
    if (items[i].get() != &pressed) continue;
    // Or-ing the bit in keeps earlier claims: with score 1, pressing row 2 sends 5. A failed
    // request puts 1 back and runs Refill again.
    TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Task), taskDesc, taskDesc->score | (1 << i),
                       &TaskDialogDaily3::onScore, &TaskDialogDaily3::Refill);
    Refill();
    return;
  }
  engine::Log::Warning("TaskDialogDaily3: a claim that matches no condition row is not sent");
}

void TaskDialogDaily3::onScore(const std::string& answer) {
  const std::optional<ClaimAnswer> a = ClaimAnswer::Parse(answer);
  // Redrawn before the answer is judged, so the rows are up to date even when it cannot be read.
  Refill();
  if (!a) return;
  if (a->money) TaskClaim::AddMoney(*a->money);
  // The grant below stands outside the dialog test, so the item is given even if the gift dialog
  // cannot be opened. A count that is missing or no number becomes 1.
  if (const auto gift = TaskClaim::CodeAndCount(a->gift, 1)) {
    if (ModalChild* dialog = Plex2UI::FindAndOpenDialog<ModalChild>(TaskCard::kGiftDialog)) {
      const TaskScreenLinks& links = TaskScreenLinks::links();
      if (links.showGift) links.showGift(dialog->gameObject(), gift->fi, gift->cnt);
      else engine::Log::MissingHook("TaskScreenLinks", "showGift");
    }
    TaskClaim::Grant(gift->fi, gift->cnt);
  }
  TaskClaim::Broadcast("InvalidateTasks");
}

// ---- story

TaskDialogStory& TaskDialogStory::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<TaskDialogStory>();
  d.title = &AddLabel(dialog, "title");
  d.desc = &AddLabel(dialog, "desc");
  d.allprogress = &AddLabel(dialog, "allprogress");
  d.allgift = &AddLabel(dialog, "allgift");
  d.progress = &AddLabel(dialog, "progress");
  d.keyPrizeLabel = &AddLabel(dialog, "keyPrizeLabel");
  d.alltx = &Tools::AddWidget<engine::ui::TextureWidget>(dialog, "alltx", 3);
  d.spriteProgress = &Tools::AddWidget<engine::ui::Sprite>(dialog, "spriteProgress", 3);
  d.spriteAllProgress = &Tools::AddWidget<engine::ui::Sprite>(dialog, "spriteAllProgress", 3);
  auto& done = MakeProgressionButton(dialog, "done");
  done.onClick.Add(engine::ui::Callback(&d, "onClick", [&d] { d.onClick(); }));
  d.done = &done;
  return d;
}

void TaskDialogStory::OnEnable() {
  if (ServerScript* ss = Vexel::SS.get()) ss->require("Assets2_MenuItems");
  Refill();
}

void TaskDialogStory::Refill() {
  if (!taskDesc) return;
  data::TaskDesc& t = *taskDesc;
  story = data::TaskBox::FindStory(t.grp_id);
  const std::string key = t.title.value_or("");
  taskui::SetText(title, Localize::T(key, key));
  taskui::SetText(desc, Localize::T("StoryTaskDesc" + std::to_string(t.id), TypeDesc(t)));
  // The task is looked up in its chain by address. The third of five shows "3/5"; a task that is
  // not in the chain keeps -1 and shows 0 of n.
  int a = -1;
  for (size_t i = 0; i < story.story.size(); ++i)
    if (story.story[i].get() == &t) a = static_cast<int>(i);
  const int n = static_cast<int>(story.story.size());
  taskui::SetText(allprogress, engine::Format("{0}/{1}", a + 1, n));
  taskui::SetFill(spriteAllProgress, static_cast<float>(a + 1), static_cast<float>(n));
  // The chain's final reward: the second entry of its last task's table, as a weapon.
  finalWeapon = 0;
  // The reset above keeps a weapon from the previously shown task from surviving; a chain whose
  // last task has fewer than two rewards uses index 0 for picture and name.
  if (!story.story.empty() && story.story.back()) {
    const std::vector<FastInventarCnt>& last = story.story.back()->bonusFic();
    if (last.size() >= 2) finalWeapon = last[1].fi.Num;
  }
  if (alltx) alltx->set_mainTexture(Vexel::RM->inventarWeaponsTex.Item(finalWeapon));
  taskui::SetText(allgift, Localize::At(Localize::weaponNames, finalWeapon));
  if (auto key = KeyPrize(t)) taskui::SetText(keyPrizeLabel, std::to_string(*key));
  taskui::SetText(progress, engine::Format("{0}/{1}", taskui::TextAt(t.progress, 0), taskui::TextAt(t.config, 0)));
  taskui::SetFill(spriteProgress, taskui::FloatAt(t.progress, 0), taskui::FloatAt(t.config, 0));
  // A task without a bonus leaves the button in the state it had.
  if (!t.bonus || !done) return;
  // The same condition as TaskClaim::Claimable, so an enabled button is one whose press onClick
  // accepts.
  done->set_isEnabled(IntAt(t.progress, 0) >= IntAt(t.config, 0) && t.score < 1);
}

void TaskDialogStory::onClick() {
  if (!taskDesc || !TaskClaim::Claimable(*taskDesc)) return;
  // The claim score is in the task before the answer comes, so the Refill below disables the
  // button and a second press is refused. A failed request restores the old score and refills the
  // dialog.
  TaskClaim::SendFor(*this, ToInt(ServerRequestCode::Score), taskDesc, TaskClaim::kStoryScore, &TaskDialogStory::onScore,
                     &TaskDialogStory::Refill);
  Refill();
}

void TaskDialogStory::onScore(const std::string& answer) {
  const std::optional<ClaimAnswer> a = ClaimAnswer::Parse(answer);
  Refill();
  if (!a) return;
  if (a->money) TaskClaim::AddMoney(*a->money);
  // The dialog closes at the end of this queue; an answer without a bonus leaves it open.
  if (!a->bonus.empty()) StartRoutine(StoryQueue(a->bonus));
  TaskClaim::Broadcast("InvalidateTasks");
}

engine::Routine TaskDialogStory::StoryQueue(std::vector<std::string> a) {
  // Close waits for the whole queue, so the dialog stays until the last gift has been shown and
  // dismissed. The false turns off the first-unlock report for weapons.
  co_await TaskCard::_BonusQue(std::move(a), false);
  Close();
}

// ---- task done

std::set<int>& TaskDoneDialog::reported() {
  // One set for the whole run of the program, shared by all instances, so a task stays reported
  // after its dialog is closed or rebuilt.
  static std::set<int> ids;
  return ids;
}

TaskDoneDialog& TaskDoneDialog::Fill(engine::SceneObject& dialog) {
  auto& d = dialog.AddComponent<TaskDoneDialog>();
  d.money1 = &AddLabel(dialog, "money1");
  engine::SceneObject& icons = Tools::AddChild(dialog, "container");
  icons.AddComponent<engine::ui::Grid>().cellWidth = 120;
  d.container = &icons;
  MakeProgressionButton(dialog, "postAndExit").onClick.Add(engine::ui::Callback(&d, "postAndExit", [&d] { d.postAndExit(); }));
  MakeProgressionButton(dialog, "exitDialog").onClick.Add(engine::ui::Callback(&d, "exitDialog", [&d] { d.exitDialog(); }));
  return d;
}

void TaskDoneDialog::Open(const engine::Value& taskId) {
  const int id = data::TryConvert::ToInt32(taskId);
  const std::shared_ptr<data::TaskDesc> task = data::TaskBox::GetTaskById(id);
  if (!task) {
    engine::Log::Error("TaskDoneDialog: no task " + std::to_string(id));
    return;
  }
  // This path has no match experience to pass; the 0 makes OnEnable report a score of 100.
  OpenTask(task, 0);
}

void TaskDoneDialog::OpenTask(const std::shared_ptr<data::TaskDesc>& task, int matchExp) {
  // The fields are set before the object is activated because OnEnable reads them. A null task
  // still activates the dialog, but OnEnable then returns at once.
  tadskDesc = task;
  _taskId = task ? task->id : 0;
  deltaExp = matchExp;
  // Activating an object that is already active would not run OnEnable, so an open dialog is
  // switched off first.
  if (gameObject().activeSelf()) gameObject().SetActive(false);
  gameObject().SetActive(true);
}

void TaskDoneDialog::OnEnable() {
  if (!tadskDesc) return;
  if (container) TaskDialog::ShowRewardIcons(*container, *tadskDesc, false);
  const data::TaskDesc& t = *tadskDesc;
  // A task that already has a score shows a tenth of its money, in whole numbers: 255 becomes 25.
  taskui::SetText(money1, std::to_string(t.score > 0 ? t.money / 10 : t.money));
  // Reported once per task: opening it again neither reports nor grants.
  if (!reported().insert(_taskId).second) return;
  // An experience of 35 is reported as 35; 0 or less becomes 100.
  const int score = deltaExp < 1 ? 100 : deltaExp;
  // Read before updateTask is given the new score; the answer arrives later and has to know how
  // the task stood when the dialog opened.
  const bool firstTime = t.score <= 0;
  data::TaskBox::updateTask(_taskId, score);
  ServerScript* ss = Vexel::SS.get();
  const GameParamsScript* gps = Vexel::GPS.get();
  if (ss == nullptr || gps == nullptr) return;
  engine::Ref<TaskDoneDialog> self(this);
  // The callback holds the task itself, so it grants the right rewards even if the dialog has
  // since been closed or opened for another task.
  std::shared_ptr<data::TaskDesc> task = tadskDesc;
  ss->Request(ToInt(ServerRequestCode::Score),
              {{"id", std::to_string(gps->playerId)}, {"score", std::to_string(score)}, {"task", std::to_string(_taskId)}},
              ServerCallback([task, firstTime](const std::string& answer) {
                const nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
                // The tests run left to right, so the key is read after it is known to exist;
                // looking up a missing key in a const JSON object is undefined. A score of 0, or
                // one sent as text, does not count as accepted.
                const bool accepted = j.is_object() && j.contains("score") && j["score"].is_number_integer() &&
                                      j["score"].get<std::int64_t>() > 0;
                if (accepted && firstTime) {
                  GameParamsScript* g = Vexel::GPS.get();
                  for (const FastInventarCnt& r : task->bonusFic()) {
                    // Weapons bypass Grant and are written straight into the player's end times,
                    // after the index check.
                    if (r.fi.Type != InventarType::weapons) TaskClaim::Grant(r.fi, r.cnt);
                    else if (g != nullptr && g->ValidWeapon(r.fi.Num))
                      g->inventarWeaponsExpireTime[static_cast<size_t>(r.fi.Num)] = 1;
                    else engine::Log::Error("TaskDoneDialog: reward weapon " + std::to_string(r.fi.Num) + " is outside its table");
                  }
                }
                // TaskEnd gets the raw answer whether or not the score was accepted.
                if (ObjectsHolderScript* oh = Vexel::OH.get()) oh->TaskEnd(answer);
              }),
              false);
}

void TaskDoneDialog::exitDialog() {
  // While Vexel::BCS is set, the room is left and the main menu scene is loaded, and the dialog
  // itself is not closed. Otherwise it closes through its ModalChild or, lacking one, is hidden.
  if (Vexel::BCS) {
    DizuvoNetwork::LeaveRoom(true);
    engine::SceneManager::LoadScene("MainMenu");
    return;
  }
  if (auto* modal = gameObject().GetComponent<ModalChild>()) modal->Close(0);
  else gameObject().SetActive(false);
}

ENGINE_MESSAGES_TABLE(TaskDoneDialog, Open)

}  // namespace vexel
