#pragma once
// A slider whose foreground is a handle `barSize` of the background long; the
// value is where the handle stands between the two ends (vertical bars: 0 top).
#include "engine/ui/Slider.h"

namespace engine::ui {

class ScrollBar : public Slider {
 public:
  float barSize() const { return barSize_; }
  void set_barSize(float size);

  void ForceUpdate() override;

 protected:
  void OnPointer(Vector2 screenPos) override;

 private:
  float barSize_ = 1.0f;
};

}  // namespace engine::ui
