/*
 * Points on-screen markers towards the places the own player was hit from. ShowDamageSprite fills
 * the slots in a ring, so a new hit overwrites the oldest once all are taken. Update then re-aims
 * and fades each slot until damageDelay runs out.
 */
#include "game/ui/battle/DamageSprite.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"

namespace vexel {
namespace {

PlayerScript* Own() { return Vexel::BCS ? Vexel::BCS->ps.get() : nullptr; }

}  // namespace

void DamageSprite::Rotation(size_t i, const PlayerScript& own) {
  Sprite& s = damages[i];
  if (!s.Rotate) return;
  // Local space makes the angle follow the player's facing: a hit straight ahead (x 0, z 1) gives
  // 90 degrees, one to the right 0.
  const engine::Vector3 d = const_cast<PlayerScript&>(own).transform().InverseTransformPoint(s.lastDamagePos);
  const float angle = std::atan2(d.z, d.x) * engine::Mathf::Rad2Deg;
  s.Rotate->transform().set_localRotation(engine::Quaternion::Euler(0, 0, angle));
}

void DamageSprite::ShowDamageSprite(float lastDamageTime, const engine::Vector3& lastDamagePos) {
  PlayerScript* own = Own();
  if (own == nullptr || own->dead || damages.empty()) return;
  if (index < 0 || index >= static_cast<int>(damages.size())) index = 0;
  Sprite& s = damages[static_cast<size_t>(index)];
  s.lastDamageTime = lastDamageTime;
  s.lastDamagePos = lastDamagePos;
  if (s.Rotate) s.Rotate->SetActive(true);
  Rotation(static_cast<size_t>(index), *own);
  index = (index + 1) % static_cast<int>(damages.size());
}

void DamageSprite::Update() {
  PlayerScript* own = Own();
  if (own == nullptr) return;
  const float now = engine::Time::time();
  for (size_t i = 0; i < damages.size(); ++i) {
    Sprite& s = damages[i];
    // Hit times must come from the Time::time clock. With damageDelay 2 and a hit at 10, alpha is
    // 0.5 at 11 and 0 at 12.
    if (now > s.lastDamageTime + damageDelay) {
      if (s.Rotate) s.Rotate->SetActive(false);
      continue;
    }
    Rotation(i, *own);
    if (s.sprite) s.sprite->set_alpha(1 - (now - s.lastDamageTime) / damageDelay);
  }
}

}  // namespace vexel
