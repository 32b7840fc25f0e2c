/*
 * Turns the server's task lists into shared TaskDesc objects, keeps them in one static list and
 * picks the ones to show. Both parse and append build tasks with ParseList and hand them to
 * TakeList, which sorts them, repairs story progress and runs a waiting callback. ActivateTasks
 * then stores what selectTasks picks in the object holder. The picked tasks are the same objects
 * as in the list, so a score set by updateTask shows in both. Screen marks and game services are
 * reached through hooks.
 */
#include "game/data/TaskBox.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/app/StringExtensions.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/TryConvert.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/JsonRead.h"

namespace vexel::data {

std::vector<std::shared_ptr<TaskDesc>> TaskBox::tasks;
// TakeList sets this even when the list had faults or was empty, so it says that an answer was
// taken, not that it was correct.
bool TaskBox::isValid = false;
VoidCallback TaskBox::_eventStack;

namespace {

constexpr std::int64_t kDay = 86400;
// Rounds down to the start of the day. The second modulo keeps times before 1970 right: -1 gives
// -86400, where a single one would give 0.
std::int64_t DayOf(std::int64_t t) { return t - ((t % kDay) + kDay) % kDay; }

// Null means that the position is missing or holds something other than an int.
const int* IntOf(const std::vector<TaskParam>& v, size_t i) {
  return i < v.size() ? std::get_if<int>(&v[i]) : nullptr;
}

void MissingHook(std::string_view name) { engine::Log::MissingHook("TaskBox", name); }

void Mark(std::string_view mark) {
  if (TaskBox::hooks().toggleMark) {
    TaskBox::hooks().toggleMark(mark);
  } else {
    MissingHook("toggleMark");
  }
}

// An absent date is no fault, but text that can't be read as one is. In both cases out keeps its
// value.
bool ReadDate(JsonRead& r, std::string_view key, std::int64_t& out) {
  std::string text;
  if (!r.TextIfPresent(key, text)) return false;
  if (std::optional<std::int64_t> t = JsonRead::ParseDateTime(text)) {
    out = *t;
    return true;
  }
  r.Fault(key, "is no date");
  return false;
}

}  // namespace

TaskBox::Hooks& TaskBox::hooks() {
  static Hooks h;
  return h;
}

std::optional<SubTaskDesc> SubTaskDesc::Parse(std::string_view p) {
  if (p.size() < 2 || p.front() < 'a' || p.front() > 'z') {
    engine::Log::Error("SubTaskDesc: \"" + std::string(p) + "\" is no sub-task");
    return std::nullopt;
  }
  SubTaskDesc s;
  // The leading letter is the type, counted from 'a' as 0.
  s.type = p.front() - 'a';
  const size_t colon = p.find(':');
  // The kind starts at 0 because the form without a colon has none: "c15" gives type 2, kind 0,
  // target 15, while "c2:15" gives kind 2.
  std::optional<int> kind = 0, target;
  if (colon != std::string_view::npos) {
    kind = TryConvert::ReadInt32(p.substr(1, colon - 1));
    target = TryConvert::ReadInt32(p.substr(colon + 1));
  } else {
    target = TryConvert::ReadInt32(p.substr(1));
  }
  if (!kind || !target) {
    engine::Log::Error("SubTaskDesc: \"" + std::string(p) + "\" is no sub-task");
    return std::nullopt;
  }
  s.kind = *kind;
  s.target = *target;
  return s;
}

// A daily3 task keeps three stages in the low bits of its score: 7 is complete, 3 still lacks the
// third.
bool TaskDesc::isCompleted() const { return type == TaskType::daily3 ? (score & 7) == 7 : score > 0; }

bool TaskDesc::isFinished() const {
  // Sub-task i is reached when config[i] is sub-task text and progress[i] is a number at or above
  // its target. Any mismatch counts as not reached.
  auto reached = [this](size_t i) {
    const auto* text = i < config.size() ? std::get_if<std::string>(&config[i]) : nullptr;
    const int* done = IntOf(progress, i);
    if (text == nullptr || done == nullptr) return false;
    const std::optional<SubTaskDesc> sub = SubTaskDesc::Parse(*text);
    return sub && *done >= sub->target;
  };
  if (daily) {
    // Bit i of the score marks sub-task i as already dealt with, so only a reached one with a
    // clear bit counts: score 1 hides the first but not the second. The limit of 31 keeps the
    // shift inside an int.
    for (size_t i = 0; i < config.size() && i < 31; ++i)
      if ((score & (1 << i)) == 0 && reached(i)) return true;
    return false;
  }
  // These hold a single sub-task, and any score other than 0 means it no longer waits to be
  // finished.
  if (type == TaskType::contracts || type == TaskType::achievements) return score == 0 && reached(0);
  const int* done = IntOf(progress, 0);
  const int* goal = IntOf(config, 0);
  return done != nullptr && goal != nullptr && *done >= *goal;
}

const std::vector<FastInventarCnt>& TaskDesc::bonusFic() {
  // Built on the first request and kept, so a bonus changed afterwards does not show here.
  if (!_bonusFic) _bonusFic = bonus ? FastInventarCnt::FromBonus(*bonus) : std::vector<FastInventarCnt>{};
  return *_bonusFic;
}

std::vector<TaskParam> TaskBox::parseTaskParams(std::string_view par1) {
  std::vector<TaskParam> out;
  for (std::string_view field : StringExtensions::Split(par1, ';')) {
    // Fields that read as a number are stored as int and the rest as text: "10;c5" gives the int
    // 10 and the text "c5".
    if (std::optional<int> v = TryConvert::ReadInt32(field)) {
      out.emplace_back(*v);
    } else {
      out.emplace_back(std::string(field));
    }
  }
  // Short lists are padded to six so that fixed positions exist; longer ones keep all their
  // fields.
  if (out.size() < 6) out.resize(6);
  return out;
}

std::string TaskBox::EncodeProgress(const std::vector<TaskParam>& p) {
  std::string out;
  for (size_t i = 0; i < p.size(); ++i) {
    // The separator is written even for a value that is neither number nor text, so later fields
    // keep their positions.
    if (i > 0) out += ';';
    if (const int* v = std::get_if<int>(&p[i])) out += std::to_string(*v);
    if (const auto* s = std::get_if<std::string>(&p[i])) out += *s;
  }
  return out;
}

std::optional<TaskBonus> TaskHelper::parseBonus(std::string_view par1) {
  TaskBonus out;
  const std::vector<std::string_view> fields = StringExtensions::Split(par1, ';');
  // A text with no pair in it is an empty bonus, not an error.
  if (fields.size() <= 1) return out;
  // Fields come in pairs of item and count, and a last field without a partner is ignored. One
  // unreadable count rejects the whole list.
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const std::optional<int> count = TryConvert::ReadInt32(fields[i + 1]);
    if (!count) return std::nullopt;
    out[FastInventar::Parse(fields[i])] = *count;
  }
  return out;
}

bool TaskBox::ParseList(const nlohmann::json& data, std::vector<std::shared_ptr<TaskDesc>>& made) {
  bool ok = true;
  if (!data.is_array()) {
    engine::Log::Error("TaskBox: the task list is no array");
    ok = false;
  } else {
    for (const nlohmann::json& element : data) {
      JsonRead r(element, "TaskBox");
      auto t = std::make_shared<TaskDesc>();
      r.Int("id", t->id);
      r.Int("order", t->order);
      std::string text;
      if (r.TextIfPresent("name", text)) t->title = text;
      r.Text("ico", t->ico);
      r.IntIfPresent("score", t->score);
      ReadDate(r, "dt", t->dt);
      r.Int("grp_id", t->grp_id);
      int daily = 0;
      if (r.IntIfPresent("daily", daily)) t->daily = daily == 1;
      ReadDate(r, "expire", t->expire);
      t->myprogress = r.IntTolerant("myprog", 0);
      int type = 0;
      if (r.Int("type", type)) t->type = static_cast<TaskType>(type);
      if (r.TextIfPresent("params", text)) t->config = parseTaskParams(text);
      if (r.TextIfPresent("progress", text)) t->progress = parseTaskParams(text);
      r.Int("money", t->money);
      r.Int("gold", t->gold);
      if (r.TextIfPresent("bonus", text)) {
        t->bonus = TaskHelper::parseBonus(text);
        if (!t->bonus) r.Fault("bonus", "is no reward list");
      }
      ReadDate(r, "dataStart", t->startDate);
      ReadDate(r, "dataEnd", t->endDate);
      // A faulty element is still added with what could be read; ok only reports that something
      // went wrong.
      ok = ok && r.ok();
      made.push_back(std::move(t));
    }
  }
  return ok;
}

void TaskBox::TakeList(std::vector<std::shared_ptr<TaskDesc>> made) {
  // The stable sort keeps tasks of equal order in the order they arrived.
  std::stable_sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
  tasks = std::move(made);
  // FixStory relies on the sorted order, so it has to come after the sort.
  FixStory(1);
  isValid = true;
  if (_eventStack) {
    // The slot is emptied before the call, so the callback runs once and may register a new one
    // that is not wiped afterwards.
    VoidCallback cb = std::move(_eventStack);
    _eventStack = nullptr;
    cb();
  }
}

bool TaskBox::parse(const nlohmann::json& data) {
  std::vector<std::shared_ptr<TaskDesc>> made;
  const bool ok = ParseList(data, made);
  // The new list replaces the old one even when ParseList returned false.
  TakeList(std::move(made));
  return ok;
}

void TaskBox::FixStory(int grp_id) {
  int highest = 0;
  // Walks from the last task to the first. A task with a lower score than a later one must already
  // be behind the player, so its progress is set to its goal: scores 0, 0, 1 fill in the first
  // two.
  for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
    TaskDesc& t = **it;
    if (t.grp_id != grp_id) continue;
    if (t.score < highest && highest > 0) {
      if (t.progress.empty()) t.progress.resize(1);
      t.progress[0] = t.config.empty() ? TaskParam(0) : t.config[0];
    }
    highest = std::max(highest, t.score);
  }
}

// The clan's answer carries only the clan's tasks: the other tasks stay.
bool TaskBox::append(const nlohmann::json& json) {
  std::vector<std::shared_ptr<TaskDesc>> added;
  const bool ok = ParseList(json, added);
  std::vector<std::shared_ptr<TaskDesc>> merged = tasks;
  for (auto& t : added) {
    // A task with a known id keeps its old object and the incoming one is dropped. As merged grows
    // in this loop, a repeated id within the answer is added only once.
    const bool known = std::any_of(merged.begin(), merged.end(), [&](const auto& old) { return old && old->id == t->id; });
    if (!known) merged.push_back(std::move(t));
  }
  TakeList(std::move(merged));
  return ok;
}

void TaskBox::ActivateTasks() {
  if (ObjectsHolderScript* oh = Vexel::OH.get())
    oh->tasks = selectTasks();
  else
    engine::Log::Warning("TaskBox: no app root for the selected tasks");
  if (hooks().validateTasks)
    hooks().validateTasks();
  else
    MissingHook("validateTasks");
}

std::int64_t TaskBox::ServerLocalNow() {
  if (const ServerScript* ss = Vexel::SS.get()) return ss->localServerTime().time_since_epoch().count();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<TaskDesc> TaskBox::firstStoryTask() {
  // The list is sorted by order, so this is the earliest story task without a score; null when
  // none is left.
  for (const auto& t : tasks)
    if (t && (t->grp_id == TaskDesc::UNKNOWN_1 || t->grp_id == TaskDesc::UNKNOWN_2) && t->score <= 0) return t;
  return nullptr;
}

std::vector<std::shared_ptr<TaskDesc>> TaskBox::selectTasks() {
  std::vector<std::shared_ptr<TaskDesc>> out;
  if (auto story = firstStoryTask()) out.push_back(std::move(story));
  // The default of -1 makes each contract with an id of 0 or more count as new until a marker is
  // stored.
  const int marker = engine::Prefs::GetInt(CONTRACT_MARKER_KEY, -1);
  for (const auto& t : tasks) {
    if (t->grp_id == TaskDesc::CLAN_TASK || t->grp_id == TaskDesc::ACHIEVEMENTS) out.push_back(t);
    if (t->grp_id == TaskDesc::CONTRACTS) {
      out.push_back(t);
      if (t->id > marker) {
        if (!hooks().checkShowContract) {
          MissingHook("checkShowContract");
        } else if (hooks().checkShowContract(*t)) {
          Mark("contract");
          Mark("tasks_menu");
        }
      }
    }
  }
  const std::int64_t today = DayOf(ServerLocalNow());
  std::shared_ptr<TaskDesc> ofTheDay;
  std::vector<std::shared_ptr<TaskDesc>> dailies;
  for (const auto& t : tasks) {
    if (!t->daily) continue;
    dailies.push_back(t);
    // If several dailies carry today's date, the last in the list is used.
    if (DayOf(t->dt) == today) ofTheDay = t;
  }
  if (!ofTheDay) {
    Mark("tasks_menu");
    Mark("daily");
    if (!dailies.empty()) {
      // Seeded once per run, so repeated draws continue one random sequence.
      static std::mt19937 generator{std::random_device{}()};
      ofTheDay = dailies[std::uniform_int_distribution<size_t>(0, dailies.size() - 1)(generator)];
    }
  }
  if (ofTheDay) {
    // The date is written to the shared task, so a later call on the same day finds this daily
    // again instead of drawing another.
    ofTheDay->dt = today;
    out.push_back(ofTheDay);
  }
  if (engine::Prefs::GetInt(ACHIEVEMENTS_GATHERED_KEY, 0) == 0) GatherReacivedAchievements(out);
  return out;
}

void TaskBox::GatherReacivedAchievements(const std::vector<std::shared_ptr<TaskDesc>>& list) {
  const Hooks& h = hooks();
  // Leaving before the key is stored means the next selectTasks tries again, until the player is
  // signed in.
  if (!h.gameServicesSignedIn || !h.gameServicesSignedIn()) {
    engine::Log::Info("GP user is not authenticated!");
    return;
  }
  engine::Log::Info("Gathering started, tasks.Count " + std::to_string(list.size()));
  for (const auto& t : list) {
    if (!t) {
      engine::Log::Info("task not gathered, task null");
      continue;
    }
    if (t->score == 0) {
      engine::Log::Info("task not gathered, score: " + std::to_string(t->score));
      continue;
    }
    // A task without a matching achievement is passed over, but still logged as gathered.
    const auto achievement = h.achievementOf ? h.achievementOf(t->id) : std::nullopt;
    if (achievement && h.progressAchievement) h.progressAchievement(achievement->first, achievement->second);
    engine::Log::Info("task " + std::to_string(t->id) + " gathered");
  }
  // Stored after the whole pass, so that selectTasks does not repeat it.
  engine::Prefs::SetInt(ACHIEVEMENTS_GATHERED_KEY, 1);
}

std::vector<TaskStoryDesc> TaskBox::selectGroups() {
  std::vector<TaskStoryDesc> out;
  for (const auto& t : tasks) {
    auto it = std::find_if(out.begin(), out.end(), [&](const TaskStoryDesc& s) { return s.grp_id == t->grp_id; });
    if (it == out.end()) {
      out.push_back({t->grp_id, {}});
      // push_back may move the storage, so the iterator is taken afresh. Groups stand in the order
      // in which their first task appears.
      it = out.end() - 1;
    }
    it->story.push_back(t);
  }
  return out;
}

TaskStoryDesc TaskBox::FindStory(int id) {
  // An unknown group gives a story with the id set and no tasks.
  TaskStoryDesc s{id, {}};
  for (const auto& t : tasks)
    if (t->grp_id == id) s.story.push_back(t);
  return s;
}

void TaskBox::removeStory(int grp_id) {
  // Only this list lets go of the tasks; other holders of the shared pointers keep theirs alive.
  std::erase_if(tasks, [grp_id](const auto& t) { return t->grp_id == grp_id; });
}

std::shared_ptr<TaskDesc> TaskBox::GetTaskById(int id) {
  for (const auto& t : tasks)
    if (t->id == id) return t;
  return nullptr;
}

std::shared_ptr<TaskDesc> TaskBox::FindTaskById(int id) {
  if (auto t = GetTaskById(id)) return t;
  // The fallback is the first task, so the result may have a different id. Use GetTaskById to find
  // out whether a task exists.
  return tasks.empty() ? nullptr : tasks.front();
}

void TaskBox::updateTask(int id, int value) {
  if (auto t = GetTaskById(id)) {
    t->score = value;
    // selectTasks compares this date with today, so a daily updated now is also taken as the daily
    // of the day. An unknown id changes nothing.
    t->dt = ServerLocalNow();
  }
}

}  // namespace vexel::data
