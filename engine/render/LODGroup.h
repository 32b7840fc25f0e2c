#pragma once
// Levels of detail: each level's renderers show while the object covers at
// least that level's share of the camera's view height; below the last level
// the object is culled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

struct LOD {
  float screenRelativeTransitionHeight = 0;  // 0..1, falling from level to level
  std::vector<Ref<Renderer>> renderers;
};

class LODGroup final : public Component {
 public:
  float size = 1;  // world size of the object at scale 1
  bool enabled = true;

  void SetLODs(std::vector<LOD> lods) { lods_ = std::move(lods); }
  const std::vector<LOD>& GetLODs() const { return lods_; }
  int lodCount() const { return int(lods_.size()); }
  // Index below 0 lets the camera choose again.
  void ForceLOD(int index) { forced_ = index; }

  // The share of the camera's view height the object covers.
  float RelativeHeight(const Camera& camera) const;
  // The level the camera sees (-1: culled).
  int SelectLOD(const Camera& camera) const;
  // Shows the renderers of the selected level only; returns it.
  int Apply(const Camera& camera);

 private:
  std::vector<LOD> lods_;
  int forced_ = -1;
};

}  // namespace engine
