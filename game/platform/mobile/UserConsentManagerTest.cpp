#include "game/platform/mobile/UserConsentManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/platform/mobile/PlatformTesting.h"
#include "game/platform/mobile/UserConsentDialog.h"

namespace vexel {
namespace {

using sdk::consent::ConsentInformation;
using sdk::consent::ConsentStatus;
using sdk::consent::FormError;

// manager() asks for the instance on each call, so it still finds the right one after a test has
// called Reset.
class Consent : public testing::PhoneFixture {
 protected:
  int accepted = 0;
  UserConsentManager& manager() { return UserConsentManager::Instance(); }
  void Start() {
    manager().StartFlow([this] { ++accepted; }, oh);
    StepFor(0.1);
  }
};

// One row of the table: the first four members set the scene, the last three are expected. With
// Unknown and a failing update, for example, forms is 0 and error is true, because CMP stops
// before it asks for the form.
struct FlowCase {
  bool consented;  // "cons" stored
  ConsentStatus status;
  bool updateFails, formFails;
  bool dialog;       // the game's dialog is shown
  int forms;         // the SDK's form was asked for
  bool error;
};

TEST_F(Consent, TheFlowByStoredConsentAndSdkAnswer) {
  const FlowCase cases[] = {
      {true, ConsentStatus::NotRequired, false, false, false, 0, false},
      {true, ConsentStatus::Obtained, false, false, false, 0, false},
      {true, ConsentStatus::Required, false, false, false, 1, false},
      {true, ConsentStatus::Unknown, true, false, false, 0, true},
      {true, ConsentStatus::Required, false, true, false, 1, true},
      {false, ConsentStatus::Obtained, false, false, true, 0, false},
      {false, ConsentStatus::Required, false, false, true, 1, false},
      {false, ConsentStatus::Unknown, true, false, true, 0, true},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    // A new manager starts with cmpHadError false. CMP would not clear it in the rows whose status
    // needs no form, since it returns before that line.
    UserConsentManager::Reset();
    ConsentInformation::Reset();
    ConsentInformation::status_ = c.status;
    if (c.updateFails) ConsentInformation::updateError = FormError{3, "no network"};
    if (c.formFails) ConsentInformation::formError = FormError{5, "form"};
    // Row 5 ends with an accepted dialog, which stores "cons"; without the delete, row 6 would run
    // as a later start and show no dialog.
    if (c.consented)
      engine::Prefs::SetInt("cons", 1);
    else
      engine::Prefs::DeleteKey("cons");
    accepted = 0;
    Start();
    EXPECT_EQ(manager().dialog() != nullptr, c.dialog);
    EXPECT_EQ(ConsentInformation::forms, c.forms);
    EXPECT_EQ(manager().cmpHadError, c.error);
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "[User Consent Manager] CMP flow error!"), c.error);
    if (c.dialog) {
      EXPECT_EQ(accepted, 0);
      EXPECT_TRUE(manager().dialog()->_acceptButton->Click());
      // The accept handler calls Object::Destroy on the dialog's object, so the world gets a step
      // before the dialog is expected to be gone.
      world.Step();
      EXPECT_EQ(manager().dialog(), nullptr);
      EXPECT_EQ(engine::Prefs::GetInt("cons"), 1);
    }
    EXPECT_EQ(accepted, 1);
    // Row 4 logs a flow error and row 5 expects none, so messages must not carry over.
    log.Clear();
  }
}

TEST_F(Consent, OnLaterStartsTheCallbackWaitsForTheSdk) {
  engine::Prefs::SetInt("cons", 1);
  ConsentInformation::status_ = ConsentStatus::Required;
  ConsentInformation::holdCompletions = true;
  Start();
  StepFor(1);
  EXPECT_EQ(accepted, 0);
  // Must be cleared before the held update is released: its callback asks for the form straight
  // away, and that answer would be held as well.
  ConsentInformation::holdCompletions = false;
  ConsentInformation::held({});  // the update ends; the form answers at once
  StepFor(0.1);
  EXPECT_EQ(accepted, 1);
}

// The log and counters are checked without a step, so this relies on StartRoutine running up to
// the first wait and on the SDK's answer arriving within the call.
TEST_F(Consent, FromTheOptionsNothingIsWritten) {
  int closed = 0;
  manager().ShowGdprDialog(true, [&] { ++closed; });
  ASSERT_NE(manager().dialog(), nullptr);
  EXPECT_TRUE(manager().dialog()->_acceptButton->Click());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(engine::Prefs::HasKey("cons"));

  ConsentInformation::status_ = ConsentStatus::NotRequired;
  oh->StartRoutine(manager().ShowCmpFromSettings());
  EXPECT_TRUE(log.Contains("[User Consent Manager] Settings: CMP does not required!"));
  EXPECT_EQ(ConsentInformation::privacyForms, 0);
  ConsentInformation::status_ = ConsentStatus::Obtained;
  ConsentInformation::privacyError = FormError{7, "gone"};
  oh->StartRoutine(manager().ShowCmpFromSettings());
  EXPECT_EQ(ConsentInformation::privacyForms, 1);
  EXPECT_TRUE(manager().cmpHadError);
}

TEST_F(Consent, TheDialogsLinksAndItsOwnEventSystem) {
  // "pp" is a number, so Parse refuses it and the privacy link stays empty, while "name" and
  // "terms" are taken. That is why both buttons can be clicked below but one address is opened.
  manager().Parse(nlohmann::json::parse(R"({"name":"Example Games","terms":"https://t.example/terms","pp":7})"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"pp\" is not a text"));
  manager().ShowGdprDialog(false, nullptr);
  UserConsentDialog* dialog = manager().dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->_eventSystem->enabled());  // no other in the scene
  EXPECT_EQ(dialog->_headerText->text, "Terms of Use and Privacy");
  EXPECT_TRUE(dialog->_termsButton->Click());
  EXPECT_TRUE(dialog->_privacyButton->Click());  // no privacy address: nothing opens
  EXPECT_EQ(engine::Application::openedUrls, std::vector<std::string>{"https://t.example/terms"});
  // A scene that has an event system already keeps it in charge.
  auto& other = world.Spawn("events").AddComponent<engine::canvas::EventSystem>();
  (void)other;
  // The first dialog was never accepted; dialog() now gives the newer one, as the manager keeps a
  // single reference.
  manager().ShowGdprDialog(true, nullptr);
  EXPECT_FALSE(manager().dialog()->_eventSystem->enabled());
}

TEST(ConsentTexts, TheLanguageComesFromTheDeviceLocale) {
  auto texts = UserConsentLocalization::Load();
  ASSERT_FALSE(texts.localizations.empty());
  // An exact tag wins, "pt-BR" falls to the entry of the same language, a longer tag such as
  // "es-ES-valencia" finds its shorter form, and an unlisted or empty locale ends at "en-US".
  const std::pair<const char*, const char*> cases[] = {
      {"pt-BR", "pt-PT"}, {"ru-RU", "ru-RU"}, {"es-ES-valencia", "es-ES"}, {"ja-JP", "en-US"}, {"", "en-US"},
  };
  for (const auto& [device, chosen] : cases) {
    texts.ChooseLanguage(device);
    // Stops the test here, because an index of -1 cast to size_t would read far outside the
    // vector.
    ASSERT_GE(texts.currentLanguageIndex, 0) << device;
    EXPECT_EQ(texts.localizations[static_cast<size_t>(texts.currentLanguageIndex)].languageIso, chosen) << device;
  }
  texts.ChooseLanguage("en-US");
  EXPECT_NE(texts.GetGDPRDescriptionLocalized("Example Games").find("policy of Example Games."), std::string::npos);
  EXPECT_EQ(texts.GetGDPRDescriptionLocalized("").find("<companyname>"), std::string::npos);
}

TEST(ConsentTexts, LongButtonTextsBreakAtTheirLastBlank) {
  // The first two rows sit on either side of the limit of 18. The Cyrillic row has blanks at both
  // ends, which are trimmed before the break is placed, and a text without a blank stays whole
  // however long it is.
  const std::pair<const char*, const char*> cases[] = {
      {"Privacy Policy 17", "Privacy Policy 17"},          // 17 characters
      {"Privacy Policy 018", "Privacy Policy\n018"},       // 18
      {" Политика конфиденциальности ", "Политика\nконфиденциальности"},
      {"PrivacyPolicyWithoutBlank", "PrivacyPolicyWithoutBlank"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(UserConsentLocalization::BreakButtonText(text), shown) << text;
}

}  // namespace
}  // namespace vexel
