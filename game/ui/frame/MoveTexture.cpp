/*
 * Start picks one target, and Update moves its offset by offsetSpeed on each frame. A material
 * from a mesh, sprite or line renderer, tried in that order, wins over a UI texture.
 */
#include "game/ui/frame/MoveTexture.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace vexel {

float MoveTexture::Wrap(float v) {
  // Infinity less 1 is still infinity, so without this test the loops below would never end.
  if (!std::isfinite(v)) return 0;
  while (v > 1) v -= 1;
  while (v < 0) v += 1;
  return v;
}

void MoveTexture::Start() {
  if (auto* mesh = GetComponent<engine::MeshRenderer>())
    mat = mesh->material();
  else if (auto* sprite = GetComponent<engine::SpriteRenderer>())
    mat = sprite->material();
  else if (auto* line = GetComponent<engine::LineRenderer>())
    mat = line->materials().empty() ? nullptr : line->materials().front();
  tex = GetComponent<engine::ui::TextureWidget>();
}

void MoveTexture::Update() {
  const float dt = engine::Time::deltaTime();
  if (mat) {
    const engine::Vector2 o = mat->mainTextureOffset + offsetSpeed * dt;
    mat->mainTextureOffset = engine::Vector2(Wrap(o.x), Wrap(o.y));
  } else if (tex) {
    // A stopped game clock still scrolls the UI strip.
    const engine::Vector2 step = dt > 0 ? offsetSpeed * dt : offsetSpeed;
    const engine::Rect& r = tex->uvRect();
    // Only the corner scrolls; the width and height are set to 1 whatever they were before.
    tex->set_uvRect(engine::Rect(Wrap(r.x + step.x), Wrap(r.y + step.y), 1, 1));
  }
}

}  // namespace vexel
