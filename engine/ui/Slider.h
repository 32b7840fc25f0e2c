#pragma once
// A progress bar the player moves: a press or a drag on the slider's object (or
// on the thumb, when it has a collider) sets the value under the pointer; arrow
// keys step it while selected.
#include "engine/ui/ProgressBar.h"

namespace engine::ui {

class Slider : public ProgressBar {
 public:
  void Start() override;
  void OnPress(bool pressed);
  void OnDrag(Vector2 delta);
  void OnKey(int key);

 protected:
  // Value for the pointer of the current event.
  virtual void OnPointer(Vector2 screenPos);

 private:
  ENGINE_MESSAGES(Slider)
};

}  // namespace engine::ui
