#pragma once
// Test fixture of the battle tasks: the profile and the back-end client with an
// app root, a small catalogue of weapons with known groups, a fake battle and a
// recording HUD tasks widget; broadcasts are sent on the app root as the battle
// sends them, and the 301 reports read back from the recording back end.
#include <httplib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/value/Value.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/battle/TaskBattleView.h"
#include "game/data/WeaponParamsObj.h"
#include "game/progression/tasks/TaskBase.h"
#include "game/progression/tasks/TasksInstall.h"
#include "game/progression/testing/ProgressionTesting.h"
#include "game/ui/battle/HudTasksView.h"

namespace vexel::testing {

struct FakeBattle : TaskBattleView {
  int type = 2;
  bool game = true;
  float time = 42;
  int assists = 0;
  int gameType() const override { return type; }
  bool inGamePhase() const override { return game; }
  float gameTime() const override { return time; }
  int localAssists() const override { return assists; }
};

struct FakeHudTasks : HudTasksView {
  bool timerShown = false, counterShown = false;
  std::vector<int> timer, counter;
  int layouts = 0;
  void ShowTimer(bool shown) override { timerShown = shown; }
  void SetTimer(int seconds) override { timer.push_back(seconds); }
  void ShowCounter(bool shown) override { counterShown = shown; }
  void SetCounter(int value) override { counter.push_back(value); }
  void LayoutGrid() override { ++layouts; }
};

class TaskFixture : public LocalBackendFixture {
 protected:
  ObjectsHolderScript* oh = nullptr;
  FakeBattle battle;
  FakeHudTasks hudTasks;

  // Weapons 0–5 of groups 1, 3, 3, 7, 0, 2; weapon 5 fires rockets.
  TaskFixture() {
    TaskBase::ResetForTests();
    InstallTaskLinks();
    engine::SceneObject& root = world.Spawn("App");
    oh = &root.AddComponent<ObjectsHolderScript>();
    is->weaponParams.clear();
    for (int group : {1, 3, 3, 7, 0, 2}) {
      auto w = std::make_shared<WeaponParamsObj>();
      w->id = static_cast<int>(is->weaponParams.size());
      w->weaponGroup = static_cast<WeaponGroup>(group);
      is->weaponParams.push_back(std::move(w));
    }
    is->weaponParams[5]->bulletGroup = BulletGroup::rockets;
    HudTasksView::source() = [this] { return &hudTasks; };
    world.Step();
  }
  ~TaskFixture() override {
    TaskBattleView::SetForTests(nullptr);
    HudTasksView::source() = nullptr;
    TaskBase::ResetForTests();
  }

  void InBattle(bool on = true) { TaskBattleView::SetForTests(on ? &battle : nullptr); }
  void Private(bool on) {
    oh->tempMap = TempMap{};
    oh->tempMap->SubGameType = on ? 2 : 0;
    oh->tempMap->GameType = battle.type;
  }

  // A new task in the root's list, its component made by Validate.
  std::shared_ptr<data::TaskDesc> AddTask(int id, data::TaskType type, const std::string& params, int group = 1) {
    auto t = std::make_shared<data::TaskDesc>();
    t->id = id;
    t->grp_id = group;
    t->type = type;
    t->config = data::TaskBox::parseTaskParams(params);
    t->progress = data::TaskBox::parseTaskParams("");
    oh->tasks.push_back(t);
    TaskBase::Validate();
    return t;
  }
  template <class Kind>
  Kind* KindOf(const std::shared_ptr<data::TaskDesc>& t) {
    return dynamic_cast<Kind*>(TaskBase::Get(t));
  }

  void Send(std::string_view name, const engine::Value& arg = engine::Value()) {
    oh->gameObject().BroadcastMessage(name, arg, engine::SendMessageOptions::DontRequireReceiver);
  }
  void Kill(int weapon, bool headshot) {
    Send("PlayerDeadByMe", engine::Value(engine::ValueArray{engine::Value(), engine::Value::Short(static_cast<int16_t>(weapon)),
                                                            engine::Value(headshot)}));
  }
  // "EndGame" and "EndGameEx" as a match that is not private ends.
  void EndMatch(int endType, bool complete) {
    Send("EndGame", engine::Value(complete));
    Send("EndGameEx", engine::Value(engine::ValueArray{engine::Value(static_cast<int32_t>(endType)),
                                                       engine::Value(complete), engine::Value(engine::Hashtable{})}));
  }

  // The form fields of every 301 the back end got, in order.
  std::vector<std::map<std::string, std::string>> Reports() {
    Settle();
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& hit : backend.Hits("POST")) {
      httplib::Params params;
      httplib::detail::parse_query_text(hit.body, params);
      std::map<std::string, std::string> form(params.begin(), params.end());
      if (form["requestCode"] == "301") {
        out.push_back(std::move(form));
      }
    }
    return out;
  }
};

}  // namespace vexel::testing
