#pragma once
// The local flying projectile of rocket launchers: flies straight or falls
// like a shell, and on its first contact damages the area around it (or only
// what it touched), pushes bodies, spawns its explosion and goes. Only the
// client that runs the attacker delivers the damage.
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "game/app/pawn/DamageMessage.h"

namespace engine {
class Rigidbody;
}

namespace vexel {

class RocketScript : public engine::Behaviour {
 public:
  std::optional<DamageMessage> dm;
  float flySpeed = 0;
  std::shared_ptr<engine::Template> explosion;
  bool isElectro = false;
  float explosionRadius = 10;
  engine::Ref<engine::SceneObject> rocketView;
  engine::Vector3 flyDirection;
  bool dead = false;

  template <class F>
  void Fields(F& f) {
    f("flySpeed", flySpeed);
    f("explosion", explosion);
    f("isElectro", isElectro);
    f("explosionRadius", explosionRadius);
    f("rocketView", rocketView);
  }

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void SetDamageParam(const DamageMessage& message);
  void Ignite();
  // The first contact with that collider.
  void Explode(engine::Collider& touched);

 private:
  engine::Rigidbody* body() const;
  // True when the path `step` from here crosses a collider, which the rocket then explodes on.
  bool SweepHits(const engine::Vector3& step);

  ENGINE_MESSAGES(RocketScript)
};

}  // namespace vexel
