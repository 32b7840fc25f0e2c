#pragma once
// A flat picture in the world, as data: a texture on a quad of `size` world
// units (at unit scale) centred on its object.
#include <memory>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer final : public Renderer {
 public:
  std::shared_ptr<Texture> sprite;
  Vector2 size{1, 1};
  Color color = Color::white;

  // The sprite's own bounds, before the object's scale.
  Bounds spriteBounds() const { return Bounds(Vector3::zero, Vector3(size.x, size.y, 0)); }
};

}  // namespace engine
