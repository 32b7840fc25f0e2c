/*
 * Timer redraws the time since its start each frame, while SecondsTimer adds up frame times and
 * takes one off its count per full second.
 */
#include "game/ui/frame/Timer.h"

#include "engine/base/Format.h"
#include "engine/core/Time.h"

namespace vexel {

void Timer::OnEnable() {
  // With the flag off, the count goes on from the start already set.
  if (cahngeOnEnable) _waittimer = static_cast<int>(engine::Time::time());
  Draw();
}

void Timer::Update() { Draw(); }

void Timer::Draw() {
  if (!label) return;
  const int s = static_cast<int>(engine::Time::time()) - _waittimer;
  // 125 seconds read 02:05. Minutes do not roll over into hours, so a full hour reads 60:00.
  label->set_text(engine::Format("{0:00}:{1:00}", s / 60, s % 60));
}

// Time past the full second is dropped.
void SecondsTimer::Update() {
  secondgametime += engine::Time::deltaTime();
  if (secondgametime < 1.0f || timersecond < 1) return;
  --timersecond;
  if (label) label->set_text(engine::Format("{0}", timersecond));
  secondgametime = 0;
}

}  // namespace vexel
