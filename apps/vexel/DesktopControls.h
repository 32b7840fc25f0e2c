#pragma once
// A desktop player's keys and mouse on the game's input table. The table's
// keyboard entries read the engine's keys themselves; this fills the rest as
// the HUD's buttons do (mouse buttons as "Fire1"/"Fire2" while the mouse is
// captured, Q, C, the digits and the wheel), and gives the movement keys and
// the captured mouse as the table's axes. Nothing is read while the window
// is out of focus or a text field has the keys.
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/input/KeyCode.h"

namespace vexel::app {

class DesktopControls : public engine::Behaviour {
 public:
  struct Row {
    engine::KeyCode from;   // the engine's key or mouse button
    int key;                // the table's key code, or 0
    const char* axis;       // or the table's axis name
  };
  // The presses this layer makes, in the table's terms.
  static const Row kRows[];
  // The mouse's pixels across the screen give this much look, as the touch
  // zone's drag does, so the sensitivity setting means the same on both.
  static constexpr float kLookPerScreen = 40.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The desktop's value of a table axis ("Horizontal", "Vertical", "Mouse X", "Mouse Y").
  static float Axis(std::string_view name);

 private:
  bool wheelPressed_ = false;
};

}  // namespace vexel::app
