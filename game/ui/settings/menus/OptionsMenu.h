#pragma once
// The main settings screen (tab "OPTIONS_ZR"): graphics quality, render scale,
// frame-rate lock, field of view, volumes, language, touch-control modes and
// HUD read-outs, with the entries to the controls editor, the aiming screens
// and the crosshair editor, logout, account deletion and privacy. It shows the
// current values each time it is shown and applies and stores them all each
// time it is hidden.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace vexel {

class LRButton;
class ToggleState;
class UIToggleGroup;

class OptionsMenu : public engine::Behaviour {
 public:
  static constexpr std::string_view kName = "OPTIONS_ZR";

  struct PlatformSpecific {
    std::vector<int> pt;
    std::vector<engine::Ref<engine::SceneObject>> objects;
  };

  std::vector<engine::Ref<engine::ui::Toggle>> filters;
  std::vector<engine::Ref<engine::SceneObject>> tabs;
  engine::Ref<engine::ui::Slider> mouse;
  engine::Ref<engine::ui::Toggle> lefthanded, fireOnUpShotgun, fireOnUpSniper, EnableWeaponAutopickup,
      changeWeaponButton, lstickstaticmode, holdAimButton, _holdCrouchToggle;
  engine::Ref<UIToggleGroup> buttonModeToggleGroup;
  engine::Ref<engine::SceneObject> _gyroSettingsButton, _gyroUnavailableLabel;
  engine::Ref<ToggleState> _gyroState;
  engine::Ref<engine::ui::Slider> qualitySlider, resolutionSlider, MaxFpsSlider;
  engine::Ref<engine::SceneObject> _fpsLockWarningLabel;
  engine::Ref<engine::ui::Slider> _fieldOfViewSlider;
  std::vector<float> _resolutions;
  std::vector<std::string> resolutionNames;
  engine::Ref<engine::ui::Toggle> ShowFPSToggle, ShowPingToggle;
  engine::Ref<engine::ui::Slider> music, sounds, voiceChat, micro;
  engine::Ref<LRButton> language;
  engine::Ref<engine::ui::Label> UID;
  engine::Ref<engine::ui::Toggle> onlyFriendsInvite;
  engine::Ref<engine::SceneObject> _restoreTransactionsButton;
  engine::Ref<engine::SceneObject> gdprCollider, gdprColliderBG, CMRbtn;
  // Optional: any of these may be missing.
  engine::Ref<engine::ui::Toggle> visibleShootButton;
  engine::Ref<UIToggleGroup> shootingModeToggleGroup;
  engine::Ref<engine::ui::Toggle> screen, hideChat, autoaim;
  engine::Ref<engine::ui::Label> snURL;
  std::vector<PlatformSpecific> specific;
  engine::Ref<engine::SceneObject> cancelDialogue;

  bool _init = false;
  float mouseSensDelta = 0;
  bool _qualitySliderInitialized = false;
  engine::Ref<engine::ui::Toggle> _controlModeSetGO;

  static OptionsMenu& Build(engine::SceneObject& tab);

  void onSetupControls();
  // The shooting-mode option `clicked` was clicked.
  void onSetupControlsDobleClick(engine::ui::Toggle* clicked);
  void onSensivityClick();
  void OnGyroscopeSettingsClick();
  void OnSightSettingsClick();
  void onPromoClick();
  void onLogout();
  void onAppGroup();
  void onSNGroup();
  void OnRestoreTransactions();
  void OnDeleteAccount();
  void onPrivacyAndPolicyClick();
  void onCMPClick();
  // Opens the privacy-terms dialog "dialog_gdpr" over the screen.
  void OnGDPRClick();
  void onVolumeChange();
  void onMusicChange();
  void ReturnDefaultControls();
  void OnLocalize();
  void OffGdprDialog();

  void ShowValues();
  void Apply();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The steps of `Build`: the page tabs, one page each, the cancel box.
  void BuildPageTabs(engine::SceneObject& tab);
  void BuildGraphicsPage(engine::SceneObject& graphics);
  void BuildControlsPage(engine::SceneObject& controls);
  void BuildSoundPage(engine::SceneObject& sound);
  void BuildOtherPage(engine::SceneObject& other);
  void BuildCancelDialogue(engine::SceneObject& tab);
  void SetUp();
  void OnQualityChange();
  void OnFpsChange();
  void SelectPage(size_t index);
  std::string LocaleDisplayName(size_t index) const;
  engine::Routine DeleteCountdown();
  ENGINE_MESSAGES(OptionsMenu)
};

}  // namespace vexel
