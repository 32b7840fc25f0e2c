#pragma once
// Timed removal of an effect object: back to the local pool, deactivated, or
// (for a networked object) destroyed over the network by the view's owner,
// this long after it starts.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/app/TimedRemoval.h"

namespace vexel {

class PhotonView;

class AutoDestroyScript : public engine::Behaviour, public TimedRemoval {
 public:
  enum class DeactiovationMode { ManualDeactivation = 0, LegacyDeactivation = 1, InstantDestroy = 2 };

  float timeToDestroy = 1;
  bool random = false;
  float randomMin = 1, randomMax = 2;
  bool setInactive = false;

  template <class F>
  void Fields(F& f) {
    f("timeToDestroy", timeToDestroy);
    f("random", random);
    f("randomMin", randomMin);
    f("randomMax", randomMax);
    f("setInactive", setInactive);
  }

  void Start() override;
  void OnDisable() override;
  void SetTimeToDestroy(float seconds) override { timeToDestroy = seconds; }
  void SetDeactivationMode(DeactiovationMode mode) { _deactivationMode = mode; }
  DeactiovationMode deactivationMode() const { return _deactivationMode; }
  // Cancels a pending deactivation and runs it now.
  void ManualDeactivate();
  void InactiveDelay();
  void DestroyDelay();

  // OnDestroyAction: raised before the object is deactivated or destroyed.
  int AddOnDestroyAction(std::function<void()> handler);
  void RemoveOnDestroyAction(int id);

 private:
  void RaiseOnDestroyAction();
  // Waits timeToDestroy, read as it goes: callers set it right after the copy starts.
  engine::Routine After(void (AutoDestroyScript::*action)());
  void ReturnToPool();

  DeactiovationMode _deactivationMode = DeactiovationMode::LegacyDeactivation;
  engine::Ref<PhotonView> _photonView;
  std::vector<std::pair<int, std::function<void()>>> onDestroyAction_;
  int nextHandler_ = 1;
  engine::RoutineHandle pending_;

  ENGINE_MESSAGES(AutoDestroyScript)
};

}  // namespace vexel
