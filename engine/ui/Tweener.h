#pragma once
// Base of the tweens: a factor that runs 0 → 1 over `duration` after `delay`
// (on the real-time clock unless ignoreTimeScale is off), shaped by a curve.
// Once: stops at the end, applies the final value, disables itself and runs
// onFinished. Loop: wraps. PingPong: turns back at both ends.
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Callback.h"

namespace engine::ui {

enum class TweenMethod { Linear, EaseIn, EaseOut, EaseInOut };
enum class TweenStyle { Once, Loop, PingPong };

class Tweener : public Behaviour {
 public:
  // The tween whose onFinished handlers are running.
  static Tweener* current;

  float duration = 1.0f;
  float delay = 0.0f;
  TweenMethod method = TweenMethod::Linear;
  TweenStyle style = TweenStyle::Once;
  bool ignoreTimeScale = true;
  CallbackList onFinished;

  float tweenFactor() const { return factor_; }
  void set_tweenFactor(float factor);
  // +1 running forward, -1 in reverse.
  int direction() const { return direction_; }
  // Applies the value of `factor` (shaped by the curve).
  void Sample(float factor, bool finished);
  void Play(bool forward);
  void PlayForward() { Play(true); }
  // From the current factor back to 0.
  void PlayReverse() { Play(false); }
  void Toggle() { Play(direction_ < 0); }
  // Back to the start of the current direction; the delay applies again.
  void ResetToBeginning();

  static float Curve(TweenMethod method, float factor);

  void Update() override;

 protected:
  virtual void OnUpdate(float value, bool finished) = 0;
  // Adds or reuses the object's tween of type T and runs it forward once, from
  // the tweened value as it stands to `to`.
  template <class T, class V>
  static T& BeginFromCurrent(SceneObject& object, float duration, const V& to) {
    T* t = object.GetComponent<T>();
    if (!t) t = &object.AddComponent<T>();
    t->duration = duration;
    t->style = TweenStyle::Once;
    t->factor_ = 0.0f;
    t->direction_ = 1;
    t->started_ = false;
    t->set_enabled(true);
    t->from = t->value();
    t->to = to;
    t->FinishIfInstant();
    return *t;
  }
  // A zero duration ends at once.
  void FinishIfInstant();

 private:
  float factor_ = 0.0f;
  int direction_ = 1;
  bool started_ = false;
  float delayLeft_ = 0.0f;
};

}  // namespace engine::ui
