/*
 * Plays named clips on a scene object by keeping one state per name with its time, weight and
 * fade. Play, CrossFade and Blend only set up states; Update then drives Advance, which moves
 * times and weights, fires events and ends finished clips before Sample blends the enabled states
 * into one pose. Pointers from Find refer into the state list, so don't hold them across AddClip
 * or RemoveClip.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// Refusing a null clip lets ModeOf, Sample and Advance dereference it unchecked. A known name gets
// the new clip but keeps its time, weight and wrap mode.
void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string name) {
  if (!c) return Log::Warning("Animation.AddClip: no clip for '" + name + "'");
  if (AnimationState* s = Find(name)) {
    s->clip = std::move(c);
    return;
  }
  AnimationState s;
  s.name = std::move(name);
  s.clip = std::move(c);
  states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(states_, [&](const AnimationState& s) { return s.name == name; });
}

AnimationState* Animation::Find(std::string_view name) {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* Animation::Find(std::string_view name) const {
  return const_cast<Animation*>(this)->Find(name);
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s ? s->clip.get() : nullptr;
}

AnimationState* Animation::operator[](std::string_view name) { return Find(name); }

// The state's mode wins, then the component's, then the clip's; if all three are Default, the
// result is Once.
WrapMode Animation::ModeOf(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::Default) return s.wrapMode;
  if (wrapMode != WrapMode::Default) return wrapMode;
  return s.clip->wrapMode == WrapMode::Default ? WrapMode::Once : s.clip->wrapMode;
}

bool Animation::Play() {
  if (!clip) return false;
  if (!Find(clip->name)) AddClip(clip, clip->name);
  return Play(clip->name);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = Find(name);
  if (!target) {
    Log::Warning("Animation.Play: no clip named '" + std::string(name) + "'");
    return false;
  }
  // Clears the target too, so this is a hard cut. An unknown name has already returned, leaving
  // current playback untouched.
  for (auto& s : states_) s.enabled = false, s.weight = 0, s.fadeSpeed = 0;
  target->enabled = true;
  target->time = 0;
  target->weight = target->targetWeight = 1;
  return true;
}

void Animation::Fade(AnimationState& s, float target, float fadeLength) {
  s.targetWeight = target;
  if (fadeLength <= 0) {
    s.weight = target;
    s.fadeSpeed = 0;
    if (target <= 0) s.enabled = false;
  } else {
    // Weight per second, measured from the current weight: going from 0.25 to 1 over 0.5 s gives
    // 1.5.
    s.fadeSpeed = std::abs(target - s.weight) / fadeLength;
  }
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
  AnimationState* target = Find(name);
  if (!target) return Log::Warning("Animation.CrossFade: no clip named '" + std::string(name) + "'");
  for (auto& s : states_)
    if (&s != target && s.enabled) Fade(s, 0, fadeLength);
  // A target that is already playing keeps its time and weight, so the fade continues from there
  // without a restart.
  if (!target->enabled) target->enabled = true, target->time = 0, target->weight = 0;
  Fade(*target, 1, fadeLength);
}

void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
  AnimationState* target = Find(name);
  if (!target) return Log::Warning("Animation.Blend: no clip named '" + std::string(name) + "'");
  if (!target->enabled) target->enabled = true, target->time = 0, target->weight = 0;
  Fade(*target, std::clamp(targetWeight, 0.f, 1.f), fadeLength);
}

void Animation::Stop() {
  for (auto& s : states_) s.enabled = false, s.time = 0, s.weight = 0;
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = Find(name)) s->enabled = false, s->time = 0, s->weight = 0;
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = Find(name)) s->time = 0;
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = Find(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

void Animation::Start() {
  if (playAutomatically && clip) Play();
}

void Animation::Update() { Advance(Time::deltaTime()); }

void Animation::Sample() {
  Pose pose;
  for (auto& s : states_)
    if (s.enabled) pose.Sample(*s.clip, WrapTime(s.time, s.clip->length, ModeOf(s)), s.weight, transform());
  pose.EndLayer(1);
  pose.Apply();
}

void Animation::Advance(float dt) {
  if (dt <= 0) return;
  for (auto& s : states_) {
    if (!s.enabled) continue;
    float from = s.time;
    s.time += dt * s.speed;
    WrapMode mode = ModeOf(s);
    // Events need the unwrapped span from old to new time, so this must precede the Once branch,
    // which resets the time to 0.
    FireEvents(*s.clip, from, s.time, gameObject(), mode);
    if (s.fadeSpeed > 0) {
      float step = s.fadeSpeed * dt;
      // Clamping lands the weight exactly on the target (0.9 plus a step of 0.2 becomes 1), which
      // the equality test below relies on.
      s.weight = s.weight < s.targetWeight ? std::min(s.targetWeight, s.weight + step)
                                           : std::max(s.targetWeight, s.weight - step);
      if (s.weight == s.targetWeight) s.fadeSpeed = 0;
      if (s.weight <= 0) s.enabled = false;
    }
    if (mode == WrapMode::Once && s.time >= s.clip->length) {
      // The last frame is shown once, then the clip stops and rewinds.
      float w = s.weight;
      // The state is disabled below, so the closing Sample will skip it; its end pose has to be
      // applied here, at exactly the clip's length however far the time overshot.
      Pose pose;
      pose.Sample(*s.clip, s.clip->length, w, transform());
      pose.EndLayer(1);
      pose.Apply();
      s.enabled = false;
      s.time = 0;
    }
  }
  Sample();
}

}  // namespace engine
