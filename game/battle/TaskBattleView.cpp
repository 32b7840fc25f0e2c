/*
 * Hands out the view through which tasks read the battle: a test's own view if one is set, else an
 * adapter that forwards each question to the registered controller.
 */
#include "game/battle/TaskBattleView.h"

#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

TaskBattleView* fake = nullptr;

class RunningBattle final : public TaskBattleView {
 public:
  int gameType() const override { return static_cast<int>(bcs().gameType); }
  bool inGamePhase() const override { return bcs().process() == GameProcess::game; }
  float gameTime() const override { return bcs().gameTime(); }
  int localAssists() const override {
    const PlayerScript* ps = bcs().ps.get();
    return ps != nullptr ? ps->facts.fragsHelp : 0;
  }

 private:
  // Dereferences without a check, so it relies on Current() handing out the adapter only while a
  // controller is registered.
  static BattleControllerScript& bcs() { return *Vexel::BCS; }
};

}  // namespace

TaskBattleView* TaskBattleView::Current() {
  if (fake != nullptr) return fake;
  // The adapter holds no state and looks the controller up at each call, so one object serves
  // successive battles.
  static RunningBattle running;
  return Vexel::BCS ? &running : nullptr;
}

void TaskBattleView::SetForTests(TaskBattleView* view) { fake = view; }

}  // namespace vexel
