#pragma once
// Full-screen backgrounds of a 1000 × 600 picture pushed past the screen's
// edges by negative borders: by the game's virtual size, or by the screen's pixels.
#include "engine/core/Behaviour.h"
#include "engine/ui/Root.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class DownScale : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Root> mRoot;
  float border = 0;
  float lastX = 0;
  float lastY = 0;
  bool onlyIfLess = false;
  bool onlyY = false;

  void Start() override;
  void Update() override;
};

class UITextureBorder : public engine::ui::TextureWidget {
 public:
  void Update() override;
};

}  // namespace vexel
