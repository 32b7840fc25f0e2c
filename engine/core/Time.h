#pragma once
// The clocks of the current world. Game time is scaled and paused with
// timeScale; real time is not.
namespace engine {

class Time {
 public:
  static float time();
  static double timeAsDouble();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void set_fixedDeltaTime(float seconds);
  static float fixedTime();
  static float realtimeSinceStartup();
  static double realtimeSinceStartupAsDouble();
  static int frameCount();
  static float timeScale();
  static void set_timeScale(float scale);
  static float maximumDeltaTime();
  static void set_maximumDeltaTime(float seconds);
  static bool inFixedTimeStep();
};

}  // namespace engine
