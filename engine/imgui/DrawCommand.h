#pragma once
// What one immediate-mode control drew in a frame; tests read these.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {
class Texture;
}  // namespace engine

namespace engine::imgui {

struct DrawCommand {
  enum class Kind { Label, Box, Button, Toggle, TextField, Slider, ScrollView, Window, Texture };
  Kind kind = Kind::Label;
  std::string text;
  std::string style;
  Rect rect;     // screen pixels, origin top left, y down (after the matrix)
  Rect guiRect;  // GUI units, before the matrix
  int depth = 0;
  Color color = Color::white;            // content colour (text)
  Color backgroundColor = Color::white;  // background colour
  bool hover = false;
  bool active = false;  // pressed, or holding the keyboard focus
  bool on = false;      // toggles
  bool enabled = true;
  float value = 0;      // sliders
  int controlId = 0;
  const Texture* texture = nullptr;  // Texture: the image drawn (its name is the text)
};

}  // namespace engine::imgui
