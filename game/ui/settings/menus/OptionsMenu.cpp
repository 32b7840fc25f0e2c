/*
 * Builds a four-page settings screen and carries values between its widgets and the game's
 * settings. SetUp runs once and fixes step counts, captions and handlers; ShowValues then fills
 * the widgets when the screen is shown, and Apply reads them back when it is hidden, stores them
 * and tells the rest of the game. Apart from sound volume, music volume and language, which act at
 * once, a changed setting is a pending choice until the screen closes. mouseSensDelta,
 * _resolutions and _controlModeSetGO carry state between these steps.
 */
#include "game/ui/settings/menus/OptionsMenu.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/EventListener.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tools.h"
#include "game/app/IPlatform.h"
#include "game/app/Localize.h"
#include "game/app/MusicManagerScript.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelQuality.h"
#include "game/app/VexelScreen.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/PlayerSettings.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "game/platform/mobile/UserConsentManager.h"
#include "game/ui/frame/LRButton.h"
#include "game/ui/frame/Plex2Menu.h"
#include "game/ui/frame/Plex2UI.h"
#include "game/ui/frame/SliderTextValue.h"
#include "game/ui/frame/SliderValue.h"
#include "game/ui/frame/ToggleState.h"
#include "game/ui/frame/UIGroupScale.h"
#include "game/ui/frame/UIHTable.h"
#include "game/ui/frame/UIToggleGroup.h"
#include "game/ui/frame/UIToggleIcon.h"
#include "game/ui/settings/config/ControlsConfig.h"
#include "game/ui/settings/menus/GDPRDialog.h"
#include "game/ui/settings/menus/SettingsUi.h"
#include "game/ui/settings/menus/SocialUrl.h"
#include "game/world/QualityObjects.h"

namespace vexel {
namespace {

using engine::Prefs;
using engine::ui::Tools;
using settingsui::StepIndex;
using settingsui::StepValue;

void SetFlag(std::string_view key, bool on) { Prefs::SetInt(key, on ? 1 : 0); }
// A missing toggle reads as off. Apply therefore writes false to the fields it sets through On
// when their widget is absent, whereas fields behind an if keep their old value.
bool On(const engine::Ref<engine::ui::Toggle>& t) { return t && t->value(); }
void Set(const engine::Ref<engine::ui::Toggle>& t, bool on) {
  if (t) t->set_value(on);
}
void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// The slider stores a position, not an index, and the conversion uses numberOfSteps, so the step
// count has to be final before this is called.
void SetSteps(engine::ui::Slider& slider, int index) { slider.set_value(StepValue(index, slider.numberOfSteps)); }

// A radio group of `count` options in a row of its own.
UIToggleGroup& Group(engine::SceneObject& parent, const std::string& name, float y, int count, int radio) {
  // Options are named after the group with their number, 80 units apart: buttonMode0 at 0 and
  // buttonMode1 at 80. They share one radio number, and a change of any option calls the group's
  // OnToggle.
  engine::SceneObject& row = settingsui::Row(parent, name, y);
  settingsui::AddTitle(row, name);
  auto& group = row.AddComponent<UIToggleGroup>();
  UIToggleGroup* g = &group;
  for (int i = 0; i < count; ++i) {
    engine::ui::Toggle& option = settingsui::AddToggle(row, name + std::to_string(i), 80.0f * i);
    option.group = radio;
    option.onChange.Add(engine::ui::Callback(g, "OnToggle", [g] { g->OnToggle(); }));
  }
  return group;
}

// The caption of a stepped slider: one text per step.
void Caption(engine::ui::Slider* slider, std::vector<std::string> states) {
  if (slider == nullptr) return;
  SliderTextValue* caption = slider->gameObject().GetComponent<SliderTextValue>();
  if (caption == nullptr) {
    caption = &slider->gameObject().AddComponent<SliderTextValue>();
    caption->label = &settingsui::AddLabel(slider->gameObject(), "value", 0, 30);
  }
  caption->states = std::move(states);
  caption->slider = slider;
}

// A per-cent caption over a continuous slider.
template <class Caption>
void Percent(engine::ui::Slider& slider) {
  auto& caption = slider.gameObject().AddComponent<Caption>();
  caption.label = &settingsui::AddLabel(slider.gameObject(), "value", 0, 30);
}

// Radio group numbers of this screen's toggle sets.
constexpr int kPagesRadio = 130;
// The three numbers have to differ, or a choice in one set would switch off toggles in another.
constexpr int kButtonModeRadio = 131;
constexpr int kShootingModeRadio = 132;

}  // namespace

using settingsui::AddButton;
using settingsui::SliderRow;
using settingsui::ToggleRow;

OptionsMenu& OptionsMenu::Build(engine::SceneObject& tab) {
  settingsui::Inactive hidden(tab);
  auto& m = tab.AddComponent<OptionsMenu>();
  // Goes first: the page builders below fill tabs[0] to tabs[3], which exist only after
  // BuildPageTabs, in the order of its pageNames.
  m.BuildPageTabs(tab);
  m.BuildGraphicsPage(*m.tabs[0]);
  m.BuildControlsPage(*m.tabs[1]);
  m.BuildSoundPage(*m.tabs[2]);
  m.BuildOtherPage(*m.tabs[3]);
  m.BuildCancelDialogue(tab);
  return m;
}

void OptionsMenu::BuildPageTabs(engine::SceneObject& tab) {
  const char* pageNames[] = {"graphics", "controls", "sound", "other"};
  // The page tabs in one row, their 60-unit boxes 200 units apart.
  engine::SceneObject& bar = settingsui::Row(tab, "filters", 300);
  bar.transform().set_localPosition({-400, 300, 0});
  bar.AddComponent<UIHTable>().padding = {70, 0};
  // filters and tabs grow together, so index i means the same page in both; Awake relies on that.
  for (size_t i = 0; i < std::size(pageNames); ++i) {
    engine::ui::Toggle& filter = settingsui::AddToggle(bar, std::string("filter_") + pageNames[i]);
    filter.group = kPagesRadio;
    filter.startsActive = i == 0;
    // The open page's tab stands out by its size and its colour.
    filter.gameObject().AddComponent<UIToggleScale>();
    filter.gameObject().AddComponent<UIToggleTextColor>().target = filter.GetComponent<engine::ui::Sprite>();
    filters.emplace_back(&filter);
    engine::SceneObject& page = Tools::AddChild(tab, pageNames[i]);
    tabs.emplace_back(&page);
  }
}

void OptionsMenu::BuildGraphicsPage(engine::SceneObject& graphics) {
  qualitySlider =
      &SliderRow(graphics, "quality", 200, std::max(2, static_cast<int>(engine::QualitySettings::levels().size())));
  // The 2 here and for the field of view is provisional; SetUp puts in the real count when it has
  // the names and the range.
  resolutionSlider = &SliderRow(graphics, "resolution", 140, 2);
  MaxFpsSlider = &SliderRow(graphics, "maxFps", 80, static_cast<int>(VexelScreen::AvailableFPSStates.size()));
  _fpsLockWarningLabel = &settingsui::AddLabel(graphics, "fpsLockWarning", 0, 40).gameObject();
  _fieldOfViewSlider = &SliderRow(graphics, "fieldOfView", 0, 2);
  ShowFPSToggle = &ToggleRow(graphics, "showFps", -60);
  ShowPingToggle = &ToggleRow(graphics, "showPing", -120);
  screen = &ToggleRow(graphics, "emptyScreen", -180);
}

void OptionsMenu::BuildControlsPage(engine::SceneObject& controls) {
  OptionsMenu* self = this;
  mouse = &SliderRow(controls, "mouse", 220);
  Percent<SliderValueMod>(*mouse);
  lefthanded = &ToggleRow(controls, "lefthanded", 170);
  fireOnUpShotgun = &ToggleRow(controls, "fireOnUpShotgun", 130);
  fireOnUpSniper = &ToggleRow(controls, "fireOnUpSniper", 90);
  EnableWeaponAutopickup = &ToggleRow(controls, "autopickup", 50);
  changeWeaponButton = &ToggleRow(controls, "fastWeaponChange", 10);
  lstickstaticmode = &ToggleRow(controls, "lstickStatic", -30);
  holdAimButton = &ToggleRow(controls, "holdAim", -70);
  _holdCrouchToggle = &ToggleRow(controls, "holdCrouch", -110);
  visibleShootButton = &ToggleRow(controls, "visibleShootButton", -150);
  buttonModeToggleGroup = &Group(controls, "buttonMode", -190, 2, kButtonModeRadio);
  shootingModeToggleGroup = &Group(controls, "shootingMode", -230, 2, kShootingModeRadio);
  // Clicks are watched apart from changes because a second click on the chosen option may change
  // nothing; onSetupControlsDobleClick needs that click.
  for (const auto& option : shootingModeToggleGroup->gameObject().GetComponentsInChildren<engine::ui::Toggle>(true)) {
    engine::Ref<engine::ui::Toggle> ref = option;
    engine::ui::EventListener::Get(option->gameObject()).onClick.Add([self, ref](engine::SceneObject*) {
      self->onSetupControlsDobleClick(ref.get());
    });
  }
  AddButton(controls, "btnControls", 380, 200, self, "onSetupControls", [self] { self->onSetupControls(); });
  AddButton(controls, "btnSensitivity", 380, 140, self, "onSensivityClick", [self] { self->onSensivityClick(); });
  _gyroSettingsButton = &AddButton(controls, "btnGyroscope", 380, 80, self, "OnGyroscopeSettingsClick", [self] {
                           self->OnGyroscopeSettingsClick();
                         }).gameObject();
  _gyroUnavailableLabel = &settingsui::AddLabel(controls, "gyroUnavailable", 380, 80).gameObject();
  {
    // Exactly one of the two: the unavailable note (state 0) or the button (state 1).
    auto& gyroState = settingsui::Row(controls, "gyroState", 0).AddComponent<ToggleState>();
    gyroState.objects = {_gyroUnavailableLabel, _gyroSettingsButton};
    _gyroState = &gyroState;
    // The button's icon follows whether it can be pressed.
    auto& icon = _gyroSettingsButton->AddComponent<UIToggleIcon>();
    auto& iconOn = Tools::AddWidget<engine::ui::Sprite>(*_gyroSettingsButton, "iconEnabled", 7);
    iconOn.SetDimensions(40, 40);
    iconOn.transform().set_localPosition({-60, 0, 0});
    auto& iconOff = Tools::AddWidget<engine::ui::Sprite>(*_gyroSettingsButton, "iconDisabled", 7);
    iconOff.SetDimensions(40, 40);
    iconOff.transform().set_localPosition({-60, 0, 0});
    icon.enabledSprite = &iconOn.gameObject();
    icon.disabledSprite = &iconOff.gameObject();
  }
  AddButton(controls, "btnSight", 380, 20, self, "OnSightSettingsClick", [self] { self->OnSightSettingsClick(); });
  AddButton(controls, "btnDefaultControls", 380, -40, self, "ReturnDefaultControls",
            [self] { self->ReturnDefaultControls(); });
}

// Sound and music get change handlers and are heard while the slider moves. Voice chat and
// microphone have none here, so their values reach the game only in Apply.
void OptionsMenu::BuildSoundPage(engine::SceneObject& sound) {
  OptionsMenu* self = this;
  sounds = &SliderRow(sound, "sounds", 200);
  Percent<SliderValue>(*sounds);
  sounds->onChange.Add(engine::ui::Callback(self, "onVolumeChange", [self] { self->onVolumeChange(); }));
  music = &SliderRow(sound, "music", 140);
  Percent<SliderValue>(*music);
  music->onChange.Add(engine::ui::Callback(self, "onMusicChange", [self] { self->onMusicChange(); }));
  voiceChat = &SliderRow(sound, "voiceChat", 80);
  Percent<SliderValue>(*voiceChat);
  micro = &SliderRow(sound, "micro", 20);
  Percent<SliderValue>(*micro);
}

void OptionsMenu::BuildOtherPage(engine::SceneObject& other) {
  OptionsMenu* self = this;
  engine::SceneObject& lang = settingsui::Row(other, "language", 200);
  auto& lr = lang.AddComponent<LRButton>();
  lr.label = &settingsui::AddLabel(lang, "label", 0, 0);
  engine::Ref<LRButton> lrRef = &lr;
  lr.left = &AddButton(lang, "left", -220, 0, &lr, "onLeft", [lrRef] {
    if (lrRef) lrRef->onLeft();
  });
  lr.right = &AddButton(lang, "right", 220, 0, &lr, "onRight", [lrRef] {
    if (lrRef) lrRef->onRight();
  });
  language = &lr;
  UID = &settingsui::AddLabel(other, "uid", 0, 150);
  snURL = &settingsui::AddLabel(other, "snURL", 0, 110);
  onlyFriendsInvite = &ToggleRow(other, "onlyFriendsInvite", 60);
  hideChat = &ToggleRow(other, "hideChat", 20);
  autoaim = &ToggleRow(other, "autoaim", -20);
  AddButton(other, "btnAppGroup", -300, -200, self, "onAppGroup", [self] { self->onAppGroup(); });
  AddButton(other, "btnSNGroup", -100, -200, self, "onSNGroup", [self] { self->onSNGroup(); });
  SocialUrl::Build(settingsui::Row(other, "socialUrl", -260));
  AddButton(other, "btnPromo", -300, -80, self, "onPromoClick", [self] { self->onPromoClick(); });
  AddButton(other, "btnLogout", -100, -80, self, "onLogout", [self] { self->onLogout(); });
  AddButton(other, "btnDeleteAccount", 100, -80, self, "OnDeleteAccount", [self] { self->OnDeleteAccount(); });
  AddButton(other, "btnPrivacy", 300, -80, self, "onPrivacyAndPolicyClick", [self] { self->onPrivacyAndPolicyClick(); });
  AddButton(other, "btnGdpr", 100, -140, self, "OnGDPRClick", [self] { self->OnGDPRClick(); });
  CMRbtn = &AddButton(other, "btnCMP", 300, -140, self, "onCMPClick", [self] { self->onCMPClick(); }).gameObject();
  _restoreTransactionsButton = &AddButton(other, "btnRestore", -300, -140, self, "OnRestoreTransactions", [self] {
                                  self->OnRestoreTransactions();
                                }).gameObject();
}

void OptionsMenu::BuildCancelDialogue(engine::SceneObject& tab) {
  OptionsMenu* self = this;
  gdprCollider = &Tools::AddChild(tab, "gdprCollider");
  gdprColliderBG = &Tools::AddChild(tab, "gdprColliderBG");
  gdprColliderBG->SetActive(false);
  engine::SceneObject& box = Tools::AddChild(tab, "cancelDialogue");
  settingsui::AddLabel(box, "label", 0, 40);
  engine::Ref<engine::SceneObject> boxRef = &box;
  // Hiding the box is the whole cancellation: DeleteCountdown sees it inactive at its next tick
  // and ends without deleting.
  AddButton(box, "btnCancel", 0, -60, self, "cancel", [boxRef] {
    if (boxRef) boxRef->SetActive(false);
  });
  box.SetActive(false);
  cancelDialogue = &box;
}

void OptionsMenu::Awake() {
  for (size_t i = 0; i < filters.size(); ++i) {
    engine::ui::Toggle* filter = filters[i].get();
    if (filter == nullptr) continue;
    filter->onChange.Add(engine::ui::Callback(this, "page", [this, i] {
      // A toggle that goes off must not select its page, so the handler looks at the value of the
      // toggle that raised it.
      if (engine::ui::Toggle::current != nullptr && engine::ui::Toggle::current->value()) SelectPage(i);
    }));
    // A toggle that was already on before the handler was added raises no event for it, so its
    // page is opened here.
    if (filter->value()) SelectPage(i);
  }
}

void OptionsMenu::SelectPage(size_t index) {
  // Pages other than the chosen one are hidden in the same pass, so at most one is left showing;
  // an index past the end hides them all.
  for (size_t i = 0; i < tabs.size(); ++i) Show(tabs[i], i == index);
}

// Reached from OnEnable or Start, whichever comes first; _init makes the second call return at
// once, so handlers are not added twice.
void OptionsMenu::SetUp() {
  if (_init) return;
  _init = true;
  GameParamsScript* gps = Vexel::GPS.get();
  if (qualitySlider) qualitySlider->onChange.Add(engine::ui::Callback(this, "OnQualityChange", [this] { OnQualityChange(); }));
  // The width of the sensitivity range. ShowValues and Apply both use it, so the slider position
  // and the stored value convert back and forth on the same scale; without game parameters it is
  // 0.
  mouseSensDelta = gps ? gps->mouseSensMax - gps->mouseSensMin : 0.0f;

  // Render-scale choices: "50%" is 0.5; a text that is no number is 0.
  const std::vector<std::string>* names = Localize::TT("ui_resolutionsetings");
  resolutionNames.clear();
  if (names != nullptr) {
    resolutionNames = *names;
  } else {
    // Without a localized table the names come from the scales themselves: 0.75 becomes 75 and
    // then "75%". The parser below turns that back into 0.75, so both sources take the same path.
    for (float scale : VexelScreen::_renderScale)
      resolutionNames.push_back(std::to_string(static_cast<int>(std::lround(scale * 100))) + "%");
  }
  _resolutions.clear();
  for (const std::string& name : resolutionNames) {
    std::string number;
    for (char c : name)
      if (c != '%') number += c;
    float value = 0;
    char rest = 0;
    // The %c catches text after the number: "50" converts one item and gives 0.5, while "50x"
    // converts two and gives 0. An empty text converts none and gives 0 too. The entry is added in
    // either case, which keeps _resolutions aligned with resolutionNames.
    _resolutions.push_back(std::sscanf(number.c_str(), "%f%c", &value, &rest) == 1 ? value / 100.0f : 0.0f);
  }
  if (resolutionSlider) resolutionSlider->numberOfSteps = std::max(2, static_cast<int>(_resolutions.size()));
  Caption(resolutionSlider.get(), resolutionNames);
  if (_fieldOfViewSlider && gps) {
    const auto range = gps->playerConfig.MinMaxFieldOfView;
    // Both ends of the range count, so 60 to 90 would be 31 steps, one for each whole degree.
    _fieldOfViewSlider->numberOfSteps = std::max(2, range.y - range.x + 1);
    std::vector<std::string> degrees;
    for (int d = range.x; d <= range.y; ++d) degrees.push_back(std::to_string(d));
    Caption(_fieldOfViewSlider.get(), std::move(degrees));
  }
  std::vector<std::string> rates;
  for (VexelScreen::FPSLockState state : VexelScreen::AvailableFPSStates)
    rates.push_back(engine::Format("{0} FPS", VexelScreen::GetFrameRate(state, true)));
  Caption(MaxFpsSlider.get(), std::move(rates));
  std::vector<std::string> levels;
  for (const auto& level : engine::QualitySettings::levels()) levels.push_back(level.name);
  Caption(qualitySlider.get(), std::move(levels));
  if (MaxFpsSlider) MaxFpsSlider->onChange.Add(engine::ui::Callback(this, "fpsLock", [this] { OnFpsChange(); }));
  // The step counts are final now, so the values can be placed. An inactive screen is left alone;
  // OnEnable fills it when it is shown.
  if (gameObject().activeInHierarchy()) ShowValues();
}

void OptionsMenu::Start() {
  SetUp();
  IPlatform* platform = Vexel::SN.get();
  // No platform gives −1, so objects listed for certain platforms are hidden unless a list names
  // −1.
  const int kind = platform ? static_cast<int>(platform->platform()) : -1;
  for (const PlatformSpecific& entry : specific) {
    // An object listed in several entries ends up as the last of them says, because each entry
    // sets its objects on or off outright.
    const bool on = std::find(entry.pt.begin(), entry.pt.end(), kind) != entry.pt.end();
    for (const auto& o : entry.objects) Show(o, on);
  }
  if (snURL) snURL->set_text(platform ? platform->GetLocale("ui_sn_url") : Localize::T("ui_sn_url"));
  GameParamsScript* gps = Vexel::GPS.get();
  if (language) {
    std::vector<std::string> items;
    for (size_t i = 0; i < GameParamsScript::includedLocales.size(); ++i) items.push_back(LocaleDisplayName(i));
    language->set_items(items);
    if (gps)
      for (size_t i = 0; i < GameParamsScript::includedLocales.size(); ++i)
        if (GameParamsScript::includedLocales[i] == gps->locale()) language->set_index(static_cast<int>(i));
    // Added after the items and the index are set, so filling the row at start-up does not call
    // SetLocale.
    language->onChange.Add(engine::ui::Callback(this, "language", [this] {
      GameParamsScript* p = Vexel::GPS.get();
      const int i = language ? language->index() : -1;
      if (p && i >= 0 && static_cast<size_t>(i) < GameParamsScript::includedLocales.size())
        p->SetLocale(GameParamsScript::includedLocales[static_cast<size_t>(i)]);
    }));
  }
  // The id is shown in upper-case hexadecimal, so 255 reads FF.
  if (UID && gps) UID->set_text(engine::Format("ID: {0:X}", gps->playerId));
  // Comes after the platform lists, so the restore button is hidden whatever they said.
  Show(_restoreTransactionsButton, false);
}

// index counts in includedLocales, but localeNames is looked up by the locale's own number, so the
// two may differ for the same language. A table too short for that number falls back to
// LocaleName. The index itself is not checked; callers pass one below includedLocales.size().
std::string OptionsMenu::LocaleDisplayName(size_t index) const {
  const auto locale = GameParamsScript::includedLocales[index];
  GameParamsScript* gps = Vexel::GPS.get();
  const size_t at = static_cast<size_t>(locale);
  if (gps != nullptr && at < gps->localeNames().size()) return gps->localeNames()[at];
  return std::string(GameParamsScript::LocaleName(locale));
}

void OptionsMenu::OnQualityChange() {
  // The first change comes from the first showing, not from the player.
  if (!_qualitySliderInitialized) {
    _qualitySliderInitialized = true;
    return;
  }
  if (!qualitySlider || !resolutionSlider) return;
  const int level = StepIndex(*qualitySlider);
  // Step 0 stands when the level has no preset or no render scale equals it. With scales 1, 0.75
  // and 0.5 and a preset of 0.5 the loop stops at step 2.
  int step = 0;
  if (level >= 0 && static_cast<size_t>(level) < VexelScreen::QualityResolutionsPreset.size())
    for (size_t i = 0; i < _resolutions.size(); ++i)
      if (_resolutions[i] == VexelScreen::QualityResolutionsPreset[static_cast<size_t>(level)]) {
        step = static_cast<int>(i);
        break;
      }
  SetSteps(*resolutionSlider, step);
}

void OptionsMenu::OnFpsChange() {
  if (!MaxFpsSlider || !_fpsLockWarningLabel) return;
  const int index = std::clamp(StepIndex(*MaxFpsSlider), 0, static_cast<int>(VexelScreen::AvailableFPSStates.size()) - 1);
  const int rate = VexelScreen::GetFrameRate(VexelScreen::AvailableFPSStates[static_cast<size_t>(index)], true);
  // The note appears when the display is slower than the chosen rate: a 60 Hz display with 90
  // chosen shows it, with 60 it stays hidden.
  _fpsLockWarningLabel->SetActive(engine::Screen::currentResolution().refreshRate < rate);
}

void OptionsMenu::OnEnable() {
  if (!_init) {
    // The first showing ends here, because SetUp calls ShowValues itself when the object is
    // active.
    SetUp();
    return;
  }
  ShowValues();
}

void OptionsMenu::OnDisable() {
  // Hiding the screen is what saves it. Before SetUp the widgets hold no loaded values, and
  // storing them would overwrite the player's settings.
  if (_init) Apply();
}

void OptionsMenu::ShowValues() {
  GameParamsScript* gps = Vexel::GPS.get();
  ObjectsHolderScript* oh = Vexel::OH.get();
  MusicManagerScript* mm = Vexel::MM.get();
  if (sounds) sounds->set_value(Tools::soundVolume);
  // The stored volume comes first, then the music manager's current one, then 0.5 when there is
  // neither.
  if (music) music->set_value(Prefs::GetFloat("musicVol", mm ? mm->musicVolume : 0.5f));
  // Quietly: only the player's changes move the render scale.
  if (qualitySlider) {
    qualitySlider->Set(StepValue(engine::QualitySettings::GetQualityLevel(), qualitySlider->numberOfSteps), false);
    _qualitySliderInitialized = true;
  }
  if (resolutionSlider) SetSteps(*resolutionSlider, VexelScreen::resolution_index());
  // Steps count from the lower end of the range: with a minimum of 60, a stored 75 is step 15.
  // Apply adds the minimum back.
  if (_fieldOfViewSlider && gps)
    SetSteps(*_fieldOfViewSlider, gps->settings().FieldOfView - gps->playerConfig.MinMaxFieldOfView.x);
  if (MaxFpsSlider) SetSteps(*MaxFpsSlider, VexelScreen::FPSStateIndex());
  OnFpsChange();
  if (oh) {
    Set(ShowFPSToggle, oh->ShowHUDFPS);
    Set(ShowPingToggle, oh->ShowHUDPing);
    Set(screen, oh->emptyScreen);
    Set(hideChat, oh->hideChat);
    Set(autoaim, oh->autoAim);
    Set(changeWeaponButton, oh->fastWeaponChange);
    Set(lefthanded, oh->lefthanded);
    Set(fireOnUpShotgun, oh->fireOnUpShotgun);
    Set(fireOnUpSniper, oh->fireOnUpSniper);
    Set(EnableWeaponAutopickup, oh->EnableWeaponAutopickup);
    Set(lstickstaticmode, oh->lsticksStaticMode);
    Set(visibleShootButton, oh->visibleShootButton);
    Set(holdAimButton, oh->holdAimButton);
    Set(_holdCrouchToggle, oh->HoldToCrouch);
    Set(onlyFriendsInvite, oh->onlyFriendsInvite);
    if (shootingModeToggleGroup) shootingModeToggleGroup->set_value(oh->autofire ? 0 : 1);
    if (buttonModeToggleGroup) buttonModeToggleGroup->set_value(oh->shootButtonMode);
    if (micro) micro->set_value(oh->microVol());
    if (voiceChat) voiceChat->set_value(oh->voiceChatVol());
  }
  if (mouse && gps) mouse->set_value(settingsui::Position(gps->mouseSens, gps->mouseSensMin, mouseSensDelta));
  // Remembered here, so the first click after showing the screen can already be compared with the
  // option chosen before it.
  _controlModeSetGO = shootingModeToggleGroup ? shootingModeToggleGroup->current() : nullptr;
  const bool gyro = engine::Input::gyroSupported();
  if (_gyroState) _gyroState->set_state(gyro ? 1 : 0);
  Show(CMRbtn, gps && gps->showCMP);
  Show(gdprColliderBG, false);
}

// Order matters here: the live objects are filled from the widgets first, then Prefs largely from
// the live objects, and the calls to the rest of the game go out last, when they can read the new
// values.
void OptionsMenu::Apply() {
  GameParamsScript* gps = Vexel::GPS.get();
  ObjectsHolderScript* oh = Vexel::OH.get();
  if (qualitySlider) {
    const int level = StepIndex(*qualitySlider);
    // An unchanged level is skipped, and ClearResolution with it. When ClearResolution does run,
    // it runs before set_resolution_index below, so the slider's choice is what remains.
    if (level != engine::QualitySettings::GetQualityLevel()) {
      engine::QualitySettings::SetQualityLevel(level);
      VexelScreen::ClearResolution();
    }
  }
  VexelQuality::cachedLevel = engine::QualitySettings::GetQualityLevel();
  if (oh) {
    if (screen) oh->emptyScreen = screen->value();
    if (hideChat) oh->hideChat = hideChat->value();
    oh->autofire = false;
    oh->autoAim = false;
  }
  if (resolutionSlider) VexelScreen::set_resolution_index(StepIndex(*resolutionSlider));
  if (MaxFpsSlider) VexelScreen::set_FPSStateIndex(StepIndex(*MaxFpsSlider));
  if (oh) {
    oh->lefthanded = On(lefthanded);
    oh->fireOnUpShotgun = On(fireOnUpShotgun);
    oh->fireOnUpSniper = On(fireOnUpSniper);
    oh->EnableWeaponAutopickup = On(EnableWeaponAutopickup);
    oh->fastWeaponChange = On(changeWeaponButton);
    oh->lsticksStaticMode = On(lstickstaticmode);
    if (buttonModeToggleGroup) oh->shootButtonMode = buttonModeToggleGroup->value();
    oh->holdAimButton = On(holdAimButton);
    oh->HoldToCrouch = On(_holdCrouchToggle);
    if (visibleShootButton) oh->visibleShootButton = visibleShootButton->value();
    if (micro) oh->set_microVol(micro->value());
    if (voiceChat) oh->set_voiceChatVol(voiceChat->value());
    oh->onlyFriendsInvite = On(onlyFriendsInvite);
    oh->ShowHUDFPS = On(ShowFPSToggle);
    oh->ShowHUDPing = On(ShowPingToggle);
  }
  // With a minimum of 2 and a range of 8, a slider at 0.25 gives 4.
  if (gps && mouse) gps->mouseSens = gps->mouseSensMin + mouse->value() * mouseSensDelta;
  if (music) Prefs::SetFloat("musicVol", music->value());
  // Stored from VexelScreen, not from the slider, so a missing slider keeps the index in force.
  Prefs::SetInt("screen3", VexelScreen::resolution_index());
  if (oh) SetFlag("hideChat", oh->hideChat);
  Prefs::SetInt("autofire", 0);
  Prefs::SetInt("autoaim2", 0);
  if (oh) {
    SetFlag("onlyFriendsInvite", oh->onlyFriendsInvite);
    SetFlag("ShowHUDFPS", oh->ShowHUDFPS);
    SetFlag("ShowHUDPing", oh->ShowHUDPing);
  }
  if (language && gps) {
    const int i = language->index();
    // Stands as the fallback: if the index is out of range or the text does not match the name at
    // that index, an error is logged and the first included locale is stored and, if different,
    // switched to.
    auto chosen = GameParamsScript::includedLocales[0];
    if (i >= 0 && static_cast<size_t>(i) < GameParamsScript::includedLocales.size() &&
        language->value() == LocaleDisplayName(static_cast<size_t>(i))) {
      chosen = GameParamsScript::includedLocales[static_cast<size_t>(i)];
    } else {
      engine::Log::Error("Bad locale name/index");
    }
    // The locale's own number is stored, not its place in includedLocales.
    Prefs::SetInt("localeIndex", static_cast<int>(chosen));
    if (chosen != gps->locale()) gps->SetLocale(chosen);
  }
  if (gps) {
    if (_fieldOfViewSlider)
      gps->settings().FieldOfView = gps->playerConfig.MinMaxFieldOfView.x + StepIndex(*_fieldOfViewSlider);
    gps->settings().SaveConfig(*gps);
  }
  Prefs::Save();
  ChangeMaterial::ChangeAllMaterial();
  ShowObjectFromQuality::SetActiveAllObjs();
  Vexel::SendMonoMessage("ApplyConfig");
  if (BattleControllerScript* bcs = Vexel::BCS.get()) bcs->ChangeQualityAllBots();
  // Brings the consent colliders back to their resting state in case the screen is hidden while
  // the consent dialog is open.
  OffGdprDialog();
}

void OptionsMenu::onSetupControls() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("controls_menu", true);
}

void OptionsMenu::onSetupControlsDobleClick(engine::ui::Toggle* clicked) {
  // Compares with the option remembered at the last click or showing, then remembers the group's
  // current one. A click that picks another option opens nothing; once an option is remembered,
  // the next click on it matches and opens the controls editor.
  engine::ui::Toggle* before = _controlModeSetGO.get();
  _controlModeSetGO = shootingModeToggleGroup ? shootingModeToggleGroup->current() : nullptr;
  if (clicked != nullptr && clicked == before) onSetupControls();
}

void OptionsMenu::onSensivityClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("OPTIONS_SENSITIVITY_ZR", true);
}

void OptionsMenu::OnGyroscopeSettingsClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("OPTIONS_GYRO_ZR ", true);
}

void OptionsMenu::OnSightSettingsClick() {
  if (Plex2Menu* menu = Plex2Menu::instance()) menu->OpenTab("OPTIONS_SIGHT_ZR", true);
}

void OptionsMenu::onPromoClick() { Plex2UI::FindAndOpenDialog("dialog_code"); }

void OptionsMenu::onLogout() {
  if (IPlatform* platform = Vexel::SN.get()) platform->Logout();
}

namespace {
// The platform knows the game's pages by their keys.
void OpenPage(const char* key) {
  if (IPlatform* platform = Vexel::SN.get()) {
    platform->openURL(key);
    return;
  }
  engine::Log::Warning(std::string("OptionsMenu: no platform to open ") + key);
}
}  // namespace

void OptionsMenu::onAppGroup() { OpenPage("ui_public_url"); }

void OptionsMenu::onSNGroup() { OpenPage("ui_sn_url"); }

void OptionsMenu::OnRestoreTransactions() {
  if (IPlatform* platform = Vexel::SN.get()) platform->RestoreTransactions();
}

void OptionsMenu::OnDeleteAccount() {
  if (!cancelDialogue) return;
  // The box has to be active before the routine starts, since DeleteCountdown ends at once when it
  // finds it hidden.
  cancelDialogue->SetActive(true);
  StartRoutine(DeleteCountdown());
}

// Shows 10 at once and one less each second. When 1 has been written the counter drops to 0 and
// the profile is deleted in the same pass, nine one-second waits after the start.
engine::Routine OptionsMenu::DeleteCountdown() {
  engine::Ref<engine::SceneObject> box = cancelDialogue;
  int counter = 10;
  while (true) {
    // Tested after each wait, before anything else, so a press on cancel during the last wait
    // still stops the deletion.
    if (!box || !box->activeSelf()) co_return;  // cancelled
    if (auto* label = box->GetComponentInChildren<engine::ui::Label>(true))
      label->set_text(Localize::Format("ui_accountdeletetimer", counter));
    --counter;
    if (counter == 0) {
      if (GameParamsScript* gps = Vexel::GPS.get()) gps->DeleteProfile();
      box->SetActive(false);
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }
}

void OptionsMenu::onPrivacyAndPolicyClick() {
  UserConsentManager& consent = UserConsentManager::Instance();
  consent.ShowGdprDialog(true, [] {});
  // The colliders are swapped only when a dialog really came up, since its click listener is what
  // swaps them back while the screen stays open.
  if (UserConsentDialog* dialog = consent.dialog()) {
    Show(gdprCollider, false);
    Show(gdprColliderBG, true);
    dialog->AddOnClickListener([self = engine::Ref<OptionsMenu>(this)] {
      if (self) self->OffGdprDialog();
    });
  }
}

void OptionsMenu::onCMPClick() {
  // The routine runs on ObjectsHolderScript and not on this screen, so it does not depend on the
  // screen staying open.
  if (Vexel::OH) Vexel::OH->StartRoutine(UserConsentManager::Instance().ShowCmpFromSettings());
}

void OptionsMenu::OnGDPRClick() {
  if (Plex2UI::FindAndOpenDialog<GDPRDialog>(GDPRDialog::kName) == nullptr)
    engine::Log::Error("OptionsMenu: no dialog " + std::string(GDPRDialog::kName));
}

void OptionsMenu::OffGdprDialog() {
  Show(gdprCollider, true);
  Show(gdprColliderBG, false);
}

void OptionsMenu::onVolumeChange() {
  if (sounds) Tools::soundVolume = sounds->value();
}

void OptionsMenu::onMusicChange() {
  // Changes the running volume only; the value goes to Prefs in Apply.
  if (music && Vexel::MM) Vexel::MM->musicVolume = music->value();
}

void OptionsMenu::ReturnDefaultControls() {
  GameParamsScript* gps = Vexel::GPS.get();
  ObjectsHolderScript* oh = Vexel::OH.get();
  if (gps) gps->mouseSens = gps->SensitivityMob.Value;
  // Both objects are needed: the defaults come from the game settings and go to the objects
  // holder. Without the holder only the sensitivity is reset.
  if (gps && oh) {
    const ControlsSettingsConfig& c = gps->settings().controlsConfig;
    oh->lefthanded = c.LeftHandedMode;
    oh->fastWeaponChange = c.FastWeaponChangeMode;
    oh->lsticksStaticMode = c.LeftStickStatickMode;
    oh->HoldToCrouch = c.HoldToCrouchMode;
    oh->shootButtonMode = c.ShootButtonMode;
    oh->holdAimButton = c.HoldAimButtonMode;
    oh->fireOnUpShotgun = c.FireOnUpShotgunMode;
    oh->fireOnUpSniper = c.FireOnUpSniperMode;
    oh->EnableWeaponAutopickup = c.EnableWeaponAutopickup;
  }
  // The widgets have to be refreshed at once: Apply reads them when the screen is hidden and would
  // otherwise write the old choices back over the defaults.
  ShowValues();
}

void OptionsMenu::OnLocalize() {
  // Refills the quality caption's step texts for the new language; before SetUp the slider has no
  // such component and nothing happens.
  if (qualitySlider)
    if (auto* caption = qualitySlider->gameObject().GetComponent<SliderTextValue>()) caption->FillStatesWithLocale();
}

ENGINE_MESSAGES_TABLE(OptionsMenu, OnLocalize)

}  // namespace vexel
