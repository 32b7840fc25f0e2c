#pragma once
// One ray, then a small blast around the hit point; all of it when the bullet
// starts, whoever owns the shot.
#include <memory>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "game/app/pawn/DamageMessage.h"

namespace vexel {

class BulletExplosiveScript : public engine::Behaviour {
 public:
  std::optional<DamageMessage> dm;
  std::shared_ptr<engine::Template> sparkles;
  float distance = 1000;
  std::shared_ptr<engine::Template> sound;
  std::shared_ptr<engine::Template> bulletTrace;
  float accuarcy = 0;
  float explosionRadius = 2;
  engine::Vector3 hitPos;
  engine::Vector3 hitDir;

  template <class F>
  void Fields(F& f) {
    f("sparkles", sparkles);
    f("distance", distance);
    f("sound", sound);
    f("bulletTrace", bulletTrace);
    f("accuarcy", accuarcy);
    f("explosionRadius", explosionRadius);
  }

  void Start() override;
  void SetDamageParam(const DamageMessage& message);

  ENGINE_MESSAGES(BulletExplosiveScript)
};

}  // namespace vexel
