// The options screen in the menu: what leaving it stores in the preference
// file and applies, its frame-rate warning, the second click on the shooting
// mode, and the account deletion against the local back end on 127.0.0.1.
#include "game/ui/settings/menus/OptionsMenu.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "game/app/Localize.h"
#include "game/app/VexelScreen.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "game/platform/mobile/UserConsentManager.h"
#include "game/ui/frame/UIToggleGroup.h"
#include "game/ui/settings/menus/SettingsTesting.h"
#include "game/ui/settings/menus/SettingsUi.h"
#include "servers/backend/BackendServer.h"
#include "servers/backend/BackendTesting.h"

namespace vexel::testing {
namespace {

using settingsui::StepValue;

// Opens the settings screen before each test. Leaving and reopening the screen is part of several
// tests, so they assign the result of the new Open to options again before using it.
class Options : public ::testing::Test {
 protected:
  SettingsWorld w;
  OptionsMenu* options = nullptr;
  void SetUp() override {
    // The quality level is static state, so it starts from 0; the 2 expected after leaving then
    // has to come from the screen.
    engine::QualitySettings::SetQualityLevel(0);
    options = w.Open<OptionsMenu>(OptionsMenu::kName);
    ASSERT_NE(options, nullptr);
  }
  // The quality level and the resolution preset are static and outlive w, so without this a test
  // would hand its values on to the next one.
  void TearDown() override {
    engine::QualitySettings::Reset();
    VexelScreen::QualityResolutionsPreset.clear();
  }
  // A failed ASSERT here returns only from this helper; the calling test is marked as failed but
  // runs on.
  void Page(std::string_view name) { ASSERT_TRUE(w.Click(std::string("filter_") + std::string(name))); }
};

TEST_F(Options, LeavingStoresTheKeysInThePreferenceFileAndAppliesThem) {
  // Both flags are changed after the screen has shown its values. Leaving writes the screen's own
  // values over them, which is why both are expected to be false below.
  w.oh->autofire = w.oh->autoAim = true;
  w.Leave();
  options = w.Open<OptionsMenu>(OptionsMenu::kName);
  // The player picks the highest quality, whose preset moves the render scale to 70 %.
  VexelScreen::QualityResolutionsPreset = {1.0f, 0.8f, options->_resolutions.at(2)};
  // The right end of the slider is level 2, so entry 2 of the preset counts. That entry equals
  // _resolutions.at(2), so the resolution slider has to move to step 2 without being touched.
  options->qualitySlider->set_value(1.0f);
  EXPECT_FLOAT_EQ(options->resolutionSlider->value(), StepValue(2, options->resolutionSlider->numberOfSteps));
  options->MaxFpsSlider->set_value(StepValue(2, options->MaxFpsSlider->numberOfSteps));
  Page("other");
  ASSERT_TRUE(w.Click("hideChat"));
  w.Leave();

  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(VexelScreen::resolution_index(), 2);
  EXPECT_EQ(VexelScreen::FPSStateIndex(), 2);
  EXPECT_FALSE(w.oh->autofire);
  EXPECT_FALSE(w.oh->autoAim);
  EXPECT_TRUE(w.oh->hideChat);
  // Read back from the file itself.
  engine::Prefs::Close();
  ASSERT_TRUE(engine::Prefs::Open(w.prefs.string()));
  // The default 9 differs from each expected value, so a key that was not written fails the check
  // instead of passing by chance.
  EXPECT_EQ(engine::Prefs::GetInt("autofire", 9), 0);
  EXPECT_EQ(engine::Prefs::GetInt("autoaim2", 9), 0);
  EXPECT_EQ(engine::Prefs::GetInt("hideChat", 9), 1);
  EXPECT_EQ(engine::Prefs::GetInt("screen3", 9), 2);
  EXPECT_EQ(engine::Prefs::GetInt("FPSLock", 9), 2);
  // The test does not change these settings, so only their presence is checked: leaving stores
  // them all, not just the edited ones.
  for (const char* key : {"musicVol", "onlyFriendsInvite", "ShowHUDFPS", "ShowHUDPing", "localeIndex", "mouseSens",
                          "lefthanded", "shootButtonMode", "FieldOfView", "aimSniperMul", "_gyroSensitivity"})
    EXPECT_TRUE(engine::Prefs::HasKey(key)) << key;
}

TEST_F(Options, WarnsOfAFrameRateAboveTheDisplays) {
  engine::Input::System().SetDisplay(1920, 1080, 60);
  const int steps = options->MaxFpsSlider->numberOfSteps;
  for (int i = 0; i < steps; ++i) {
    options->MaxFpsSlider->set_value(StepValue(i, steps));
    // The slider's step number is also the index into AvailableFPSStates, so the slider may not
    // have more steps than that table has entries.
    const int rate = VexelScreen::GetFrameRate(VexelScreen::AvailableFPSStates[static_cast<size_t>(i)], true);
    // The comparison is strict: a rate of exactly 60 on this 60 Hz display shows no warning.
    EXPECT_EQ(options->_fpsLockWarningLabel->activeSelf(), rate > 60) << rate;
    EXPECT_EQ(options->MaxFpsSlider->gameObject().GetComponentInChildren<engine::ui::Label>()->text(), std::to_string(rate) + " FPS");
  }
}

TEST_F(Options, TheGyroscopeButtonOnlyOnADeviceWithOne) {
  // The screen is left and reopened after each change of the device, because the check is on what
  // it shows when opened.
  for (bool gyro : {false, true}) {
    engine::Input::System().SetGyroscopeSupported(gyro);
    w.Leave();
    options = w.Open<OptionsMenu>(OptionsMenu::kName);
    EXPECT_EQ(options->_gyroSettingsButton->activeSelf(), gyro);
    EXPECT_EQ(options->_gyroUnavailableLabel->activeSelf(), !gyro);
  }
}

TEST_F(Options, ASecondClickOnTheChosenShootingModeOpensTheControlsEditor) {
  Page("controls");
  ASSERT_EQ(options->shootingModeToggleGroup->value(), 1);  // auto-fire is off
  // This click moves the choice from 1 to 0 and stays on the screen. Only the next click, on the
  // mode that is already chosen, opens the editor.
  ASSERT_TRUE(w.Click("shootingMode0"));
  EXPECT_FALSE(w.Shown("controls_menu"));
  EXPECT_EQ(options->shootingModeToggleGroup->value(), 0);
  ASSERT_TRUE(w.Click("shootingMode0"));
  EXPECT_TRUE(w.Shown("controls_menu"));
}

TEST_F(Options, TheTermsButtonOpensTheTermsDialogWhichRecordsTheAcceptance) {
  // With the key removed first, the 1 read at the end must come from the accept button.
  engine::Prefs::DeleteKey("UserConsentAccepted");
  Page("other");
  ASSERT_TRUE(w.Click("btnGdpr"));
  EXPECT_TRUE(w.Shown("dialog_gdpr"));
  engine::SceneObject* dialog = w.Object("dialog_gdpr");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(engine::ui::testing::Click(w.world, *dialog, "acceptButton"));
  EXPECT_FALSE(w.Shown("dialog_gdpr"));
  EXPECT_EQ(engine::Prefs::GetInt("UserConsentAccepted"), 1);
  EXPECT_TRUE(w.Shown("other"));
}

TEST_F(Options, ThePrivacyDialogBlocksTheScreenUntilAcceptedWithoutStoringConsentAgain) {
  Page("other");
  const bool consent = UserConsentManager::GdprConsent();
  ASSERT_TRUE(w.Click("btnPrivacy"));
  UserConsentDialog* dialog = UserConsentManager::Instance().dialog();
  ASSERT_NE(dialog, nullptr);
  // The two objects swap: while the dialog is open only gdprColliderBG is active, and accepting
  // turns both back.
  EXPECT_FALSE(options->gdprCollider->activeSelf());
  EXPECT_TRUE(options->gdprColliderBG->activeSelf());
  ASSERT_TRUE(dialog->_acceptButton->Click());
  EXPECT_TRUE(options->gdprCollider->activeSelf());
  EXPECT_FALSE(options->gdprColliderBG->activeSelf());
  EXPECT_EQ(UserConsentManager::GdprConsent(), consent);
  // The manager is reached through a static Instance, so its state is cleared for the tests that
  // follow.
  UserConsentManager::Reset();
}

// Runs a local back end, forwards the game's requests to it and logs a player in. SetUp ends with
// the click on the delete button, so each test begins with the countdown already running.
class AccountDeletion : public Options {
 protected:
  std::unique_ptr<servers::backend::testing::EditedBackend> local;
  int playerId = 0;
  void SetUp() override {
    Options::SetUp();
    local = std::make_unique<servers::backend::testing::EditedBackend>(
        [](nlohmann::json&) {}, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Login is tried only if the back end started; either failure leaves params empty and stops
    // SetUp at the assertion.
    const auto params = local->started() ? local->Login() : std::nullopt;
    ASSERT_TRUE(params);
    w.backend.Answer(servers::backend::testing::ForwardTo(local->backend().server().port()));
    // The game takes over the token and id of this login, so the deletion request concerns the
    // player that exists on the back end. The id arrives as text.
    w.ss->secret_token = (*params)["token"].get<std::string>();
    playerId = std::stoi((*params)["id"].get<std::string>());
    w.gps->playerId = playerId;
    // A table with one row fixes the wording, so labels can be compared exactly. It is loaded
    // before the click that starts the countdown and shows the first text.
    LocalizeUtils::load(std::string_view("locale\nui_accountdeletetimer;Deleting in {0}\n"));
    Page("other");
    ASSERT_TRUE(w.Click("btnDeleteAccount"));
  }
  // Passing true also finds the label in an inactive box, which is needed to read the last text
  // after the box has closed.
  std::string Label() { return options->cancelDialogue->GetComponentInChildren<engine::ui::Label>(true)->text(); }
};

// The label starts at 10 and drops by one each second: after 8.5 s eight have passed and it shows
// 2, after 9.4 s it shows 1. By then the request is out and the box closed, so the 1 is not waited
// out.
TEST_F(AccountDeletion, SendsTheRequestRightAfterShowingOneAndThePlayerIsGone) {
  EXPECT_EQ(Label(), "Deleting in 10");
  w.world.StepSeconds(8.5);
  EXPECT_EQ(Label(), "Deleting in 2");
  EXPECT_TRUE(w.Requests(2).empty());
  w.world.StepSeconds(0.9);
  w.Frames(2);
  EXPECT_EQ(Label(), "Deleting in 1");
  EXPECT_FALSE(options->cancelDialogue->activeSelf());
  EXPECT_EQ(w.Requests(2).size(), 1u);
  // Another device's secret is refused for a player that exists: this one is gone.
  EXPECT_TRUE(local->Login("mob@test", "another"));
}

TEST_F(AccountDeletion, ClosingTheBoxFirstSendsNothing) {
  w.world.StepSeconds(4);
  ASSERT_TRUE(w.Click("btnCancel"));
  // With the 4 s before the click this makes 14 s, well past the ninth second at which an
  // uncancelled countdown sends its request.
  w.world.StepSeconds(10);
  w.Frames(2);
  EXPECT_TRUE(w.Requests(2).empty());
  EXPECT_FALSE(local->Login("mob@test", "another")) << "the player is still there";
}

}  // namespace
}  // namespace vexel::testing
