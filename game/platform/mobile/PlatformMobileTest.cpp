/*
 * Drives PlatformMobile through start-up, quality detection and login, scripting the SDKs' answers
 * through their static fields and reading the same fields back to see what happened. A test first
 * sets preferences, consent status and device values, then calls MakePlatform and steps the world
 * until a condition holds. The start-up cases wait for the whole routine to end, while the login
 * cases mostly call the login methods directly. Preferences and SDK fields outlive a single
 * platform object, so a test that builds or checks several logins resets them itself.
 */
#include "game/platform/mobile/PlatformMobile.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/render/Graphics.h"
#include "engine/render/QualitySettings.h"
#include "game/app/AuxFunc.h"
#include "game/platform/mobile/PlatformTesting.h"
#include "game/platform/mobile/UserConsentDialog.h"

namespace vexel {
namespace {

using engine::SystemLanguage;
using sdk::signin::PlayGames;
using sdk::signin::SignInStatus;

class PhoneStartup : public testing::PhoneFixture {
 protected:
  // A login that reaches the Play Games prompt succeeds as user p1 with auth code code-1. The
  // login table below expects these back as UID "gpg@p1" and secret "code-1".
  PhoneStartup() {
    PlayGames::answer = SignInStatus::Success;
    PlayGames::signsInAs = {false, "p1", "Ann"};
    PlayGames::serverAuthCode = "code-1";
  }
  // Until the start-up routine ended (or gave up waiting).
  bool RunStartup(PlatformMobile& p) {
    // The lambda holds p by reference, so the platform may be destroyed only after this returns.
    // The limit turns a start-up that never ends into a failed ASSERT_TRUE in the caller instead
    // of a hang.
    return RunUntil([&] { return p.startupEnded(); }, 2000);
  }
};

// One start-up: two inputs, then two expected outcomes. In the table the outcomes are always
// opposites, because a start-up ends either at the login screen or in a Play Games login.
struct ChoiceCase {
  const char* stored;  // nullptr: no stored choice
  SystemLanguage language;
  bool loginScreen;    // the login screen ends the start-up
  bool googleLogin;    // the Play Games login ran
};

// With no stored choice or with "mob" the language decides: Russian and Ukrainian end at the login
// screen, English and Spanish in Play Games. The other stored values decide by themselves: "gpg"
// logs in even on a Belarusian device, and "vk" shows the login screen even on an English one.
TEST_F(PhoneStartup, TheStoredChoiceAndTheLanguagePickTheLogin) {
  const ChoiceCase cases[] = {
      {nullptr, SystemLanguage::Russian, true, false},  {nullptr, SystemLanguage::English, false, true},
      {"mob", SystemLanguage::Spanish, false, true},    {"mob", SystemLanguage::Ukrainian, true, false},
      {"gpg", SystemLanguage::Belarusian, false, true}, {"ios", SystemLanguage::English, false, true},
      {"vk", SystemLanguage::English, true, false},     {"apl", SystemLanguage::English, true, false},
      {"other", SystemLanguage::English, true, false},
  };
  // Consent is settled in advance, so no consent dialog holds up any row of the table.
  engine::Prefs::SetInt("cons", 1);
  sdk::consent::ConsentInformation::status_ = sdk::consent::ConsentStatus::NotRequired;
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "none") + " / " + std::to_string(static_cast<int>(c.language)));
    // The preference survives from one row to the next, so "no stored choice" has to be made by
    // deleting the key.
    if (c.stored)
      engine::Prefs::SetString("socialmenu.sn2", c.stored);
    else
      engine::Prefs::DeleteKey("socialmenu.sn2");
    engine::Application::device.language = c.language;
    // The signed-in user and the counters also survive a row. Without the reset a user left from
    // an earlier row would suppress the prompt, and the counts below would add up over rows.
    PlayGames::user = {};
    PlayGames::prompts = 0;
    loginScreen->SetActive(false);
    logins = 0;
    PlatformMobile& p = MakePlatform();
    ASSERT_TRUE(RunStartup(p));
    EXPECT_EQ(LoginShown(), c.loginScreen);
    EXPECT_EQ(PlayGames::prompts, c.googleLogin ? 1 : 0);
    EXPECT_EQ(logins, c.googleLogin ? 1 : 0);
    // A finished login builds the UID from "gpg@" and the user id, takes the server auth code as
    // secret and stores "gpg", also where the row began with nothing, "mob" or "ios".
    if (c.googleLogin) {
      EXPECT_EQ(p.playerUID(), "gpg@p1");
      EXPECT_EQ(p.secret(), "code-1");
      EXPECT_EQ(engine::Prefs::GetString("socialmenu.sn2"), "gpg");
    } else {
      EXPECT_EQ(p.playerUID(), "");
    }
    // Each row builds its own platform, so this one is destroyed and the world stepped once before
    // the next is made.
    engine::Object::Destroy(&p.gameObject());
    world.Step();
  }
}

TEST_F(PhoneStartup, WithoutNetworkTheRetryButtonResumesTheSameStartUp) {
  // The test writes this flag while the HTTP handler, which may run on a server thread, reads it;
  // hence the atomic.
  std::atomic<bool> down{true};
  backend.Answer([&](const httplib::Request&, httplib::Response& res) {
    // The body is the same in both states, so the status code alone keeps the configuration from
    // being accepted while the server is down.
    res.status = down ? 500 : 200;
    res.set_content("{\"show_cmp\":1,\"ucm\":{\"name\":\"Example Games\"}}", "text/plain");
  });
  engine::Application::device.language = SystemLanguage::Russian;
  PlatformMobile& p = MakePlatform();
  ASSERT_TRUE(RunUntil([&] { return ui.opened == 1; }));
  // Stepping on with the server still failing shows that the configuration does not count as
  // loaded before the button is pressed.
  StepFor(3);
  EXPECT_FALSE(p._startConfigLoaded);
  down = false;
  ui.button();  // the "ConnectionError" button
  ASSERT_TRUE(RunUntil([&] { return p._startConfigLoaded; }));
  // Both values come from the answer's body: show_cmp reaches the game parameters, and the name
  // under ucm reaches the consent manager, whose dialog text must contain it further down.
  EXPECT_TRUE(gps->showCMP);
  EXPECT_EQ(UserConsentManager::Instance()._companyName, "Example Games");
  // First start: the game's dialog holds the start-up until it is accepted.
  ASSERT_TRUE(RunUntil([&] { return UserConsentManager::Instance().dialog() != nullptr; }));
  StepFor(3);
  EXPECT_FALSE(p.startupEnded());
  EXPECT_NE(UserConsentManager::Instance().dialog()->_descriptionText->text.find("Example Games"), std::string::npos);
  // Accepting does three things checked below: it stores "cons" as 1, passes the consent on to the
  // advert mediation and lets the start-up run to its end.
  EXPECT_TRUE(UserConsentManager::Instance().dialog()->_acceptButton->Click());
  ASSERT_TRUE(RunStartup(p));
  EXPECT_EQ(engine::Prefs::GetInt("cons"), 1);
  EXPECT_EQ(sdk::ads::Mediation::hasUserConsent, true);
  EXPECT_TRUE(p.IsAdsEnabled());
  EXPECT_TRUE(LoginShown());
  // The outside SDKs and the two retention notifications.
  EXPECT_EQ(sdk::attribution::Attribution::starts, 1);
  EXPECT_EQ(sdk::social::Facebook::inits, 1);
  const auto& scheduled = sdk::notify::Notifications::scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  // Rounding to whole hours tolerates small differences between the two fire times: 23 h 59 min
  // still counts as 24 h.
  EXPECT_EQ(std::chrono::round<std::chrono::hours>(scheduled[1].notification.fireTime -
                                                   scheduled[0].notification.fireTime),
            std::chrono::hours(24));
  bool applied = false;
  // Other events may surround the wanted one, so the whole list is searched. The count() test
  // comes first because at() throws on a missing key.
  for (const auto& e : sdk::Analytics::events())
    applied |= e.name == "custom" && e.values.count("apply_gdpr") && e.values.at("apply_gdpr") == engine::Value("apply");
  EXPECT_TRUE(applied);
}

// With these memory values the mediation is never given a key and adverts stay off, yet the
// start-up ends and gdprShown is set.
TEST_F(PhoneStartup, AWeakDeviceStartsNoAdvertSdkButGoesOn) {
  freeRam = 10;
  oh->DeviceRAM = 2000;
  engine::Prefs::SetInt("cons", 1);
  sdk::consent::ConsentInformation::status_ = sdk::consent::ConsentStatus::NotRequired;
  engine::Application::device.language = SystemLanguage::Russian;
  PlatformMobile& p = MakePlatform();
  ASSERT_TRUE(RunStartup(p));
  EXPECT_TRUE(sdk::ads::Mediation::initKeys.empty());
  EXPECT_FALSE(p.IsAdsEnabled());
  EXPECT_TRUE(p.gdprShown);
}

// Three initialisations fail and the start-up ends with adverts still off. Stepping on leaves time
// for the retries: three failures and one success make the four recorded keys.
TEST_F(PhoneStartup, AFailingAdvertSdkDoesNotHoldTheStartUpAndIsRetried) {
  sdk::ads::Mediation::failingInits = 3;
  engine::Prefs::SetInt("cons", 1);
  sdk::consent::ConsentInformation::status_ = sdk::consent::ConsentStatus::NotRequired;
  engine::Application::device.language = SystemLanguage::Russian;
  PlatformMobile& p = MakePlatform();
  ASSERT_TRUE(RunStartup(p));
  EXPECT_FALSE(p.IsAdsEnabled());
  StepFor(16);
  ASSERT_EQ(sdk::ads::Mediation::initKeys.size(), 4u);
  EXPECT_EQ(sdk::ads::Mediation::initKeys[0], p.settings.adsAppKey);
  EXPECT_TRUE(p.IsAdsEnabled());
}

// NDEBUG decides at compile time which body exists, so a release build reports this test as
// skipped, not passed.
TEST_F(PhoneStartup, ADebugBuildOpensTheAdvertTestSuite) {
#ifdef NDEBUG
  GTEST_SKIP() << "the advert test suite is switched on only in debug builds";
#else
  engine::Prefs::SetInt("cons", 1);
  sdk::consent::ConsentInformation::status_ = sdk::consent::ConsentStatus::NotRequired;
  PlatformMobile& p = MakePlatform();
  ASSERT_TRUE(RunStartup(p));
  EXPECT_EQ(sdk::ads::Mediation::metaData["is_test_suite"], "enable");
#endif
}

struct QualityCase {
  std::string model;
  engine::GraphicsTier tier;
  int expected;
};

// A known model outranks the graphics tier: the Redmi 9A gets level 0 on Tier3 and the Pixel 7
// gets 2 on Tier1. An unknown model follows the tier, with Tier1, Tier2 and Tier3 giving 0, 1 and
// 2.
TEST_F(PhoneStartup, QualityDetectionAppliesOnceAndKeepsTheLevelFoundBefore) {
  const QualityCase cases[] = {
      {"Xiaomi Redmi 9A", engine::GraphicsTier::Tier3, 0},
      {"Google Pixel 7", engine::GraphicsTier::Tier1, 2},
      {"LENOVO Lenovo TB-X306F Tab M10 HD (2nd Gen)", engine::GraphicsTier::Tier1, 1},  // first 32 characters
      {"Unknown", engine::GraphicsTier::Tier1, 0},
      {"Unknown", engine::GraphicsTier::Tier3, 2},
      {"Unknown", engine::GraphicsTier::Tier2, 1},
  };
  PlatformMobile& p = MakePlatform();
  for (const QualityCase& c : cases) {
    SCOPED_TRACE(c.model);
    // Detection runs only while "s_fps" is absent, so each row deletes it and puts the level back
    // to 1.
    engine::Prefs::DeleteKey("s_fps");
    engine::QualitySettings::SetQualityLevel(1);
    engine::Application::device.model = c.model;
    engine::Graphics::activeTier = c.tier;
    p.DetectQuality();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.expected);
    EXPECT_EQ(engine::Prefs::GetInt("s_fps", -1), 1);
  }
  // "s_fps" is still 1 from the last row. The Redmi 9A gave level 0 in the table, so a level that
  // stays 1 proves that detection was skipped.
  engine::QualitySettings::SetQualityLevel(1);
  engine::Application::device.model = "Xiaomi Redmi 9A";
  p.DetectQuality();  // already chosen once
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  // The tier is shared state that outlives this test, so it is put back for the ones that follow.
  engine::Graphics::activeTier = engine::GraphicsTier::Tier1;
}

// ---- logins

class PhoneLogins : public testing::PhoneFixture {};

// The UID is derived from the device and can be computed again, while the secret is not and can
// only come back from the key store. The second half removes the stored UID to show both.
TEST_F(PhoneLogins, TheDeviceLoginKeepsOneIdentityAndARandomSecret) {
  PlatformMobile& p = MakePlatform();
  p.InitAsGuest();
  const std::string uid = p.playerUID();
  const std::string secret = p.secret();
  // The two literals join into one text before hashing. The fixed digest on the next line also
  // catches a change in GetMD5 itself, which this comparison alone would miss.
  EXPECT_EQ(uid, "mob@" + AuxFunc::GetMD5("Pixel 7" "0123456789abcdef"));
  EXPECT_EQ(uid, "mob@ba1e39a3d12767c556d299f2250fb153");
  ASSERT_EQ(secret.size(), 32u);
  EXPECT_NE(secret, AuxFunc::GetBase64("Pixel 70123456789abcdef"));
  EXPECT_FALSE(engine::Prefs::HasKey("mob.secret"));  // never in the clear store
  EXPECT_EQ(sdk::keystore::KeyStore::Get("mob.secret"), secret);
  EXPECT_EQ(engine::Prefs::GetString("socialmenu.sn2"), "mob");
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(log.Contains(secret));

  engine::Prefs::DeleteKey("mob.uid");
  // Closing and reopening the store on the same directory means the secret has to come from what
  // was saved there, not from memory.
  sdk::keystore::KeyStore::Close();  // a restart
  sdk::keystore::KeyStore::Open((dir / "keys").string());
  p.InitAsGuest();
  EXPECT_EQ(p.playerUID(), uid);
  EXPECT_EQ(p.secret(), secret);
  EXPECT_EQ(p.prewUID(), std::nullopt);
  EXPECT_EQ(p.defaultNickname(), std::nullopt);
}

TEST_F(PhoneLogins, AStoredIdentityKeepsItsStoredOrMissingCredential) {
  PlatformMobile& p = MakePlatform();
  // This UID differs from the one the device would produce, so finding it again shows that a
  // stored identity wins over a computed one. No new secret is made up for it either.
  engine::Prefs::SetString("mob.uid", "mob@00000000000000000000000000000001");
  p.InitAsGuest();
  EXPECT_EQ(p.playerUID(), "mob@00000000000000000000000000000001");
  EXPECT_EQ(p.secret(), "");
  // A credential an older version kept in the preferences still works and moves.
  engine::Prefs::SetString("mob.secret", "b2rbMWMiH9NtoL==");
  p.InitAsGuest();
  EXPECT_EQ(p.secret(), "b2rbMWMiH9NtoL==");
  EXPECT_FALSE(engine::Prefs::HasKey("mob.secret"));
  EXPECT_EQ(sdk::keystore::KeyStore::Get("mob.secret"), "b2rbMWMiH9NtoL==");
}

TEST_F(PhoneLogins, GooglePlaySignedInSkipsThePromptAndACancelShowsTheLoginScreen) {
  PlatformMobile& p = MakePlatform();
  engine::Prefs::SetString("mob.uid", "mob@ba1e39a3d12767c556d299f2250fb153");
  // A user who is already signed in makes the prompt unnecessary, and the login completes within
  // the call.
  PlayGames::user = {true, "p9", "Bob"};
  PlayGames::serverAuthCode = "server-code";
  p.InitAsGoogle();
  EXPECT_EQ(PlayGames::prompts, 0);
  EXPECT_TRUE(PlayGames::config.requestServerAuthCode && PlayGames::config.requestIdToken);
  EXPECT_FALSE(PlayGames::config.forceRefresh);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(p.playerUID(), "gpg@p9");
  EXPECT_EQ(p.sn(), snType::gpg);
  EXPECT_EQ(p.defaultNickname(), "Bob");
  // The guest UID stored earlier goes along with the new login as the previous identity.
  EXPECT_EQ(p.prewUID(), "mob@ba1e39a3d12767c556d299f2250fb153");
  EXPECT_FALSE(log.Contains("server-code"));

  // Now nobody is signed in and the prompt is cancelled: the login count stays at 1 and the login
  // screen comes up.
  PlayGames::user = {};
  PlayGames::answer = SignInStatus::Canceled;
  p.InitAsGoogle();
  EXPECT_EQ(PlayGames::prompts, 1);
  EXPECT_TRUE(log.Contains("auth: Canceled "));
  EXPECT_EQ(logins, 1);
  EXPECT_TRUE(LoginShown());
  EXPECT_GE(ui.ended, 1);
  // The fallback "x" would come back for a missing key, so the cancel is seen to overwrite the
  // choice, not delete it.
  EXPECT_EQ(engine::Prefs::GetString("socialmenu.sn2", "x"), "");
}

TEST_F(PhoneLogins, VkAndAppleButtonsReturnToTheLoginScreen) {
  PlatformMobile& p = MakePlatform();
  for (auto press : {&PlatformMobile::InitAsVK, &PlatformMobile::InitAsApple}) {
    loginScreen->SetActive(false);
    // The counter keeps growing over both presses, so each one is compared with the value just
    // before it.
    const int ended = ui.ended;
    (p.*press)();
    EXPECT_TRUE(LoginShown());
    EXPECT_EQ(ui.ended, ended + 1);
    EXPECT_EQ(logins, 0);
  }
}

TEST_F(PhoneLogins, LogoutForgetsTheChoice) {
  PlatformMobile& p = MakePlatform();
  p.InitAsGuest();
  gps->initialized = true;
  p.Logout();
  EXPECT_FALSE(engine::Prefs::HasKey("socialmenu.sn2"));
  EXPECT_FALSE(gps->initialized);
  // The second logout runs with a MobileApple object in place, and then the stored Apple user id
  // has to go as well.
  engine::Prefs::SetString("apl.userID", "a1");
  p._po = std::make_unique<MobileApple>(&p);
  p.Logout();
  EXPECT_FALSE(engine::Prefs::HasKey("apl.userID"));
}

TEST_F(PhoneLogins, TheDefaultListenerSendsLoginDoneToTheProfile) {
  PlatformMobile& p = MakePlatform(true);
  StepFor(0.1);  // the start-up adds the listener
  // Exactly one listener is required; a second would report the same login twice.
  ASSERT_EQ(p.afterLogin.size(), 1u);
  p.InitAsGuest();
  EXPECT_TRUE(log.Contains("UID:mob@ba1e39a3d12767c556d299f2250fb153"));
  EXPECT_TRUE(log.Contains("lps is null"));  // GameParamsScript.LoginDone ran
}

}  // namespace
}  // namespace vexel
