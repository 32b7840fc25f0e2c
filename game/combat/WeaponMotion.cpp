/*
 * Turns shot counts and player input into target offsets for springs, whose smoothed values give
 * the weapon's recoil and sway. Data is bound first, Tick then sets the spring targets, and the
 * getters advance and read the springs. Location and rotation run on separate springs throughout.
 */
#include "game/combat/WeaponMotion.h"

namespace vexel {

engine::Vector3 AnimationCurveUtilities::EvaluateCurves(const std::vector<engine::AnimationCurve>& animationCurves,
                                                        float time) {
  // The three curves stand for x, y and z in that order; any other count, including none, gives no
  // offset.
  if (animationCurves.size() != 3) return engine::Vector3::zero;
  return {animationCurves[0].Evaluate(time), animationCurves[1].Evaluate(time), animationCurves[2].Evaluate(time)};
}

void RecoilMotion::BindData(std::shared_ptr<const RecoilData> val) {
  _recoilData = std::move(val);
  // New data starts in the standing state, so an aiming character needs another ChangeState(true)
  // afterwards.
  ChangeState(false);
}

void RecoilMotion::ChangeState(bool isAimed) {
  if (!_recoilData) return;
  _recoilCurves = isAimed ? _recoilData->AimingState : _recoilData->StandingState;
  _stateMultiplier = isAimed ? _recoilData->AimingStateMultiplier : _recoilData->StandingStateMultiplier;
}

void RecoilMotion::Tick(int shotsFired) {
  if (!_recoilData) return;
  // The curves are read by shot number, not by seconds.
  const float t = static_cast<float>(shotsFired);
  recoilSpringLocation.UpdateEndValue(AnimationCurveUtilities::EvaluateCurves(_recoilCurves.LocationCurves, t) *
                                      _recoilCurves.LocationMultiplier * _stateMultiplier);
  recoilSpringRotation.UpdateEndValue(AnimationCurveUtilities::EvaluateCurves(_recoilCurves.RotationCurves, t) *
                                      _recoilCurves.RotationMultiplier * _stateMultiplier);
}

engine::Vector3 RecoilMotion::GetLocation() {
  if (!_recoilData) return engine::Vector3::zero;
  return recoilSpringLocation.Evaluate(_recoilCurves.LocationSpring);
}

engine::Vector3 RecoilMotion::GetEulerAngles() {
  if (!_recoilData) return engine::Vector3::zero;
  return recoilSpringRotation.Evaluate(_recoilCurves.RotationSpring);
}

void SwayMotion::Tick(engine::Vector2 inputLook, engine::Vector2 inputMovement) {
  if (!_swayData) return;
  // Longer input is cut to length 1, so (3, 4) becomes (0.6, 0.8), while (0.5, 0.5) passes
  // unchanged.
  if (inputLook.sqrMagnitude() > 1) inputLook = inputLook.normalized();
  if (inputMovement.sqrMagnitude() > 1) inputMovement = inputMovement.normalized();
  const std::pair<const SwayData::SwayDirection*, float> directions[] = {
      {&_swayData->LookHorizontal, inputLook.x},
      {&_swayData->LookVertical, inputLook.y},
      {&_swayData->MovementHorizontal, inputMovement.x},
      {&_swayData->MovementVertical, inputMovement.y},
  };
  engine::Vector3 location, rotation;
  // The four contributions add up, so looking and moving at once can exceed either alone.
  for (const auto& [d, input] : directions) {
    location = location + AnimationCurveUtilities::EvaluateCurves(d->locationCurves, input) * d->locationMultiplier;
    rotation = rotation + AnimationCurveUtilities::EvaluateCurves(d->rotationCurves, input) * d->rotationMultiplier;
  }
  springLocation.UpdateEndValue(location);
  springRotation.UpdateEndValue(rotation);
}

engine::Vector3 SwayMotion::GetLocation() {
  // Without data the spring still runs, whereas the recoil getters return zero.
  return _swayData ? springLocation.Evaluate(_swayData->springSettings) : springLocation.Evaluate();
}

engine::Vector3 SwayMotion::GetEulerAngles() {
  return _swayData ? springRotation.Evaluate(_swayData->springSettings) : springRotation.Evaluate();
}

}  // namespace vexel
