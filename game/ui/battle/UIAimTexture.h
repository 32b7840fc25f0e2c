#pragma once
// The scope overlay of sniper weapons: the picture drawn at its own aspect in
// the middle of the widget, the rest filled from its border pixels (sliced,
// tiled or left out per region, as the toolkit's advanced fill).
#include "engine/ui/TextureWidget.h"

namespace vexel {

class UIAimTexture : public engine::ui::TextureWidget {
 public:
  void OnFill(engine::ui::Geometry& geometry) override;

 private:
  void AimFill(engine::ui::Geometry& g);
};

}  // namespace vexel
