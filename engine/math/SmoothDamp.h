#pragma once
// The one spring behind Mathf::SmoothDamp and the vector SmoothDamp functions:
// critically damped (Game Programming Gems 4, ch. 1.10), the exponential
// approximated by a polynomial. The change is clamped by value for a float and
// by length for a vector, and the result never overshoots the target.
#include "engine/math/Mathf.h"

namespace engine::detail {

inline float ClampChange(float change, float maxChange) { return Mathf::Clamp(change, -maxChange, maxChange); }
template <class V>
V ClampChange(V change, float maxChange) {
  return V::ClampMagnitude(change, maxChange);
}

inline bool Overshot(float current, float target, float output) {
  return (target - current > 0.0f) == (output > target);
}
template <class V>
bool Overshot(V current, V target, V output) {
  return V::Dot(target - current, output - target) > 0.0f;
}

template <class T>
T SmoothDamp(T current, T target, T& currentVelocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  T originalTo = target;
  T change = ClampChange(current - target, maxSpeed * smoothTime);
  target = current - change;
  T temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  T output = target + (change + temp) * exp;
  if (Overshot(current, originalTo, output)) {
    output = originalTo;
    currentVelocity = T();
  }
  return output;
}

}  // namespace engine::detail
