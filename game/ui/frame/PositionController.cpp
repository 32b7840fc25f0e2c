/*
 * Each frame moves and turns MovableObject a fraction of the way towards a target transform. The
 * target is filled in on demand: an unset one falls back to the last position, and an unset last
 * position falls back to DefaultPosition.
 */
#include "game/ui/frame/PositionController.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace vexel {

engine::Transform* PositionController::lastMovePos() {
  if (!_lastMovePos) _lastMovePos = DefaultPosition;
  return _lastMovePos.get();
}

engine::Transform* PositionController::moveToPos() {
  if (!_moveToPos) _moveToPos = lastMovePos();
  return _moveToPos.get();
}

void PositionController::SetLastPos(engine::Transform* t) {
  _lastMovePos = t;
  _moveToPos = t;
}

// Never stops by itself: once there it keeps the target's place.
void PositionController::Update() {
  engine::Transform* target = moveToPos();
  if (!MovableObject || !target || MovableObject.get() == target) return;
  const float dt = engine::Time::deltaTime();
  // A share of the remaining way, so the glide slows down as it nears: 0.02 s covers 4% of it, and
  // a frame of half a second or longer lands on the target.
  const float t = engine::Mathf::Clamp01(2 * dt);
  const engine::Vector3 at = MovableObject->position();
  MovableObject->set_position(at + (target->position() - at) * t);
  MovableObject->set_rotation(engine::Quaternion::Lerp(MovableObject->rotation(), target->rotation(), 2 * dt));
}

}  // namespace vexel
