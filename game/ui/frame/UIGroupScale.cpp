/*
 * Start remembers the target's scale once, and hover and press tween to multiples of that, not of
 * the current scale, so repeated events do not add up. The group version decides in OnHover
 * whether a hover-out counts and asks again in Update; the toggle version treats a toggle that is
 * on like a hover. The handlers call Start themselves, since an event may arrive before the engine
 * has done so.
 */
#include "game/ui/frame/UIGroupScale.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenScale.h"

namespace vexel {

using engine::ui::EventCamera;

ENGINE_MESSAGES_TABLE(UIGroupScale, OnHover, OnPress, OnSelect)
ENGINE_MESSAGES_TABLE(UIToggleScale, OnHover, OnPress, OnSelect)

void ScaleEffect::Start() {
  // A second run in the middle of a tween would take an enlarged scale as the base.
  if (mStarted) return;
  mStarted = true;
  if (!tweenTarget) tweenTarget = &transform();
  mScale = tweenTarget->localScale();
}

void ScaleEffect::TweenTo(const engine::Vector3& scale) {
  if (!tweenTarget) return;
  auto& tween = engine::ui::TweenScale::Begin(tweenTarget->gameObject(), duration, scale);
  tween.method = engine::ui::TweenMethod::EaseInOut;
}

bool ScaleEffect::highlighted() const { return EventCamera::IsHighlighted(&gameObject()); }

void ScaleEffect::OnPress(bool isPressed) {
  if (!enabled()) return;
  Start();
  // From a base of 1 the defaults give 1.05 while pressed, then 1.1 after the release if the
  // control is still highlighted, else 1.
  if (isPressed)
    TweenTo(engine::Vector3::Scale(mScale, pressed));
  else
    TweenTo(highlighted() ? engine::Vector3::Scale(mScale, hover) : mScale);
}

void ScaleEffect::OnSelect(bool selected) {
  if (!enabled()) return;
  // Being selected counts as a hover only with a controller; losing the selection ends the hover
  // in any scheme.
  if (!selected || EventCamera::currentScheme() == engine::ui::ControlScheme::Controller) OnHover(selected);
}

void ScaleEffect::OnDisable() {
  if (!mStarted || !tweenTarget) return;
  if (auto* tween = tweenTarget->gameObject().GetComponent<engine::ui::TweenScale>()) {
    // Back to the base at once, since a tween cut off here would leave the control at an
    // in-between scale.
    tween->set_value(mScale);
    tween->set_enabled(false);
  }
}

void UIGroupScale::OnHover(bool isOver) {
  Start();
  if (!isOver) {
    if (const engine::SceneObject* h = EventCamera::hoveredObject()) {
      const engine::Transform& ht = h->transform();
      const bool inside = ht.IsChildOf(transform());
      // Siblings keep the hover alive only when no groupCollider is set; with one, only objects
      // inside this transform do.
      const bool sibling = ht.parent() && ht.parent() == transform().parent();
      // misOver stays true, so Update repeats the question each frame until the pointer has left
      // the group.
      if (inside || (!groupCollider && sibling)) return;
    }
  }
  if (enabled()) TweenTo(isOver ? engine::Vector3::Scale(mScale, hover) : mScale);
  misOver = isOver;
}

void UIGroupScale::OnEnable() {
  // Skipped before the first Start. On a later enable it picks up the present highlight again, as
  // OnDisable had reset the scale.
  if (mStarted) OnHover(highlighted());
}

// Leaving the group ends the hover: the out-events inside it were ignored.
void UIGroupScale::Update() {
  if (misOver) OnHover(false);
}

void UIToggleScale::OnHover(bool isOver) {
  Start();
  const auto* toggle = GetComponent<engine::ui::Toggle>();
  // A hover-out leaves the control enlarged while its toggle is on; without a Toggle this is a
  // plain hover.
  const bool big = isOver || (toggle && toggle->value());
  if (enabled()) TweenTo(big ? engine::Vector3::Scale(mScale, hover) : mScale);
}

void UIToggleScale::OnToggle() {
  const engine::ui::Toggle* t = engine::ui::Toggle::current;
  // misSet is the last state handled, so a repeated notification with the same value does not
  // start the tween again.
  if (!t || t->value() == misSet) return;
  Start();
  if (enabled()) TweenTo(t->value() ? engine::Vector3::Scale(mScale, hover) : mScale);
  misSet = t->value();
}

void UIToggleScale::Awake() {
  if (auto* toggle = GetComponent<engine::ui::Toggle>())
    toggle->onChange.Add(engine::ui::Callback(this, "UIToggleScale.OnToggle", [this] { OnToggle(); }));
}

void UIToggleScale::OnEnable() {
  if (mStarted) OnHover(highlighted());
}

}  // namespace vexel
