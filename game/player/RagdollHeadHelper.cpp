/*
 * Switches one object between being carried by its parent and flying loose as a physics body.
 * Launch detaches it, turns physics on and kicks it; Recover hangs it back on the remembered
 * parent, with physics off and a zeroed local pose. Start hands Recover to the auto-destroy
 * script, if one is set, and OnDestroy withdraws it by the returned handle.
 */
#include "game/player/RagdollHeadHelper.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/AutoDestroyScript.h"

namespace vexel {

void RagdollHeadHelper::Awake() {
  // A body set beforehand is kept, and then the collider is not looked up either.
  if (!_rigidbody) {
    _rigidbody = engine::Ref<engine::Rigidbody>(gameObject().GetComponent<engine::Rigidbody>());
    _collider = engine::Ref<engine::Collider>(gameObject().GetComponent<engine::Collider>());
  }
  Recover();
}

void RagdollHeadHelper::Start() {
  if (AutoDestroyScript* a = _autoDestroy.get()) {
    // The callback holds a Ref and checks it when called, so it does nothing once this object is
    // gone.
    engine::Ref<RagdollHeadHelper> self(this);
    recoverHandler_ = a->AddOnDestroyAction([self] {
      if (RagdollHeadHelper* h = self.get()) h->Recover();
    });
  }
}

void RagdollHeadHelper::OnDestroy() {
  if (AutoDestroyScript* a = _autoDestroy.get(); a != nullptr && recoverHandler_ != 0) a->RemoveOnDestroyAction(recoverHandler_);
}

void RagdollHeadHelper::Recover() {
  if (engine::Transform* parent = _initialParent.get()) transform().SetParent(parent, false);
  ChangePhysicsProps(false);
  ResetTransform();
}

void RagdollHeadHelper::Launch() {
  // Remembered once, before detaching: a second launch while loose finds no parent and must not
  // lose the first one.
  if (!_initialParent) _initialParent = engine::Ref<engine::Transform>(transform().parent());
  transform().SetParent(nullptr, true);
  ChangePhysicsProps(true);
  Kick();
}

void RagdollHeadHelper::ChangePhysicsProps(bool physical) {
  if (engine::Rigidbody* rb = _rigidbody.get()) {
    rb->set_interpolation(physical ? engine::RigidbodyInterpolation::Interpolate : engine::RigidbodyInterpolation::None);
    rb->set_isKinematic(!physical);
    rb->set_useGravity(physical);
  }
  if (engine::Collider* c = _collider.get()) c->set_enabled(physical);
}

void RagdollHeadHelper::Kick() {
  engine::Rigidbody* rb = _rigidbody.get();
  if (rb == nullptr) return;
  const float dt = engine::Time::deltaTime();
  rb->AddForce(engine::Vector3::up * ForceSpeed * dt, engine::ForceMode::Impulse);
  rb->AddTorque(_randomTorqueDirection() * TorqueSpeed * dt, engine::ForceMode::Impulse);
}

engine::Vector3 RagdollHeadHelper::_randomTorqueDirection() {
  // The integer Range leaves out its upper bound; when all three come out 0, Kick adds no spin.
  return {static_cast<float>(engine::Random::Range(-1, 1)), static_cast<float>(engine::Random::Range(-1, 1)),
          static_cast<float>(engine::Random::Range(-1, 1))};
}

void RagdollHeadHelper::ResetTransform() {
  transform().set_localPosition(engine::Vector3::zero);
  transform().set_localRotation(engine::Quaternion::identity);
}

}  // namespace vexel
