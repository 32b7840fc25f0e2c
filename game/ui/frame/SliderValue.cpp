/*
 * Start subscribes to the slider on the same object, and each change writes its value to the label
 * as a whole per cent. The subscribed lambda calls the virtual onChange, so a subclass only has to
 * override that to use another factor.
 */
#include "game/ui/frame/SliderValue.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/ui/ProgressBar.h"

namespace vexel {

void SliderValue::ShowPercent(float value, float factor) {
  // Rounds down, so 0.999 at factor 100 still reads 99%.
  if (label) label->set_text(engine::Format("{0}%", static_cast<int>(std::floor(value * factor))));
}

void SliderValue::onChange() {
  if (auto* bar = engine::ui::ProgressBar::current) ShowPercent(bar->value(), 100.0f);
}

void SliderValueMod::onChange() {
  if (auto* bar = engine::ui::ProgressBar::current) ShowPercent(bar->value(), 200.0f);
}

void SliderValue::Start() {
  _attachedSlider = GetComponent<engine::ui::Slider>();
  if (_attachedSlider)
    _attachedSlider->onChange.Add(engine::ui::Callback(this, "SliderValue.onChange", [this] { onChange(); }));
}

void SliderValue::OnEnable() {
  if (_attachedSlider) ShowPercent(_attachedSlider->value(), 100.0f);
}

}  // namespace vexel
