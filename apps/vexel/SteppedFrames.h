#pragma once
// Frames of the headless client at a fixed step, without sleeping. Between
// frames the stepper waits for the back end's answers, so that each lands in
// the frame after its request and what the frames do does not depend on how
// long the answers took: the same start plays the same frames.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {
class Http;
class World;
}  // namespace engine

namespace vexel::app {

class SteppedFrames {
 public:
  using Clock = std::chrono::steady_clock;

  // Leaves the transfers to the stepper from here until it goes. A step of 0
  // or less runs the frames in real time instead (a room shared with other
  // clients keeps the wall clock), the transfers polled by the frames.
  SteppedFrames(engine::World& world, float step);
  ~SteppedFrames();
  SteppedFrames(const SteppedFrames&) = delete;
  SteppedFrames& operator=(const SteppedFrames&) = delete;

  // Frames until `done`, at most `gameSeconds` of the engine's real-time clock
  // (which the steps advance) and `wallSeconds` of wall time; `progress` runs
  // at most once a second of wall time. False when a limit came first.
  bool Until(const std::function<bool()>& done, double gameSeconds, double wallSeconds,
             const std::function<void()>& progress = {});
  // `count` frames; false when an answer did not come within `wallSeconds`.
  bool Frames(int count, double wallSeconds);

  long frames() const { return frames_; }
  // The game seconds every stepper of the process has played, read from any
  // thread: the local back end's clock runs ahead of the wall by them, as a
  // stepped match plays far faster than the wall clock runs.
  static double SteppedSeconds() { return stepped_.load(std::memory_order_relaxed); }
  // Runs after each frame.
  std::function<void()> afterFrame;

 private:
  engine::World& world_;
  engine::Http& http_;
  float step_;
  long frames_ = 0;
  Clock::time_point lastProgress_ = Clock::now();
  static inline std::atomic<double> stepped_{0};
};

// Unix seconds on the wall clock plus the game seconds stepped so far: the
// clock of a back end that lives in the client's own time.
int64_t SteppedUnixSeconds();

}  // namespace vexel::app
