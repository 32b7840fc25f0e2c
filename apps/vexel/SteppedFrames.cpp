/*
 * Plays frames until a condition holds or a limit passes. With a positive step, Until waits for
 * outstanding HTTP answers before each frame and adds the step to a process-wide total, which
 * SteppedUnixSeconds adds to the wall clock. Otherwise it runs real-time frames.
 */
#include "apps/vexel/SteppedFrames.h"

#include <algorithm>

#include "apps/vexel/ProgressLine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"

namespace vexel::app {

SteppedFrames::SteppedFrames(engine::World& world, float step)
    : world_(world), http_(world.GetSystem<engine::Http>()), step_(step) {
  // With a step, Settle in Until drives the transfers instead of the frames.
  http_.pollEachFrame = step_ <= 0;
}

SteppedFrames::~SteppedFrames() { http_.pollEachFrame = true; }

bool SteppedFrames::Until(const std::function<bool()>& done, double gameSeconds, double wallSeconds,
                          const std::function<void()>& progress) {
  const double endAt = engine::Time::realtimeSinceStartupAsDouble() + gameSeconds;
  const auto wallEnd = Clock::now() + std::chrono::duration<double>(wallSeconds);
  // Closes the progress line on whichever return is taken.
  struct EndProgress {
    bool shown;
    ~EndProgress() {
      if (shown) ProgressLine::End();
    }
  } ending{static_cast<bool>(progress)};
  const auto report = [&] {
    if (progress && Clock::now() - lastProgress_ >= std::chrono::seconds(1)) {
      lastProgress_ = Clock::now();
      progress();
    }
  };
  if (step_ <= 0) {
    constexpr int kFramesPerSecond = 50;
    const int previousRate = world_.targetFrameRate;
    world_.targetFrameRate = kFramesPerSecond;
    bool first = true;
    world_.RunRealtime([&] {
      // The first call comes before any frame, so there is nothing to count yet.
      if (!first) {
        ++frames_;
        if (afterFrame) afterFrame();
        report();
      }
      first = false;
      return !done() && engine::Time::realtimeSinceStartupAsDouble() < endAt && Clock::now() < wallEnd;
    });
    world_.targetFrameRate = previousRate;
    return done();
  }
  while (!done()) {
    // Tested after `done`, so a condition met by the last frame still wins.
    if (engine::Time::realtimeSinceStartupAsDouble() >= endAt) return false;
    // The wait for the answers keeps answering the other threads (the
    // unresponsiveness watchdog's probes): a client that waits is not stalled.
    constexpr double kSettleSlice = 0.25;  // seconds
    while (!http_.Settle(std::min(kSettleSlice, std::chrono::duration<double>(wallEnd - Clock::now()).count())) &&
           Clock::now() < wallEnd)
      world_.RunPosted();
    // No frame is played with answers outstanding.
    if (Clock::now() >= wallEnd) return false;
    world_.Frame(step_);
    stepped_.fetch_add(step_, std::memory_order_relaxed);
    ++frames_;
    if (afterFrame) afterFrame();
    report();
  }
  return true;
}

int64_t SteppedUnixSeconds() {
  const auto wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Truncated after adding: 1000.6 and 0.5 give 1001, not 1000.
  return static_cast<int64_t>(wall + SteppedFrames::SteppedSeconds());
}

bool SteppedFrames::Frames(int count, double wallSeconds) {
  const long until = frames_ + count;
  // The huge game limit leaves only the wall limit in effect.
  return Until([&] { return frames_ >= until; }, 1e9, wallSeconds);
}

}  // namespace vexel::app
