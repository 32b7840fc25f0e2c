#include "apps/vexel/TutorialPilot.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/app/PlayerConfig.h"
#include "game/app/TouchController.h"
#include "game/app/TouchStick.h"
#include "game/app/TouchZone.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/player/PlayerScript.h"
#include "game/progression/tutorial/TutorialActors.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/ui/battle/BattleShop.h"
#include "game/ui/battle/TutorialHudView.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel::app {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kTapFinger = 5;
constexpr int kLookFinger = 6;
constexpr int kFireFinger = 7;
// A finger's drag reaches a control only past this many pixels; a look drag
// first goes this far aside so that every pixel after counts.
constexpr float kDragLead = 50.0f;

std::optional<Vector2> PointOf(const engine::SceneObject* object) {
  if (object == nullptr || !object->activeInHierarchy()) return std::nullopt;
  const auto* collider = object->GetComponent<engine::ui::BoxCollider>();
  engine::ui::EventCamera* camera = engine::ui::Tools::FindCameraForLayer(object->layer());
  if (!collider || !camera) return std::nullopt;
  const Vector3 at = camera->WorldToScreenPoint(collider->transform().TransformPoint(collider->center));
  return Vector2(at.x, at.y);
}

PlayerScript* Me() { return Vexel::BCS ? Vexel::BCS->ps.get() : nullptr; }
TouchController* Touch() { return Plex2UI::instance ? Plex2UI::instance->tc.get() : nullptr; }
UIHUD* Hud() { return Plex2UI::instance ? dynamic_cast<UIHUD*>(Plex2UI::instance->hud.get()) : nullptr; }

// The control a wrapper holds.
engine::SceneObject* Held(const engine::Ref<engine::SceneObject>& wrap) {
  return wrap && wrap->transform().childCount() > 0 ? &wrap->transform().GetChild(0)->gameObject() : nullptr;
}

class Pilot {
 public:
  Pilot(const TutorialFrames& frames, float step, TutorialController& c) : frames_(frames), step_(step), c_(c) {}

  bool Until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / step_) && !done(); ++i) frames_(1);
    return done();
  }
  bool Tap(const engine::SceneObject* control) {
    const std::optional<Vector2> at = PointOf(control);
    if (!at) return false;
    input().BeginTouch(kTapFinger, *at);
    frames_(3);
    input().EndTouch(kTapFinger);
    frames_(5);
    return true;
  }
  // The object the finger hint points at: the nearest tappable object above it.
  engine::SceneObject* Pointed() const {
    if (!c_._finger || !c_._finger->activeSelf()) return nullptr;
    for (engine::Transform* t = c_._finger->transform().parent(); t; t = t->parent())
      if (PointOf(&t->gameObject())) return &t->gameObject();
    return nullptr;
  }
  bool Walk();
  bool ShootDown(const engine::SceneObject* control, const engine::Ref<TutorialPawn>& target);
  bool Shop();
  bool KillStreak();

 private:
  static engine::InputSystem& input() { return engine::Input::System(); }
  bool AimAt(const Vector3& point);
  Vector2 Off(const Vector3& point) const;

  const TutorialFrames& frames_;
  float step_;
  TutorialController& c_;
  Vector2 perPixel_{0.1f, 0.1f};  // degrees a pixel of drag turns, measured as the drags go
};

// One finger on the stick through the dark screen, held while the screen steps
// aside and moved on towards the targets in the middle of the square.
bool Pilot::Walk() {
  TouchStick* stick = Touch() ? Touch()->GetStick(0) : nullptr;
  const std::optional<Vector2> at = stick ? PointOf(&stick->gameObject()) : std::nullopt;
  UITutorial* ui = c_.tutorialUI.get();
  if (!at || !ui || !Me()) return false;
  const float towards = Me()->transform().position().z < 32 ? 1.0f : -1.0f;
  input().BeginTouch(kTapFinger, *at);
  const bool touched = Until([&] { return ui->_nnevent >= 2; }, 3);
  for (int k = 1; k <= 8; ++k) {
    input().MoveTouch(kTapFinger, *at + Vector2(0, towards * 10.0f * static_cast<float>(k)));
    frames_(2);
  }
  const bool walked = touched && Until([] { return engine::Prefs::GetInt("tutorial", -2) >= 1; }, 20);
  input().EndTouch(kTapFinger);
  frames_(3);
  return walked;
}

Vector2 Pilot::Off(const Vector3& point) const {
  PlayerScript& p = *Me();
  const Vector3 eye = p.AimAtPoint(p.transform().position(), {p.rotationYmouseX, p.rotationXmouseY}, 0);
  const Vector3 d = point - eye;
  const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
  const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
  return {engine::Mathf::DeltaAngle(p.rotationYmouseX, yaw), pitch - p.rotationXmouseY};
}

// Drags on the look zone until the player looks at the point.
bool Pilot::AimAt(const Vector3& point) {
  TouchZone* look = Touch() ? Touch()->GetZone(0) : nullptr;
  const std::optional<Vector2> from = look ? PointOf(&look->gameObject()) : std::nullopt;
  if (!from || !Me()) return false;
  for (int i = 0; i < 30; ++i) {
    const Vector2 off = Off(point);
    if (std::fabs(off.x) < 1.0f && std::fabs(off.y) < 1.5f) return true;
    const Vector2 before(Me()->rotationYmouseX, Me()->rotationXmouseY);
    const Vector2 px(std::clamp(off.x / perPixel_.x, -150.0f, 150.0f),
                     std::clamp(off.y / perPixel_.y, -150.0f, 150.0f));
    // Aside past the drag threshold, then to the turn itself: the aside and its way back cancel.
    input().BeginTouch(kLookFinger, *from);
    frames_(2);
    input().MoveTouch(kLookFinger, *from + Vector2(kDragLead, 0));
    frames_(2);
    for (int k = 1; k <= 4; ++k) {
      input().MoveTouch(kLookFinger, *from + px * (static_cast<float>(k) / 4.0f));
      frames_(2);
    }
    input().EndTouch(kLookFinger);
    frames_(3);
    const Vector2 turned(engine::Mathf::DeltaAngle(before.x, Me()->rotationYmouseX), Me()->rotationXmouseY - before.y);
    if (std::fabs(px.x) > 5 && std::fabs(turned.x) > 0.1f) perPixel_.x = turned.x / px.x;
    if (std::fabs(px.y) > 5 && std::fabs(turned.y) > 0.1f) perPixel_.y = turned.y / px.y;
  }
  return false;
}

// Holds a fire control in short bursts, aiming again between them, until the target is down.
bool Pilot::ShootDown(const engine::SceneObject* control, const engine::Ref<TutorialPawn>& target) {
  const std::optional<Vector2> at = PointOf(control);
  if (!at || !target) return false;
  for (int burst = 0; burst < 40 && target && !target->dead; ++burst) {
    if (!AimAt(target->transform().position() + Vector3(0, 0.9f, 0))) return false;
    input().BeginTouch(kFireFinger, *at);
    Until([&] { return !target || target->dead; }, 0.4);
    input().EndTouch(kFireFinger);
    frames_(3);
  }
  return target && target->dead;
}

// The shop's button, its one weapon under the finger hint, then its close button.
bool Pilot::Shop() {
  if (!Tap(Held(c_.weaponShopBtn))) return false;
  engine::SceneObject* shopButton = Held(c_.weaponShopBtn);
  if (!Until([&] { return Pointed() != nullptr && Pointed() != shopButton; }, 3)) return false;
  if (!Tap(Pointed())) return false;
  UIHUD* hud = Hud();
  engine::ui::Button* close = hud && hud->BattleShop ? hud->BattleShop->_closeButton.get() : nullptr;
  if (!close || !Tap(&close->gameObject())) return false;
  UITutorial* ui = c_.tutorialUI.get();
  return ui && Until([&] { return ui->fireZonImage && ui->fireZonImage->activeInHierarchy(); }, 3);
}

// The far targets bring the kills to the threshold the button answers at; then the button.
bool Pilot::KillStreak() {
  const std::vector<int>& thresholds = PlayerConfig::playerConfig().killStreak;
  UIHUD* hud = Hud();
  if (thresholds.empty() || !hud || !hud->killStreakFillSprite) return false;
  const auto ready = [&] {
    const size_t i = std::min(static_cast<size_t>(std::max(c_._killStreakCount, 0)), thresholds.size() - 1);
    return c_.killStrike && c_.killStrike->activeSelf() && c_._kills >= thresholds[i];
  };
  for (size_t i = 0; i < c_.targetsZoom.size() && !ready(); ++i)
    if (!c_.targetsZoom[i]->dead && !ShootDown(Held(c_.fire), c_.targetsZoom[i])) return false;
  if (!ready() || !Tap(&hud->killStreakFillSprite->gameObject())) return false;
  return Until([] { return Me() && Me()->currentWeapon_ == 17; }, 3);
}

void Step(TutorialRun& run, const char* name, bool reached) {
  run.lines.push_back(std::string(name) + (reached ? " reached" : " NOT reached"));
  if (!reached) run.failed.emplace_back(name);
}

// The start picture, the look zone and the held stick's walk to the fire step.
bool PlayTouchSteps(Pilot& pilot, TutorialController& c, TutorialRun& run) {
  UITutorial& ui = *c.tutorialUI;
  bool ok = pilot.Tap(ui.startImage.get()) && ui._str == "ui_tutorial1";
  Step(run, "02_tach_to_start", ok);
  TouchZone* look = Touch() ? Touch()->GetZone(0) : nullptr;
  ok = ok && look && pilot.Tap(&look->gameObject()) && pilot.Until([&] { return ui._nnevent >= 1; }, 3);
  Step(run, "03_aiming", ok);
  ok = ok && pilot.Walk();
  Step(run, "04_moveing and 05_show_fire", ok);
  return ok;
}

// The fire button, the shop, the shoot zone, the sight, the kill-streak weapon and the last round.
bool PlayFightSteps(Pilot& pilot, TutorialController& c, TutorialRun& run) {
  UITutorial& ui = *c.tutorialUI;
  const engine::Ref<TutorialPawn> near = c.targets.empty() ? engine::Ref<TutorialPawn>() : c.targets[0];
  bool ok = pilot.ShootDown(Held(c.fire), near) && pilot.Until([&] { return ui._str == "ui_tutorial4"; }, 2);
  Step(run, "06_show_weapon_shop", ok);
  ok = ok && pilot.Shop() && pilot.Tap(ui.fireZonImage.get()) && ui._str == "ui_tutorial5";
  Step(run, "the shop and the shoot zone", ok);
  TutorialHudView* view = TutorialHudView::Current();
  ok = ok && view && pilot.ShootDown(view->shootZone(), near) &&
       pilot.Until([&] { return ui._str == "ui_tutorial6"; }, 2);
  Step(run, "07_show_zoom", ok);
  pilot.Until([] { return false; }, 1.2);  // the door rises
  ok = ok && pilot.Tap(Held(c.zoom)) && pilot.Until([&] { return c.fire && c.fire->activeSelf(); }, 2);
  ok = ok && !c.targetsZoom.empty() && pilot.ShootDown(Held(c.fire), c.targetsZoom[0]) && pilot.KillStreak();
  Step(run, "08_show_kill_streak", ok);
  ok = ok && pilot.Until([&] { return c.fire && c.fire->activeSelf(); }, 2);
  for (size_t i = 0; ok && i < c.targetsZoom.size() && !c._completed; ++i)
    ok = pilot.ShootDown(Held(c.fire), c.targetsZoom[i]);
  ok = ok && c._completed && engine::Prefs::GetInt("tutorial", -2) == 99;
  Step(run, "09_completed", ok);
  return ok;
}

}  // namespace

TutorialRun PlayTutorial(const TutorialFrames& frames, float step) {
  TutorialRun run;
  const auto ready = [] {
    const TutorialController* c = TutorialController::instance.get();
    return c && c->tutorialUI && Vexel::BCS && Vexel::BCS->hasBegun() && Vexel::BCS->ps;
  };
  for (int i = 0; i < static_cast<int>(60 / step) && !ready(); ++i) frames(1);
  run.begun = ready();
  Step(run, "01_start", run.begun);
  if (!run.begun) return run;
  TutorialController& c = *TutorialController::instance;
  Pilot pilot(frames, step, c);
  if (!PlayTouchSteps(pilot, c, run) || !PlayFightSteps(pilot, c, run)) return run;
  // The closing fade ends the match as a win, and the battle leaves for the main menu.
  run.completed = pilot.Until([] { return !Vexel::BCS; }, 30);
  Step(run, "the battle left after the closing fade", run.completed);
  return run;
}

std::vector<std::string> TutorialLines(const TutorialRun& run) {
  std::vector<std::string> lines;
  for (const std::string& step : run.lines) lines.push_back("tutorial: " + step);
  return lines;
}

}  // namespace vexel::app
