#pragma once
// The player's frame-rate lock (a few target rates, raised to the display's
// refresh rate where they would not divide it), the render-scale choice, the
// full-screen switch and the screen density. Main thread only.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace vexel {

class VexelScreen {
 public:
  VexelScreen() = delete;

  enum class FPSLockState { min = 0, standart = 1, high = 2, veryHigh = 3, max = 4 };

  static constexpr std::string_view FPS_LOCK_KEY = "FPSLock";
  static constexpr std::array<float, 6> _renderScale = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  // The states the player is offered, in slider order (`max` is not).
  static constexpr std::array<FPSLockState, 4> AvailableFPSStates = {
      FPSLockState::min, FPSLockState::standart, FPSLockState::high, FPSLockState::veryHigh};

  static bool _fullscreen;
  static int _resolution_index;  // -1: none chosen in this run
  // Each quality level's own render scale; empty until the first render-scale change.
  static std::vector<float> QualityResolutionsPreset;
  // Target rate of each state, in insertion order; `max` is the display's
  // refresh rate when the table was made.
  static std::vector<std::pair<FPSLockState, int>> _FPSStates;

  // (Re)makes the state above; runs by itself before first use.
  static void InitStates();

  // The stored "FPSLock" index (default 1).
  static int FPSStateIndex();
  // Clamped to the offered states; sets the engine's target frame rate and stores the index.
  static void set_FPSStateIndex(int index);
  // -1 for a state without an entry.
  static int GetFrameRate(FPSLockState state, bool ignoreRefreshRate);
  // The first state with that rate; `max` when none has it.
  static FPSLockState GetFPSState(int frameRate);

  static int resolution_index();
  static void set_resolution_index(int index);
  // Forgets the choice without touching the engine, so the next one applies again.
  static void ClearResolution();

  static bool fullScreen();
  static void set_fullScreen(bool on);
  static float dpi();
  static bool lockCursor() { return false; }
  // The engine's cursor lock follows: a desktop window captures the mouse
  // while it is locked; elsewhere the lock changes nothing.
  static void set_lockCursor(bool on);

 private:
  static void EnsureStates();
};

}  // namespace vexel
