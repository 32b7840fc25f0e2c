#include "engine/anim/AnimationClip.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

float WrapTime(float time, float length, WrapMode mode) {
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      float t = std::fmod(std::abs(time), 2 * length);
      return t > length ? 2 * length - t : t;
    }
    default:
      return time < 0 ? 0 : time > length ? length : time;
  }
}

void FireEvents(const AnimationClip& clip, float from, float to, SceneObject& receiver) {
  if (clip.events.empty() || !(to > from)) return;
  auto fire = [&](const AnimationEvent& e) {
    if (e.parameter.IsNull()) receiver.SendMessage(e.functionName);
    else receiver.SendMessage(e.functionName, e.parameter);
  };
  if (!clip.isLooping() || clip.length <= 0) {
    for (const auto& e : clip.events)
      if (e.time >= from && e.time < to) fire(e);
    return;
  }
  // A long frame may cover several cycles; bound the work all the same.
  float cycle = std::floor(from / clip.length);
  for (int guard = 0; guard < 64 && cycle * clip.length < to; ++guard, cycle += 1) {
    float base = cycle * clip.length;
    for (const auto& e : clip.events) {
      float at = base + e.time;
      if (at >= from && at < to) fire(e);
    }
  }
}

namespace {
float Read(const Transform& t, AnimatedProperty p) {
  Vector3 pos = t.localPosition(), euler = t.localEulerAngles(), scale = t.localScale();
  const float values[] = {pos.x, pos.y, pos.z, euler.x, euler.y, euler.z, scale.x, scale.y, scale.z};
  return values[static_cast<int>(p)];
}

void Write(Transform& t, AnimatedProperty p, float v) {
  int i = static_cast<int>(p);
  if (i < 3) {
    Vector3 pos = t.localPosition();
    (i == 0 ? pos.x : i == 1 ? pos.y : pos.z) = v;
    t.set_localPosition(pos);
  } else if (i < 6) {
    Vector3 e = t.localEulerAngles();
    (i == 3 ? e.x : i == 4 ? e.y : e.z) = v;
    t.set_localEulerAngles(e);
  } else {
    Vector3 s = t.localScale();
    (i == 6 ? s.x : i == 7 ? s.y : s.z) = v;
    t.set_localScale(s);
  }
}
}  // namespace

void Pose::Sample(const AnimationClip& clip, float localTime, float weight, Transform& root) {
  if (weight <= 0) return;
  for (const auto& b : clip.curves) {
    Transform* target = b.path.empty() ? &root : root.Find(b.path);
    if (!target) continue;  // a missing bone animates nothing
    Slot& s = slots_[{target, b.property}];
    if (!s.hasBase) s.base = Read(*target, b.property), s.hasBase = true;
    s.value += b.curve.Evaluate(localTime) * weight;
    s.weight += weight;
  }
}

void Pose::EndLayer(float weight) {
  for (auto& [key, s] : slots_) {
    if (s.weight <= 0) continue;
    // Weights under one within a layer leave part of what lay beneath.
    float mixed = s.value / s.weight;
    float cover = (s.weight < 1 ? s.weight : 1) * (weight < 0 ? 0 : weight > 1 ? 1 : weight);
    s.base = s.base + (mixed - s.base) * cover;
    s.value = s.weight = 0;
  }
}

void Pose::Apply() {
  for (auto& [key, s] : slots_) Write(*key.first, key.second, s.base);
  slots_.clear();
}

}  // namespace engine
