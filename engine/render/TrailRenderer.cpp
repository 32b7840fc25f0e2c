/*
 * Records where moving objects have been. Each renderer adds itself to a per-world system on
 * construction and leaves it on destruction; the system holds raw pointers and ticks them all in
 * LateUpdate with the same time.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr size_t kMaxPoints = 1024;  // a fast object with a long trail stays bounded

class TrailSystem final : public WorldSystem {
 public:
  explicit TrailSystem(World&) {}
  void LateUpdate() override {
    float now = Time::time();
    for (size_t i = 0; i < trails.size(); ++i) trails[i]->Tick(now);
  }
  std::vector<TrailRenderer*> trails;
};
}  // namespace

TrailRenderer::TrailRenderer() { World::Get().GetSystem<TrailSystem>().trails.push_back(this); }

TrailRenderer::~TrailRenderer() {
  // Destruction may come when there is no current world or no such system, so both are checked.
  if (World* w = World::current())
    if (auto* s = w->FindSystem<TrailSystem>()) std::erase(s->trails, this);
}

Vector3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[size_t(index)].position : Vector3::zero;
}

void TrailRenderer::Tick(float now) {
  if (!attached()) return;
  // Expiry runs before the emitting check, so a stopped trail still fades out. A point laid at 10
  // with `time` 5 is still there at 15.
  std::erase_if(points_, [&](const Point& p) { return now - p.laid > time; });
  if (!emitting || !gameObject().activeInHierarchy()) return;
  Vector3 at = transform().position();
  if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance) {
    // Points are kept oldest first, so the front one makes room.
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({at, now});
  }
}

}  // namespace engine
