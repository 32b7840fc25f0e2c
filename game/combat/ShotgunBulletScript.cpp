/*
 * Splits one shot into several pellet rays and adds up what they do to each pawn. DoTraceDamage
 * casts the rays and passes each hit to PushDamage, which gathers pawn hits in _xdmg while the
 * owner is driven here and hands other hits straight to DoDamage. PopDamage must run last: it
 * sends each sum through the shared dm and puts the records back on _prewdmg, a stack that all
 * instances share.
 */
#include "game/combat/ShotgunBulletScript.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/app/CachedObject.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/BulletTrace.h"
#include "game/combat/CombatHud.h"

ENGINE_MESSAGES_TABLE(vexel::ShotgunBulletScript, Awake)

namespace vexel {

std::vector<std::unique_ptr<DamageMessage>> ShotgunBulletScript::_prewdmg;

void ShotgunBulletScript::Awake() {
  // Traces beyond the number of pellets are never drawn, so their objects are switched off: with
  // 10 directions and 12 traces, numbers 10 and 11 go dark.
  for (size_t i = _roundsDirection.size(); i < _bulletTraces.size(); ++i)
    for (BulletTraceBase* trace : {_bulletTraces[i].BulletTrace.get(), _bulletTraces[i].SmokeTrace.get()})
      if (trace != nullptr) trace->gameObject().SetActive(false);
}

void ShotgunBulletScript::DoTraceDamage() {
  const engine::Vector3 origin = transform().position();
  if (sound) game::CachedObject::Instantiate(*sound, origin, transform().rotation());
  const int n = static_cast<int>(_roundsDirection.size());
  if (n == 0) return;
  // Integer division drops the remainder: 105 damage over 10 pellets gives 10 each.
  const int p = dm.damage / n;
  // The pellets end at the aimed point, as the single ray does.
  distance = engine::Vector3::Distance(shotPoint, origin);
  _xdmg.clear();
  const engine::Vector3 forward = transform().forward();
  const int mask = HitScanMask();
  for (int i = 0; i < n; ++i) {
    // The random part is drawn anew for each pellet and scaled by _roundsAccuracy, so a larger
    // value scatters more. It is applied after the pellet's fixed offset.
    const engine::Quaternion spread = engine::Quaternion::Euler(engine::Random::insideUnitSphere() * _roundsAccuracy);
    const engine::Quaternion offset =
        engine::Quaternion::Euler(transform().TransformDirection(_roundsDirection[static_cast<size_t>(i)]));
    const engine::Vector3 dir = ((spread * offset) * forward).normalized();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(origin, dir, hit, distance, mask)) {
      BulletTrace(hit.point, i);
      PushDamage(*hit.collider, hit.point, hit.normal, hit.distance, Falloff(p, hit.distance));
      continue;
    }
    // At close range a pellet whose ray met nothing still gets a second try: a 0.25 sphere near
    // the aimed point. The first collider found takes the full p without falloff. There is no
    // continue here, so the trace is drawn to the ray's end either way.
    if (distance <= 2) {
      const engine::Vector3 q = shotPoint + engine::Random::insideUnitSphere() * 0.05f;
      std::vector<engine::Collider*> near = engine::Physics::OverlapSphere(q, 0.25f, mask);
      if (!near.empty()) PushDamage(*near.front(), q, -dir, 0, p);
    }
    BulletTrace(origin + dir * distance, i);
  }
  PopDamage();
}

void ShotgunBulletScript::PushDamage(engine::Collider& collider, const engine::Vector3& hitPoint,
                                     const engine::Vector3& hitNormal, float hitDistance, int subDamage) {
  Pawn* pawn = collider.gameObject().GetComponentInParent<Pawn>();
  if (pawn == nullptr || !OwnerDrivenHere()) {
    DoDamage(collider, hitPoint, hitNormal, hitDistance, subDamage);
    return;
  }
  DamageMessage* sum = nullptr;
  for (auto& [struck, record] : _xdmg)
    if (struck.get() == pawn) sum = record.get();
  if (sum != nullptr) {
    sum->damage = static_cast<int16_t>(sum->damage + subDamage);
  } else {
    std::unique_ptr<DamageMessage> record;
    // A reused record still holds old values, so every field that PopDamage reads has to be set
    // below.
    if (!_prewdmg.empty()) {
      record = std::move(_prewdmg.back());
      _prewdmg.pop_back();
    } else {
      record = std::make_unique<DamageMessage>();
    }
    const engine::Vector3 back = transform().position() - hitPoint;
    const float length = back.magnitude();
    record->damagePos = hitPoint;
    // A hit at the shooter's own position has no direction, and the check avoids dividing by zero.
    record->damageDir = length > 0.00001f ? back / length : engine::Vector3::zero;
    record->dist = length;
    record->tr = engine::Ref<engine::Transform>(&collider.transform());
    record->damage = static_cast<int16_t>(subDamage);
    _xdmg.emplace_back(engine::Ref<Pawn>(pawn), std::move(record));
  }
  Pawn* shooter = owner.get();
  // Team -1 counts as no team, so two pawns that both have -1 still give a hit mark. The flag
  // compares heights above the pawn's position: with the pawn at y 2, a hit at 3.6 and a head
  // height of 1.5, 1.6 > 1.5 gives true.
  if (shooter->type == 0 && !(shooter->getTeam() != -1 && shooter->getTeam() == pawn->getTeam()) &&
      CombatHud::current != nullptr)
    CombatHud::current->ShowPoint(hitPoint, hitPoint.y - pawn->transform().position().y > pawn->GetHeadHeight());
}

void ShotgunBulletScript::PopDamage() {
  for (auto& [struck, record] : _xdmg) {
    // Only the hit's own fields are replaced; the rest of dm goes out with each message as it was.
    dm.damagePos = record->damagePos;
    dm.damageDir = record->damageDir;
    dm.dist = record->dist;
    dm.tr = record->tr;
    dm.damage = record->damage;
    // The pawn may be gone by now. Its message is then skipped, but the record still returns to
    // the stack.
    if (Pawn* pawn = struck.get())
      pawn->gameObject().SendMessageUpwards("ApplyDamage", engine::Value::Custom(dm),
                                            engine::SendMessageOptions::DontRequireReceiver);
    _prewdmg.push_back(std::move(record));
  }
  _xdmg.clear();
}

}  // namespace vexel
