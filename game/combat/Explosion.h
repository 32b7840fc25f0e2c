#pragma once
// Area damage: `Explosion::Create` damages everything within a radius of a
// point, scaled by distance and by the block walls between, pushes loose
// bodies and spawns the effect. Rockets and thrown or placed explosives use
// the same distance rule, obstacle test and one-hit-per-actor rule.
#include <memory>
#include <vector>

#include "engine/core/Template.h"
#include "engine/math/Vector3.h"
#include "game/app/pawn/DamageMessage.h"

namespace engine {
class Collider;
}

namespace vexel {

// The hits of one blast: one per struck actor, its largest share among its
// colliders; an object without a pawn keeps one hit per root object.
class BlastHits {
 public:
  struct Hit {
    engine::Collider* collider = nullptr;
    int damage = 0;
  };
  void Add(engine::Collider& collider, int damage);
  const std::vector<Hit>& hits() const { return hits_; }

 private:
  std::vector<const void*> keys_;
  std::vector<Hit> hits_;
};

class Explosion {
 public:
  Explosion() = delete;

  static void Create(const engine::Vector3& position, float explosionRadius, const DamageMessage& dm,
                     const std::shared_ptr<engine::Template>& explosion);
  // 1 up to 70 % of the radius, then 1 - distance / radius.
  static float DistanceFactor(float distance, float radius);
  // Impulse away from the centre for every body in range: damage / 100, a unit one for damage 0.
  static void PushBodies(const engine::Vector3& position, float radius, int damage);
  // The effect at the point, told the record.
  static void SpawnEffect(const std::shared_ptr<engine::Template>& explosion, const engine::Vector3& position,
                          const engine::Quaternion& rotation, const DamageMessage& dm);
  static void Deliver(engine::Collider& collider, const DamageMessage& dm);
  // Leaves the particle systems below `projectile` where they are, stopped
  // and hidden, gone after 5 s, so its trails fade out in place.
  static void FadeTrails(engine::SceneObject& projectile);
  // A thrown or fired object's own record: damage, killer, weapon and team only.
  static DamageMessage KeptRecord(const DamageMessage& given);
};

}  // namespace vexel
