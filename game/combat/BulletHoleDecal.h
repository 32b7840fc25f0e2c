#pragma once
// Bullet-hole decals from the local pool: a random turn, then back to the
// pool after their lifetime. The atlas decal picks a random cell and shares
// one mesh per material and cell.
#include <map>
#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "game/app/CachedObject.h"

namespace engine {
class Mesh;
class Renderer;
}  // namespace engine

namespace vexel {

class BulletHoleDecal : public game::CachedObjectBehaviour {
 public:
  float lifetime = 10;
  bool randomRotation = false;
  engine::Ref<engine::Renderer> spriteRenderer;

  template <class F>
  void Fields(F& f) {
    f("lifetime", lifetime);
    f("randomRotation", randomRotation);
    f("spriteRenderer", spriteRenderer);
  }
  void OnEnable() override;

 protected:
  void TurnAndReturn();
};

class UVBulletHoleDecal : public BulletHoleDecal {
 public:
  engine::Vector2 frames{1, 1};  // columns, rows of the atlas

  template <class F>
  void Fields(F& f) {
    BulletHoleDecal::Fields(f);
    f("frames", frames);
  }
  void OnEnable() override;

  static const engine::Vector2 quadUVs[4];
  static std::map<std::string, std::shared_ptr<engine::Mesh>> _bulletHoleCache;
};

}  // namespace vexel
