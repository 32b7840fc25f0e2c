/*
 * Reads and sets the clock fields of the current world, which is looked up again on every call, so
 * no state is kept here. Inside a fixed step, time, timeAsDouble and deltaTime answer from the
 * fixed clock, so the same game code can run in either kind of step.
 */
#include "engine/core/Time.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"

namespace engine {

float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  World& w = World::Get();
  return w.inFixed_ ? w.fixedTime_ : w.time_;
}
float Time::deltaTime() {
  World& w = World::Get();
  return w.inFixed_ ? w.fixedDelta_ : w.delta_;
}
float Time::unscaledTime() { return static_cast<float>(World::Get().unscaledTime_); }
float Time::unscaledDeltaTime() { return World::Get().unscaledDelta_; }
float Time::fixedDeltaTime() { return World::Get().fixedDelta_; }
void Time::set_fixedDeltaTime(float seconds) {
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(seconds > 0)) {
    Log::Error("fixedDeltaTime must be above 0");
    return;
  }
  World::Get().fixedDelta_ = seconds;
}
float Time::fixedTime() { return static_cast<float>(World::Get().fixedTime_); }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().realtime_); }
double Time::realtimeSinceStartupAsDouble() { return World::Get().realtime_; }
int Time::frameCount() { return World::Get().frameCount_; }
float Time::timeScale() { return World::Get().timeScale_; }
void Time::set_timeScale(float scale) {
  if (!(scale >= 0)) {
    Log::Error("timeScale must not be negative");
    return;
  }
  World::Get().timeScale_ = scale;
}
float Time::maximumDeltaTime() { return World::Get().maxDelta_; }
void Time::set_maximumDeltaTime(float seconds) {
  // Zero, negative and NaN values are dropped without a log, and the old value stays.
  if (seconds > 0) World::Get().maxDelta_ = seconds;
}
bool Time::inFixedTimeStep() { return World::Get().inFixed_; }

}  // namespace engine
