#pragma once
// The hit markers the HUD shows where pellets of the player's shotgun struck:
// pooled sprites placed at the hit's screen point, fading out each frame.
#include <functional>
#include <stack>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/combat/CombatHud.h"

namespace engine {
class Camera;
namespace ui {
class Sprite;
}
}  // namespace engine

namespace vexel {

// The UI frame's screen-to-UI conversion (Plex2UI.ScreenPoint), installed by
// combat with the screen-centred rule until the frame installs its own.
struct BulletHitDrawerLinks {
  std::function<engine::Vector3(const engine::Vector3& screenPos)> screenPoint;
};

class BulletHitDrawer : public engine::Behaviour {
 public:
  static BulletHitDrawerLinks& links();
  // Pixels from the screen's centre, z kept: the UI at the screen's own size.
  static engine::Vector3 ScreenCentred(const engine::Vector3& screenPos);

  std::vector<engine::Ref<engine::ui::Sprite>> _pointsSprites;
  std::vector<engine::Color> _pointsColors{engine::Color(1, 1, 1, 1), engine::Color(1, 0, 0, 1)};
  float _alphaDecreaseSpeed = 10;
  engine::Ref<engine::Camera> FPSCamera;

  template <class F>
  void Fields(F& f) {
    f("_pointsSprites", _pointsSprites);
    f("_pointsColors", _pointsColors);
    f("_alphaDecreaseSpeed", _alphaDecreaseSpeed);
  }

  void Awake() override;
  void Update() override;
  void ShowPoint(const engine::Vector3& worldPos, bool isHeadshot);
  void ClearPoints();
  const std::vector<engine::Ref<engine::ui::Sprite>>& activePoints() const { return _activePoints; }

 private:
  std::vector<engine::Ref<engine::ui::Sprite>> _activePoints;
  std::stack<engine::Ref<engine::ui::Sprite>> _freePointsPool;
};

}  // namespace vexel
