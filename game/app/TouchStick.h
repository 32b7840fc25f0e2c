#pragma once
// The on-screen movement stick: a ring (the base) and a knob. A dynamic stick
// re-centres its base under the finger and hides it while not held. The knob's
// deflection is clamped to the ring's radius; with the sprint band enabled a
// deflection past it, close enough to straight up, reports a sprint.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Sprite.h"
#include "game/app/TouchableControl.h"

namespace vexel {

class TouchStick : public TouchableControl {
 public:
  engine::Ref<engine::ui::Sprite> headSprite;  // the knob
  engine::Ref<engine::ui::Sprite> baseSprite;  // the ring; required
  float offset = 1.0f;  // local touch offsets ÷ offset = knob offsets (the base's scale)
  bool isDynamic = true;
  float allowedSprintAngle = 45.0f;
  bool YAdditionalMagnitude = false;  // sprint band enabled
  float SprintMagniturePercent = 0.2f;

  engine::Vector3 _pos;        // base centre, local
  engine::Vector3 _posReturn;  // home of the base
  float _MaxMagniture = 2.0f;
  float _SprintAdditionalMagniture = 100.0f;
  bool sprint = false;
  engine::Vector3 _stickDelta;
  // The base's local scale x at the first size fit, shared by all sticks.
  static float _defaulScale;

  bool JustPressed() const { return _isDown; }
  bool JustReleased() const { return _isUp; }
  bool Pressed() const { return _isPressed; }
  bool OnSprint() const { return sprint; }
  // Each component in [-1, 1].
  engine::Vector2 GetVec() const { return {_stickDelta.x / _MaxMagniture, _stickDelta.y / _MaxMagniture}; }
  void SetDynamicMode(bool dynamic) { isDynamic = dynamic; }
  // A new home for the base (world point), kept inside the stick's area.
  void SetPos(const engine::Vector3& world);
  // Scales the base sprite up to at least the configured physical size.
  static void CalcScaleToFitInch(engine::ui::Sprite& base);

  void StateUpdate() override;
  virtual void UpdatePosition();

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  // The knob and base world positions point the knob's way within the allowed angle.
  bool allowedAngle() const;
  void PlaceSprites();
  // Logs a missing base sprite once.
  bool HasBase();

 private:
  bool reportedNoBase_ = false;
};

// A stick whose base springs back home on release and stays visible.
class TouchStickReturn : public TouchStick {
 public:
  void StateUpdate() override;
  void UpdatePosition() override;
};

}  // namespace vexel
