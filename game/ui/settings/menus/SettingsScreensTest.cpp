// The controls editor, the aiming screens and the disconnect and consent
// dialogs in the menu scene, driven through their widgets.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Tools.h"
#include "game/app/AuxFunc.h"
#include "game/app/ZEval.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/EndGameStats.h"
#include "game/data/PlayerSettings.h"
#include "game/ui/battle/BattleUiBuilder.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/UIToggleGroup.h"
#include "game/ui/settings/config/ControlsConfig.h"
#include "game/ui/settings/menus/ControlsMenu.h"
#include "game/ui/settings/menus/DisconnectDialog.h"
#include "game/ui/settings/menus/GDPRDialog.h"
#include "game/ui/settings/menus/PursuerForButton.h"
#include "game/ui/settings/menus/SensitivityMenu.h"
#include "game/ui/settings/menus/SettingsTesting.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel::testing {
namespace {

// The layout is kept per aspect ratio: 1000 / 600 gives the 1.666667 in the key.
constexpr std::string_view kKey = "controls_1.666667";  // the fixture's 1000 × 600 screen

engine::Vector3 Local(engine::SceneObject* o) { return o->transform().localPosition(); }

// Follows one layout through drag, save, reload, reset and a second save.
TEST(ControlsEditor, StoresTheDraggedLayoutOnLeavingAndResetsToTheDefaults) {
  SettingsWorld w;
  auto* editor = w.Open<ControlsMenu>(ControlsMenu::kName);
  ASSERT_NE(editor, nullptr);
  engine::SceneObject* fire = w.Object("fire");
  const engine::Vector3 start = Local(fire);
  // The distance is fractional on purpose: the record keeps whole coordinates, which the casts
  // below allow for.
  ASSERT_TRUE(engine::ui::testing::Drag(w.world, *w.Root(), "fire", {50.5f, 0}));
  const engine::Vector3 moved = Local(fire);
  EXPECT_NE(moved.x, start.x);
  w.Leave();
  // The pref is Base64 text around the encoded entries, so two layers have to be undone.
  const auto entries = ControlsConfig::Decode(*ZEval::DecodeBase64(engine::Prefs::GetString(kKey)));
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 7u);  // eight slots, one of them empty
  EXPECT_EQ((*entries)[1].name, "fire");
  // The cast cuts toward zero, so a control at 150.5 is stored at 150.
  EXPECT_EQ((*entries)[1].x, static_cast<int16_t>(moved.x));

  // Shown again it reads the record back over whatever the objects hold.
  fire->transform().set_localPosition(start);
  w.Open<ControlsMenu>(ControlsMenu::kName);
  EXPECT_EQ(Local(fire).x, static_cast<float>(static_cast<int16_t>(moved.x)));

  // Changed after the editor was opened, so a slider at 0.4 shows that the reset reads the default
  // at the click.
  w.oh->shootZoneDefaul = 0.4f;
  ASSERT_TRUE(w.Click("btnDefaultLayout"));
  // The click removes the record at once; leaving the tab is what writes one again.
  EXPECT_FALSE(engine::Prefs::HasKey(kKey));
  EXPECT_EQ(Local(fire), start);
  EXPECT_FLOAT_EQ(editor->shootZoneSlider->value(), 0.4f);
  w.Leave();
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("shootZone"), 0.4f);
  EXPECT_TRUE(engine::Prefs::HasKey(kKey));  // the default layout is stored again
}

TEST(ControlsEditor, HandlesSizeAndFadeTheSelectedControl) {
  SettingsWorld w;
  auto* editor = w.Open<ControlsMenu>(ControlsMenu::kName);
  PursuerForButton* handles = editor->pursuer.get();
  // Nothing is selected yet, so the handles are hidden until the click on a control.
  EXPECT_FALSE(handles->gameObject().activeSelf());
  ASSERT_TRUE(w.Click("zoom"));
  ASSERT_TRUE(handles->gameObject().activeSelf());
  engine::SceneObject* zoom = w.Object("zoom");
  EXPECT_EQ(handles->target(), zoom->GetComponent<engine::ui::Sprite>());
  // Scale 1 and alpha 1 put the sliders at (1 - 0.3) / 2 and 0.99.
  EXPECT_FLOAT_EQ(handles->sizeSlider->value(), 0.35f);
  EXPECT_FLOAT_EQ(handles->alphaSlider->value(), 0.99f);
  // Size goes to its upper end and transparency to its lower one. The handles write both into the
  // control in their next update, hence the step before the checks.
  handles->sizeSlider->set_value(1.0f);
  handles->alphaSlider->set_value(0.0f);
  w.world.Step();
  // The size is 0.3 + 1 × 2 = 2.3, so maxSize acts as the span above minSize and not as the
  // largest scale.
  EXPECT_FLOAT_EQ(zoom->transform().localScale().x, 2.3f);
  // The slider's 0 is raised by minAplha, so a control cannot be faded out completely.
  EXPECT_FLOAT_EQ(zoom->GetComponent<engine::ui::Sprite>()->alpha(), 0.01f);
  // The size handle sits above the control by minOffset + size × offset × width / 100.
  const float lift = 0.1f + 2.3f * 0.1f * (96.0f / 100.0f);
  // The 96 is the control's width, which makes the lift 0.1 + 2.3 × 0.1 × 0.96 = 0.3208.
  EXPECT_NEAR(handles->sizeSlider->transform().position().y - zoom->transform().position().y, lift, 1e-4f);
}

TEST(ControlsEditor, LeavingDuringABattleAppliesTheLayoutToTheRunningHud) {
  SettingsWorld w;
  engine::SceneObject& hudObject = w.world.Spawn("hud");
  auto& change = engine::ui::Tools::AddWidget<engine::ui::Sprite>(hudObject, "touchChange");
  auto& fire = engine::ui::Tools::AddWidget<engine::ui::Sprite>(hudObject, "fire");
  auto& hud = hudObject.AddComponent<UIHUD>();
  // The order matters as well as the names: fire is the second entry of the stored layout and the
  // second control here.
  hud.dragControls = {&change, &fire};
  auto& battle = w.world.Spawn("GameController").AddComponent<BattleControllerScript>();
  battle.hud = &hud;
  // This global is how the editor finds a running battle, and battle.hud leads it on to the two
  // sprites.
  Vexel::BCS = &battle;
  w.world.Step();
  w.Open<ControlsMenu>(ControlsMenu::kName);
  // Moves the editor's control and not the HUD's; the position crosses over on leaving. Whole
  // coordinates survive the stored record unchanged.
  w.Object("fire")->transform().set_localPosition({123, -45, 0});
  w.Leave();
  EXPECT_EQ(fire.transform().localPosition(), engine::Vector3(123, -45, 0));
  // The pointer is global while the battle belongs to this test's world, so it is cleared before
  // another test can see it.
  Vexel::BCS = nullptr;
}

// Editor and battle HUD build their control lists separately. This test holds the two to the same
// names, order and empty slots.
TEST(ControlsEditor, TheBattleHudTakesTheEditorsLayoutControlByControl) {
  SettingsWorld w;
  auto* editor = w.Open<ControlsMenu>(ControlsMenu::kName);
  for (size_t i = 0; i < editor->dragControls.size(); ++i)
    if (engine::ui::Sprite* control = editor->dragControls[i].get()) {
      // Each slot gets a position of its own, so that swapped controls would show: slot 3 goes to
      // (30, -21).
      control->transform().set_localPosition({10.0f * static_cast<float>(i), -7.0f * static_cast<float>(i), 0});
      control->set_alpha(0.5f);
    }
  w.Leave();
  // The capture starts before the HUD is built, so an error logged while building or applying is
  // caught.
  engine::LogCapture log;
  UIHUD* hud = BattleUiBuilder::hudOf(BattleUiBuilder::Build());
  ASSERT_NE(hud, nullptr);
  hud->ApplyConfig();
  ASSERT_EQ(hud->dragControls.size(), editor->dragControls.size());
  for (size_t i = 0; i < hud->dragControls.size(); ++i) {
    // An empty slot has to be empty at the same index on both sides, or the controls after it
    // would no longer line up.
    ASSERT_EQ(bool(hud->dragControls[i]), bool(editor->dragControls[i])) << i;
    if (!hud->dragControls[i]) continue;
    EXPECT_EQ(hud->dragControls[i]->gameObject().name(), editor->dragControls[i]->gameObject().name());
    EXPECT_EQ(hud->dragControls[i]->transform().localPosition(),
              engine::Vector3(10.0f * static_cast<float>(i), -7.0f * static_cast<float>(i), 0));
    EXPECT_FLOAT_EQ(hud->dragControls[i]->alpha(), 0.5f);
  }
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "config")) << "names and order agree";
}

TEST(AimScreens, TouchValuesFromTheSlidersAndTheResetToTheAsset) {
  SettingsWorld w;
  PlayerSettings& s = w.gps->settings();
  auto* menu = w.Open<SensitivityMenu>(SensitivityMenu::kName);
  ASSERT_NE(menu, nullptr);
  menu->rows.advanced->set_value(true);
  menu->rows.sights[0]->set_value(0);
  menu->aimAccelerationMul->set_value(0);
  w.Leave();
  // Both sliders were left at 0, yet the results differ: a sight factor is held at 0.01, while the
  // acceleration may really be 0.
  EXPECT_FLOAT_EQ(s.aim.Default, 0.01f);
  EXPECT_FLOAT_EQ(s.aimAccelerationMul(), 0.0f);
  EXPECT_TRUE(s.AdvancedSettingsEnabled);

  // Set while the tab is closed, so that opening it loads values which the reset then has to
  // replace.
  s.aimVerticalMul = 0.9f;
  s.aim.Holo = 0.9f;
  w.gps->mouseSens = w.gps->mouseSensMax;
  menu = w.Open<SensitivityMenu>(SensitivityMenu::kName);
  ASSERT_TRUE(w.Click("btnResetSensitivity"));
  EXPECT_FLOAT_EQ(s.aimVerticalMul, 0.9f) << "the reset only moves the sliders";
  w.Leave();
  const SensitivitySettingsConfig& c = s.sensitivityConfig;
  EXPECT_FLOAT_EQ(s.aimVerticalMul, c.AimVerticalMul);
  EXPECT_FLOAT_EQ(s.aim.Holo, c.sights.Holo);
  EXPECT_FLOAT_EQ(s.aimAccelerationMul(), c.AimAccelerationMul);
  EXPECT_EQ(s.AdvancedSettingsEnabled, c.AdvancedSettingsEnabled);
  // Compared with a tolerance because the value goes to a slider position and back, which can
  // round.
  EXPECT_NEAR(w.gps->mouseSens, w.gps->SensitivityMob.Value, 1e-5f);
}

TEST(AimScreens, AdvancedModeShowsOneRowSetAndKeepsTheValues) {
  SettingsWorld w;
  auto* menu = w.Open<GyroscopeSettingsMenu>(GyroscopeSettingsMenu::kName);
  ASSERT_NE(menu, nullptr);
  // A row is the slider's parent object. The slider's own active flag would stay the same when its
  // row is hidden.
  auto shown = [](const engine::Ref<engine::ui::Slider>& s) { return s->transform().parent()->gameObject().activeSelf(); };
  // On, off and on again covers both directions of the switch, whatever the profile starts with.
  for (bool advanced : {true, false, true}) {
    menu->rows.advanced->set_value(advanced);
    EXPECT_EQ(shown(menu->rows.simpleSight), !advanced);
    EXPECT_EQ(shown(menu->rows.simpleSniper), !advanced);
    for (const auto& sight : menu->rows.sights) EXPECT_EQ(shown(sight), advanced);
    EXPECT_EQ(shown(menu->rows.sniperMul), advanced);
  }
  // Showing and hiding the rows must not disturb the value loaded into a slider; index 3 belongs
  // to Colim2.
  EXPECT_FLOAT_EQ(menu->rows.sights[3]->value(), w.gps->settings().gyroAim.Colim2);
}

TEST(AimScreens, AGyroscopeSensitivityOutsideItsRangeIsHeldToIt) {
  SettingsWorld w;
  PlayerSettings& s = w.gps->settings();
  ASSERT_LT(s.GyroscopeSensitivity, s.GyroSensMin);  // the asset's 0.1 under 0.25 … 0.5
  auto* menu = w.Open<GyroscopeSettingsMenu>(GyroscopeSettingsMenu::kName);
  // The position would be (0.1 - 0.25) / 0.25 = -0.6, which the slider holds to 0.
  EXPECT_FLOAT_EQ(menu->_sensitivitySlider->value(), 0);
  // Set after the tab was loaded, so the 0 found at the end must have come from the toggle group
  // on leaving.
  w.oh->GyroscopeMode = 2;
  menu->_modeToggleGroup->set_value(0);
  w.Leave();
  EXPECT_FLOAT_EQ(s.GyroscopeSensitivity, s.GyroSensMin);
  EXPECT_EQ(w.oh->GyroscopeMode, 0);
}

// The last case shows that Position does not clamp: it returns -0.6 and leaves the limits to the
// slider. A zero span gives 0 instead of a division by zero.
TEST(SettingsSliders, PositionsOfEmptyAndOrdinaryRanges) {
  struct Case {
    float value, min, span, position;
  } cases[] = {{8, 5, 7, 3.0f / 7.0f}, {5, 5, 0, 0}, {1, 1, 0, 0}, {0.1f, 0.25f, 0.25f, -0.6f}};
  for (const Case& c : cases) EXPECT_NEAR(settingsui::Position(c.value, c.min, c.span), c.position, 1e-6f) << c.value;
}

// The flag cantReconnect decides what the OK button does: while it is false the click just hides
// the dialog, once it is true the click also tries to leave the battle.
TEST(DisconnectDialog, ReconnectModeOnlyHidesTheEndedModeLeaves) {
  SettingsWorld w;
  BattleControllerScript::links().disconnectShowReconnect();
  auto* dialog = Plex2UI::Find<DisconnectDialog>(DisconnectDialog::kName);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(w.Shown(DisconnectDialog::kName));
  EXPECT_FALSE(dialog->cantReconnect);
  ASSERT_TRUE(w.Click("okButton"));
  EXPECT_FALSE(w.Shown(DisconnectDialog::kName));

  // The battle ends while the player waits: the same dialog turns to the ended mode.
  BattleControllerScript::links().disconnectShowReconnect();
  BattleControllerScript::links().disconnectShowScore(EndGameStats{}, "end");
  EXPECT_TRUE(dialog->cantReconnect);
  engine::LogCapture log;
  ASSERT_TRUE(w.Click("okButton"));  // no battle controller here: it only closes, and says so
  EXPECT_FALSE(w.Shown(DisconnectDialog::kName));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no battle to leave"));

  // The battle's root has its own, built with it.
  BattleUiBuilder::Build();
  w.world.Step();
  BattleControllerScript::links().disconnectShowReconnect();
  auto* inBattle = Plex2UI::Find<DisconnectDialog>(DisconnectDialog::kName);
  ASSERT_NE(inBattle, nullptr);
  // The link looks the dialog up when it is called, so the same name now leads to the battle's
  // instance.
  EXPECT_NE(inBattle, dialog);
  w.world.Step();
  // Aimed at this dialog's own object, because the menu's dialog has an okButton too.
  ASSERT_TRUE(engine::ui::testing::Click(w.world, inBattle->gameObject(), "okButton"));
  EXPECT_FALSE(inBattle->gameObject().activeSelf());
}

// Clicks through the dialog twice, so that the second acceptance meets a consent already stored.
TEST(ConsentDialog, StoresTheAcceptanceOnceAndAlwaysCloses) {
  SettingsWorld w;
  engine::SceneObject& o = engine::ui::Tools::AddChild(*w.Root(), "gdpr");
  o.AddComponent<engine::ui::Panel>().set_depth(600);
  GDPRDialog& dialog = GDPRDialog::Build(o);
  w.world.Step();
  // The list is shared by the whole process, so it is emptied before the click that is checked.
  engine::Application::openedUrls.clear();
  ASSERT_TRUE(engine::ui::testing::Click(w.world, o, "btnTerms"));
  EXPECT_EQ(engine::Application::openedUrls, std::vector<std::string>{dialog.TermsofServiceLink});
  engine::LogCapture log;
  // In the second round the dialog must still close but not send the consent again.
  for (int i = 0; i < 2; ++i) {
    o.SetActive(true);
    w.world.Step();
    ASSERT_TRUE(engine::ui::testing::Click(w.world, o, "acceptButton"));
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(engine::Prefs::GetInt("UserConsentAccepted"), 1);
  }
  int sent = 0;
  // Counts exact matches over both rounds, so the total of 1 also proves that the second click
  // stayed silent.
  for (const auto& entry : log.entries()) sent += entry.message == "Consent sended" ? 1 : 0;
  EXPECT_EQ(sent, 1);
}

}  // namespace
}  // namespace vexel::testing
