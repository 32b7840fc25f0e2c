/*
 * Draws the crosshair from the saved sight settings and moves it every frame in LateUpdate. Lines
 * and point each have two visibility bits, one from the settings and one set from outside, and
 * show only when both are on. The spread eases towards TargetSpread but never stays below
 * TargetPosition. For weapon sights, SetCurrentWeaponSight picks the overlay,
 * SwitchSightVisibility sets whether it should be seen, and LateUpdate fades it in.
 */
#include "game/ui/battle/HUDCrosshair.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Panel.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/settings/config/ControlsConfig.h"

namespace vexel {
namespace {

// Without the objects holder the crosshair counts as dynamic.
bool Dynamic() { return !Vexel::OH || Vexel::OH->DynamicCrosshair; }

// Lands exactly on the target instead of passing it: from 0.95 towards 1 with a step of 0.16 it
// returns 1. The inequality tests in LateUpdate rely on this to end a fade.
float Towards(float current, float target, float step) {
  return current < target ? std::min(target, current + step) : std::max(target, current - step);
}

}  // namespace

void HUDCrosshair::Awake() {
  // The spread starts from the left line's x in the scene; LateUpdate lifts it if it is below
  // TargetPosition.
  TargetSpread = l ? l->transform().localPosition().x : 0;
  if (Vexel::BCS) _cinemachineCamera = engine::Camera::main();
  _currentSpread = TargetSpread;
}

void HUDCrosshair::OnEnable() { LoadCustomSettings(); }

void HUDCrosshair::set_linesActive(bool on) {
  for (engine::ui::Sprite* line : {l.get(), r.get(), t.get(), b.get()})
    if (line != nullptr) line->set_enabled(on);
}

void HUDCrosshair::LoadCustomSettings() {
  const SightSettingsConfigObj defaults = Vexel::GPS ? Vexel::GPS->SightSettingsConfig : SightSettingsConfigObj{};
  engine::Color color = SightMenu::ParseColorFromString(
      engine::Prefs::GetString("Sight.CrosshairColor", SightMenu::ParseColorToString(defaults.CrosshairColor)));
  if (engine::Prefs::GetInt("Sight.LinesActive", defaults.LinesActive ? 1 : 0) == 1) {
    LinesVisibilityFlags |= ActiveInPrefs;
    color.a = engine::Prefs::GetFloat("Sight.LinesTransparency", defaults.LinesTransparency);
    // Only the target alpha is set; LateUpdate moves _currentLinesAlpha there. At the default
    // speed of 10 a fade from 0 to 1 takes a tenth of a second.
    _defaultLinesAlpha = _targetLinesAlpha = color.a;
    for (engine::ui::Sprite* line : {l.get(), r.get(), t.get(), b.get()}) {
      if (line == nullptr) continue;
      line->set_color(color);
      line->SetDimensions(engine::Prefs::GetInt("Sight.LinesLength", defaults.LinesLength),
                          engine::Prefs::GetInt("Sight.LinesThicknes", defaults.LinesThickness));
    }
    // The saved offset is the least distance of the lines from the centre, not the spread itself.
    TargetPosition = engine::Prefs::GetFloat("Sight.LinesOffset", defaults.LinesOffset);
  } else {
    // Clears the settings bit alone, so Activated survives and the lines return as soon as the
    // setting is on again.
    LinesVisibilityFlags &= ~ActiveInPrefs;
  }
  set_linesActive((LinesVisibilityFlags & Shown) == Shown);
  if (Point) {
    if (engine::Prefs::GetInt("Sight.PointActive", defaults.PointActive ? 1 : 0) == 1) {
      // The point shares the lines' colour but has its own transparency.
      color.a = engine::Prefs::GetFloat("Sight.PointTransparency", defaults.PointTransparency);
      Point->set_color(color);
      const int width = engine::Prefs::GetInt("Sight.PointWidth", defaults.PointWidth);
      Point->SetDimensions(width, width);
      PointVisibilityFlags |= ActiveInPrefs;
    } else {
      PointVisibilityFlags &= ~ActiveInPrefs;
    }
    Point->gameObject().SetActive((PointVisibilityFlags & Shown) == Shown);
  }
  if (!Dynamic()) TargetSpread = _currentSpread = 0;
}

// Jumps to the spread without easing and calls LateUpdate so the lines move in this frame. That
// extra call also advances running fades by one more step.
void HUDCrosshair::ResetSpread(float f) {
  if (!Dynamic()) return;
  TargetSpread = _currentSpread = f;
  LateUpdate();
}

void HUDCrosshair::SwitchSightVisibility(bool isAimed) {
  if (isAimed == _isAimed) return;
  _isAimed = isAimed;
  // Leaving the aim hides the overlay at once; only its appearance is gradual.
  if (!isAimed && _currentWeaponSight) {
    _currentWeaponSight->set_alpha(0);
    _currentSightAlpha = 0;
  }
  _isSightActive = isAimed;
}

// Changing the flag bits alone does not switch the widgets; this applies them.
void HUDCrosshair::TryShowCrosshair() {
  set_linesActive((LinesVisibilityFlags & Shown) == Shown);
  if (Point) Point->gameObject().SetActive((PointVisibilityFlags & Shown) == Shown);
}

// A negative or unknown index ends with no current sight. A found one starts at alpha 0, so
// LateUpdate fades it in while aiming.
void HUDCrosshair::SetCurrentWeaponSight(int32_t sightIndex) {
  if (_currentWeaponSight) _currentWeaponSight->gameObject().SetActive(false);
  if (sightIndex >= 0) {
    for (auto& [index, overlay] : _weaponSights) {
      if (index != sightIndex || !overlay) continue;
      _currentWeaponSight = overlay;
      overlay->set_alpha(0);
      _currentSightAlpha = 0;
      if (_sightsClipPanel) _sightsClipPanel->clipOffset = engine::Vector2(0, 0);
      overlay->gameObject().SetActive(true);
      ApplyClipConfig(sightIndex);
      return;
    }
  }
  _currentWeaponSight = nullptr;
}

// The sight's clip mask and size; an unknown sight keeps the panel's last ones.
void HUDCrosshair::ApplyClipConfig(int32_t sightIndex) {
  const InventoryScript* catalogue = Vexel::IS.get();
  engine::ui::Panel* panel = _sightsClipPanel.get();
  if (catalogue == nullptr || panel == nullptr) return;
  const ClipConfig* config = catalogue->SightsClipTextureConfig.GetClipConfigBySightId(sightIndex);
  if (config == nullptr) return;
  // Only the size comes from the config; the region's centre stays as it is.
  panel->baseClipRegion = engine::Vector4(panel->baseClipRegion.x, panel->baseClipRegion.y, config->PanelSize.x,
                                          config->PanelSize.y);
  if (auto texture = Vexel::Load<engine::Texture>(config->Texture)) {
    panel->clipTexture = texture;
    panel->clipping = engine::ui::Clipping::TextureMask;
  } else {
    engine::Log::Warning("No clip texture " + config->Texture + " for sight id " + std::to_string(sightIndex));
  }
}

engine::Vector2 HUDCrosshair::GetScreenPoint(const engine::Vector3& worldPos, const engine::Camera* camera) {
  if (camera == nullptr) return {};
  const engine::Vector3 p = Plex2UI::ScreenPoint(camera->WorldToScreenPoint(worldPos));
  return {p.x, p.y};
}

void HUDCrosshair::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  // While aiming, or without a LookAtTr, p keeps its default value, and the lines and hit markers
  // are placed around that instead of a projected target.
  engine::Vector3 p;
  if (LookAtTr) {
    if (!_isAimed) {
      const engine::Vector2 s = GetScreenPoint(LookAtTr->position(), _cinemachineCamera.get());
      p = engine::Vector3(s.x, s.y, 0);
    } else if (SightPanelFollowTarget && _sightsClipPanel) {
      _sightsClipPanel->clipOffset = GetScreenPoint(SightPanelFollowTarget->position(), FPSCamera.get());
    }
    // The overlay fades only while the centre point is not shown, so one of the point's bits must
    // be off for a weapon sight to appear.
    if (Point && (PointVisibilityFlags & Shown) == Shown) {
      Point->transform().set_localPosition(p);
    } else if (_currentWeaponSight) {
      const float target = _isSightActive ? 1.0f : 0.0f;
      if (_currentSightAlpha != target) {
        _currentSightAlpha = Towards(_currentSightAlpha, target, _linesAlphaSpeed * dt);
        _currentWeaponSight->set_alpha(_currentSightAlpha);
      }
    }
    if (_hitDrawerTr) _hitDrawerTr->set_localPosition(p);
    if (_hitMarkerTr) _hitMarkerTr->set_localPosition(p);
  }
  // Hidden lines skip the easing too, so their spread stays where it was.
  if ((LinesVisibilityFlags & Shown) != Shown) return;
  // With delta 8 at 60 frames a second each frame closes about 13% of the gap: from 3 towards 23
  // the first step reaches about 5.7. The clamp stops a long frame from overshooting; 0.2 s would
  // give a factor of 1.6.
  _currentSpread += (TargetSpread - _currentSpread) * std::clamp(delta * dt, 0.0f, 1.0f);
  // A NaN fails every comparison and would feed itself into each later frame, hence the separate
  // finite test.
  if (_currentSpread < TargetPosition || !std::isfinite(_currentSpread)) _currentSpread = TargetPosition;
  if (l) l->transform().set_localPosition({p.x - _currentSpread, p.y, 0});
  if (r) r->transform().set_localPosition({p.x + _currentSpread, p.y, 0});
  if (t) t->transform().set_localPosition({p.x, p.y + _currentSpread, 0});
  if (b) b->transform().set_localPosition({p.x, p.y - _currentSpread, 0});
  if (_currentLinesAlpha != _targetLinesAlpha) {
    _currentLinesAlpha = Towards(_currentLinesAlpha, _targetLinesAlpha, _linesAlphaSpeed * dt);
    for (engine::ui::Sprite* line : {l.get(), r.get(), t.get(), b.get()})
      if (line != nullptr) line->set_alpha(_currentLinesAlpha);
  }
}

}  // namespace vexel
