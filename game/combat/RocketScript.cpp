/*
 * Flies a projectile and blows it up once. Start detaches and launches it, and Ignite switches its
 * collisions on a moment later. From then on Update sweeps the path ahead before each move, and
 * both that sweep and OnCollisionEnter end in Explode, where the dead flag lets just the first
 * contact count. The damage record comes in through SetDamageParam; without one, Explode works
 * with a default record.
 */
#include "game/combat/RocketScript.h"

#include <cstdint>
#include <vector>

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/GameUtils.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/Explosion.h"
#include "game/combat/HitLayers.h"

// Start invokes Ignite by its name as a string, so a rename has to be made in both places.
ENGINE_MESSAGES_TABLE(vexel::RocketScript, SetDamageParam, Ignite)

namespace vexel {

engine::Rigidbody* RocketScript::body() const { return GetComponent<engine::Rigidbody>(); }

void RocketScript::SetDamageParam(const DamageMessage& message) {
  // A copy of its own, so the rocket keeps the record it was launched with.
  dm = message.Clone();
}

void RocketScript::Start() {
  transform().SetParent(nullptr);
  engine::Rigidbody* rb = body();
  if (rb != nullptr) {
    // Off until Ignite runs 0.01 s later. SweepHits checks the same switch, so neither way of
    // exploding works before then.
    rb->set_detectCollisions(false);
    if (rb->useGravity())
      rb->AddForce(transform().forward() * (flySpeed * rb->mass()), engine::ForceMode::Impulse);
    else
      flyDirection = transform().forward();
  }
  Invoke("Ignite", 0.01f);
}

void RocketScript::Ignite() {
  if (engine::Rigidbody* rb = body()) rb->set_detectCollisions(true);
}

// A rocket covers a block's depth in a frame or two, so a contact found only
// where it stands lets it pass through walls and floors: the path to its next
// place is swept first, and what it would cross ends it there.
bool RocketScript::SweepHits(const engine::Vector3& step) {
  engine::Rigidbody* rb = body();
  const float length = step.magnitude();
  // The length check also guards the division that makes the direction below.
  if (rb == nullptr || !rb->detectCollisions() || length <= 0) return false;
  const auto* sphere = GetComponent<engine::SphereCollider>();
  const float radius = sphere != nullptr ? sphere->radius() : 0.1f;
  const int layer = gameObject().layer();
  uint32_t mask = 0;
  // Builds the mask from the layers this object may collide with, so the sweep meets what a real
  // contact would. The unsigned 1 keeps the shift to bit 31 well defined.
  for (int other = 0; other < 32; ++other)
    if (!engine::Physics::GetIgnoreLayerCollision(layer, other)) mask |= 1u << other;
  engine::RaycastHit hit;
  const engine::Vector3 from = rb->position(), direction = step / length;
  if (!engine::Physics::SphereCast(from, radius, direction, hit, length, static_cast<int>(mask),
                                   engine::QueryTriggerInteraction::Ignore) ||
      hit.collider == nullptr)
    return false;
  // Moved to the point of contact first, because Explode takes the blast centre from the
  // transform.
  transform().set_position(from + direction * hit.distance);
  Explode(*hit.collider);
  return true;
}

void RocketScript::Update() {
  engine::Rigidbody* rb = body();
  if (rb == nullptr || dead) return;
  engine::Transform* view = rocketView ? &rocketView->transform() : nullptr;
  const float dt = engine::Time::deltaTime();
  // Sweeps the distance of this frame's move: at speed 50 and a frame of 0.02 s, 1 unit. After a
  // hit the rocket has exploded and must not move on.
  if (SweepHits((rb->useGravity() ? rb->velocity() : flyDirection * flySpeed) * dt)) return;
  if (!rb->useGravity()) {
    rb->MovePosition(rb->position() + flyDirection * (flySpeed * dt));
    // Multiplied on the right, so the view rolls about its own long axis, 500 degrees a second.
    if (view != nullptr) view->set_rotation(view->rotation() * engine::Quaternion::Euler(0, 0, 500 * dt));
  } else if (view != nullptr && rb->velocity().sqrMagnitude() > 1e-10f) {
    view->set_rotation(engine::Quaternion::LookRotation(rb->velocity()));
  }
}

void RocketScript::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider() != nullptr) Explode(*collision.collider());
}

void RocketScript::Explode(engine::Collider& touched) {
  // The object lives on for 0.1 s after the blast, and a sweep and a contact may both report the
  // same hit.
  if (dead) return;
  dead = true;
  const engine::Vector3 at = transform().position();
  const DamageMessage record = dm.value_or(DamageMessage());
  std::vector<engine::Collider*> targets;
  if (!isElectro && explosionRadius > 0)
    targets = engine::Physics::OverlapSphere(at, explosionRadius);
  else
    targets = {&touched};
  Pawn* attacker = record.attacker.get();
  // Guards the damage alone; the push, the effect and the fading trails below run regardless.
  if (record.damage != 0 && attacker != nullptr && DrivenHere(*attacker)) {
    BlastHits hits;
    std::vector<engine::Vector3> points;
    for (engine::Collider* c : targets) {
      const int layer = c->gameObject().layer();
      if (layer == hit::kBlastSkipLayer || (layer == hit::kBlockLayer && !isElectro)) continue;
      // Distance is taken to the nearest point of the bounds, so a large target counts from its
      // edge and not its centre.
      const engine::Vector3 closest = c->ClosestPointOnBounds(at);
      float factor = 1;
      if (explosionRadius > 0)
        factor = game::GameUtils::ExplosionRaycast(
            at, c->bounds().center, Explosion::DistanceFactor(engine::Vector3::Distance(at, closest), explosionRadius));
      // The cast drops the fraction: a factor of 0.5 on 35 damage gives 17.
      hits.Add(*c, static_cast<int>(factor * static_cast<float>(record.damage)));
    }
    for (const BlastHits::Hit& h : hits.hits()) {
      // A fresh clone for each target, since position and damage differ between them.
      DamageMessage one = record.Clone();
      one.damagePos = h.collider->ClosestPointOnBounds(at);
      one.damage = static_cast<int16_t>(h.damage);
      Explosion::Deliver(*h.collider, one);
    }
  }
  Explosion::PushBodies(at, explosionRadius, record.damage);
  Explosion::SpawnEffect(explosion, at, transform().rotation(), record);
  Explosion::FadeTrails(gameObject());
  engine::Object::Destroy(&gameObject(), 0.1f);
}

}  // namespace vexel
