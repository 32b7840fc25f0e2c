#pragma once
// The battle HUD as the tutorial scenario sees it: the controls it hides and
// brings back one by one, the shoot zone and movement stick it switches, the
// first touches it waits for and the kill-streak meter it fills. Current() is
// the installed source's view (null without a HUD).
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class SceneObject;
}

namespace vexel {

class UIHUD;

class TutorialHudView {
 public:
  enum class Control { killStreak, weaponShop, fire, touchChange, miniMap, buttons, health, touchDown, touchReload, zoom, jump };
  virtual ~TutorialHudView() = default;
  // The control's object, null when the HUD has none.
  virtual engine::SceneObject* control(Control c) = 0;
  virtual std::vector<engine::SceneObject*> grenadeButtons() = 0;
  virtual engine::SceneObject* shootZone() = 0;
  virtual void SetShootZoneEnabled(bool enabled) = 0;
  virtual void SetMoveStickEnabled(bool enabled) = 0;
  // The look zone was pressed or dragged; the movement stick is pressed.
  virtual bool lookZoneTouched() = 0;
  virtual bool moveStickDown() = 0;
  virtual void SetKillStreakMeter(float fill, bool ready) = 0;
  // Where the overlay goes: the HUD's parent object.
  virtual engine::SceneObject* overlayParent() = 0;

  static std::function<TutorialHudView*()>& source();
  static TutorialHudView* Current();
  // A view of a built HUD, with the UI root's look zone 0 and movement stick 0.
  static std::unique_ptr<TutorialHudView> ForHud(UIHUD& hud);
};

}  // namespace vexel
