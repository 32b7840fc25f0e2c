#include "apps/vexel/SteppedFrames.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"

namespace vexel::app {

SteppedFrames::SteppedFrames(engine::World& world, float step)
    : world_(world), http_(world.GetSystem<engine::Http>()), step_(step) {
  http_.pollEachFrame = false;
}

SteppedFrames::~SteppedFrames() { http_.pollEachFrame = true; }

bool SteppedFrames::Until(const std::function<bool()>& done, double gameSeconds, double wallSeconds,
                          const std::function<void()>& progress) {
  const double endAt = engine::Time::realtimeSinceStartupAsDouble() + gameSeconds;
  const auto wallEnd = Clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (engine::Time::realtimeSinceStartupAsDouble() >= endAt) return false;
    if (!http_.Settle(std::chrono::duration<double>(wallEnd - Clock::now()).count()) || Clock::now() >= wallEnd)
      return false;
    world_.Frame(step_);
    ++frames_;
    if (afterFrame) afterFrame();
    if (progress && Clock::now() - lastProgress_ >= std::chrono::seconds(1)) {
      lastProgress_ = Clock::now();
      progress();
    }
  }
  return true;
}

bool SteppedFrames::Frames(int count, double wallSeconds) {
  const long until = frames_ + count;
  return Until([&] { return frames_ >= until; }, 1e9, wallSeconds);
}

}  // namespace vexel::app
