#include "game/ui/battle/HUDBar.h"

#include "engine/base/Format.h"

namespace vexel {

void HUDBar::set_value(float v) {
  if (v == _value) return;
  _value = v;
  Invalidate();
}

void HUDBar::set_maxvalue(float v) {
  if (v == _maxvalue) return;
  _maxvalue = v;
  Invalidate();
}

void HUDBar::Invalidate() {
  // A zero maximum draws an empty bar rather than a division by zero.
  if (bar) bar->set_fillAmount(_maxvalue != 0 ? _value / _maxvalue : 0.0f);
  if (!label) return;
  const float shown = showOneMinus ? _maxvalue - _value : _value;
  label->set_text(format.empty() ? engine::Format("{0}", shown) : engine::Format(format, shown));
}

}  // namespace vexel
