#pragma once
// Animation clips as data: curves bound to transform properties of objects
// found by path under the animated root, and events that call a method by name
// on the animated object when the play head passes their time.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/value/Value.h"

namespace engine {

class SceneObject;
class Transform;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

enum class AnimatedProperty {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalEulerX, LocalEulerY, LocalEulerZ,
  LocalScaleX, LocalScaleY, LocalScaleZ,
};

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  Value parameter;  // null calls the method without an argument
};

struct CurveBinding {
  std::string path;  // "" is the root itself, else a path as Transform::Find takes
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  AnimationCurve curve;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = {}, float length = 1, WrapMode wrapMode = WrapMode::Once)
      : name(std::move(name)), length(length > 0 ? length : 0), wrapMode(wrapMode) {}
  std::string name;
  float length;
  WrapMode wrapMode;
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;

  bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
  void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    curves.push_back({std::move(path), property, std::move(curve)});
  }
  void AddEvent(AnimationEvent e) { events.push_back(std::move(e)); }
};

// Local time of a clip after `time` seconds of play under a wrap mode.
float WrapTime(float time, float length, WrapMode mode);

// Calls the events of `clip` whose time lies in [from, to), both in seconds of
// play that may run past the clip's end (a loop fires each event once per
// cycle); `to` at or below `from` fires nothing.
void FireEvents(const AnimationClip& clip, float from, float to, SceneObject& receiver);

// Blends weighted clip samples per property, then writes them. Later samples
// with `override` mix over what came before by their weight, as a layer does.
class Pose {
 public:
  void Sample(const AnimationClip& clip, float localTime, float weight, Transform& root);
  // Closes a layer: its blend replaces what lies under it by `weight`.
  void EndLayer(float weight);
  void Apply();

 private:
  struct Slot {
    float value = 0, weight = 0;  // this layer's weighted sum
    float base = 0;
    bool hasBase = false;
  };
  std::map<std::pair<Transform*, AnimatedProperty>, Slot> slots_;
};

}  // namespace engine
