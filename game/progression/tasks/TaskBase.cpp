/*
 * Keeps one counting component for each task taken up from the app root's list, and reports
 * progress to the back end. Validate is the entry point: it retires components of completed tasks,
 * picks the tasks that are due, makes the matching kind and registers it. The registry and the
 * holder object are shared static state, keyed by the descriptor's address. Derived kinds count
 * through AddProgress and report through SendProgress, whose answer may overwrite the local
 * progress in OnProgressAnswer.
 */
#include "game/progression/tasks/TaskBase.h"

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerRequestCode.h"
#include "game/backend/ServerScript.h"
#include "game/battle/TaskBattleView.h"
#include "game/data/InventoryScript.h"
#include "game/progression/tasks/TaskKinds.h"
#include "game/progression/tasks/TaskSubTasks.h"
#include "game/ui/battle/HudTasksView.h"

namespace vexel {

using data::TaskDesc;
using data::TaskType;

namespace {

// An answer or a progress text beyond these is hostile, not a task's.
constexpr size_t kMaxAnswer = 64 * 1024;
constexpr size_t kMaxProgressText = 4096;

struct Entry {
  std::shared_ptr<TaskDesc> desc;  // held so that its address stays its identity
  engine::Ref<TaskBase> component;
};

// Entries of retired components stay here, so Validate does not make a second component for the
// same descriptor. Only ResetForTests clears the list.
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

engine::Ref<engine::SceneObject>& Holder() {
  static engine::Ref<engine::SceneObject> holder;
  return holder;
}

// Compares addresses, not task ids: a copied descriptor with the same id is not found and gets a
// component of its own.
Entry* Find(const TaskDesc* desc) {
  if (desc == nullptr) return nullptr;
  for (Entry& e : Registry())
    if (e.desc.get() == desc) return &e;
  return nullptr;
}

// Reuses the holder while it exists. Under the app root it shares that object's lifetime; without
// a root it must be kept across scene loads explicitly.
engine::SceneObject& MakeHolder() {
  if (engine::SceneObject* h = Holder().get()) return *h;
  engine::Transform* root = Vexel::OH ? &Vexel::OH->gameObject().transform() : nullptr;
  engine::SceneObject& made = engine::SceneObject::Create("Tasks", root);
  if (root == nullptr) engine::DontDestroyOnLoad(made);
  Holder() = engine::Ref<engine::SceneObject>(made);
  return made;
}

template <class Kind>
TaskBase& AddKind(engine::SceneObject& o) {
  return o.AddComponent<Kind>();
}

// Contracts and achievements are counted by the same kind. A type without a case gets the plain
// base, whose handlers are empty, so it is registered but counts nothing.
TaskBase& Make(engine::SceneObject& o, TaskType type) {
  switch (type) {
    case TaskType::gainBonus: return AddKind<TaskGainBonus>(o);
    case TaskType::holdNSeconds: return AddKind<TaskHoldNSecond>(o);
    case TaskType::killNMonsters: return AddKind<TaskKillNMonsters>(o);
    case TaskType::killNPlayers: return AddKind<TaskKillNPlayers>(o);
    case TaskType::endBattle: return AddKind<TaskEndBattle>(o);
    case TaskType::buyWeapon: return AddKind<TaskBuyWeapon>(o);
    case TaskType::buyItem: return AddKind<TaskBuyItem>(o);
    case TaskType::daily3: return AddKind<TaskDayli3>(o);
    case TaskType::contracts:
    case TaskType::achievements: return AddKind<TaskContract>(o);
    default: return AddKind<TaskBase>(o);
  }
}

// Deactivates instead of destroying, so that Get still returns the component.
void Retire(TaskBase& component) { component.gameObject().SetActive(false); }

}  // namespace

engine::SceneObject* TaskBase::holder() { return Holder().get(); }

void TaskBase::ResetForTests() {
  Registry().clear();
  if (engine::SceneObject* h = Holder().get()) engine::Object::Destroy(h);
  Holder() = {};
}

TaskBase* TaskBase::Get(const std::shared_ptr<TaskDesc>& desc) { return Get(desc.get()); }

TaskBase* TaskBase::Get(const TaskDesc* desc) {
  Entry* e = Find(desc);
  return e != nullptr ? e->component.get() : nullptr;
}

bool TaskBase::live() const { return gameObject().activeSelf(); }

// Both ends of the window are inclusive. A contract that ended a day ago is still shown if it is
// finished and unclaimed, since its end moves two days on; one that ended three days ago is not.
bool TaskBase::CheckShowContract(const TaskDesc& t) {
  std::int64_t end = t.endDate;
  if (t.isFinished() && !t.isCompleted()) end += 2 * 86400;  // it may still be claimed
  const std::int64_t now = data::TaskBox::ServerLocalNow();
  return t.startDate <= now && end >= now;
}

// Works in two passes: first every component whose task is completed is retired, including those
// whose task has left the list, then the list is walked for tasks that need a component. Repeated
// calls make nothing twice.
void TaskBase::Validate() {
  ObjectsHolderScript* oh = Vexel::OH.get();
  if (oh == nullptr) return;
  engine::SceneObject& h = MakeHolder();
  for (TaskBase* c : h.GetComponentsInChildren<TaskBase>())
    if (c->taskDesc && c->taskDesc->isCompleted()) Retire(*c);

  // Achievement stages come as runs of three; n counts the stages seen, open
  // says that an earlier stage of the current group is still being counted.
  int n = 0;
  bool open = false;
  // A copy, so the walk stays valid if the root's list changes meanwhile.
  const std::vector<std::shared_ptr<TaskDesc>> list = oh->tasks;
  for (const std::shared_ptr<TaskDesc>& t : list) {
    if (!t) continue;
    if (Entry* e = Find(t.get())) {
      // A registered stage that is completed does not advance n, so the stage after it can be
      // taken as the first of a group.
      if (t->type == TaskType::achievements && !t->isCompleted()) {
        ++n;
        open = true;
      }
      if (t->isCompleted() && e->component) Retire(*e->component);
      continue;
    }
    // A contract outside its window is not registered, so a later call can still take it up once
    // the window opens.
    if (t->type == TaskType::contracts && !CheckShowContract(*t)) continue;
    // With stage 1 completed and 2 and 3 open, in a fresh registry: stage 1 is first but completed
    // and leaves open false, stage 2 passes because nothing is open and sets open, and stage 3 is
    // skipped.
    if (t->type == TaskType::achievements) {
      const bool first = n % 3 == 0;
      ++n;
      if (!first && open) continue;
      open = false;
      if (t->isCompleted()) continue;
      open = true;
    } else if (t->isCompleted()) {
      continue;
    }
    engine::SceneObject& o = engine::SceneObject::Create("task_" + std::to_string(t->id), &h.transform());
    TaskBase& made = Make(o, t->type);
    // The descriptor is set before configure runs, so an override can already use it.
    made.taskDesc = t;
    made.configure(t->config);
    Registry().push_back({t, engine::Ref<TaskBase>(made)});
  }
}

// Unlike retirement this leaves the object active, so live() still holds. The HUD is touched only
// during a battle.
void TaskBase::Done() {
  completed = true;
  if (battle() != nullptr) {
    if (HudTasksView* view = hud()) {
      view->ShowTimer(false);
      view->ShowCounter(false);
    }
  }
  set_enabled(false);
}

void TaskBase::configure(const std::vector<data::TaskParam>&) {}
void TaskBase::EndGame(bool) {}
void TaskBase::EndGameEx(const engine::Value&) {}
void TaskBase::AddValueOtherTask(const engine::Value&) {}
void TaskBase::GainBonus(const engine::Value&) {}
void TaskBase::MonsterDeadByMe(const engine::Value&) {}
void TaskBase::PlayerDeadByMe(const engine::Value&) {}
void TaskBase::PlayerDie() {}
void TaskBase::PlayerRespawn() {}
void TaskBase::ResetValues() {}

std::optional<int> TaskBase::IntAt(const std::vector<data::TaskParam>& list, size_t i) {
  if (i >= list.size()) return std::nullopt;
  if (const int* v = std::get_if<int>(&list[i])) return *v;
  return std::nullopt;
}

// "w3" gives 3, while "w" and "w12" give nullopt because the length must be exactly two. The
// letter itself is not checked.
std::optional<int> TaskBase::GroupParam(const data::TaskParam& entry) {
  const auto* text = std::get_if<std::string>(&entry);
  if (text == nullptr || text->size() != 2 || (*text)[1] < '0' || (*text)[1] > '9') return std::nullopt;
  return (*text)[1] - '0';
}

int TaskBase::WeaponCount() {
  const InventoryScript* is = Vexel::IS.get();
  return is != nullptr ? is->WeaponCount() : 0;
}

int TaskBase::WeaponGroupOf(int weapon) {
  const InventoryScript* is = Vexel::IS.get();
  // The range is tested before the catalogue is indexed, and an empty catalogue slot also gives
  // -1.
  if (weapon < 0 || is == nullptr || weapon >= is->WeaponCount() || !is->weaponParams[weapon]) return -1;
  const int group = static_cast<int>(is->weaponParams[weapon]->weaponGroup);
  // Groups are kept to 0 through 9, the same range a single digit in GroupParam can express.
  return group >= 0 && group < 10 ? group : -1;
}

bool TaskBase::PrivateRoom() {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  return oh != nullptr && oh->tempMap && oh->tempMap->privateRoom();
}

TaskBattleView* TaskBase::battle() { return TaskBattleView::Current(); }
HudTasksView* TaskBase::hud() { return HudTasksView::Current(); }

void TaskBase::ShowOnCounter(int value) {
  HudTasksView* view = hud();
  if (view == nullptr) return;
  view->ShowCounter(true);
  view->SetCounter(value);
}

// With progress {1}, adding 5 at index 2 grows the list to three slots and stores 5 in the last. A
// text in the slot is replaced by the number.
void TaskBase::AddProgress(size_t i, int n) {
  if (!taskDesc) return;
  std::vector<data::TaskParam>& p = taskDesc->progress;
  if (p.size() <= i) p.resize(i + 1);
  const int before = IntAt(p, i).value_or(0);
  p[i] = before + n;
}

// Sends the whole progress list as it stands, not just the latest change, so counts must be added
// before this call.
void TaskBase::SendProgress(const std::optional<std::string>& inc, bool answered) {
  if (!taskDesc) return;
  ServerScript* ss = Vexel::SS.get();
  if (ss == nullptr) {
    engine::Log::Error("Tasks: no back-end client for the progress of task " + std::to_string(taskDesc->id));
    return;
  }
  RequestParams fields{{"task", std::to_string(taskDesc->id)},
                       {"score", std::to_string(taskDesc->score)},
                       {"progress", data::TaskBox::EncodeProgress(taskDesc->progress)}};
  if (inc) fields["inc"] = *inc;
  ServerCallback callback;
  // Holds the descriptor and not the component, so the answer can be applied whatever has become
  // of the component. Without `answered` the callback stays empty and the local progress is left
  // alone.
  if (answered) callback = [task = taskDesc](const std::string& answer) { OnProgressAnswer(task, answer); };
  ss->Request(static_cast<int>(ServerRequestCode::Task), std::move(fields), std::move(callback), false);
}

// Only an object with "ok" exactly false and a progress text replaces the local progress; anything
// else leaves it as it was.
void TaskBase::OnProgressAnswer(const std::shared_ptr<TaskDesc>& task, const std::string& answer) {
  engine::Log::Info("server got progress");
  if (!task) {
    engine::Log::Warning("TaskDesc == null!");
    return;
  }
  // Tested before parsing, so an oversized answer costs no parsing work.
  if (answer.size() > kMaxAnswer) {
    engine::Log::Error("Tasks: a progress answer of " + std::to_string(answer.size()) + " bytes is ignored");
    return;
  }
  const std::optional<nlohmann::json> json = engine::ParseJson(answer);
  if (!json || !json->is_object()) {
    engine::Log::Warning("Json == null!");
    return;
  }
  const auto ok = json->find("ok");
  const auto progress = json->find("progress");
  // The type test must precede get<bool>, which throws on another type. The string "false" is
  // therefore no refusal.
  if (ok == json->end() || !ok->is_boolean() || ok->get<bool>() || progress == json->end()) return;
  if (!progress->is_string() || progress->get_ref<const std::string&>().size() > kMaxProgressText) {
    engine::Log::Error("Tasks: the back end's progress of task " + std::to_string(task->id) + " is no progress text");
    return;
  }
  // Replaces the whole list, so counts added locally since the report was sent are dropped as
  // well.
  task->progress = data::TaskBox::parseTaskParams(progress->get<std::string>());
  if (TaskBattleView* b = battle())
    engine::Log::Info(engine::Format("bad task progress {0}", static_cast<int>(b->gameTime())));
}

ENGINE_MESSAGES_TABLE(TaskBase, EndGame, EndGameEx, AddValueOtherTask, GainBonus, MonsterDeadByMe, PlayerDeadByMe,
                      PlayerDie, PlayerRespawn, ResetValues)

}  // namespace vexel
