#pragma once
// What the tutorial scenario reaches of the running battle and its local
// player: the win that ends it, the player's kill-streak thresholds and
// auto-fire, the kill-streak weapon it hands out, and the battle's tutorial object. Current() is the running
// controller (null in the menu) unless a test set its own.
#include <vector>

namespace engine {
class SceneObject;
}

namespace vexel {

class TutorialBattleView {
 public:
  virtual ~TutorialBattleView() = default;
  // Ends the match as a win.
  virtual void EndGameWin() = 0;
  // The local player's kill-streak thresholds; empty without a player or tuning.
  virtual std::vector<int> killStreak() const = 0;
  // The player fires only with the fire button from now on.
  virtual void DisableAutoFire() = 0;
  // Gives the local player a weapon with `bullets` rounds, no spare clips,
  // dropping the one in its slot, and switches to it.
  virtual void GiveWeapon(int weaponId, int bullets) = 0;
  // The battle's running tutorial object (its tutorialGO), null for none; and its setter.
  virtual engine::SceneObject* tutorialObject() const = 0;
  virtual void SetTutorialObject(engine::SceneObject& object) = 0;

  static TutorialBattleView* Current();
  static void SetForTests(TutorialBattleView* fake);
};

}  // namespace vexel
