/*
 * On each physics step, compares how far an axle's two wheels hang and pushes the body at the
 * wheels in opposite directions, in proportion to the difference.
 */
#include "game/actors/vehicles/AntiRollScript.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace vexel {

namespace {

// How far the wheel hangs below its rest point, 0 (compressed) to 1 (in the air).
float Travel(const engine::WheelCollider& wheel, bool& grounded) {
  engine::WheelHit hit;
  grounded = wheel.GetGroundHit(hit);
  if (!grounded || wheel.suspensionDistance() <= 0) return 1;
  const float y = wheel.transform().InverseTransformPoint(hit.point).y;
  // With radius 0.4, suspension 0.2 and ground 0.5 below, this gives (0.5 - 0.4) / 0.2 = 0.5.
  return (-y - wheel.radius()) / wheel.suspensionDistance();
}

}  // namespace

void AntiRollScript::FixedUpdate() {
  engine::WheelCollider* left = WheelL.get();
  engine::WheelCollider* right = WheelR.get();
  auto* body = GetComponent<engine::Rigidbody>();
  if (left == nullptr || right == nullptr || body == nullptr) return;
  bool groundedL = false, groundedR = false;
  const float force = (Travel(*left, groundedL) - Travel(*right, groundedR)) * AntiRoll;
  // Travels of 0.75 left and 0.25 right give 2500: down at the left, up at the right. A wheel in
  // the air gets no push.
  if (groundedL) body->AddForceAtPosition(left->transform().up() * -force, left->transform().position());
  if (groundedR) body->AddForceAtPosition(right->transform().up() * force, right->transform().position());
}

}  // namespace vexel
