/*
 * Moves a value toward end like a damped spring. Advance scales the frame time by speed, cuts it
 * into sub-steps and keeps value, velocity and acceleration for the next call; the first call
 * starts from Reset.
 */
#include "game/combat/Spring.h"

#include <cmath>

#include "engine/core/Time.h"

namespace vexel {

void Spring::Reset() {
  currentValue = start;
  currentVelocity = initialVelocity;
  currentAcceleration = engine::Vector3::zero;
}

int Spring::SubSteps(float dt) const {
  // A dt of 0.01 gives h 0.009 and so two sub-steps. At 0.001 or less there are none, and the
  // value stands still for that frame.
  const float h = dt > stepSize ? stepSize : dt - 0.001f;
  if (h <= 0) return 0;
  return static_cast<int>(std::ceil(dt / h));
}

engine::Vector3 Spring::Evaluate() { return Advance(engine::Time::deltaTime()); }

engine::Vector3 Spring::Advance(float frameTime) {
  if (isFirstEvaluate) {
    Reset();
    isFirstEvaluate = false;
  }
  const float dt = frameTime * settings.speed;
  const int n = SubSteps(dt);
  if (n <= 0) return currentValue;
  const float h = dt > stepSize ? stepSize : dt - 0.001f;
  engine::Vector3 x = currentValue, v = currentVelocity, a = currentAcceleration;
  const float mass = settings.mass != 0 ? settings.mass : 1;
  for (int k = 0; k < n; ++k) {
    // The last sub-step takes what is left, so the times add up to dt: 0.04 is cut into two of
    // about 0.0164 and one of 0.0072.
    const float t = std::fabs(static_cast<float>(k - (n - 1))) < 0.01f ? dt - h * static_cast<float>(k) : h;
    x = x + v * t + a * (t * t / 2);
    const engine::Vector3 next = (v * -settings.damping - (x - end) * settings.stiffness) / mass;
    v = v + (a + next) * (t / 2);
    a = next;
  }
  currentValue = x;
  currentVelocity = v;
  currentAcceleration = a;
  return currentValue;
}

}  // namespace vexel
