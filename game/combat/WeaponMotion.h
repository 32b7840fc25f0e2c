/*
 * A caller binds a data asset, passes the frame's input or shot count to Tick, which sets the
 * springs' end values, and then reads the offset and angles from the getters. The assets hold only
 * settings and are shared as const, so several weapons can use one asset while each motion keeps
 * springs of its own.
 */
#pragma once
// The first-person weapon's sway against look and move input and its kick
// as shots accumulate: curve sets of the data assets turned into spring targets.
#include <memory>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/math/Vector2.h"
#include "game/combat/Spring.h"

namespace vexel {

class AnimationCurveUtilities {
 public:
  // (curve 0, 1, 2 at time) for exactly three curves, else zero.
  static engine::Vector3 EvaluateCurves(const std::vector<engine::AnimationCurve>& animationCurves, float time);
};

class RecoilData {
 public:
  struct RecoilCurves {
    float LocationMultiplier = 0;
    SpringSettings LocationSpring;
    std::vector<engine::AnimationCurve> LocationCurves;
    float RotationMultiplier = 0;
    SpringSettings RotationSpring;
    std::vector<engine::AnimationCurve> RotationCurves;
  };
  float StandingStateMultiplier = 1;
  RecoilCurves StandingState;
  // Scales the aimed result separately from the curves: with equal curves, 0.5 here turns a
  // standing target of 0.4 into 0.2.
  float AimingStateMultiplier = 1;
  RecoilCurves AimingState;
};

class SwayData {
 public:
  struct SwayDirection {
    float locationMultiplier = 0;
    std::vector<engine::AnimationCurve> locationCurves;
    float rotationMultiplier = 0;
    std::vector<engine::AnimationCurve> rotationCurves;
  };
  SpringSettings springSettings;
  SwayDirection LookHorizontal, LookVertical, MovementHorizontal, MovementVertical;
};

class RecoilMotion {
 public:
  Spring recoilSpringLocation, recoilSpringRotation;

  void BindData(std::shared_ptr<const RecoilData> val);
  void ChangeState(bool isAimed);
  void Tick(int shotsFired);
  engine::Vector3 GetLocation();
  engine::Vector3 GetEulerAngles();
  bool bound() const { return _recoilData != nullptr; }

 private:
  // Held by value, not as a pointer into the asset.
  RecoilData::RecoilCurves _recoilCurves;
  float _stateMultiplier = 1;
  std::shared_ptr<const RecoilData> _recoilData;
};

class SwayMotion {
 public:
  Spring springLocation, springRotation;

  // Swaps the asset and leaves the springs untouched, so the current pose carries over.
  void BindData(std::shared_ptr<const SwayData> val) { _swayData = std::move(val); }
  void Tick(engine::Vector2 inputLook, engine::Vector2 inputMovement);
  engine::Vector3 GetLocation();
  engine::Vector3 GetEulerAngles();
  // Non-owning; valid only while the asset stays bound.
  const SwayData* data() const { return _swayData.get(); }

 private:
  std::shared_ptr<const SwayData> _swayData;
};

}  // namespace vexel
