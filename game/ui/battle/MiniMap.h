#pragma once
// The battle's minimap in a corner of the HUD: the map's picture moves under a
// fixed centre so that the viewer stays in the middle and turns with the
// viewer's heading; dots mark other players and the mode controllers' points,
// arrows on the edge those beyond the visible radius.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace vexel {

class MiniMap : public engine::Behaviour {
 public:
  static constexpr float kShotReveal = 3.0f;
  struct Point2D {
    engine::Color color;
    engine::Vector3 position;
    std::string spriteName;  // empty: the default point sprite
    bool blockRotation = false;
    Point2D() = default;
    Point2D(std::string spriteName, engine::Vector3 position, engine::Color color, bool blockRotation)
        : color(color), position(position), spriteName(std::move(spriteName)), blockRotation(blockRotation) {}
  };

  engine::Ref<engine::ui::TextureWidget> tx;
  engine::Ref<engine::ui::Sprite> point, arrow;  // their sprite names are used
  engine::Ref<engine::ui::Panel> panel;          // its view width sets the visible radius
  float detector = 30;
  engine::Vector2 _mapscale;
  engine::Vector3 _mapCenter;
  engine::Vector2 _offset;
  std::shared_ptr<engine::Template> teamPointPrefab;  // carries a Sprite
  float _maxdist = 0;
  int _alloc = 0;
  std::vector<Point2D> customPoints;

  const std::vector<engine::Ref<engine::ui::Sprite>>& pool() const { return _points; }
  void RequireMiniMap();

  void Awake() override;
  void Update() override;

 private:
  void UpdatePoints(const engine::Vector3& p, int playerTeam);
  void UpdateCustomPoints(const engine::Vector3& p);
  engine::ui::Sprite* AllocatePoint();
  // Places a sprite for world (x, z) seen from p; true when it lies beyond the radius.
  bool Place(engine::ui::Sprite& sprite, const engine::Vector3& p, engine::Vector3 at) const;
  std::vector<engine::Ref<engine::ui::Sprite>> _points;
  float _heading = 0;
  bool _viewerIsCharacter = false;
};

}  // namespace vexel
