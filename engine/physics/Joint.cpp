/*
 * Registers a joint with the physics system while its object is active and passes on changes to
 * its settings. Setters store the value with Changed as the callback; a joint without system_ just
 * keeps it until OnHierarchyActive(true) calls RefreshJoint.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SetAndNotify.h"

namespace engine {

Joint::~Joint() {
  if (system_) system_->RemoveJoint(*this);
}

void Joint::OnHierarchyActive(bool active) {
  if (active) {
    CurrentPhysics().RefreshJoint(*this);
  } else if (system_) {
    system_->RemoveJoint(*this);
  }
}

void Joint::Changed() {
  if (system_) system_->RefreshJoint(*this);
}

void Joint::set_connectedBody(Rigidbody* body) {
  SetAndNotify(connected_, body, [this] { Changed(); });
}

void Joint::set_anchor(const Vector3& local) {
  if (!Vector3::IsFinite(local)) {
    Log::Error("Joint anchor must be finite");
    return;
  }
  SetAndNotify(anchor_, local, [this] { Changed(); });
}

void Joint::set_axis(const Vector3& local) {
  // The limit is on the squared length, so an axis shorter than 0.00001 is refused as too short to
  // give a direction.
  if (!Vector3::IsFinite(local) || local.sqrMagnitude() < 1e-10f) {
    Log::Error("Joint axis must be a finite, non-zero vector");
    return;
  }
  SetAndNotify(axis_, local, [this] { Changed(); });
}

void Joint::set_enableCollision(bool on) {
  SetAndNotify(enableCollision_, on, [this] { Changed(); });
}

}  // namespace engine
