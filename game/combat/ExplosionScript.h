#pragma once
// The damage pass of an explosion effect: 0.05 s after it starts it pushes
// bodies and, for an attacker run by this client, damages the actors in its
// radius with a linear falloff; the effect goes 5 s later.
#include <optional>

#include "engine/core/Behaviour.h"
#include "game/app/pawn/DamageMessage.h"

namespace engine {
class Light;
}

namespace vexel {

class ExplosionScript : public engine::Behaviour {
 public:
  float explosionRadius = 10;
  float force = 100;
  engine::Ref<engine::Light> light;
  std::optional<DamageMessage> dm;  // none when nobody sent one

  template <class F>
  void Fields(F& f) {
    f("explosionRadius", explosionRadius);
    f("force", force);
  }

  void Start() override;
  void Update() override;
  void SetDamageParam(const DamageMessage& message);
  void DoExplosion();

  ENGINE_MESSAGES(ExplosionScript)
};

// Debris of an explosion effect flying out and falling.
class ExplosionTrailScript : public engine::Behaviour {
 public:
  float speed = 10;
  float timeOfLife = 3;
  float gravitation = 1;
  float startTime = 0;
  engine::Vector3 dir;

  template <class F>
  void Fields(F& f) {
    f("speed", speed);
    f("timeOfLife", timeOfLife);
    f("gravitation", gravitation);
  }

  void Start() override;
  void Update() override;

 private:
  bool startPlaced_ = false;
  engine::Vector3 startPosition_;

  ENGINE_MESSAGES(ExplosionTrailScript)
};

}  // namespace vexel
