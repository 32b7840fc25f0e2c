#pragma once
#include "engine/math/Color.h"
#include "engine/ui/Tweener.h"

namespace engine::ui {

// The colour (alpha included) of the widget on the tween's object.
class TweenColor final : public Tweener {
 public:
  Color from = Color::white;
  Color to = Color::white;
  Color value() const;
  void set_value(const Color& c);
  static TweenColor& Begin(SceneObject& object, float duration, const Color& color) {
    return BeginFromCurrent<TweenColor>(object, duration, color);
  }

 protected:
  void OnUpdate(float v, bool) override { set_value(Color::LerpUnclamped(from, to, v)); }
};

}  // namespace engine::ui
