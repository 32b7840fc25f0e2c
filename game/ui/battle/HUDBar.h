#pragma once
// A value bar with its label: health, armour and the bomb's activity bar.
// Redraws only when the value or the maximum changes; -1 forces the first.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/Label.h"

namespace vexel {

class HUDBar : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  engine::Ref<engine::ui::BasicSprite> bar;  // filled sprite
  std::string format;                       // "" for the plain number
  bool showOneMinus = false;                // the label shows max - value

  float value() const { return _value; }
  void set_value(float v);
  float maxvalue() const { return _maxvalue; }
  void set_maxvalue(float v);
  void Invalidate();

 private:
  float _value = -1;
  float _maxvalue = 100;
};

}  // namespace vexel
