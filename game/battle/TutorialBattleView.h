#pragma once
// What the tutorial scenario reaches of the running battle and its local
// player: the win that ends it, the player's kill-streak thresholds and
// auto-fire, and the kill-streak weapon it hands out. Current() is the running
// controller (null in the menu) unless a test set its own.
#include <vector>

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

  static TutorialBattleView* Current();
  static void SetForTests(TutorialBattleView* fake);
};

}  // namespace vexel
