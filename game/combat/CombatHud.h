#pragma once
// What hits show on the in-battle interface. The HUD implements it and sets
// `current` while it lives; without one nothing is shown.
#include "engine/math/Vector3.h"

namespace vexel {

class CombatHud {
 public:
  virtual ~CombatHud() = default;
  // The hit drawer's mark of a hit by this client's player (BulletHitDrawer.ShowPoint).
  virtual void ShowPoint(const engine::Vector3& point, bool headHit) = 0;

  static inline CombatHud* current = nullptr;
};

}  // namespace vexel
