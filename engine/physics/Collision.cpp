/*
 * Answers questions about the other side of a contact or a ray hit by way of its collider, giving
 * null when there is none.
 */
#include "engine/physics/Collision.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collision::rigidbody() const { return collider_ ? collider_->attachedRigidbody() : nullptr; }

SceneObject* Collision::gameObject() const { return collider_ ? &collider_->gameObject() : nullptr; }

// Prefers the body's transform: for a collider on a child of a Rigidbody's object this is the
// body's object, while gameObject() gives the child.
Transform* Collision::transform() const {
  if (Rigidbody* rb = rigidbody()) return &rb->transform();
  return collider_ ? &collider_->transform() : nullptr;
}

ContactPoint Collision::GetContact(int index) const {
  // With 2 contacts, only 0 and 1 are valid.
  if (index < 0 || index >= contactCount()) {
    Log::Error("Collision.GetContact: index " + std::to_string(index) + " of " + std::to_string(contactCount()));
    return ContactPoint{};
  }
  return contacts_[index];
}

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
  if (Rigidbody* rb = rigidbody()) return &rb->transform();
  return collider ? &collider->transform() : nullptr;
}

}  // namespace engine
