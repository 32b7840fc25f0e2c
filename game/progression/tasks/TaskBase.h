#pragma once
// The battle tasks: one counting component per active task, each on its own
// child of the holder object "Tasks" under the app root, which survives scene
// loads. The components take the battle's named broadcasts, add their counts
// to the task's progress when a match ends and report it with request 301.
// A retired component's object is deactivated: it gets no broadcasts or frames
// but stays readable through Get. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "game/data/TaskBox.h"

namespace engine {
class SceneObject;
class Value;
}  // namespace engine

namespace vexel {

class HudTasksView;
class TaskBattleView;

class TaskBase : public engine::Behaviour {
 public:
  std::shared_ptr<data::TaskDesc> taskDesc;
  bool completed = false;

  // Rebuilds the components for the root's active task list; safe to call at any time.
  static void Validate();
  // The component registered for a descriptor (perhaps retired); null for none.
  static TaskBase* Get(const std::shared_ptr<data::TaskDesc>& desc);
  static TaskBase* Get(const data::TaskDesc* desc);
  // Whether a contract is inside its window at the server's local time.
  static bool CheckShowContract(const data::TaskDesc& t);
  // The holder "Tasks", null until Validate made it.
  static engine::SceneObject* holder();
  // Forgets the registry and the holder (tests).
  static void ResetForTests();

  // A component that Validate has not retired.
  bool live() const;
  // The goal is met: hides the HUD task timer and counter, stops the frame work.
  void Done();

  // Reads the task's parameters; called once, right after the component is made.
  virtual void configure(const std::vector<data::TaskParam>& config);
  // The battle's broadcasts; the base versions do nothing.
  virtual void EndGame(bool gameComplete);
  virtual void EndGameEx(const engine::Value& arg);
  virtual void AddValueOtherTask(const engine::Value& value);
  virtual void GainBonus(const engine::Value& bonusRow);
  virtual void MonsterDeadByMe(const engine::Value& monster);
  virtual void PlayerDeadByMe(const engine::Value& arg);
  virtual void PlayerDie();
  virtual void PlayerRespawn();

  // The answer of a progress report of the daily-three and contract kinds.
  static void OnProgressAnswer(const std::shared_ptr<data::TaskDesc>& task, const std::string& answer);

  // Parameter readers: the integer at `i`, nullopt when it is missing or a text.
  static std::optional<int> IntAt(const std::vector<data::TaskParam>& list, size_t i);
  // A weapon group written as a prefix letter and its digit ("w3"); nullopt for anything else.
  static std::optional<int> GroupParam(const data::TaskParam& entry);
  // The catalogue group of a weapon code, -1 for a special source or an unknown id.
  static int WeaponGroupOf(int weapon);
  static int WeaponCount();
  static bool PrivateRoom();

 protected:
  virtual void ResetValues();
  // Sends 301 with "task", "score" and "progress", "inc" when given; `answered`
  // hands the answer to OnProgressAnswer.
  void SendProgress(const std::optional<std::string>& inc, bool answered);
  // Adds `n` to progress[i] (an empty or text slot counts as 0).
  void AddProgress(size_t i, int n);
  bool clanTask() const { return taskDesc && taskDesc->grp_id == data::TaskDesc::CLAN_TASK; }
  static TaskBattleView* battle();
  static HudTasksView* hud();
  // The HUD task counter, made visible, shows `value`: a counted kind's kills still to make.
  static void ShowOnCounter(int value);

  ENGINE_MESSAGES(TaskBase)
};

}  // namespace vexel
