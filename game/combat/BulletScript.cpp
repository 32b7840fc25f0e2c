/*
 * Resolves a hit-scan shot in one call. SetDamageParam stores the damage record, and owner and
 * shotPoint have to be set before DoTraceDamage, which casts toward the aimed point, draws the
 * tracers and passes the struck collider to DoDamage. DoDamage pushes bodies and makes world
 * effects on whichever client runs it, but sends the damage message only where the shooter is
 * driven. The ForceBackRigidbodies helpers are static and use no bullet state.
 */
#include "game/combat/BulletScript.h"

#include <algorithm>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/CachedObject.h"
#include "game/app/Vexel.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/BulletTrace.h"
#include "game/combat/CombatBattleView.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/HitLayers.h"
#include "game/data/GameParamsScript.h"
#include "game/world/BlockScript.h"
#include "game/world/WorldHolderScript.h"

ENGINE_MESSAGES_TABLE(vexel::BulletScript, Start, SetDamageParam, DoTraceDamage)

namespace vexel {

// One buffer shared by all bullets and overwritten by each cast, which is why Raycast copies its
// result out.
std::array<engine::RaycastHit, 8> BulletScript::_rchs;

void BulletScript::Start() {
  if (sound) game::CachedObject::Instantiate(*sound, transform().position(), transform().rotation());
}

void BulletScript::SetDamageParam(const DamageMessage& message) {
  dm = message.Clone();
}

int BulletScript::HitScanMask() const {
  CombatBattleView* battle = CombatBattleView::current;
  CombatCharacter* local = battle ? battle->localPlayer() : nullptr;
  // An owner reference that resolves to null also counts as someone else, so such a shot can
  // strike the local player.
  if (local != nullptr && &local->pawn() != owner.get()) return hit::kHitScanMaskWithLocalPlayer;
  return hit::kHitScanMask;
}

// The drop is a step, not a slope: with damage 30 and fatalDistance 30, a hit at 30 does 30, while
// one at 39.7 does 30 / 39.7 = 0.76, rounded to 1.
int BulletScript::Falloff(int damage, float hitDistance) const {
  if (hitDistance <= fatalDistance) return damage;
  return engine::Mathf::RoundToInt(static_cast<float>(damage) / hitDistance);
}

bool BulletScript::OwnerDrivenHere() const {
  Pawn* shooter = owner.get();
  return shooter != nullptr && DrivenHere(*shooter);
}

// Compares the collider's root object with the shooter's, so colliders on child objects such as
// arms count as the shooter's own. With no owner nothing is excluded.
bool BulletScript::IsOwnersObject(const engine::Collider& collider) const {
  Pawn* shooter = owner.get();
  return shooter != nullptr && &collider.transform().root()->gameObject() == &shooter->gameObject();
}

// The buffer is not taken to be sorted, so the hits are compared by distance. On false, hit is
// left as it was.
bool BulletScript::Raycast(const engine::Ray& ray, engine::RaycastHit& hit, float length, int layerMask) {
  const int count = engine::Physics::RaycastNonAlloc(ray, _rchs, length, layerMask);
  const engine::RaycastHit* nearest = nullptr;
  for (int i = 0; i < count; ++i) {
    const engine::RaycastHit& h = _rchs[static_cast<size_t>(i)];
    if (h.collider == nullptr || IsOwnersObject(*h.collider)) continue;
    if (nearest == nullptr || h.distance < nearest->distance) nearest = &h;
  }
  if (nearest == nullptr) return false;
  hit = *nearest;
  return true;
}

void BulletScript::DoTraceDamage() {
  const engine::Vector3 origin = transform().position();
  engine::Vector3 dir = transform().forward();
  dir = dir.magnitude() < 0.00001f ? engine::Vector3::zero : dir.normalized();
  const int mask = HitScanMask();
  // The ray ends at the aimed point: nothing past it is struck.
  distance = engine::Vector3::Distance(shotPoint, origin);
  engine::RaycastHit hit;
  if (!Raycast(engine::Ray(origin, dir), hit, distance, mask)) {
    // The ray stops exactly at shotPoint, so a target just beside or behind that point can escape
    // it. A sphere of 0.25 catches it; the first collider returned is used, whichever is nearer.
    // Hit distance 0 means no falloff, and -dir stands in for a surface normal.
    std::vector<engine::Collider*> near = engine::Physics::OverlapSphere(shotPoint, 0.25f, mask);
    if (!near.empty()) DoDamage(*near.front(), shotPoint, -dir, 0, dm.damage);
    BulletTrace(shotPoint);
    return;
  }
  hitPos = hit.point;
  BulletTrace(hit.point);
  DoDamage(*hit.collider, hit.point, hit.normal, hit.distance, dm.damage);
}

void BulletScript::DoDamage(engine::Collider& collider, const engine::Vector3& hitPoint,
                            const engine::Vector3& hitNormal, float hitDistance, int damage) {
  // Raycast has already skipped the owner, but the sphere test in DoTraceDamage has not.
  if (IsOwnersObject(collider)) return;
  const engine::Vector3 back = transform().position() - hitPoint;
  const float length = back.magnitude();
  // A hit at the bullet's own position has no direction, and dividing by its length would give
  // invalid numbers.
  const engine::Vector3 backDir = length > 0.00001f ? back / length : engine::Vector3::zero;
  if (engine::Rigidbody* body = collider.attachedRigidbody())
    body->AddForceAtPosition(backDir * -static_cast<float>(std::max(damage, 10)), hitPoint, engine::ForceMode::Impulse);
  const int layer = collider.gameObject().layer();
  if (OwnerDrivenHere() && layer != hit::kBlockLayer) {
    // Receivers can rebuild the shot's origin as damagePos + damageDir x dist, so these three
    // fields have to come from the same vector.
    dm.damagePos = hitPoint;
    dm.damageDir = backDir;
    dm.dist = length;
    dm.tr = engine::Ref<engine::Transform>(&collider.transform());
    // Overwrites the stored damage with the reduced value, which is why the full damage comes in
    // as a parameter.
    dm.damage = static_cast<int16_t>(Falloff(damage, hitDistance));
    // Sent to the root, where a pawn's script sits, while tr still tells which collider was
    // struck. Objects without a handler are allowed.
    collider.transform().root()->gameObject().SendMessageUpwards("ApplyDamage", engine::Value::Custom(dm),
                                                                   engine::SendMessageOptions::DontRequireReceiver);
  }
  WorldEffects(collider, hitPoint, hitNormal);
}

void BulletScript::WorldEffects(engine::Collider& collider, const engine::Vector3& point,
                                const engine::Vector3& normal) {
  WorldHolderScript* world = Vexel::WHS.get();
  if (world == nullptr) return;
  const int layer = collider.gameObject().layer();
  if (layer == hit::kBlockLayer) {
    // A column's one collider stands for all its blocks: the struck block's floor sounds.
    world->PlayWorldHit(point, SoundHitType::bullet, BlockScript::FloorUnder(collider, point, normal).get());
    world->PlayWorldSparks(point, normal, SoundHitType::bullet, &collider.gameObject());
  } else if (layer == hit::kMetalLayer) {
    world->PlayWorldSparks(point, normal, SoundMaterialType::metal);
  }
}

void BulletScript::BulletTrace(const engine::Vector3& hitPoint, int index) {
  if (_bulletTraces.empty()) return;
  // Clamps index into the list: with three entries, 7 picks the last and -1 the first.
  const size_t i = std::min(static_cast<size_t>(std::max(index, 0)), _bulletTraces.size() - 1);
  for (BulletTraceBase* trace : {_bulletTraces[i].BulletTrace.get(), _bulletTraces[i].SmokeTrace.get()}) {
    if (trace == nullptr) continue;
    engine::SceneObject& object = trace->gameObject();
    if (!object.activeSelf()) object.SetActive(true);
    // Position comes before LookAt, because the aim is worked out from where the object stands;
    // the trace starts last, once its transform is final.
    object.transform().set_position(transform().position());
    object.transform().LookAt(hitPoint);
    if (traceFollowWeapon) object.transform().SetParent(&transform());
    trace->SetBulletTrace(hitPoint);
  }
}

void BulletScript::ForceBackRigidbodies(engine::SceneObject& object, const engine::Vector3& force,
                                        const engine::Vector3& pos) {
  // A position within 0.00001 of the world origin is treated as no position at all.
  if (pos.sqrMagnitude() < 1e-10f) return;
  ForceBackRigidbodies(object.GetComponentsInChildren<engine::Rigidbody>(true), force, pos);
}

void BulletScript::ForceBackRigidbodies(const std::vector<engine::Rigidbody*>& bodies, const engine::Vector3& force,
                                        const engine::Vector3& pos) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps == nullptr) return;
  engine::Rigidbody* nearest = nullptr;
  float best = gps->maximumRigidForceDist;
  for (engine::Rigidbody* body : bodies) {
    if (body == nullptr) continue;
    const float d = engine::Vector3::Distance(body->position(), pos);
    // A body exactly at the maximum distance still qualifies as the first candidate; after that a
    // tie keeps the earlier body.
    if (d > best || (nearest != nullptr && d >= best)) continue;
    nearest = body;
    best = d;
  }
  if (nearest != nullptr) nearest->AddForceAtPosition(force, pos, engine::ForceMode::Impulse);
}

}  // namespace vexel
