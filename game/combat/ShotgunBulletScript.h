#pragma once
// Several pellets from one bullet: pellets that strike the same actor are
// summed into one hit with the first pellet's point and bone.
#include <memory>
#include <utility>
#include <vector>

#include "game/combat/BulletScript.h"

namespace vexel {

class ShotgunBulletScript : public BulletScript {
 public:
  std::vector<engine::Vector3> _roundsDirection = std::vector<engine::Vector3>(10);
  float _roundsAccuracy = 0.25f;

  void Awake() override;
  void DoTraceDamage() override;
  void PushDamage(engine::Collider& collider, const engine::Vector3& hitPoint, const engine::Vector3& hitNormal,
                  float hitDistance, int subDamage);
  void PopDamage();

 private:
  // Per struck actor in the order first struck; the records come from a shared stack.
  std::vector<std::pair<engine::Ref<Pawn>, std::unique_ptr<DamageMessage>>> _xdmg;
  static std::vector<std::unique_ptr<DamageMessage>> _prewdmg;

  ENGINE_MESSAGES(ShotgunBulletScript)
};

}  // namespace vexel
