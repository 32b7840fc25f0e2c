/*
 * Start finds the slider on its own object, subscribes to its changes and loads the localised
 * texts. From then on each change is turned into a step number, and the text with that number goes
 * on the label.
 */
#include "game/ui/frame/SliderTextValue.h"

#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/ProgressBar.h"
#include "game/app/Localize.h"

namespace vexel {

int SliderTextValue::StateIndex(float value, int numberOfSteps, size_t stateCount) {
  if (stateCount == 0) return -1;
  // With 5 steps a value of 0.5 gives 0.5 * 4 = entry 2. With 5 steps but 3 states a value of 1
  // gives 4, which is logged and shown as entry 2.
  const int i = engine::Mathf::RoundToInt(value * static_cast<float>(numberOfSteps - 1));
  if (i < 0) return 0;
  const int last = static_cast<int>(stateCount) - 1;
  if (i > last) {
    engine::Log::Error("SliderTextValue: step " + std::to_string(i) + " past the " + std::to_string(stateCount) +
                       " states; the last one is shown");
    return last;
  }
  return i;
}

void SliderTextValue::Show(float value) {
  if (!label || !slider) return;
  const int i = StateIndex(value, slider->numberOfSteps, states.size());
  if (i >= 0) label->set_text(states[static_cast<size_t>(i)]);
}

void SliderTextValue::FillStatesWithLocale() {
  if (locale.empty()) return;
  // Without a list for the key, the texts already in `states` stay.
  if (const std::vector<std::string>* list = Localize::TT(locale)) states = *list;
  if (slider) Show(slider->value());
}

void SliderTextValue::OnChange() {
  if (auto* bar = engine::ui::ProgressBar::current) Show(bar->value());
}

void SliderTextValue::Start() {
  slider = GetComponent<engine::ui::Slider>();
  if (slider) slider->onChange.Add(engine::ui::Callback(this, "SliderTextValue.OnChange", [this] { OnChange(); }));
  FillStatesWithLocale();
}

}  // namespace vexel
