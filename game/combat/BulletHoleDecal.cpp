/*
 * Prepares a pooled decal each time it is enabled: an optional random turn, then a timed return to
 * the pool. The atlas variant first swaps its quad's mesh for one whose UVs cover a random cell,
 * taken from a static cache so that equal cells share a mesh.
 */
#include "game/combat/BulletHoleDecal.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace vexel {

// Corner order has to match the vertex order of the decal's quad, since UVs are assigned by index.
const engine::Vector2 UVBulletHoleDecal::quadUVs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
std::map<std::string, std::shared_ptr<engine::Mesh>> UVBulletHoleDecal::_bulletHoleCache;

void BulletHoleDecal::TurnAndReturn() {
  if (randomRotation)
    if (engine::Renderer* r = spriteRenderer.get())
      r->transform().set_localRotation(r->transform().localRotation() *
                                       engine::Quaternion::Euler(0, 0, engine::Random::Range(0.0f, 360.0f)));
  game::CachedObject::Destroy(&gameObject(), lifetime);
}

void BulletHoleDecal::OnEnable() { TurnAndReturn(); }

void UVBulletHoleDecal::OnEnable() {
  engine::Renderer* renderer = spriteRenderer.get();
  auto* filter = renderer ? renderer->GetComponent<engine::MeshFilter>() : nullptr;
  // At least one column and row, so the divisions below never meet zero.
  const int columns = std::max(1, static_cast<int>(frames.x));
  const int rows = std::max(1, static_cast<int>(frames.y));
  if (filter != nullptr && filter->sharedMesh) {
    const int index = engine::Random::Range(0, columns * rows);
    // In a 4 x 2 atlas, index 6 is column 2, row 1: u runs from 0.5 to 0.75 and v from 0.5 to 1.
    const int column = index % columns, row = index / columns;
    auto material = renderer->sharedMaterial();
    // Neither the source mesh nor the atlas size is in the key, so decals sharing a material name
    // need to agree on both.
    const std::string key = engine::Format("{0}.{1}.{2}", material ? material->name() : std::string(), column, row);
    auto& mesh = _bulletHoleCache[key];
    if (!mesh) {
      // Editing a copy leaves the source mesh, which other objects may share, unchanged.
      mesh = std::make_shared<engine::Mesh>(*filter->sharedMesh);
      mesh->uv.resize(4);
      for (size_t i = 0; i < 4; ++i)
        mesh->uv[i] = {(quadUVs[i].x + static_cast<float>(column)) / static_cast<float>(columns),
                       (quadUVs[i].y + static_cast<float>(row)) / static_cast<float>(rows)};
    }
    filter->sharedMesh = mesh;
  }
  // Runs without a mesh filter too; otherwise the decal would not go back to the pool.
  TurnAndReturn();
}

}  // namespace vexel
