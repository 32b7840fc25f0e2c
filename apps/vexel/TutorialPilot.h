#pragma once
// A new player's tutorial battle played to its end as a player plays it:
// fingers on the UI camera tap its pictures and buttons, hold the movement
// stick, drag the look zone to aim and hold the fire controls.
#include <functional>
#include <string>
#include <vector>

namespace vexel::app {

struct TutorialRun {
  bool begun = false;
  bool completed = false;           // the last step reached and the battle left
  std::vector<std::string> failed;  // the steps that did not come
  std::vector<std::string> lines;   // each step, "NAME reached" or "NAME NOT reached", in order
};

// Runs `count` frames of the client.
using TutorialFrames = std::function<void(int count)>;

// Plays the tutorial's battle that the world runs; `step` is the frames' time step.
TutorialRun PlayTutorial(const TutorialFrames& frames, float step);
// Its steps, one line each.
std::vector<std::string> TutorialLines(const TutorialRun& run);

}  // namespace vexel::app
