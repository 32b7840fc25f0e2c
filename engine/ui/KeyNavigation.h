#pragma once
// While enabled on the selected object, arrow keys move the UI selection to the
// nearest enabled KeyNavigation object in that direction on screen.
#include "engine/core/Behaviour.h"

namespace engine::ui {

class KeyNavigation final : public Behaviour {
 public:
  void OnKey(int key);

 private:
  ENGINE_MESSAGES(KeyNavigation)
};

}  // namespace engine::ui
