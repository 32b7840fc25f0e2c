/*
 * Turns one blast into damage, impulses and a visible effect. Create gathers the colliders in
 * range, lets BlastHits reduce them to one hit per actor, delivers those hits, and then pushes
 * bodies and spawns the effect whether or not there was damage to deal. The remaining helpers
 * serve projectiles, which keep a reduced damage record and leave their trails behind.
 */
#include "game/combat/Explosion.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/CachedObject.h"
#include "game/app/GameUtils.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/HitLayers.h"

namespace vexel {

// keys_ and hits_ run in parallel, so an entry is added to both at once. A larger share replaces
// the collider along with the damage, and an equal one keeps the first collider. If a pawn's body
// yields 20 and its arm 100, one hit of 100 on the arm remains.
void BlastHits::Add(engine::Collider& collider, int damage) {
  const void* key = collider.gameObject().GetComponentInParent<Pawn>();
  if (key == nullptr) key = &collider.transform().root()->gameObject();
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) {
      if (damage > hits_[i].damage) hits_[i] = {&collider, damage};
      return;
    }
  keys_.push_back(key);
  hits_.push_back({&collider, damage});
}

// The radius must be above 0, since it divides. The factor drops abruptly past 70 %: with radius
// 10, distance 7 gives 1 and distance 7.1 gives 0.29.
float Explosion::DistanceFactor(float distance, float radius) {
  const float ratio = distance / radius;
  return ratio <= 0.7f ? 1.0f : 1.0f - ratio;
}

// The message climbs from the collider towards its root, so a receiver on a parent gets it.
// Scenery without a receiver is allowed.
void Explosion::Deliver(engine::Collider& collider, const DamageMessage& dm) {
  collider.gameObject().SendMessageUpwards("ApplyDamage", engine::Value::Custom(dm),
                                           engine::SendMessageOptions::DontRequireReceiver);
}

void Explosion::Create(const engine::Vector3& position, float explosionRadius, const DamageMessage& dm,
                       const std::shared_ptr<engine::Template>& explosion) {
  if (dm.damage != 0 && explosionRadius > 0) {
    BlastHits hits;
    for (engine::Collider* c : engine::Physics::OverlapSphere(position, explosionRadius)) {
      const int layer = c->gameObject().layer();
      if (layer == hit::kBlastSkipLayer || layer == hit::kBlockLayer) continue;
      // Distance runs to the nearest point of the bounds, so a large object is judged by its near
      // side, while the obstacle test aims at the centre.
      const float d = engine::Vector3::Distance(position, c->ClosestPointOnBounds(position));
      const float factor =
          game::GameUtils::ExplosionRaycast(position, c->bounds().center, DistanceFactor(d, explosionRadius));
      hits.Add(*c, static_cast<int>(factor * static_cast<float>(dm.damage)));
    }
    // Sending waits until the colliders have all been weighed, because a later one may still raise
    // its actor's share.
    for (const BlastHits::Hit& h : hits.hits()) {
      DamageMessage one = dm.Clone();
      one.damage = static_cast<int16_t>(h.damage);
      Deliver(*h.collider, one);
    }
  }
  PushBodies(position, explosionRadius, dm.damage);
  SpawnEffect(explosion, position, engine::Quaternion::identity, dm);
}

void Explosion::PushBodies(const engine::Vector3& position, float radius, int damage) {
  if (radius <= 0) return;
  for (engine::Collider* c : engine::Physics::OverlapSphere(position, radius)) {
    // The body has to sit on the collider's own object; parents are not searched.
    auto* body = c->gameObject().GetComponent<engine::Rigidbody>();
    if (body == nullptr) continue;
    const engine::Vector3 away = c->transform().position() - position;
    // An object right at the centre has no direction to fly in and gets a zero impulse.
    const engine::Vector3 dir = away.magnitude() < 0.00001f ? engine::Vector3::zero : away.normalized();
    const engine::Vector3 impulse = damage != 0 ? dir * (static_cast<float>(damage) * 0.01f) : dir;
    body->AddForceAtPosition(impulse, position, engine::ForceMode::Impulse);
  }
}

void Explosion::SpawnEffect(const std::shared_ptr<engine::Template>& explosion, const engine::Vector3& position,
                            const engine::Quaternion& rotation, const DamageMessage& dm) {
  if (!explosion) return;
  if (engine::SceneObject* effect = game::CachedObject::Instantiate(*explosion, position, rotation))
    effect->SendMessage("SetDamageParam", engine::Value::Custom(dm), engine::SendMessageOptions::DontRequireReceiver);
}

void Explosion::FadeTrails(engine::SceneObject& projectile) {
  for (engine::ParticleSystem* particles : projectile.GetComponentsInChildren<engine::ParticleSystem>(true)) {
    // Detached first, so that destroying the projectile does not take the particles with it.
    particles->transform().SetParent(nullptr);
    particles->Stop();
    for (engine::MeshRenderer* r : particles->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
      r->enabled = false;
    engine::Object::Destroy(&particles->gameObject(), 5);
  }
}

// Fields not copied here keep the defaults of a new DamageMessage.
DamageMessage Explosion::KeptRecord(const DamageMessage& given) {
  DamageMessage kept;
  kept.damage = given.damage;
  kept.id_killer = given.id_killer;
  kept.weaponType = given.weaponType;
  kept.team = given.team;
  return kept;
}

}  // namespace vexel
