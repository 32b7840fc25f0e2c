#pragma once
// The crosshair: four lines and a centre point whose sizes and colours come
// from the player's sight settings, a spread that follows the weapon
// smoothly, and the weapon sight's overlay seen through a clipping panel
// while aiming. The player sets the target, the spread and the visibility bits.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextureWidget.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace vexel {

class HUDCrosshair : public engine::Behaviour {
 public:
  enum VisibilityState : int32_t { ActiveInPrefs = 1, Activated = 2, Shown = 3 };

  engine::Ref<engine::ui::Sprite> l, r, t, b, Point;
  float _linesAlphaSpeed = 10;
  // The sight overlays by sight id.
  std::vector<std::pair<int32_t, engine::Ref<engine::ui::TextureWidget>>> _weaponSights;
  engine::Ref<engine::ui::Panel> _sightsClipPanel;
  engine::Ref<engine::Transform> SightPanelFollowTarget, LookAtTr;
  engine::Ref<engine::Camera> FPSCamera, _cinemachineCamera;
  engine::Ref<engine::Transform> _hitDrawerTr, _hitMarkerTr;
  float TargetSpread = 0;
  float TargetPosition = 3;
  float delta = 8;
  int32_t LinesVisibilityFlags = Activated, PointVisibilityFlags = Activated;

  void LoadCustomSettings();
  // Only with the dynamic crosshair on.
  void ResetSpread(float f);
  void SwitchSightVisibility(bool isAimed);
  void TryShowCrosshair();
  void SetCurrentWeaponSight(int32_t sightIndex);
  // The clip mask and size of that sight (InventoryScript.SightsClipTextureConfig).
  void ApplyClipConfig(int32_t sightIndex);
  static engine::Vector2 GetScreenPoint(const engine::Vector3& worldPos, const engine::Camera* camera);

  float currentSpread() const { return _currentSpread; }
  float currentLinesAlpha() const { return _currentLinesAlpha; }
  engine::ui::TextureWidget* currentWeaponSight() const { return _currentWeaponSight.get(); }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void set_linesActive(bool on);
  engine::Ref<engine::ui::TextureWidget> _currentWeaponSight;
  bool _isSightActive = false, _isAimed = false;
  float _currentSightAlpha = 0;
  float _currentSpread = 0;
  float _defaultLinesAlpha = 1, _targetLinesAlpha = 1, _currentLinesAlpha = 0;
};

}  // namespace vexel
