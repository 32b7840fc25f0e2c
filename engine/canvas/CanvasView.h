#pragma once
// The canvas's plain dialogs on a screen: each frame the shown texts stand in
// a centred box and the shown buttons, labelled by their texts, in a row under
// them, drawn and clicked through the immediate-mode GUI, so that a person
// with a mouse answers them. A click reaches the button as the event system
// delivers it.
#include "engine/imgui/GUI.h"

namespace engine::canvas {

class CanvasView : public imgui::GuiBehaviour {
 public:
  void OnGUI() override;
};

}  // namespace engine::canvas
