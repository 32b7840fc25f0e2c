#pragma once
// Scrolls a texture: a material's main texture offset, or a UI texture's rectangle.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class MoveTexture : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Material> mat;
  engine::Ref<engine::ui::TextureWidget> tex;
  engine::Vector2 offsetSpeed;

  // Into 0..1 by whole turns; exactly 1 stays 1.
  static float Wrap(float v);

  void Start() override;
  void Update() override;
};

}  // namespace vexel
