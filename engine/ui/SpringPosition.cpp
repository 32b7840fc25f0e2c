/*
 * Holds the spring step and the component that applies it each frame until arrival, in world or
 * local space.
 */
#include "engine/ui/SpringPosition.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine::ui {

bool SpringStep(Vector3& position, const Vector3& target, float strength, float dt) {
  // With strength 10 and dt 0.1, f is about 0.632, so 0 moves to 63.2 on the way to 100; two steps
  // of 0.05 land on the same point.
  float f = 1.0f - Mathf::Exp(-strength * dt);
  position = position + (target - position) * f;
  if ((target - position).magnitude() < 0.001f) {
    position = target;
    return true;
  }
  return false;
}

SpringPosition& SpringPosition::Begin(SceneObject& object, const Vector3& position, float strength) {
  SpringPosition* sp = object.GetComponent<SpringPosition>();
  if (!sp) sp = &object.AddComponent<SpringPosition>();
  sp->target = position;
  sp->strength = strength;
  sp->onFinished = nullptr;
  sp->set_enabled(true);
  return *sp;
}

void SpringPosition::Update() {
  Transform& t = transform();
  Vector3 p = worldSpace ? t.position() : t.localPosition();
  bool done = SpringStep(p, target, strength, Time::unscaledDeltaTime());
  if (worldSpace)
    t.set_position(p);
  else
    t.set_localPosition(p);
  if (done) {
    // Disabling first lets onFinished call Begin and leave the spring running.
    set_enabled(false);
    if (auto fn = onFinished) fn();
  }
}

}  // namespace engine::ui
