/*
 * Moves a factor between 0 and 1 by the frame time, shapes it with a curve and passes the result
 * to OnUpdate, which the concrete tweens implement. The delay is loaded on the first Update after
 * started_ is cleared, so a delay set before that frame still counts.
 */
#include "engine/ui/Tweener.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine::ui {

Tweener* Tweener::current = nullptr;

float Tweener::Curve(TweenMethod method, float f) {
  f = Mathf::Clamp01(f);
  switch (method) {
    case TweenMethod::EaseIn: return 1.0f - Mathf::Cos(f * Mathf::PI * 0.5f);
    case TweenMethod::EaseOut: return Mathf::Sin(f * Mathf::PI * 0.5f);
    case TweenMethod::EaseInOut: return (1.0f - Mathf::Cos(f * Mathf::PI)) * 0.5f;
    case TweenMethod::Linear: break;
  }
  return f;
}

void Tweener::set_tweenFactor(float factor) {
  factor_ = Mathf::Clamp01(factor);
  Sample(factor_, false);
}

void Tweener::Sample(float factor, bool finished) { OnUpdate(Curve(method, factor), finished); }

void Tweener::Play(bool forward) {
  direction_ = forward ? 1 : -1;
  set_enabled(true);
}

void Tweener::ResetToBeginning() {
  started_ = false;
  factor_ = direction_ < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

void Tweener::FinishIfInstant() {
  // An instant tween applies its end value here without waiting for Update, and onFinished does
  // not run.
  if (duration > 0.0f || delay > 0.0f) return;
  factor_ = 1.0f;
  Sample(1.0f, true);
  set_enabled(false);
}

void Tweener::Update() {
  float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!started_) {
    started_ = true;
    delayLeft_ = delay;
  }
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0f) return;
    // With 0.01 s of delay left and a 0.02 s frame, the tween already runs for 0.01 s.
    dt = -delayLeft_;  // the part of the frame after the delay
    delayLeft_ = 0.0f;
  }
  factor_ += static_cast<float>(direction_) * (duration > 0.0f ? dt / duration : 1.0f);

  if (style == TweenStyle::Loop) {
    // Floor wraps both ways: 1.1 becomes 0.1 and -0.1 becomes 0.9.
    if (factor_ > 1.0f || factor_ < 0.0f) factor_ -= Mathf::Floor(factor_);
  } else if (style == TweenStyle::PingPong) {
    if (factor_ > 1.0f) {
      factor_ = 1.0f - (factor_ - Mathf::Floor(factor_));
      direction_ = -1;
    } else if (factor_ < 0.0f) {
      factor_ = -factor_;
      factor_ -= Mathf::Floor(factor_);
      direction_ = 1;
    }
  } else if ((direction_ > 0 && factor_ >= 1.0f) || (direction_ < 0 && factor_ <= 0.0f)) {
    factor_ = Mathf::Clamp01(factor_);
    Sample(factor_, true);
    set_enabled(false);
    // Handlers run after the tween is disabled, so one that calls Play keeps it enabled. Restoring
    // the previous pointer keeps current right when finishes nest.
    Tweener* previous = current;
    current = this;
    onFinished.Execute();
    current = previous;
    return;
  }
  Sample(factor_, false);
}

}  // namespace engine::ui
