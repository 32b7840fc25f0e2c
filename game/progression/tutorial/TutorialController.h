#pragma once
// The guided first battle: the controller hides every HUD control behind an
// inactive wrapper of its own and brings them back one step at a time, each
// with a text on the overlay (UITutorial), a pointing finger and an analytics
// step, until the end fades to black and wins the match. The scene's targets
// and triggers call its steps. The preference "tutorial" goes 0, 1, 99.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/progression/tutorial/TutorialCalls.h"

namespace engine {
class SceneObject;
class Template;
namespace ui {
class Label;
class Widget;
}  // namespace ui
}  // namespace engine

namespace vexel {

class TutorialHudView;
class TutorialPawn;
class TutorialController;

// The tutorial overlay: the hands that show where to touch, the first-touch
// picture, the shoot-zone picture, the dark screen and the text.
class UITutorial : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> handL, handR, startImage, fireZonImage;
  engine::Ref<engine::ui::Widget> black;
  engine::Ref<engine::ui::Label> label;
  int _nnevent = 0;
  std::string _str;

  // Builds the overlay's parts on `o` (what an editor would lay out).
  static UITutorial& Build(engine::SceneObject& o);

  void Start() override;
  void Update() override;
  void ShowText(const std::string& key);
  void OnStart();
  void OnFireZone();
  void onClick() {}

  ENGINE_MESSAGES(UITutorial)
};

class TutorialController : public engine::Behaviour, public TutorialCalls {
 public:
  static engine::Ref<TutorialController> instance;

  int _killStreakCount = 0;
  int _kills = 0;
  engine::Ref<engine::SceneObject> jump, zoom, fire, killStrike, weaponShopBtn, changeWeapon, minMap, btns, ammo, healt,
      touchReload;
  std::vector<engine::Ref<TutorialPawn>> targets, targetsZoom;
  std::vector<engine::Ref<engine::SceneObject>> kiilObjs;
  int weaponNumStart = 0, weaponNumShop = 0;
  std::shared_ptr<engine::Template> fingerTouch, fingerHold;
  bool _completed = false;
  engine::Ref<UITutorial> tutorialUI;
  float finalFadeMul = 0.3f;
  engine::Ref<engine::SceneObject> _finger;
  engine::Vector3 _scaleFinger{0, 0, 0};
  std::vector<engine::Ref<engine::SceneObject>> showObjs;
  int _step = 0;
  // How the battle started this tutorial object: true for a mission's tutorial,
  // false for the creating one, none for the tutorial map's own controller.
  // Either way the same steps run; the scene decides when.
  std::optional<bool> missionTutor;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void StartMissionTutor() { missionTutor = true; }
  void StartCreatingTutor() { missionTutor = false; }

  void SendAnalitics(const std::string& step) override;
  void ShowText(const std::string& key);
  void ClearText();
  void ShowJump();
  void HideFire();
  void ActiveMoveZone();
  void OtherBtns(bool active);
  void ShowFire();
  void ShowWeaponShop();
  void ShowPreviewFireZone() override;
  void ShowFireZone();
  void ShowZoom();
  void ZoomActive() override;
  void ShowKillStrike();
  void GetKillStreakBonus();
  void GetKillStreakWeapon() override;
  void ShowAll(int step) override;
  void ShowHaveObjects();
  void SetFinger(engine::SceneObject* target, bool tap, bool mirrored) override;
  void ResetKillObj(int index, bool zoomTargets);
  void onCompleted();
  int startWeapon() const override { return weaponNumStart; }
  int shopWeapon() const override { return weaponNumShop; }

  // A control moved under a new object "wrap_<name>" of that active state; null for no control.
  static engine::SceneObject* WrapControl(engine::SceneObject* control, bool active);

 private:
  // The current kill-streak threshold; nullopt (logged once) for none or one below 1.
  std::optional<int> Threshold();
  engine::Routine Closing();
  bool warnedThreshold_ = false;

  ENGINE_MESSAGES(TutorialController)
};

}  // namespace vexel
