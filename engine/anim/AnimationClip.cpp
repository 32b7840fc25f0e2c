/*
 * Evaluates animation curves into a weighted pose and fires the events that playback crosses. A
 * Pose is used in a fixed order: Sample adds the clips of one layer into per-property sums,
 * EndLayer folds those sums into the base values beneath, and Apply writes the bases to transforms
 * and component floats. Sums that no EndLayer has closed are not written. RestPose supplies the
 * starting base for transform properties when one is given; otherwise the object's present value
 * does. The registry of float accessors is shared by the whole process and read during Sample.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// A function-local static exists from the first call on, even one made while other statics are
// being built. Map nodes do not move, so pointers handed out by FindAnimatedFloat survive later
// registrations; registering a pair again replaces its accessors in place.
std::map<std::pair<std::string, std::string>, AnimatedFloat, std::less<>>& Floats() {
  static std::map<std::pair<std::string, std::string>, AnimatedFloat, std::less<>> floats;
  return floats;
}
}  // namespace

void RegisterAnimatedFloat(std::string type, std::string property, AnimatedFloat access) {
  Floats().insert_or_assign({std::move(type), std::move(property)}, std::move(access));
}

const AnimatedFloat* FindAnimatedFloat(std::string_view type, std::string_view property) {
  auto it = Floats().find(std::pair<std::string, std::string>(type, property));
  return it == Floats().end() ? nullptr : &it->second;
}

float WrapTime(float time, float length, WrapMode mode) {
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of time: with length 2, time -0.5 stays -0.5 and is shifted to 1.5.
      float t = std::fmod(time, length);
      return t < 0 ? t + length : t;
    }
    case WrapMode::PingPong: {
      // A round trip takes two lengths: with length 2, time 3 is on the way back and gives 4 - 3 =
      // 1.
      float t = std::fmod(std::abs(time), 2 * length);
      return t > length ? 2 * length - t : t;
    }
    default:
      return time < 0 ? 0 : time > length ? length : time;
  }
}

void FireEvents(const AnimationClip& clip, float from, float to, SceneObject& receiver) {
  FireEvents(clip, from, to, receiver, clip.wrapMode);
}

void FireEvents(const AnimationClip& clip, float from, float to, SceneObject& receiver, WrapMode mode) {
  // Written as a negated test so that a NaN bound stops here too.
  if (clip.events.empty() || !(to > from)) return;
  auto fire = [&](const AnimationEvent& e) {
    if (e.parameter.IsNull()) receiver.SendMessage(e.functionName);
    else receiver.SendMessage(e.functionName, e.parameter);
  };
  if (mode == WrapMode::Default) mode = clip.wrapMode;
  if (!AnimationClip::IsLooping(mode) || clip.length <= 0) {
    // The range is half-open, so an event right on a frame boundary fires in the later frame only.
    for (const auto& e : clip.events)
      if (e.time >= from && e.time < to) fire(e);
    return;
  }
  // A long frame may cover several cycles; bound the work all the same.
  float cycle = std::floor(from / clip.length);
  // With length 2 and a range of 3.5 to 4.5, an event at 0.25 is tried at 2.25, then fires at
  // 4.25.
  for (int guard = 0; guard < 64 && cycle * clip.length < to; ++guard, cycle += 1) {
    float base = cycle * clip.length;
    for (const auto& e : clip.events) {
      float at = base + e.time;
      if (at >= from && at < to) fire(e);
    }
  }
}

namespace {
void Touch(float& base, bool& touched, float now) {
  if (!touched) base = now, touched = true;
}

void Add(float& value, float& weight, float v, float w) {
  value += v * w;
  weight += w;
}

// Mixes the layer's sum over what lay beneath it.
void Close(float& base, float& value, float& weight, float layerWeight) {
  if (weight <= 0) return;
  float mixed = value / weight;
  // Samples 2 and 6 at weights 0.25 and 0.75 mix to 5; over a base of 1 at layer weight 0.5 the
  // new base is 3. Where the weights sum to less than 1, the base shows through by the remainder.
  float cover = std::min(weight, 1.0f) * std::clamp(layerWeight, 0.0f, 1.0f);
  base = base + (mixed - base) * cover;
  value = weight = 0;
}
}  // namespace

const RestPose::Entry& RestPose::Of(Transform& t) {
  Entry& e = entries_[&t];
  // True for a fresh entry, and for an old one whose Ref no longer yields this object, as when its
  // address has been reused.
  if (e.ref.get() != &t) e = {Ref<Transform>(t), t.localPosition(), t.localScale(), t.localRotation()};
  return e;
}

Pose::Target& Pose::TargetOf(Transform* t) {
  // Keeps targets_ sorted by address. An insertion may move the entries, so a returned reference
  // holds only until the next call.
  auto at = std::lower_bound(targets_.begin(), targets_.end(), t,
                             [](const Entry& e, Transform* key) { return std::less<Transform*>()(e.transform, key); });
  if (at == targets_.end() || at->transform != t) at = targets_.insert(at, Entry{t, {}});
  return at->target;
}

void Pose::Sample(const AnimationClip& clip, float localTime, float weight, Transform& root,
                  std::vector<Ref<Transform>>* bound) {
  if (weight <= 0) return;
  if (bound && bound->size() != clip.curves.size()) bound->assign(clip.curves.size(), nullptr);
  // A clip's Euler curves of one object make one rotation: gathered per target first.
  struct Euler {
    Transform* target;
    float axis[3];
    bool has[3];
  };
  Euler eulers[4];
  int eulerCount = 0;
  std::vector<Euler> moreEulers;
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const CurveBinding& b = clip.curves[i];
    Transform* target = bound ? (*bound)[i].get() : nullptr;
    if (!target) {
      target = b.path.empty() ? &root : root.Find(b.path);
      if (!target) continue;  // a missing bone animates nothing
      if (bound) (*bound)[i] = target;
    }
    Target& t = TargetOf(target);
    float v = b.curve.Evaluate(localTime);
    // The arithmetic below relies on the enum's order: 0-2 position, 3-5 Euler, 6-8 scale.
    int p = static_cast<int>(b.property);
    if (p < 3) {
      Scalar& s = t.position[p];
      if (!s.touched) Touch(s.base, s.touched, (rest_ ? rest_->Of(*target).position : target->localPosition())[p]);
      Add(s.value, s.weight, v, weight);
    } else if (p >= 6 && p < 9) {
      Scalar& s = t.scale[p - 6];
      if (!s.touched) Touch(s.base, s.touched, (rest_ ? rest_->Of(*target).scale : target->localScale())[p - 6]);
      Add(s.value, s.weight, v, weight);
    } else if (b.property == AnimatedProperty::Float) {
      const AnimatedFloat* access = FindAnimatedFloat(b.type, b.propertyName);
      Component* c = access ? access->find(target->gameObject()) : nullptr;
      if (!c) continue;
      FloatSlot* slot = nullptr;
      for (auto& f : t.floats)
        if (f.component == c && f.access == access) slot = &f;
      if (!slot) slot = &t.floats.emplace_back(FloatSlot{c, access, {}});
      // Floats have no rest value; their base is what the component holds when first sampled.
      Touch(slot->s.base, slot->s.touched, access->get(*c));
      Add(slot->s.value, slot->s.weight, v, weight);
    } else {
      Euler* e = nullptr;
      for (int i = 0; i < eulerCount; ++i)
        if (eulers[i].target == target) e = &eulers[i];
      for (auto& m : moreEulers)
        if (m.target == target) e = &m;
      // Up to four rotating objects fit on the stack; only a clip with more allocates.
      if (!e) e = eulerCount < 4 ? &(eulers[eulerCount++] = {target, {}, {}}) : &moreEulers.emplace_back(Euler{target, {}, {}});
      e->axis[p - 3] = v;
      e->has[p - 3] = true;
    }
  }
  auto addRotation = [&](const Euler& e) {
    Rotation& r = TargetOf(e.target).rotation;
    if (!r.touched) r.base = rest_ ? rest_->Of(*e.target).rotation : e.target->localRotation(), r.touched = true;
    Vector3 angles;
    if (!(e.has[0] && e.has[1] && e.has[2])) angles = r.base.eulerAngles();  // axes without a curve stay
    for (int k = 0; k < 3; ++k)
      if (e.has[k]) angles[k] = e.axis[k];
    Quaternion q = Quaternion::Euler(angles);
    // q and -q are one rotation: sum them on the same side.
    Quaternion ref = r.weight > 0 ? r.sum : r.base;
    // Without the flip, opposite signs of nearly equal rotations would cancel in the sum.
    if (Quaternion::Dot(q, ref) < 0) q = {-q.x, -q.y, -q.z, -q.w};
    r.sum = {r.sum.x + q.x * weight, r.sum.y + q.y * weight, r.sum.z + q.z * weight, r.sum.w + q.w * weight};
    r.weight += weight;
  };
  for (int i = 0; i < eulerCount; ++i) addRotation(eulers[i]);
  for (const auto& e : moreEulers) addRotation(e);
}

void Pose::EndLayer(float weight) {
  for (auto& [target, t] : targets_) {
    // Closing clears the sums but keeps base and touched, so the next layer mixes over this
    // result.
    for (auto& s : t.position) Close(s.base, s.value, s.weight, weight);
    for (auto& s : t.scale) Close(s.base, s.value, s.weight, weight);
    for (auto& f : t.floats) Close(f.s.base, f.s.value, f.s.weight, weight);
    Rotation& r = t.rotation;
    if (r.weight > 0) {
      Quaternion mixed = Quaternion::Normalize(r.sum);
      float cover = std::min(r.weight, 1.0f) * std::clamp(weight, 0.0f, 1.0f);
      r.base = cover >= 1 ? mixed : Quaternion::Slerp(r.base, mixed, cover);
      r.sum = {0, 0, 0, 0};
      r.weight = 0;
    }
  }
}

void Pose::Apply() {
  for (auto& [target, t] : targets_) {
    if (t.position[0].touched || t.position[1].touched || t.position[2].touched) {
      // Read back first so that axes without a curve keep their present value.
      Vector3 p = target->localPosition();
      for (int k = 0; k < 3; ++k)
        if (t.position[k].touched) p[k] = t.position[k].base;
      target->set_localPosition(p);
    }
    if (t.rotation.touched) target->set_localRotation(t.rotation.base);
    if (t.scale[0].touched || t.scale[1].touched || t.scale[2].touched) {
      Vector3 s = target->localScale();
      for (int k = 0; k < 3; ++k)
        if (t.scale[k].touched) s[k] = t.scale[k].base;
      target->set_localScale(s);
    }
    for (auto& f : t.floats) f.access->set(*f.component, f.s.base);
    // Moving the emptied vector out and back keeps its capacity across the reset of the target.
    std::vector<FloatSlot> floats = std::move(t.floats);
    floats.clear();
    t = Target{};
    t.floats = std::move(floats);
  }
}

}  // namespace engine
