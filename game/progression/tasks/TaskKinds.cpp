/*
 * Turns battle broadcasts and the player's profile into progress on tasks with one goal. The
 * configure methods read parameters by position, and the broadcast handlers then filter events and
 * raise count_. At the end of a match the counting kinds hand that count to AddProgress and
 * SendProgress and start again from zero, while the end-battle task judges the match result
 * itself. The hold and monster tasks work frame by frame and call Done at their goal; the
 * ownership tasks poll the profile and remove their own object once met.
 */
#include "game/progression/tasks/TaskKinds.h"

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/value/Value.h"
#include "game/actors/MonsterKind.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/TaskBattleView.h"
#include "game/data/GameParamsScript.h"
#include "game/ui/battle/HudTasksView.h"
#include "game/ui/frame/ModalChild.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {

namespace {

const engine::ValueArray* ArrayOf(const engine::Value& arg, size_t atLeast) {
  // The result points into arg, so it must not outlive it. Null covers both a value that is no
  // array and one that is too short; longer arrays pass.
  const auto* list = arg.TryGet<engine::ValueArray>();
  return list != nullptr && list->size() >= atLeast ? list : nullptr;
}

// The kind of a killed monster (its component or its object); nullopt when it has none.
std::optional<int> MonsterKindOf(const engine::Value& monster) {
  const engine::ObjectHandle handle = monster.AsObject();
  if (!handle || handle->object == nullptr) return std::nullopt;
  // The broadcast may carry the component itself or the object that holds it, so both are tried;
  // on an object the first component with a kind wins.
  if (const auto* kind = dynamic_cast<const MonsterKind*>(handle->object)) return kind->kindNumber();
  if (const auto* o = dynamic_cast<const engine::SceneObject*>(handle->object))
    for (const engine::Component* c : o->GetComponents<engine::Component>())
      if (const auto* kind = dynamic_cast<const MonsterKind*>(c)) return kind->kindNumber();
  return std::nullopt;
}

}  // namespace

std::optional<KillReport> ReadKill(const engine::Value& arg) {
  const engine::ValueArray* list = ArrayOf(arg, 3);
  const std::optional<int64_t> weapon = list ? (*list)[1].AsInteger() : std::nullopt;
  const bool* headshot = list ? (*list)[2].TryGet<bool>() : nullptr;
  // The range test comes before the cast to int: 1 << 40 would lose its high bits in a 32-bit int,
  // become 0 and count as a kill with weapon 0.
  if (!weapon || headshot == nullptr || *weapon < INT16_MIN || *weapon > INT16_MAX) {
    engine::Log::Error("Tasks: a kill report that is not {victim, weapon, headshot}: " + arg.ToString());
    return std::nullopt;
  }
  return KillReport{static_cast<int>(*weapon), *headshot};
}

std::optional<EndReport> ReadEnd(const engine::Value& arg) {
  const engine::ValueArray* list = ArrayOf(arg, 2);
  const std::optional<int64_t> type = list ? (*list)[0].AsInteger() : std::nullopt;
  const bool* complete = list ? (*list)[1].TryGet<bool>() : nullptr;
  if (!type || complete == nullptr) {
    engine::Log::Error("Tasks: a match end that is not {end type, complete, stats}: " + arg.ToString());
    return std::nullopt;
  }
  return EndReport{static_cast<int>(*type), *complete};
}

// The argument is ignored, so a match left early reports its count too. AddProgress runs first so
// that the report carries the new total: gains of 2 and then 1 are sent as progress 2 and 3, while
// a clan task also sends the match's own 2 and 1.
void TaskCountingKind::EndGame(bool) {
  const int inc = count_;
  AddProgress(0, inc);
  count_ = 0;
  SendProgress(clanTask() ? std::optional<std::string>(std::to_string(inc)) : std::nullopt, false);
}

void TaskGainBonus::configure(const std::vector<data::TaskParam>& config) { bonus = IntAt(config, 1).value_or(-1); }

void TaskGainBonus::GainBonus(const engine::Value& bonusRow) {
  // A row that is not an integer gives an empty optional, which equals no bonus. With bonus 4, the
  // rows 4, 1, 4 raise the count by 2.
  if (bonusRow.AsInteger() == std::optional<int64_t>(bonus)) ++count_;
}

void TaskHoldNSecond::Start() {
  // The task's own time; the task picked in the dialog only stands in for a
  // task without one (another picked task's config[1] may mean anything).
  std::optional<int> seconds = taskDesc ? IntAt(taskDesc->config, 1) : std::nullopt;
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (!seconds && oh != nullptr && oh->task) seconds = IntAt(oh->task->config, 1);
  if (!seconds) engine::Log::Warning("Tasks: hold task without a time");
  endTime = static_cast<float>(seconds.value_or(0));
  if (battle() == nullptr) return;
  if (HudTasksView* view = hud()) {
    view->ShowTimer(true);
    view->LayoutGrid();
  }
}

void TaskHoldNSecond::Update() {
  TaskBattleView* b = battle();
  // Returning here stops the clock without resetting it, so aliveTime goes on from the same value
  // after a respawn.
  if (b == nullptr || !b->inGamePhase() || playerDead) return;
  // The time left is taken before this frame is added and is cut to whole seconds: with endTime 2
  // and frames of 0.5 s the HUD gets 2, 1, 1, 0, 0, and the fifth frame ends the task because 2.5
  // is the first value above 2.
  if (const int left = static_cast<int>(endTime - aliveTime); left >= 0)
    if (HudTasksView* view = hud()) view->SetTimer(left);
  aliveTime += engine::Time::deltaTime();
  if (aliveTime > endTime) Done();
}

void TaskKillNMonsters::configure(const std::vector<data::TaskParam>& config) {
  frags = IntAt(config, 0).value_or(0);
  monsterType = IntAt(config, 1).value_or(-1);
}

void TaskKillNMonsters::Start() {
  if (initialized) return;
  count_ = 0;
  initialized = true;
}

void TaskKillNMonsters::Update() {
  TaskBattleView* b = battle();
  if (b == nullptr || !b->inGamePhase()) return;
  // Several kills between two frames can pass the goal: with frags 2 and 3 kills, left is -1 and
  // is not shown, yet the task is done.
  if (const int left = frags - count_; left >= 0) ShowOnCounter(left);
  if (count_ >= frags) Done();
}

void TaskKillNMonsters::MonsterDeadByMe(const engine::Value& monster) {
  if (PrivateRoom()) return;
  const std::optional<int> kind = MonsterKindOf(monster);
  // kind is empty for a monster without one, so such a monster counts only when monsterType is -1.
  if (monsterType == -1 || kind == monsterType) ++count_;
}

void TaskKillNPlayers::configure(const std::vector<data::TaskParam>& config) {
  frags = IntAt(config, 0).value_or(0);
  if (config.size() > 1) {
    // An integer is a weapon id and another value is tried as a group, so "5;2" asks for weapon 2
    // and "5;w7" for group 7. An empty entry leaves both filters as they are, without a warning.
    if (const int* id = std::get_if<int>(&config[1])) weaponId = *id;
    else if (const std::optional<int> group = GroupParam(config[1])) weaponGroup = *group;
    else if (!std::holds_alternative<std::monostate>(config[1]))
      engine::Log::Warning("Tasks: kill task " + std::to_string(taskDesc ? taskDesc->id : 0) + " has no weapon group");
  }
  headshot = IntAt(config, 2) == std::optional<int>(1);
  gameType = IntAt(config, 3).value_or(-1);
  initialized = true;
  count_ = 0;
}

void TaskKillNPlayers::Start() {
  if (!initialized) StartRoutine(CheckKillsLater());
}

engine::Routine TaskKillNPlayers::CheckKillsLater() {
  co_await engine::WaitForSeconds(1);
  // Fetched after the wait, so the look judges the battle and its phase as they are one second
  // later, not as they were at Start.
  TaskBattleView* b = battle();
  if (b == nullptr || !b->inGamePhase()) co_return;
  if (const int left = frags - count_; left >= 0) ShowOnCounter(left);
  if (count_ >= frags) Done();
}

// A filter of -1 is off and the others must all match: "5;-1;1" takes a headshot with whichever
// weapon. The report is read first, so a malformed one is logged even in a private room.
void TaskKillNPlayers::PlayerDeadByMe(const engine::Value& arg) {
  const std::optional<KillReport> kill = ReadKill(arg);
  if (!kill || PrivateRoom()) return;
  if (gameType != -1) {
    const TaskBattleView* b = battle();
    if (b == nullptr || b->gameType() != gameType) return;
  }
  if (headshot && !kill->headshot) return;
  if (weaponId != -1 && weaponId != kill->weapon) return;
  if (weaponGroup != -1 && weaponGroup != WeaponGroupOf(kill->weapon)) return;
  ++count_;
}

void TaskEndBattle::configure(const std::vector<data::TaskParam>& config) {
  onlyWin = IntAt(config, 1).value_or(0);
  gameType = IntAt(config, 2).value_or(-1);
}

// A match that fails a filter returns before SendProgress and sends nothing, whereas one left
// early goes on with 0: "3;1" ignores a lost match, "3;0" reports an unfinished one as 0.
void TaskEndBattle::EndGameEx(const engine::Value& arg) {
  const std::optional<EndReport> end = ReadEnd(arg);
  if (!end) return;
  if (onlyWin == 1 && end->endType != kEndWin) return;
  if (gameType != -1) {
    const TaskBattleView* b = battle();
    if (b == nullptr || b->gameType() != gameType) return;
  }
  const int inc = end->gameComplete ? 1 : 0;
  AddProgress(0, inc);
  // The clan's share is what this match added, so a match left early adds nothing there either.
  SendProgress(clanTask() ? std::optional<std::string>(std::to_string(inc)) : std::nullopt, false);
}

void TaskOwnershipKind::Check() {
  if (completed || !Met()) return;
  // The flag keeps later calls of Check from opening the dialog again during the 2 s before the
  // object is destroyed.
  completed = true;
  Done();
  if (taskDesc) {
    // An inactive object receives no message: the dialog is shown first, then told its task.
    if (ModalChild* dialog = Plex2UI::FindAndOpenDialog<ModalChild>("dialog_task_done"))
      dialog->gameObject().SendMessage("Open", engine::Value(static_cast<int32_t>(taskDesc->id)),
                                       engine::SendMessageOptions::DontRequireReceiver);
    else
      engine::Log::Warning("Tasks: no \"dialog_task_done\" to show task " + std::to_string(taskDesc->id));
  }
  // Another task picked in the meantime stays selected; only a selection of this task is cleared.
  if (ObjectsHolderScript* oh = Vexel::OH.get(); oh != nullptr && oh->task == taskDesc) oh->task = nullptr;
  engine::Object::Destroy(&gameObject(), 2.0f);
}

void TaskBuyWeapon::configure(const std::vector<data::TaskParam>& config) { weaponId = IntAt(config, 0).value_or(-1); }

bool TaskBuyWeapon::Met() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  // The bounds are tested before the index is used, so an unset id of -1 is simply not met. Expiry
  // values of 0 and below mean not owned.
  return gps != nullptr && weaponId >= 0 && weaponId < static_cast<int>(gps->inventarWeaponsExpireTime.size()) &&
         gps->inventarWeaponsExpireTime[weaponId] > 0;
}

void TaskBuyItem::configure(const std::vector<data::TaskParam>& config) {
  itemId = IntAt(config, 0).value_or(-1);
  itemType = IntAt(config, 1).value_or(0);
  itemCnt = IntAt(config, 2).value_or(0);
}

bool TaskBuyItem::Met() const {
  const GameParamsScript* gps = Vexel::GPS.get();
  // The stock itself is compared, not what was added since the task began: "4;1;2" is met at once
  // if item 4 already stands at 2 or more.
  return gps != nullptr && itemId >= 0 && itemId < static_cast<int>(gps->inventarItems.size()) &&
         gps->inventarItems[itemId] >= itemCnt;
}

}  // namespace vexel
