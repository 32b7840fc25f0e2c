#pragma once
// A component with game code: lifecycle hooks, routines and delayed calls.
//
// Order: Awake when created active (or at first activation), OnEnable, Start
// before the first FixedUpdate/Update, then each frame FixedUpdate (per fixed
// step), Update, LateUpdate; OnDisable and OnDestroy at deferred destruction.
// Routines stop when the object is deactivated or destroyed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Collision;
struct RoutineEntry;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions drop the behaviour from the frame lists, so a class that
  // does not override them costs nothing per frame.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Physics callbacks, after each physics step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Takes the routine's first step at once. Refused (logged) on an inactive object.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::shared_ptr<Enumerator> routine);
  void StopRoutine(RoutineHandle handle);
  // Stops the run of that enumerator on this behaviour, if any.
  void StopRoutine(const Enumerator* routine);
  void StopAllRoutines();
  size_t runningRoutines() const { return routines_.size(); }

  // Delayed calls of a named handler (ENGINE_MESSAGES) with no argument.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  ENGINE_MESSAGES(Behaviour)

 private:
  friend class World;
  friend class SceneObject;
  friend struct RoutineEntry;

  enum Hook : uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // enabled and active: in the world's lists
  uint8_t hooks_ = kFixed | kUpdate | kLate;
  int32_t slots_[4] = {-1, -1, -1, -1};  // index in each of the world's lists
  int invokes_ = 0;
  std::vector<RoutineEntry*> routines_;
};

}  // namespace engine
