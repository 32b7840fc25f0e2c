#pragma once
// Time since it was enabled, as minutes and seconds. Two timers count from the
// same moment when one's start is copied into the other.
#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class Timer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Label> label;
  bool cahngeOnEnable = true;
  int _waittimer = 0;  // start, whole seconds of engine time

  int waittimer() const { return _waittimer; }
  void set_waittimer(int v) { _waittimer = v; }

  void OnEnable() override;
  void Update() override;

 private:
  void Draw();
};

// Counts whole seconds down on a label; stops at 0.
class SecondsTimer : public engine::Behaviour {
 public:
  int timersecond = 0;
  float secondgametime = 0;
  engine::Ref<engine::ui::Label> label;

  void Update() override;
};

}  // namespace vexel
