#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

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
  connected_ = body;
  Changed();
}

void Joint::set_anchor(const Vector3& local) {
  if (!Finite(local)) {
    Log::Error("Joint anchor must be finite");
    return;
  }
  anchor_ = local;
  Changed();
}

void Joint::set_axis(const Vector3& local) {
  if (!Finite(local) || local.sqrMagnitude() < 1e-10f) {
    Log::Error("Joint axis must be a finite, non-zero vector");
    return;
  }
  axis_ = local;
  Changed();
}

void Joint::set_enableCollision(bool on) {
  enableCollision_ = on;
  Changed();
}

}  // namespace engine
