#pragma once
// Slider captions in per cent: the value × 100, or × 200 for the doubled range.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

namespace vexel {

class SliderValue : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  engine::Ref<engine::ui::Slider> _attachedSlider;

  virtual void onChange();

  void Start() override;
  void OnEnable() override;

 protected:
  void ShowPercent(float value, float factor);
};

class SliderValueMod : public SliderValue {
 public:
  int mode = 0;
  void onChange() override;
};

}  // namespace vexel
