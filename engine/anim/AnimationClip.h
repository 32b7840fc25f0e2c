#pragma once
// Animation clips as data: curves bound to transform properties (or to a float
// of a component) of objects found by path under the animated root, and
// events that call a method by name on the animated object when the play head
// passes their time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/value/Value.h"

namespace engine {

class Component;
class SceneObject;
class Transform;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

enum class AnimatedProperty {
  LocalPositionX, LocalPositionY, LocalPositionZ,
  LocalEulerX, LocalEulerY, LocalEulerZ,
  LocalScaleX, LocalScaleY, LocalScaleZ,
  Float,  // a float of a component: the binding's `type` and `propertyName`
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
  std::string type, propertyName;  // for AnimatedProperty::Float
};

// How clips reach a float of a component: its type's name and the float's
// name. The owner of the component type registers it once.
struct AnimatedFloat {
  std::function<Component*(SceneObject&)> find;
  std::function<float(Component&)> get;
  std::function<void(Component&, float)> set;
};
void RegisterAnimatedFloat(std::string type, std::string property, AnimatedFloat access);
const AnimatedFloat* FindAnimatedFloat(std::string_view type, std::string_view property);
template <class T>
void RegisterAnimatedFloat(std::string type, std::string property, float (T::*get)() const, void (T::*set)(float));
template <class T>
void RegisterAnimatedFloat(std::string type, std::string property, float T::*field);

class AnimationClip {
 public:
  explicit AnimationClip(std::string name = {}, float length = 1, WrapMode wrapMode = WrapMode::Once)
      : name(std::move(name)), length(length > 0 ? length : 0), wrapMode(wrapMode) {}
  std::string name;
  float length;
  WrapMode wrapMode;
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;

  bool isLooping() const { return IsLooping(wrapMode); }
  static bool IsLooping(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }
  void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    curves.push_back({std::move(path), property, std::move(curve), {}, {}});
  }
  // A float of a component registered with RegisterAnimatedFloat.
  void SetCurve(std::string path, std::string type, std::string propertyName, AnimationCurve curve) {
    curves.push_back({std::move(path), AnimatedProperty::Float, std::move(curve), std::move(type), std::move(propertyName)});
  }
  void AddEvent(AnimationEvent e) { events.push_back(std::move(e)); }
};

// Local time of a clip after `time` seconds of play under a wrap mode.
float WrapTime(float time, float length, WrapMode mode);

// Calls the events of `clip` whose time lies in [from, to), both in seconds of
// play that may run past the clip's end; under a looping wrap mode (the one
// the clip is played with, by default its own) each event fires once per
// cycle. `to` at or below `from` fires nothing.
void FireEvents(const AnimationClip& clip, float from, float to, SceneObject& receiver);
void FireEvents(const AnimationClip& clip, float from, float to, SceneObject& receiver, WrapMode mode);

// The local pose animated objects had when first animated: what a layer
// below weight 1 mixes with where no layer under it animates the property.
class RestPose {
 public:
  struct Entry {
    Ref<Transform> ref;
    Vector3 position, scale;
    Quaternion rotation;
  };
  const Entry& Of(Transform& t);  // captured on first use

 private:
  std::map<const Transform*, Entry> entries_;
};

// Blends weighted clip samples per property, then writes them. Rotations are
// built from a clip's three Euler curves at once and blended as rotations.
// Without a rest pose, what lies under the first layer is the object's pose now.
class Pose {
 public:
  struct Entry;
  // The room a pose works in: its targets, in address order, kept between frames
  // by an owner that samples every frame, so that a steady frame allocates nothing.
  using Room = std::vector<Entry>;
  explicit Pose(RestPose* rest = nullptr) : rest_(rest) {}
  Pose(RestPose* rest, Room&& room) : targets_(std::move(room)), rest_(rest) {}
  // Gives the room back after Apply, every target cleared.
  Room TakeRoom() { return std::move(targets_); }
  // `bound` keeps the objects each curve of the clip animates between frames
  // (one entry per curve); without it they are found by path on every call.
  void Sample(const AnimationClip& clip, float localTime, float weight, Transform& root,
              std::vector<Ref<Transform>>* bound = nullptr);
  // Closes a layer: its blend replaces what lies under it by `weight`.
  void EndLayer(float weight);
  void Apply();

 private:
  struct Scalar {
    float value = 0, weight = 0;  // this layer's weighted sum
    float base = 0;
    bool touched = false;
  };
  struct Rotation {
    Quaternion sum{0, 0, 0, 0};  // this layer's weighted sum, signs aligned
    float weight = 0;
    Quaternion base = Quaternion::identity;
    bool touched = false;
  };
  struct FloatSlot {
    Component* component;
    const AnimatedFloat* access;
    Scalar s;
  };
  struct Target {
    Scalar position[3], scale[3];
    Rotation rotation;
    std::vector<FloatSlot> floats;
  };
  Target& TargetOf(Transform* t);

 public:
  // A target left over from an earlier frame is untouched and writes nothing.
  struct Entry {
    Transform* transform;
    Target target;
  };

 private:
  Room targets_;
  RestPose* rest_;
};

template <class T>
void RegisterAnimatedFloat(std::string type, std::string property, float (T::*get)() const, void (T::*set)(float)) {
  RegisterAnimatedFloat(std::move(type), std::move(property),
                        {[](SceneObject& o) -> Component* { return o.GetComponent<T>(); },
                         [get](Component& c) { return (static_cast<T&>(c).*get)(); },
                         [set](Component& c, float v) { (static_cast<T&>(c).*set)(v); }});
}

template <class T>
void RegisterAnimatedFloat(std::string type, std::string property, float T::*field) {
  RegisterAnimatedFloat(std::move(type), std::move(property),
                        {[](SceneObject& o) -> Component* { return o.GetComponent<T>(); },
                         [field](Component& c) { return static_cast<T&>(c).*field; },
                         [field](Component& c, float v) { static_cast<T&>(c).*field = v; }});
}

}  // namespace engine
