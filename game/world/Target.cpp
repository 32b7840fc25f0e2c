#include "game/world/Target.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "game/app/Vexel.h"

ENGINE_MESSAGES_TABLE(vexel::Target, Respawn, ApplyDamage)

namespace vexel {

const RpcMethodTable& Target::RpcMethods() const {
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = Pawn::RpcMethods();
    // Any member may report the fall: each client counts its own hits, and a
    // second report finds the target down already.
    t.push_back(MakeRpc("_Die", &Target::_Die, SenderRule::Member(), {}));
    return t;
  }();
  return table;
}

void Target::Awake() {
  _animation = GetComponent<engine::Animation>();
  _audiosource = GetComponent<engine::AudioSource>();
}

void Target::Start() { _startHealh = health; }

void Target::ApplyDamage(const DamageMessage& dm) {
  if (dead) return;
  ++hits;
  const float h = dm.damagePos.y - transform().position().y;
  const int32_t damage = dm.damage;
  health -= static_cast<float>(h > GetHeadHeight() ? damage * 2 : damage);
  // Hit feedback only for this client's own player character, not for bots.
  Pawn* shooter = Pawn::links().findPlayer ? Pawn::links().findPlayer(dm.id_killer) : nullptr;
  if (shooter && shooter->type == 0) shooter->DamageOther(*this);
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
