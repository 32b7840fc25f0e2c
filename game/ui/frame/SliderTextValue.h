#pragma once
// A slider caption picked from a list of texts by the slider's step.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

namespace vexel {

class SliderTextValue : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  std::vector<std::string> states;
  std::string locale;
  engine::Ref<engine::ui::Slider> slider;

  // States from the localised list `locale`, then the caption.
  void FillStatesWithLocale();
  void OnChange();
  // The entry of `states` for a slider value; the last one when there are
  // fewer states than steps, -1 without states.
  static int StateIndex(float value, int numberOfSteps, size_t stateCount);

  void Start() override;

 private:
  void Show(float value);
};

}  // namespace vexel
