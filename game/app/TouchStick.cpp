/*
 * Turns a touch point into a clamped knob offset and a sprint flag, and moves the ring and knob
 * sprites to match. StateUpdate computes the offset from the base centre `_pos` in the control's
 * local space; UpdatePosition, run at each Update, draws the result. The returning stick overrides
 * both, so that its base goes home once the press ends.
 */
#include "game/app/TouchStick.h"

#include "engine/base/Log.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/app/PlayerConfig.h"
#include "game/app/VexelScreen.h"

namespace vexel {

float TouchStick::_defaulScale = 0.0f;

void TouchStick::Awake() {
  TouchableControl::Awake();
  engine::ui::Sprite* home = baseSprite ? baseSprite.get() : headSprite.get();
  if (home) _pos = transform().InverseTransformPoint(home->transform().position());
  _posReturn = _pos;
}

void TouchStick::Start() { StateUpdate(); }

void TouchStick::Update() { UpdatePosition(); }

void TouchStick::StateUpdate() {
  // Moving the centre to the finger makes a press start at zero deflection; later moves are
  // measured from that point.
  if (_isDown && isDynamic) _pos = _touchPos;
  engine::Vector3 raw = isDynamic || _isPressed ? _touchPos - _pos : engine::Vector3::zero;
  _stickDelta = engine::Vector3(raw.x / offset, raw.y / offset, 0.0f);
  if (baseSprite) {
    const float width = static_cast<float>(baseSprite->width());
    _MaxMagniture = width * 0.5f;
    _SprintAdditionalMagniture = width * 0.5f * SprintMagniturePercent;
  }
  // This must come before the clamp, which cuts the length to the radius. With a ring 100 wide the
  // radius is 50 and the band 10, so 80 straight up sprints and 55 does not.
  sprint = YAdditionalMagnitude && _touchPos.y > _pos.y &&
           _stickDelta.magnitude() > _MaxMagniture + _SprintAdditionalMagniture && allowedAngle();
  _stickDelta = engine::Vector3::ClampMagnitude(_stickDelta, _MaxMagniture);
}

bool TouchStick::allowedAngle() const {
  engine::Vector3 towardsBase;
  if (headSprite && baseSprite)
    towardsBase = baseSprite->transform().position() - headSprite->transform().position();
  // The knob-to-base vector against down gives the same angle as the deflection against up. It
  // uses the sprites' positions as last placed, not the new `_stickDelta`.
  return engine::Vector3::Angle(towardsBase, engine::Vector3::down) < allowedSprintAngle;
}

void TouchStick::PlaceSprites() {
  if (baseSprite) {
    baseSprite->transform().set_position(transform().TransformPoint(_pos));
    // The knob is placed through the base's transform, so the base has to move first.
    if (headSprite) headSprite->transform().set_position(baseSprite->transform().TransformPoint(_stickDelta));
  } else if (headSprite) {
    headSprite->transform().set_position(transform().TransformPoint(_pos + _stickDelta));
  }
}

bool TouchStick::HasBase() {
  if (baseSprite) return true;
  if (!reportedNoBase_) engine::Log::Error("TouchStick " + gameObject().name() + " has no base sprite");
  reportedNoBase_ = true;
  return false;
}

void TouchStick::UpdatePosition() {
  if (!HasBase()) return;
  if (baseSprite->gameObject().activeInHierarchy()) PlaceSprites();
  baseSprite->gameObject().SetActive(!isDynamic || _isPressed);
}

void TouchStick::SetPos(const engine::Vector3& world) {
  engine::Vector3 local = transform().InverseTransformPoint(world);
  if (engine::ui::Widget* area = widget())
    local = engine::ui::Tools::CalculateRelativeWidgetBounds(transform(), area->transform()).ClosestPoint(local);
  _pos = _posReturn = local;
}

void TouchStick::CalcScaleToFitInch(engine::ui::Sprite& base) {
  engine::Transform& t = base.transform();
  // Zero means no scale was taken yet; the first sprite fitted sets the reference for later calls.
  if (_defaulScale == 0.0f) _defaulScale = t.localScale().x;
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(base.gameObject().layer());
  if (!camera) camera = engine::ui::EventCamera::first();
  if (!camera) {
    engine::Log::Error("TouchStick.CalcScaleToFitInch: no UI camera");
    return;
  }
  const engine::ui::Corners corners = base.worldCorners();
  const float h = camera->WorldToScreenPoint(corners[1]).y - camera->WorldToScreenPoint(corners[0]).y;
  const float s = _defaulScale / t.localScale().x;
  const float need = PlayerConfig::playerConfig().minJoystickInch * VexelScreen::dpi() * s;
  const float factor = h > 0.0f && h < need ? need / h : 1.0f;
  const float scale = factor * _defaulScale;
  t.set_localScale(engine::Vector3(scale, scale, scale));
}

void TouchStickReturn::StateUpdate() {
  // Runs first because it derives the deflection from `_pos`, which is sent home below.
  TouchStick::StateUpdate();
  if (_isPressed) return;
  _pos = _posReturn;
  // The base stays in sight at home, so its knob rests in its middle, not towards the last touch.
  _stickDelta = engine::Vector3::zero;
}

void TouchStickReturn::UpdatePosition() {
  if (!HasBase()) return;
  // Placing the sprites while idle too is what carries the ring home after release.
  PlaceSprites();
}

}  // namespace vexel
