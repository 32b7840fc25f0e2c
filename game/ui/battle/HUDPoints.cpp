/*
 * Turns the points queued by AddPoint into visible markers once per LateUpdate, then empties the
 * queue, so a point must be queued again each frame to stay visible. Markers are matched by kind
 * and made only when none of that kind is left, and each serves one point at a time. Those that no
 * point took are hidden and kept for later frames.
 */
#include "game/ui/battle/HUDPoints.h"

#include <algorithm>
#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel {
namespace {

size_t H(float v) { return std::hash<float>{}(v); }
size_t H(int32_t v) { return std::hash<int32_t>{}(v); }

}  // namespace

size_t HUDPoints::PointInfo::hash() const { return H(PrefabIndex) + H(static_cast<int32_t>(Type)); }

// InCamPos is left out, so a point hashes the same however the camera moves.
size_t HUDPoints::Point::hash() const {
  return (H(Pos.x) ^ (H(Pos.y) << 2) ^ (H(Pos.z) >> 2)) + Info.hash();
}

void HUDPoints::AddPoint(const Point& newPoint) {
  if (gameObject().activeInHierarchy()) _neededPoints.push_back(newPoint);
}

engine::SceneObject* HUDPoints::MakeMarker(const Point& point) {
  auto kind = std::find_if(_prefabs.begin(), _prefabs.end(), [&](const PointsPrefabs& p) { return p.Type == point.Info.Type; });
  if (kind == _prefabs.end()) return nullptr;
  const int32_t i = point.Info.PrefabIndex;
  if (i < 0 || i >= static_cast<int32_t>(kind->Prefabs.size()) || !kind->Prefabs[static_cast<size_t>(i)]) return nullptr;
  engine::SceneObject* marker = engine::Instantiate(*kind->Prefabs[static_cast<size_t>(i)], engine::Vector3::zero,
                                                    engine::Quaternion::identity, &transform());
  if (marker != nullptr) _xpoints.emplace_back(marker, point.Info);
  return marker;
}

void HUDPoints::LateUpdate() {
  const engine::Transform* camera = Vexel::BCS ? Vexel::BCS->battleCamera() : nullptr;
  const engine::Vector3 cameraPos = camera ? camera->position() : engine::Vector3::zero;
  _pointsListCache.clear();
  // The cache runs parallel to _xpoints, and a null entry means taken. Markers made below join
  // only _xpoints, so they are neither handed to a second point nor hidden this frame.
  for (auto& [marker, info] : _xpoints) _pointsListCache.push_back(marker.get());
  for (const Point& point : _neededPoints) {
    engine::SceneObject* marker = nullptr;
    for (size_t i = 0; i < _pointsListCache.size(); ++i) {
      if (_pointsListCache[i] != nullptr && _xpoints[i].second == point.Info) {
        marker = _pointsListCache[i];
        _pointsListCache[i] = nullptr;
        break;
      }
    }
    if (marker == nullptr) marker = MakeMarker(point);
    if (marker == nullptr) continue;  // no marker of this kind: the other points still show
    const engine::Vector3 ui = Plex2UI::ScreenPoint(point.InCamPos);
    marker->SetActive(ui.z > 0);
    marker->transform().set_localPosition(ui);
    if (point.Pos.sqrMagnitude() >= 1e-10f) {
      const float d = engine::Vector3::Distance(cameraPos, point.Pos);
      // With the default 10 and 0.3, a point 20 away gives 10 / 20 = 0.5, one 40 away gives 0.25
      // raised to 0.3, and one within 10 stays at 1.
      const float s = std::clamp(maxScaleDist / std::max(d, maxScaleDist), minScale, 1.0f);
      marker->transform().set_localScale(engine::Vector3(s, s, s));
    }
  }
  for (engine::SceneObject* unused : _pointsListCache)
    if (unused != nullptr && unused->activeSelf()) unused->SetActive(false);
  _neededPoints.clear();
}

}  // namespace vexel
