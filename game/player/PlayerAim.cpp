// Aim mode: entering and leaving the sight, the deferred request that waits
// for the next shot, the zoom targets, and the look sensitivity of the sight
// mounted on the held weapon.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/PlayerSettings.h"
#include "game/data/WSkinDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/data/WeaponSkins.h"
#include "game/player/FPSCamera.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"

namespace vexel {

namespace {

// Seconds before the next shot at which aiming counts as ready: with nextShotTime at 10, any time
// after 9.75 will do.
constexpr float kAimReadyAhead = 0.25f;

// The kind of the sight upgrade fitted at that registry index; none for a
// negative index or an entry of another kind.
std::optional<WeaponUpgradeItemPricel> SightKind(int aimUpgradeIndex) {
  if (aimUpgradeIndex < 0) return std::nullopt;
  // The cast gives null both for a missing entry and for one that is no sight upgrade, so one test
  // covers the two.
  const auto* sight = dynamic_cast<const PricelUpgObj*>(WeaponSkins::Get(aimUpgradeIndex));
  if (sight == nullptr) return std::nullopt;
  return sight->type;
}

float SightFactor(const SightFactors& f, std::optional<WeaponUpgradeItemPricel> kind) {
  if (!kind) return f.Default;
  switch (*kind) {
    case WeaponUpgradeItemPricel::x2: return f.X2;
    case WeaponUpgradeItemPricel::holo: return f.Holo;
    case WeaponUpgradeItemPricel::colim1: return f.Colim1;
    case WeaponUpgradeItemPricel::colim2: return f.Colim2;
    case WeaponUpgradeItemPricel::monocle: return f.Monocle;
    case WeaponUpgradeItemPricel::x5: return f.X5;
    case WeaponUpgradeItemPricel::srs: return f.Srs;
    case WeaponUpgradeItemPricel::bravo: return f.Bravo;
  }
  // Reached by a kind that has no case above; it is treated like a weapon without a sight.
  return f.Default;
}

// Null while there is no settings object, so each caller brings its own fallback: a factor of 1 or
// a default-constructed PlayerSettings.
const PlayerSettings* Settings() { return Vexel::GPS ? &Vexel::GPS->settings() : nullptr; }

bool ShotgunOrTactical(const WeaponParamsObj* p) {
  return p != nullptr && (p->weaponGroup == WeaponGroup::shotgun || p->weaponGroup == WeaponGroup::tactical);
}

}  // namespace

// A request may be dropped silently, during a reload, before _nextAimTime or when the weapon
// cannot aim, so callers must read _aimMode to learn the outcome.
void PlayerScript::set_aimMode(bool on) {
  if (on == _aimMode || rechargingWeapon() || engine::Time::time() < _nextAimTime) return;
  // Another player's character seen from outside needs only the flag; the HUD, the zoom and the
  // handlers are left alone.
  if (!isLocalPlayer() && _view3face) {
    _aimMode = on;
    return;
  }
  const WeaponScript* w = weaponGOScript.get();
  // CanAim guards only the way in. Leaving the sight must stay possible even when the weapon could
  // not enter it now.
  if (!on || (w != nullptr && w->CanAim())) ChangeAimMode(on);
}

// Asking for a later aim first leaves the present one, and withdrawing the request enters the
// sight: true calls set_aimMode(false), false calls set_aimMode(true). The flag is stored last
// because ChangeAimMode(false) clears it on the way.
void PlayerScript::set_aimModeRequested(bool value) {
  if (IsSprint() || dead) {
    _aimModeRequested = false;
    return;
  }
  set_aimMode(!value);
  _aimModeRequested = value;
}

// Does the actual switch, and does nothing without a weapon or with a melee one. _aimMode changes
// only after the handlers, the weapon and the HUD have been told, so a handler that reads it still
// sees the old mode and should use its argument.
void PlayerScript::ChangeAimMode(bool value) {
  WeaponScript* w = weaponGOScript.get();
  const WeaponParamsObj* p = WeaponParamsOf(currentWeapon_);
  if (currentWeapon_ == -1 || w == nullptr || (p != nullptr && p->weaponGroup == WeaponGroup::melee)) return;
  if (!value) {
    _aimModeRequested = false;
    w->HideWeapon(false);
  }
  // No spread reset (-1) unless a non-sniper with rounds enters aim.
  float spread = -1;
  if (value && !w->sniper && p != nullptr && p->UsingBullets != 0) {
    const float a = p->showAccuracy ? w->WeaponAccuracy * engine::Mathf::Deg2Rad : 0.0f;
    // With a WeaponAccuracy of 3 degrees the sine is about 0.052, giving 16 + 22 = 38; a weapon
    // that hides its accuracy gets the bare 16.
    spread = 16 + std::sin(a) * 420;
  }
  // Iterates over a copy, so a handler may subscribe or unsubscribe during the call without
  // invalidating the loop.
  const auto handlers = OnAimModeChanged;
  for (const auto& h : handlers) h(value);
  if (auto* fps = gameObject().GetComponentInChildren<FPSCamera>(true)) fps->ShowVignette(value);
  w->Aim(value);
  if (!_view3face)
    if (PlayerHud* hud = PlayerHud::current) hud->AimChanged(value, w->sniper, spread);
  _aimMode = value;
  if (value)
    if (PlayerBattleView* battle = PlayerBattleView::current) battle->TutorialZoomActive();
  DrawAims();
  SetFOVOnAimModeChanged(value);
}

void PlayerScript::DrawAims() {
  // The sight picture belongs to the crosshair's overlays; only the overlay's texture is dropped.
  if (dead || WeaponParamsOf(currentWeapon_) == nullptr) return;
  if (PlayerHud* hud = PlayerHud::current) hud->ClearAimTexture();
}

// Sets targets only; UpdateMainCameraFov then moves the camera toward the main one over several
// frames. Without a scope the main target is 15 below the player's setting, so 60 becomes 45.
void PlayerScript::SetFOVOnAimModeChanged(bool isAimed) {
  const PlayerConfig& config = PlayerConfig::playerConfig();
  const PlayerSettings* s = Settings();
  const float fieldOfView = s != nullptr ? static_cast<float>(s->FieldOfView) : PlayerSettings().FieldOfView;
  const WeaponScript* w = weaponGOScript.get();
  if (!isAimed) {
    _firstPersonCameraZoomValue = config.FPSFieldOfView;
    _mainCameraZoomValue = fieldOfView;
  } else if (w != nullptr && w->sniper) {
    _firstPersonCameraZoomValue = config.FPSSniperFieldOfView;
    _mainCameraZoomValue = config.SniperFieldOfView;
  } else {
    _firstPersonCameraZoomValue = config.FPSAimFieldOfView;
    _mainCameraZoomValue = fieldOfView - 15;
  }
}

float PlayerScript::GetSightSensitivityMul() const {
  const PlayerSettings* s = Settings();
  if (s == nullptr) return 1;
  const WeaponScript* w = weaponGOScript.get();
  const bool sniper = w != nullptr && w->sniper;
  // The simple settings look only at the sniper flag; the fitted sight counts solely in the
  // advanced ones.
  if (!s->AdvancedSettingsEnabled) return sniper ? s->SimpleSniperSightSensitivity : s->SimpleAimSightSensitivity;
  return SightFactor(s->aim, SightKind(w != nullptr ? w->AimUpgradeIndex : -1));
}

float PlayerScript::GetGyroscopeSensitivityMul() const {
  const PlayerSettings* s = Settings();
  if (s == nullptr) return 1;
  const WeaponScript* w = weaponGOScript.get();
  if (!s->GyroAdvancedSettingsEnabled)
    return w != nullptr && w->sniper ? s->SimpleGyroSniperSightSensitivity : s->SimpleGyroAimSightSensitivity;
  // A sniper rifle on its own scope has a separate factor, chosen here for the gyroscope but in
  // SetSensitivity for the ordinary look.
  if (w != nullptr && w->originalSniper && w->AimUpgradeIndex < 0) return s->gyroAim.SniperMul;
  return SightFactor(s->gyroAim, SightKind(w != nullptr ? w->AimUpgradeIndex : -1));
}

void PlayerScript::SetSensitivity() {
  float m = 1;
  const WeaponScript* w = weaponGOScript.get();
  const WeaponParamsObj* p = w != nullptr ? w->entry() : nullptr;
  const PlayerSettings* s = Settings();
  // Outside the sight, or with a weapon that uses no bullets, the factor stays 1.
  if (w != nullptr && _aimMode && p != nullptr && p->UsingBullets != 0) {
    if (w->originalSniper && w->AimUpgradeIndex < 0 && s != nullptr)
      m = s->AdvancedSettingsEnabled ? s->aim.SniperMul : s->SimpleSniperSightSensitivity;
    else
      m = GetSightSensitivityMul();
    // The floor keeps the view turning when a sight's setting is zero.
    m = std::max(m, 0.01f);
  }
  const float mouse = Vexel::GPS ? Vexel::GPS->mouseSens : 1.0f;
  sensitivityX = m * mouse;
  // Only the vertical axis takes the extra factor: m = 0.5, mouse = 2 and aimVerticalMul = 0.8
  // give 1 across and 0.8 up and down.
  sensitivityY = m * mouse * (s != nullptr ? s->aimVerticalMul : 1.0f);
}

void PlayerScript::AimButton() {
  if (currentWeapon_ == -1 || rechargingWeapon()) return;
  const bool ready = nextShotTime - kAimReadyAhead < engine::Time::time();
  const WeaponParamsObj* p = WeaponParamsOf(currentWeapon_);
  const ObjectsHolderScript* oh = Vexel::OH.get();
  if (oh != nullptr && oh->holdAimButton) {
    const bool held = VexelInput::GetButton("Fire2");
    if (ready) {
      set_aimMode(held);
      return;
    }
    // Before the weapon is ready, a released button takes only shotguns and tactical weapons out
    // of the sight at once. Others stay in it until a later call finds them ready and passes the
    // button's state on.
    if (!held && ShotgunOrTactical(p)) set_aimMode(false);
    _aimModeRequested = held;
    return;
  }
  // In toggle mode only the press counts. While the weapon is not ready, a first press stores a
  // request and a second one cancels it.
  if (!VexelInput::GetButtonDown("Fire2")) return;
  if (ready) {
    set_aimMode(!_aimMode);
  } else if (_aimMode) {
    if (ShotgunOrTactical(p)) set_aimMode(false);
  } else if (_aimModeRequested) {
    _aimModeRequested = false;
  } else {
    set_aimModeRequested(true);
  }
}

void PlayerScript::UpdateMainCameraFov(float dt) {
  engine::Transform* eye = CameraTransform();
  auto* camera = eye != nullptr ? eye->gameObject().GetComponent<engine::VirtualCamera>() : nullptr;
  if (camera == nullptr) return;
  const PlayerSettings* s = Settings();
  float target = s != nullptr ? static_cast<float>(s->FieldOfView) : PlayerSettings().FieldOfView;
  float factor = 1;
  if (!_view3face) {
    target = _mainCameraZoomValue;
    const WeaponScript* w = weaponGOScript.get();
    if (_aimMode && w != nullptr && !w->sniper && w->AimUpgradeIndex >= 0) {
      if (const WSkinDescObj* sight = WeaponSkins::Get(w->AimUpgradeIndex)) {
        // The sight narrows the view beyond the usual aim: a target of 45 with a fovMainCamera of
        // 10 becomes 35. AimingSpeedMul is a percentage, so 50 halves the zoom speed.
        target -= sight->fovMainCamera;
        factor = w->AimingSpeedMul * 0.01f;
      }
    }
  }
  // Each call closes a share of the gap, a fifth at dt = 0.02 and factor 1. The clamp prevents
  // overshoot on a long frame, and the last tenth of a degree is snapped, as the approach alone
  // would never quite arrive.
  if (std::abs(target - camera->fieldOfView) >= 0.1f)
    camera->fieldOfView += (target - camera->fieldOfView) * engine::Mathf::Clamp01(dt * 10 * factor);
  else
    camera->fieldOfView = target;
}

}  // namespace vexel
