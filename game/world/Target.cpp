#include "game/world/Target.h"

#include <utility>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Vexel.h"

ENGINE_MESSAGES_TABLE(vexel::Target, Respawn)

namespace vexel {

TargetLinks& Target::links() {
  static TargetLinks links;
  return links;
}

void Target::Awake() {
  _animation = GetComponent<engine::Animation>();
  _audiosource = GetComponent<engine::AudioSource>();
}

void Target::Start() { _startHealh = health; }

void Target::ApplyDamage(const MapDamage& dm) {
  if (dead) return;
  const float h = dm.damagePos.y - transform().position().y;
  const int32_t damage = dm.damage;
  health -= static_cast<float>(h > GetHeadHeight() ? damage * 2 : damage);
  if (links().DamageOther) {
    links().DamageOther(dm.id_killer, *this);
  } else {
    static bool warned = false;
    if (!std::exchange(warned, true)) engine::Log::Warning("Target: no battle installed for hit feedback");
  }
  if (health <= 0) {
    if (PhotonView* view = photonView())
      view->RPC("_Die", PhotonTargets::All);
    else
      engine::Log::Error("Target: no networked view to report the fall");
  }
}

void Target::_Die(const PhotonMessageInfo&) {
  if (dead) return;
  if (_animation) _animation->Play("target_down");
  dead = true;
  if (GoDown) Vexel::PlayClipAtPointOnce(GoDown, transform().position(), 1, 1, -1);
  Invoke("Respawn", respawnTime);
}

void Target::Respawn() {
  if (_animation) _animation->Play("target_up");
  dead = false;
  health = _startHealh;
  if (GoUp) Vexel::PlayClipAtPointOnce(GoUp, transform().position(), 1, 1, -1);
}

}  // namespace vexel
