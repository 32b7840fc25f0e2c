/*
 * Turns an object's scaled size and distance into a share of the view height, picks the first
 * level whose threshold that share reaches, and switches the levels' renderers to match.
 */
#include "engine/render/LODGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

float LODGroup::RelativeHeight(const Camera& camera) const {
  Vector3 s = transform().lossyScale();
  float worldSize = size * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  if (camera.orthographic) return worldSize / std::max(2 * camera.orthographicSize, 1e-6f);
  float distance = Vector3::Distance(camera.transform().position(), transform().position());
  float half = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
  // Size 1 at distance 10 under a 60 degree view gives 1 / (2 * 10 * 0.577), about 0.087. The
  // floor avoids dividing by zero when the camera sits on the object.
  return worldSize / std::max(2 * distance * half, 1e-6f);
}

int LODGroup::SelectLOD(const Camera& camera) const {
  if (lods_.empty()) return -1;
  // A forced index past the end means the last level.
  if (forced_ >= 0) return std::min(forced_, lodCount() - 1);
  float h = RelativeHeight(camera);
  for (int i = 0; i < lodCount(); ++i)
    if (h >= lods_[size_t(i)].screenRelativeTransitionHeight) return i;
  return -1;
}

int LODGroup::Apply(const Camera& camera) {
  // A disabled group returns -1 yet turns every listed renderer on, while -1 from an enabled group
  // turns them all off.
  int chosen = enabled ? SelectLOD(camera) : -1;
  for (int i = 0; i < lodCount(); ++i)
    for (const auto& r : lods_[size_t(i)].renderers)
      if (Renderer* renderer = r.get()) renderer->enabled = !enabled || i == chosen;
  return chosen;
}

}  // namespace engine
