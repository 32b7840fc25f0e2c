/*
 * Reads and writes the colour of the widget beside the tween; without a widget, reads give white
 * and writes do nothing.
 */
#include "engine/ui/TweenColor.h"

#include "engine/ui/Widget.h"

namespace engine::ui {

Color TweenColor::value() const {
  const Widget* w = gameObject().GetComponent<Widget>();
  return w ? w->color() : Color::white;
}

void TweenColor::set_value(const Color& c) {
  if (Widget* w = gameObject().GetComponent<Widget>()) w->set_color(c);
}

}  // namespace engine::ui
