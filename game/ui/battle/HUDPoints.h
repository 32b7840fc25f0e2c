#pragma once
// Markers over the battle view for points in the world (the bomb, the plant
// zones). Mode code queues the points of this frame; late in the frame each
// point takes a pooled marker of its kind, placed at its screen position and
// scaled by the distance from the camera; markers not needed are hidden.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/math/Vector3.h"

namespace vexel {

class HUDPoints : public engine::Behaviour {
 public:
  enum class PointType : int32_t { bomb = 0, bombPlant = 1 };
  struct PointInfo {
    int32_t PrefabIndex = 0;
    PointType Type = PointType::bomb;
    bool operator==(const PointInfo&) const = default;
    size_t hash() const;
  };
  struct Point {
    engine::Vector3 Pos;
    engine::Vector3 InCamPos;  // pixels and the depth in front of the battle camera
    PointInfo Info;
    size_t hash() const;
  };
  struct PointsPrefabs {
    PointType Type = PointType::bomb;
    std::vector<std::shared_ptr<engine::Template>> Prefabs;  // by PrefabIndex
  };

  std::vector<PointsPrefabs> _prefabs;
  float minScale = 0.3f;
  float maxScaleDist = 10;

  // Dropped while the widget's object is inactive.
  void AddPoint(const Point& newPoint);
  // Every marker made so far, in the order made, with the kind it was made for.
  const std::vector<std::pair<engine::Ref<engine::SceneObject>, PointInfo>>& markers() const { return _xpoints; }

  void LateUpdate() override;

 private:
  engine::SceneObject* MakeMarker(const Point& point);
  std::vector<Point> _neededPoints;
  std::vector<std::pair<engine::Ref<engine::SceneObject>, PointInfo>> _xpoints;
  std::vector<engine::SceneObject*> _pointsListCache;
};

}  // namespace vexel
