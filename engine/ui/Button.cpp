/*
 * Turns pointer messages into one of the four button states and paints that state on the target
 * object, as a colour tween and a sprite name. The hover, press and drag handlers return early on
 * a disabled button and otherwise go through SetState, which first lets Init capture the target's
 * own colour and sprite as the normal look. OnClick leaves the look alone and runs the handlers
 * with current pointing at this button.
 */
#include "engine/ui/Button.h"

#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenColor.h"

namespace engine::ui {

ENGINE_MESSAGES_TABLE(Button, OnHover, OnPress, OnClick, OnDragOver, OnDragOut)

Button* Button::current = nullptr;

// Runs once, from whichever call needs it first; a later capture could take a hover or pressed
// look for the normal one.
void Button::Init() {
  if (initDone_) return;
  initDone_ = true;
  if (!tweenTarget) tweenTarget = &gameObject();
  if (const Widget* w = tweenTarget->GetComponent<Widget>()) defaultColor_ = w->color();
  if (const Sprite* s = tweenTarget->GetComponent<Sprite>()) normalSprite_ = s->spriteName();
}


const std::string& Button::normalSprite() {
  Init();
  return normalSprite_;
}

void Button::set_normalSprite(std::string name) {
  Init();
  normalSprite_ = std::move(name);
  // In another state the name is only stored, and SetState shows it on the way back to Normal.
  if (state_ == State::Normal)
    if (Sprite* s = tweenTarget ? tweenTarget->GetComponent<Sprite>() : nullptr) s->set_spriteName(normalSprite_);
}

Color Button::defaultColor() {
  Init();
  return defaultColor_;
}

void Button::set_defaultColor(const Color& c) {
  Init();
  defaultColor_ = c;
  if (state_ == State::Normal) SetState(State::Normal, true);
}

bool Button::isEnabled() const {
  if (!enabled()) return false;
  const BoxCollider* box = gameObject().GetComponent<BoxCollider>();
  return !box || box->enabled();
}

void Button::set_isEnabled(bool on) {
  if (isEnabled() == on) return;
  if (BoxCollider* box = gameObject().GetComponent<BoxCollider>()) {
    box->set_enabled(on);
    SetState(on ? State::Normal : State::Disabled, false);
  } else {
    SetState(on ? State::Normal : State::Disabled, false);
    set_enabled(on);
  }
}

void Button::SetState(State s, bool immediate) {
  Init();
  state_ = s;
  SceneObject* target = tweenTarget.get();
  if (!target) return;
  // Both arrays follow the order of the State enum, which indexes them.
  const Color colors[] = {defaultColor_, hover, pressed, disabledColor};
  const std::string* sprites[] = {&normalSprite_, &hoverSprite, &pressedSprite, &disabledSprite};
  int i = static_cast<int>(s);
  if (target->GetComponent<Widget>()) {
    TweenColor& tc = TweenColor::Begin(*target, immediate ? 0.0f : duration, colors[i]);
    if (immediate) {
      tc.set_value(colors[i]);
      tc.set_enabled(false);
    }
  }
  if (Sprite* sprite = target->GetComponent<Sprite>()) {
    // A state without its own sprite uses the normal one, which also undoes the sprite of the
    // state before.
    const std::string& name = sprites[i]->empty() ? normalSprite_ : *sprites[i];
    if (!name.empty()) sprite->set_spriteName(name);
  }
}

void Button::Start() {
  Init();
  OnEnable();
}

void Button::OnEnable() {
  if (!initDone_) return;  // Start shows the first state
  if (!isEnabled())
    SetState(State::Disabled, true);
  else
    SetState(EventCamera::IsHighlighted(&gameObject()) ? State::Hover : State::Normal, true);
}

void Button::OnHover(bool over) {
  // A held button keeps its pressed look; the release picks hover or normal.
  if (!enabled() || !isEnabled() || state_ == State::Pressed) return;
  SetState(over ? State::Hover : State::Normal, false);
}

void Button::OnPress(bool down) {
  if (!enabled() || !isEnabled()) return;
  if (down)
    SetState(State::Pressed, false);
  else
    SetState(EventCamera::IsHighlighted(&gameObject()) ? State::Hover : State::Normal, false);
}

void Button::OnDragOver(const Value&) {
  // Only a touch whose press began on this button brings the pressed look back.
  if (enabled() && isEnabled() && EventCamera::currentTouch() &&
      EventCamera::currentTouch()->pressed.get() == &gameObject())
    SetState(State::Pressed, false);
}

void Button::OnDragOut(const Value&) {
  if (enabled() && isEnabled() && state_ == State::Pressed) SetState(State::Normal, false);
}

void Button::OnClick() {
  // A handler that clicks its own button again stops here; clicks on another button nest, and
  // previous restores the outer one.
  if (!enabled() || !isEnabled() || current == this) return;
  if (clickSound) clickSound(*this);
  Button* previous = current;
  current = this;
  onClick.Execute();
  current = previous;
}

}  // namespace engine::ui
