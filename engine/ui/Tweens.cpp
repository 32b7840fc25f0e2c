/*
 * Starts position, scale and color tweens on an object. Each Begin takes the current value as the
 * start and sets the target before FinishIfInstant, which may apply the end value at once and so
 * needs both.
 */
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

TweenPosition& TweenPosition::Begin(SceneObject& object, float duration, const Vector3& position) {
  TweenPosition& t = Prepare<TweenPosition>(object, duration);
  t.from = t.value();
  t.to = position;
  t.FinishIfInstant();
  return t;
}

TweenScale& TweenScale::Begin(SceneObject& object, float duration, const Vector3& scale) {
  TweenScale& t = Prepare<TweenScale>(object, duration);
  t.from = t.value();
  t.to = scale;
  t.FinishIfInstant();
  return t;
}

Color TweenColor::value() const {
  // Without a widget the tween reads white, and set_value does nothing.
  const Widget* w = gameObject().GetComponent<Widget>();
  return w ? w->color() : Color::white;
}

void TweenColor::set_value(const Color& c) {
  if (Widget* w = gameObject().GetComponent<Widget>()) w->set_color(c);
}

TweenColor& TweenColor::Begin(SceneObject& object, float duration, const Color& color) {
  TweenColor& t = Prepare<TweenColor>(object, duration);
  t.from = t.value();
  t.to = color;
  t.FinishIfInstant();
  return t;
}

}  // namespace engine::ui
