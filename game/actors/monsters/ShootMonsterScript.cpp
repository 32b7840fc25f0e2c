/*
 * Runs a monster that throws at its target from a distance. Think picks the state: 1 when the
 * target is too far or hidden, 4 when the line to it is clear. In state 4 UpdateMonsterAttack
 * sends _CreateShot, which only stores the aim and triggers the throw animation. The bullet
 * appears later, when AE_Throw runs and starts CreateBullet with the stored aim.
 */
#include "game/actors/monsters/ShootMonsterScript.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/app/CachedObject.h"
#include "game/combat/BulletScript.h"
#include "game/combat/NetObjectBounds.h"

ENGINE_MESSAGES_TABLE(vexel::ShootMonsterScript, AE_Throw)

namespace vexel {

using engine::Vector3;

const RpcMethodTable& ShootMonsterScript::RpcMethods() const {
  // Built once, on the first call, and shared by all later ones. The base entries come first, and
  // an aim outside the map box does not satisfy the argument rule.
  static const RpcMethodTable table = [this] {
    RpcMethodTable t = BaseRpcs();
    t.push_back(VEXEL_RPC(ShootMonsterScript, _CreateShot, SenderRule::ViewOwner(),
                          {ArgRule::Of(engine::ValueType::Vector3).And(
                              "inside the map", [](const engine::Value& v, const MessageContext&) {
                                return InsideMapBox(*v.TryGet<Vector3>());
                              })}));
    return t;
  }();
  return table;
}

void ShootMonsterScript::MonsterStart() {
  MonsterScript::MonsterStart();
  if (!weaponGO) return;
  engine::Transform* point = weaponGO->transform().Find("ShootPoint");
  // If the weapon has no such child this holds one null entry, so users of the list check the
  // entry as well as the size.
  shootPointTransform = {engine::Ref<engine::Transform>(point)};
}

void ShootMonsterScript::Think() {
  Pawn* target = targetPlayer.get();
  if (monsterBhv == 0 || target == nullptr || _PFMS == nullptr) return;
  const Vector3 aim = target->transform().position() + Vector3::up;
  const float d = (target->transform().position() - transform().position()).magnitude();
  if (d > shootDist) {
    monsterBhv = 1;
    return;
  }
  engine::Transform* from = shootPointTransform.empty() ? nullptr : shootPointTransform[0].get();
  // Without a throw point the sight line starts 1.3 above the monster's position.
  const Vector3 origin = from != nullptr ? from->position() : transform().position() + Vector3::up * 1.3f;
  const Vector3 dir = aim - origin;
  const bool blocked = dir.magnitude() > 0.00001f && engine::Physics::Raycast(origin, dir.normalized(), d, kLineMask);
  monsterBhv = blocked ? 1 : 4;
  _PFMS->Stop();
  nextThink = engine::Time::time() + 2;
}

void ShootMonsterScript::UpdateMonsterAttack() {
  MonsterScript::UpdateMonsterAttack();
  // Checked after the base update, so a monster found dead by then does not shoot.
  if (dead) return;
  Pawn* target = targetPlayer.get();
  if (target == nullptr || target->dead) {
    monsterBhv = 0;
    return;
  }
  const float now = engine::Time::time();
  if (monsterBhv == 4 && now - lastHitTime > shootDeltaTime) {
    CreateShot(target->transform().position() + Vector3::up);
    lastHitTime = now;
    isHitting = 99;
  }
}

void ShootMonsterScript::CreateShot(const Vector3& aim) {
  if (dead) return;
  Send("_CreateShot", PhotonTargets::All, {engine::Value(aim)});
}

void ShootMonsterScript::_CreateShot(const Vector3& aim, const PhotonMessageInfo&) {
  if (dead) return;
  // The aim is the point sent with the shot, so a target that moves during the animation does not
  // change where the bullet goes.
  _realShotPoint = aim;
  nextMoveTime = engine::Time::time() + 1;
  if (_anim) _anim->SetTrigger("IsThrow");
}

void ShootMonsterScript::AE_Throw(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= shootPointTransform.size() ||
      !shootPointTransform[static_cast<size_t>(index)]) {
    engine::Log::Warning("Monster " + gameObject().name() + ": no throw point " + std::to_string(index));
    return;
  }
  DamageMessage dm;
  dm.team = 99;
  dm.weaponType = -3;
  dm.id_killer = id();
  dm.attacker = this;
  // Drops the fraction, so 12.9 deals 12; NaN or infinity deals 0, as neither has an integer value
  // to convert to.
  dm.damage = std::isfinite(shootDamage) ? static_cast<int16_t>(std::trunc(shootDamage)) : int16_t{0};
  StartRoutine(CreateBullet(bulletPrefab, shootPointTransform[static_cast<size_t>(index)]->position(), _realShotPoint,
                            dm));
}

// The parameters are taken by value so that the routine holds its own copies; the caller's
// DamageMessage is a local that ends with AE_Throw.
engine::Routine ShootMonsterScript::CreateBullet(std::shared_ptr<engine::Template> prefab, Vector3 from, Vector3 aim,
                                                 DamageMessage dm) {
  if (!prefab) co_return;
  engine::SceneObject* shot = game::CachedObject::Instantiate(*prefab, from, engine::Quaternion::identity);
  if (shot == nullptr) co_return;
  shot->transform().LookAt(aim);
  if (auto* bullet = shot->GetComponent<BulletScript>()) {
    bullet->accuarcy = 1;
    bullet->fatalDistance = 1;
    bullet->owner = this;
    bullet->shotPoint = aim;
  }
  // Sent once the bullet's fields are set; a prefab with nothing to receive the damage is
  // accepted.
  shot->SendMessage("SetDamageParam", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
}

}  // namespace vexel
