#pragma once
// A touch button of the battle HUD: its press and release reach the game input
// as the key (or, without a key, the axis) the keyboard would give, and an
// optional action runs when it goes down.
#include <functional>
#include <string>

#include "game/app/TouchZone.h"

namespace vexel {

class HUDTouch : public TouchZone {
 public:
  int key = 0;  // game input key code; 0: use `axis`
  std::string axis;
  std::function<void()> exec;

  void StateUpdate() override;
};

}  // namespace vexel
