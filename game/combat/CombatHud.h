#pragma once
// What hits show on the in-battle interface. The HUD implements it and sets
// `current` while it lives; without one nothing is shown.
#include <string>

#include "engine/base/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace vexel {

class BulletHitDrawer;

class CombatHud {
 public:
  virtual ~CombatHud() = default;
  // The hit drawer's mark of a hit by this client's player (BulletHitDrawer.ShowPoint).
  virtual void ShowPoint(const engine::Vector3& point, bool headHit) = 0;
  // The crosshair's sight overlay while aiming (HUDCrosshair.SwitchSightVisibility).
  virtual void SwitchSightVisibility(bool /*aiming*/) { engine::Log::MissingHook("CombatHud", "SwitchSightVisibility"); }
  // The reload indicator (the first object of UIHUD.recharge).
  virtual void SetReloadIndicatorVisible(bool /*visible*/) {
    engine::Log::MissingHook("CombatHud", "SetReloadIndicatorVisible");
  }

  // The crosshair's sight of the weapon in hand, and what it follows (null: the
  // screen centre) (HUDCrosshair.SetCurrentWeaponSight).
  virtual void SetCurrentWeaponSight(int /*sight*/, engine::Transform* /*followTarget*/) {
    engine::Log::MissingHook("CombatHud", "SetCurrentWeaponSight");
  }
  // The point of the fitted sight the sight panel follows (HUDCrosshair.SightPanelFollowTarget).
  virtual void SetSightPanelFollowTarget(engine::Transform* /*target*/) {
    engine::Log::MissingHook("CombatHud", "SetSightPanelFollowTarget");
  }

  // The activity bar (UIHUD.activityProgress): shown counting down `value` of
  // `max` under the format, or hidden.
  virtual void ShowActivityBar(const std::string& /*format*/, float /*max*/, float /*value*/, bool /*showOneMinus*/) {
    engine::Log::MissingHook("CombatHud", "ShowActivityBar");
  }
  virtual void HideActivityBar() { engine::Log::MissingHook("CombatHud", "HideActivityBar"); }
  // A line of the system messages in that colour for that many seconds.
  virtual void ShowMessage(const std::string& /*text*/, const engine::Color& /*color*/, float /*seconds*/) {
    engine::Log::MissingHook("CombatHud", "ShowMessage");
  }

  // The hit-marker drawer the HUD holds (UIHUD.HitDrawer); null without one.
  virtual BulletHitDrawer* HitDrawer() { return nullptr; }

  static inline CombatHud* current = nullptr;
};

}  // namespace vexel
