#pragma once
// A value 0..1 shown by a foreground widget: a filled sprite takes the value as
// its fill amount, any other widget is sized to the value's share of the full
// size. Sliders and scroll bars build on it.
#include "engine/core/Behaviour.h"
#include "engine/ui/Callback.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class ProgressBar : public Behaviour {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // The bar whose onChange handlers are running.
  static ProgressBar* current;

  Ref<Widget> foregroundWidget;
  Ref<Widget> backgroundWidget;
  Ref<Transform> thumb;
  FillDirection fillDirection = FillDirection::LeftToRight;
  // 0 or 1: continuous; n: values index ÷ (n − 1).
  int numberOfSteps = 0;
  CallbackList onChange;

  float value() const { return value_; }
  // Clamped (and stepped); a different value notifies onChange.
  void set_value(float v) { Set(v, true); }
  void Set(float v, bool notify);
  float alpha() const;
  void set_alpha(float a);
  bool isHorizontal() const {
    return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
  }
  bool isInverted() const {
    return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
  }

  // Shows the value on the foreground and the thumb.
  virtual void ForceUpdate();
  void Start() override;

 protected:
  // The value under a screen point along the background (or the foreground).
  float ScreenToValue(Vector2 screenPos) const;
  float Snap(float v) const;

 private:
  float value_ = 1.0f;
  int fullWidth_ = -1;
  int fullHeight_ = -1;
};

}  // namespace engine::ui
