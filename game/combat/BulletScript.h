#pragma once
// The hit-scan bullet: resolves its whole shot at once by ray casts on the
// shooter's client (every other client only draws its tracers), pushes loose
// bodies, makes block sparks and sounds, and delivers one "ApplyDamage".
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/math/Ray.h"
#include "engine/physics/RaycastHit.h"
#include "game/app/pawn/DamageMessage.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace vexel {

class BulletTraceBase;
class Pawn;

struct BulletTraces {
  engine::Ref<BulletTraceBase> BulletTrace;
  engine::Ref<BulletTraceBase> SmokeTrace;  // optional

  template <class F>
  void Fields(F& f) {
    f("BulletTrace", BulletTrace);
    f("SmokeTrace", SmokeTrace);
  }
};

class BulletScript : public engine::Behaviour {
 public:
  float distance = 1000;
  std::shared_ptr<engine::Template> sound;
  std::vector<BulletTraces> _bulletTraces;
  bool traceFollowWeapon = false;
  float accuarcy = 0;
  float fatalDistance = 1000;
  engine::Ref<Pawn> owner;
  engine::Vector3 shotPoint;
  DamageMessage dm;
  engine::Vector3 hitPos;

  template <class F>
  void Fields(F& f) {
    f("sound", sound);
    f("_bulletTraces", _bulletTraces);
    f("traceFollowWeapon", traceFollowWeapon);
  }

  void Start() override;
  void SetDamageParam(const DamageMessage& message);
  virtual void DoTraceDamage();

  void BulletTrace(const engine::Vector3& hitPoint, int index = 0);
  // Nearest hit among at most 8, skipping the owner's own object.
  bool Raycast(const engine::Ray& ray, engine::RaycastHit& hit, float length, int layerMask);
  void DoDamage(engine::Collider& collider, const engine::Vector3& hitPoint, const engine::Vector3& hitNormal,
                float hitDistance, int damage);

  // Pushes the one body nearest `pos` within GameParamsScript.maximumRigidForceDist.
  static void ForceBackRigidbodies(engine::SceneObject& object, const engine::Vector3& force,
                                   const engine::Vector3& pos);
  static void ForceBackRigidbodies(const std::vector<engine::Rigidbody*>& bodies, const engine::Vector3& force,
                                   const engine::Vector3& pos);

  // The hit-scan mask: layer 9 too when the local player exists and did not fire.
  int HitScanMask() const;
  // Damage of a hit beyond the fatal distance: damage / distance, rounded half to even.
  int Falloff(int damage, float hitDistance) const;
  // Block sound and sparks, metal sparks.
  static void WorldEffects(engine::Collider& collider, const engine::Vector3& point, const engine::Vector3& normal);

 protected:
  bool OwnerDrivenHere() const;
  bool IsOwnersObject(const engine::Collider& collider) const;
  static std::array<engine::RaycastHit, 8> _rchs;

  ENGINE_MESSAGES(BulletScript)
};

}  // namespace vexel
