#pragma once
// A countdown label to the next local midnight, or to a fixed date (the end
// of the battle-pass season). Once a fixed date has passed the label keeps its
// last text and the open menu tab is closed, once.
#include <chrono>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Label.h"

namespace vexel {

class SeasonTimer : public engine::Behaviour {
 public:
  using Clock = std::chrono::system_clock;

  engine::Ref<engine::ui::Label> timerLabel;

  void SetUpFixedDate(Clock::time_point date);
  // A date in seconds since the epoch, as the game parameters hold it.
  static Clock::time_point FromUnixSeconds(double seconds);
  void Update() override;

  // The device clock; tests set their own.
  static std::function<Clock::time_point()>& now();
  // The next local midnight after `t`.
  static Clock::time_point NextLocalMidnight(Clock::time_point t);

 private:
  bool _haveFixedDate = false;
  Clock::time_point _fixedDate{};
  float _sec = 0.0f;
  bool _closed = false;
};

}  // namespace vexel
