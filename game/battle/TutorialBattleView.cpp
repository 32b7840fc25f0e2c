/*
 * Connects the tutorial to the battle through one stateless adapter. Each call goes to the
 * controller registered at that moment, or to the local character it holds, and a view set by a
 * test takes precedence.
 */
#include "game/battle/TutorialBattleView.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

TutorialBattleView* fake = nullptr;

class RunningBattle final : public TutorialBattleView {
 public:
  // Like the tutorial object calls, this needs a registered controller. Current() checks for one,
  // so fetch the view anew instead of keeping it beyond a battle.
  void EndGameWin() override { Vexel::BCS->EndGame(EndGameType::win); }
  std::vector<int> killStreak() const override { return PlayerConfig::playerConfig().killStreak; }
  void DisableAutoFire() override { engine::Log::Info("tutorial: the player has no auto-fire to turn off"); }
  void GiveWeapon(int weaponId, int bullets) override {
    // Without a local character the weapon is silently not given.
    if (PlayerScript* ps = Vexel::BCS->ps.get()) ps->GetNewWeapon(weaponId, bullets, -1, std::nullopt, true, false, true);
  }
  engine::SceneObject* tutorialObject() const override { return Vexel::BCS->tutorialGO.get(); }
  void SetTutorialObject(engine::SceneObject& object) override { Vexel::BCS->tutorialGO = &object; }
};

}  // namespace

TutorialBattleView* TutorialBattleView::Current() {
  if (fake != nullptr) return fake;
  static RunningBattle running;
  return Vexel::BCS ? &running : nullptr;
}

void TutorialBattleView::SetForTests(TutorialBattleView* view) { fake = view; }

}  // namespace vexel
