/*
 * Tracks daily tasks with several conditions and contracts with one, from the same kill, value and
 * end-of-match broadcasts. A daily task tallies kills in several breakdowns without looking at its
 * conditions, and picks the tally for each condition when the match ends. A contract tests each
 * kill against its condition at once and keeps a single _taskValue. Both drop the values of a
 * private or unfinished match through ResetValues; otherwise they pass them to AddProgress, reset
 * and then save.
 */
#include "game/progression/tasks/TaskSubTasks.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/TaskBattleView.h"
#include "game/progression/tasks/TaskKinds.h"

namespace vexel {

using Sub = data::SubTaskDesc;

namespace {

// Entry `i` of a counter array, 0 out of range.
int At(const std::vector<int>& list, int i) {
  // An index such as the -1 that BattleGameType gives without a battle reads as 0, so callers need
  // no check of their own.
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : 0;
}

void Bump(std::vector<int>& list, int i) {
  // Indices outside the list are dropped and the list never grows, so it must have its full size
  // before the first kill arrives.
  if (i >= 0 && static_cast<size_t>(i) < list.size()) ++list[static_cast<size_t>(i)];
}

int BattleGameType() {
  const TaskBattleView* b = TaskBattleView::Current();
  return b != nullptr ? b->gameType() : -1;
}

int RoomGameType() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  // Contracts take the mode from the chosen map, while daily tasks ask the battle view through
  // BattleGameType; -1 means that no map is set.
  return oh != nullptr && oh->tempMap ? oh->tempMap->GameType : -1;
}

int Assists() {
  const TaskBattleView* b = TaskBattleView::Current();
  return b != nullptr ? b->localAssists() : 0;
}

bool GrenadeCode(int weapon) { return weapon == -3 || weapon == -6 || weapon == -8 || weapon == -9; }

}  // namespace

std::optional<std::pair<int, int>> ReadOtherValue(const engine::Value& value) {
  // The pair must come as an IntArray; a general ValueArray holding two integers is not looked for
  // here. Entries after the second are ignored.
  const auto* list = value.TryGet<engine::IntArray>();
  if (list == nullptr || list->size() < 2) {
    engine::Log::Error("Tasks: a reported value that is not {type, amount}: " + value.ToString());
    return std::nullopt;
  }
  return std::pair((*list)[0], (*list)[1]);
}

void TaskDayli3::configure(const std::vector<data::TaskParam>& config) {
  const int weapons = WeaponCount();
  // One slot for each weapon id. Bump relies on this size, and assign also clears what an earlier
  // configure left.
  playersKilledByID.assign(static_cast<size_t>(weapons), 0);
  playersKilledHeadshotByID.assign(static_cast<size_t>(weapons), 0);
  subtask.clear();
  for (const data::TaskParam& entry : config) {
    if (std::holds_alternative<std::monostate>(entry) || subtask.size() >= kMaxConditions) break;
    const auto* text = std::get_if<std::string>(&entry);
    std::optional<Sub> parsed = text != nullptr ? Sub::Parse(*text) : std::nullopt;
    if (!parsed) engine::Log::Warning("Tasks: daily task " + std::to_string(taskDesc ? taskDesc->id : 0) + " has an unreadable condition");
    // An unreadable condition still takes its place, because EndGameEx uses the position in this
    // list as the progress index: if the second of three is unreadable, the third must still
    // report to index 2.
    subtask.push_back(parsed.value_or(Sub(-1, 0, 0)));
  }
}

void TaskDayli3::PlayerDeadByMe(const engine::Value& arg) {
  const std::optional<KillReport> kill = ReadKill(arg);
  if (!kill) return;
  // Kills in a private room are tallied too; EndGameEx throws them away with the rest of that
  // match.
  ++playersKilled;
  Bump(playersKilledByMode, BattleGameType());
  const int w = kill->weapon;
  // Negative codes cannot index the group and weapon tallies, so such a kill raises the total, the
  // mode and perhaps the grenade count, but no headshot count even when flagged as one.
  if (w < 0) {
    if (GrenadeCode(w)) ++playersKilledGrenade;
    return;
  }
  const int g = WeaponGroupOf(w);
  if (kill->headshot) {
    ++playersKilledHeadshot;
    Bump(playersKilledHeadshotBy, g);
    Bump(playersKilledHeadshotByID, w);
  }
  Bump(playersKilledBy, g);
  Bump(playersKilledByID, w);
}

void TaskDayli3::AddValueOtherTask(const engine::Value& value) {
  const auto other = ReadOtherValue(value);
  if (!other) return;
  // Amounts pile up over the match whether or not a condition asks for them; other types are
  // ignored.
  const auto [type, amount] = *other;
  if (type == Sub::killCombo) killCombo += amount;
  else if (type == Sub::DefuseBomb) DefuseBomb += amount;
  else if (type == Sub::winRoundsInBombMode) winRoundsInBombMode += amount;
}

void TaskDayli3::EndGameEx(const engine::Value& arg) {
  const std::optional<EndReport> end = ReadEnd(arg);
  if (!end) return;
  if (!end->gameComplete || PrivateRoom()) {
    ResetValues();
    return;
  }
  const int gameType = BattleGameType();
  for (size_t i = 0; i < subtask.size(); ++i) {
    const Sub& s = subtask[i];
    int add = 0;
    switch (s.type) {
      case Sub::kill: add = playersKilled; break;
      case Sub::killBy: add = At(playersKilledBy, s.kind); break;
      case Sub::killById: add = At(playersKilledByID, s.kind); break;
      case Sub::killHead: add = playersKilledHeadshot; break;
      case Sub::killHeadBy: add = At(playersKilledHeadshotBy, s.kind); break;
      case Sub::killHeadById: add = At(playersKilledHeadshotByID, s.kind); break;
      case Sub::killGren: add = playersKilledGrenade; break;
      case Sub::killByMode: add = At(playersKilledByMode, s.kind); break;
      case Sub::DefuseBomb: add = DefuseBomb; break;
      // Assists is already the battle's own total, so it is assigned and not added up.
      case Sub::getHelp: add = helpKills = Assists(); break;
      case Sub::killCombo: add = killCombo; break;
      case Sub::winRoundsInBombMode: add = winRoundsInBombMode; break;
      case Sub::playBy:
        // continue leaves only this condition without progress; the loop goes on with the next
        // one.
        if (gameType != s.kind) continue;
        Bump(playByMode, gameType);
        add = At(playByMode, s.kind);
        break;
      case Sub::winBy:
        if (gameType != s.kind) continue;
        // A lost match of the right mode adds 0, since the tally was emptied after the previous
        // match.
        if (end->endType == kEndWin) Bump(winByMode, gameType);
        add = At(winByMode, s.kind);
        break;
      default: continue;
    }
    AddProgress(i, add);
  }
  // The reset has to follow the loop, which still reads the tallies, and must not be left out:
  // matches with 3 and then 2 kills would otherwise add 3 and then 5.
  ResetValues();
  Save();
}

// The object is refilled on each call, so call again for current numbers. Its condition list
// points into subtask, which configure clears and rebuilds, so those pointers must not be kept
// across a configure.
const DailyTaskCounters& TaskDayli3::counters() {
  DailyTaskCounters& c = counters_;
  c.subtask.clear();
  for (const Sub& s : subtask) c.subtask.push_back(&s);
  c.playersKilled = playersKilled;
  c.playersKilledHeadshot = playersKilledHeadshot;
  c.playersKilledGrenade = playersKilledGrenade;
  c.playersKilledBy = playersKilledBy;
  c.playersKilledHeadshotBy = playersKilledHeadshotBy;
  c.playersKilledByID = playersKilledByID;
  c.playersKilledHeadshotByID = playersKilledHeadshotByID;
  c.killCombo = killCombo;
  c.DefuseBomb = DefuseBomb;
  c.winRoundsInBombMode = winRoundsInBombMode;
  return c;
}

void TaskDayli3::ResetValues() {
  playersKilled = playersKilledHeadshot = playersKilledGrenade = helpKills = killCombo = DefuseBomb =
      winRoundsInBombMode = 0;
  // The lists are filled with zeros and not cleared, because Bump would drop each kill of the next
  // match if they were empty.
  for (std::vector<int>* list : {&playersKilledBy, &playersKilledHeadshotBy, &playersKilledByID,
                                 &playersKilledHeadshotByID, &playersKilledByMode, &playByMode, &winByMode})
    std::fill(list->begin(), list->end(), 0);
}

void TaskContract::configure(const std::vector<data::TaskParam>& config) {
  const auto* text = config.empty() ? nullptr : std::get_if<std::string>(&config[0]);
  const std::optional<Sub> parsed = text != nullptr ? Sub::Parse(*text) : std::nullopt;
  if (!parsed) engine::Log::Warning("Tasks: contract " + std::to_string(taskDesc ? taskDesc->id : 0) + " has no readable condition");
  subTask = parsed.value_or(Sub(-1, 0, 0));
  // The handlers switch on this copy, so it has to change together with subTask.
  _taskType = subTask.type;
}

void TaskContract::PlayerDeadByMe(const engine::Value& arg) {
  const std::optional<KillReport> kill = ReadKill(arg);
  if (!kill) return;
  // Raised before the condition is tested, so a streak grows with each well-formed kill report,
  // whatever the weapon.
  ++_killsInRow;
  const int w = kill->weapon;
  const bool h = kill->headshot;
  // A negative code serves as its own group, so a killBy condition of kind -3 matches a kill with
  // code -3.
  const int gw = w < 0 ? w : WeaponGroupOf(w);
  const int kind = subTask.kind;
  bool counts = false;
  switch (_taskType) {
    case Sub::kill: counts = true; break;
    case Sub::killBy: counts = gw == kind; break;
    case Sub::killHead: counts = h; break;
    case Sub::killHeadBy: counts = h && gw == kind; break;
    case Sub::killGren: counts = w == -3; break;
    case Sub::killByMode: counts = RoomGameType() == kind; break;
    case Sub::killCombo:
      // This test also keeps the modulo below from dividing by zero.
      if (kind < 1) {
        // A streak of no kills has no end: such a condition never counts.
        if (!comboWarned_) engine::Log::Warning("Tasks: contract " + std::to_string(taskDesc ? taskDesc->id : 0) + " asks for a streak of " + std::to_string(kind));
        comboWarned_ = true;
      } else {
        // Each full streak counts once: with kind 3 the third and sixth kills count, so 7 kills
        // give 2.
        counts = _killsInRow % kind == 0;
      }
      break;
    case Sub::killById: counts = w == kind; break;
    case Sub::killHeadById: counts = h && w == kind; break;
    default: break;
  }
  if (counts) ++_taskValue;
}

void TaskContract::AddValueOtherTask(const engine::Value& value) {
  const auto other = ReadOtherValue(value);
  // Only the condition's own type is taken, and its amount is added as reported: 2 and then 1 give
  // 3.
  if (other && other->first == _taskType) _taskValue += other->second;
}

void TaskContract::EndGameEx(const engine::Value& arg) {
  const std::optional<EndReport> end = ReadEnd(arg);
  if (!end) return;
  if (!end->gameComplete || PrivateRoom()) {
    ResetValues();
    return;
  }
  const bool won = end->endType == kEndWin;
  switch (_taskType) {
    // Replaces the value with the match total, while the fight results below add at most 1 for
    // each match.
    case Sub::getHelp: _taskValue = Assists(); break;
    case Sub::loseFight: _taskValue += end->endType == kEndLose ? 1 : 0; break;
    case Sub::winFight: _taskValue += won ? 1 : 0; break;
    case Sub::playBy: _taskValue += RoomGameType() == subTask.kind ? 1 : 0; break;
    case Sub::winBy: _taskValue += won && RoomGameType() == subTask.kind ? 1 : 0; break;
    default: break;
  }
  // A match that brought nothing adds no progress and causes no save.
  if (_taskValue == 0) return;
  // The value must be handed over before ResetValues runs, or the match's gain would be lost.
  AddProgress(0, _taskValue);
  ResetValues();
  Save();
}

}  // namespace vexel
