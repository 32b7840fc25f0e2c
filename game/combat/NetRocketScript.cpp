/*
 * Flies one rocket from launch to removal. On the owning client Update steers and moves it;
 * elsewhere Update eases the copy toward the pose that OnPhotonSerializeView last read. Both
 * contact messages end in Contact, which sends damage from the owner, pushes bodies and spawns the
 * effect on whichever client it runs, then has the owner schedule DestroyDelay. isDead joins these
 * paths: once set, Update stops and further contacts return. SetDamageParam has to arrive before
 * the contact, or the rocket deals nothing and its push has zero force.
 */
#include "game/combat/NetRocketScript.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/combat/Explosion.h"
#include "game/combat/HitLayers.h"
#include "game/combat/NetObjectBounds.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonStream.h"

ENGINE_MESSAGES_TABLE(vexel::NetRocketScript, SetDamageParam, DestroyDelay)

namespace vexel {

using engine::Quaternion;
using engine::Vector3;

// A rocket without a view counts as not owned, so it neither steers, deals damage nor removes
// itself.
bool NetRocketScript::owned() {
  PhotonView* view = photonView();
  return view != nullptr && view->isMine();
}

// Seeding the targets with the spawn pose keeps a copy in place until its first stream; the
// field's default position would drag it far off the map.
void NetRocketScript::Start() {
  transform().SetParent(nullptr);
  correctPlayerPos = transform().position();
  correctPlayerRot = transform().rotation();
}

void NetRocketScript::SetDamageParam(const DamageMessage& message) {
  dm = Explosion::KeptRecord(message);
}

void NetRocketScript::Update() {
  if (isDead) return;
  const float dt = engine::Time::deltaTime();
  if (!owned()) {
    // Covers a fifth of the gap at dt 0.02. The clamp makes a frame longer than 0.1 s land on the
    // target instead of passing it.
    transform().set_position(Vector3::Lerp(transform().position(), correctPlayerPos, std::clamp(dt * 10, 0.0f, 1.0f)));
    transform().set_rotation(Quaternion::Slerp(transform().rotation(), correctPlayerRot, dt * 10));
    return;
  }
  if (engine::Camera* camera = cameraComp.get()) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(camera->ViewportPointToRay({0.5f, 0.5f, 0}), hit, 1000, kSteerMask)) {
      const Vector3 f = transform().forward();
      const Vector3 t = hit.point - transform().position();
      // t is a full offset, not a unit vector, so distance strengthens the turn: at dt 0.02 and 20
      // units, 0.9 of the heading meets 2 units of pull.
      const Vector3 look = f + (t - f) * std::clamp(dt * 5, 0.0f, 1.0f);
      // The two parts can cancel, as with a target 9 units straight behind at dt 0.02; the old
      // heading then stays.
      if (look.sqrMagnitude() > 1e-10f) transform().set_rotation(Quaternion::LookRotation(look));
    }
  }
  transform().set_position(transform().position() + transform().forward() * (flySpeed * dt));
  if (engine::SceneObject* view = rocketView.get())
    view->transform().set_rotation(view->transform().rotation() * Quaternion::Euler(0, 0, dt * 500));
}

void NetRocketScript::OnCollisionEnter(const engine::Collision&) { Contact(); }
void NetRocketScript::OnTriggerEnter(engine::Collider&) { Contact(); }

void NetRocketScript::Contact() {
  // The first contact ends the flight: a rocket that touches two things
  // before it is removed deals and pushes once.
  if (isDead) return;
  isDead = true;
  const Vector3 at = transform().position();
  const int damage = dm ? dm->damage : 0;
  if (owned() && dm && explosionRadius > 0) {
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, explosionRadius)) {
      if (c->gameObject().layer() == hit::kBlockLayer) continue;
      const float d = Vector3::Distance(at, c->ClosestPointOnBounds(at));
      DamageMessage one;
      // Linear falloff to the nearest point of the bounds: 200 damage, radius 10 and distance 5
      // give 100.
      one.damage = static_cast<int16_t>((1 - d / explosionRadius) * static_cast<float>(damage));
      one.id_killer = dm->id_killer;
      one.weaponType = dm->weaponType;
      one.team = dm->team;
      c->transform().root()->gameObject().SendMessage("ApplyDamage", engine::Value::Custom(one),
                                                       engine::SendMessageOptions::DontRequireReceiver);
    }
  }
  for (engine::Collider* c : engine::Physics::OverlapSphere(at, explosionRadius)) {
    auto* body = c->gameObject().GetComponent<engine::Rigidbody>();
    if (body == nullptr) continue;
    const Vector3 away = c->transform().position() - at;
    // A body centred on the blast has no direction to normalize and gets a zero push.
    const Vector3 dir = away.magnitude() < 0.00001f ? Vector3::zero : away.normalized();
    body->AddForceAtPosition(dir * (static_cast<float>(damage) * 0.01f), at, engine::ForceMode::Impulse);
  }
  if (explosion) engine::Instantiate(*explosion, at, transform().rotation());
  Explosion::FadeTrails(gameObject());
  if (owned()) Invoke("DestroyDelay", 0.1f);
}

void NetRocketScript::DestroyDelay() {
  if (owned()) DizuvoNetwork::Destroy(photonView());
}

void NetRocketScript::OnPhotonSerializeView(PhotonStream& stream, const PhotonMessageInfo& info) {
  if (!DizuvoNetwork::connected()) return;
  if (stream.isWriting()) {
    stream.SendNext(engine::Value(transform().position()));
    stream.SendNext(engine::Value(transform().rotation()));
    return;
  }
  // A refused record leaves both targets untouched, so the copy keeps easing toward the last good
  // pose.
  if (!ReadMotion(stream, correctPlayerPos, correctPlayerRot, nullptr))
    engine::Log::Error("NetRocketScript: dropped a rocket stream from actor " + std::to_string(info.senderActor));
}

}  // namespace vexel
