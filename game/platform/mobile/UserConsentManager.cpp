/*
 * Runs the phone's consent steps as routines: the game's own dialog, and the SDK's form when its
 * status calls for one. StartFlow picks an object to run Flow on, and Flow decides by the stored
 * preference whether the accept callback hangs on the dialog or on the end of CMP. SDK answers
 * arrive in callbacks that set a shared flag, which the waiting routine polls. Parse has to run
 * before a dialog is opened, because the company name and links are handed over at that moment.
 */
#include "game/platform/mobile/UserConsentManager.h"

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/app/IPlatform.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/platform/mobile/UserConsentDialog.h"
#include "sdk/consent/Consent.h"

namespace vexel {

namespace {

using sdk::consent::ConsentInformation;
using sdk::consent::ConsentStatus;
using sdk::consent::FormError;

std::unique_ptr<UserConsentManager>& Slot() {
  static std::unique_ptr<UserConsentManager> manager;
  return manager;
}

void LogFlowError(const FormError& error) {
  engine::Log::Error(engine::Format("[User Consent Manager] CMP flow error! Code {0}. Message: {1}", error.code,
                                    error.message));
}

constexpr size_t kMaxUcmText = 2048;

}  // namespace

// Built on first use and again after a Reset; the constructor loads the texts and picks the
// language then.
UserConsentManager& UserConsentManager::Instance() {
  if (!Slot()) Slot().reset(new UserConsentManager());
  return *Slot();
}

void UserConsentManager::Reset() { Slot().reset(); }

UserConsentManager::UserConsentManager()
    : _userConsentLocalization(std::make_shared<UserConsentLocalization>(UserConsentLocalization::Load())) {
  _userConsentLocalization->ChooseLanguage();
}

bool UserConsentManager::GdprConsent() { return engine::Prefs::GetInt("cons", 0) > 0; }

// Withdrawing deletes the key instead of storing 0, because Flow looks only at whether the key
// exists: a stored 0 would skip the dialog on the next start although GdprConsent reads it as no
// consent.
void UserConsentManager::set_GdprConsent(bool value) {
  if (value)
    engine::Prefs::SetInt("cons", 1);
  else
    engine::Prefs::DeleteKey("cons");
  engine::Prefs::Save();
}

// Unknown counts as required, since only an update through CMP can settle it; NotRequired and
// Obtained need no form.
bool UserConsentManager::CMPStatusIsRequired() const {
  const ConsentStatus status = ConsentInformation::status();
  engine::Log::Info(engine::Format("[User Consent Manager] CMP consent status = {0}", static_cast<int>(status)));
  return status == ConsentStatus::Required || status == ConsentStatus::Unknown;
}

void UserConsentManager::StartFlow(std::function<void()> onAccept, engine::Behaviour* runner) {
  if (!runner) runner = Vexel::SN ? static_cast<engine::Behaviour*>(Vexel::SN.get()) : nullptr;
  if (!runner && Vexel::OH) runner = Vexel::OH.get();
  if (!runner) {
    engine::Log::Error("[User Consent Manager] no object to run the consent flow on");
    return;
  }
  runner->StartRoutine(Flow(std::move(onAccept)));
}

// With "cons" stored, onAccept follows CMP even when the SDK reported an error. Without it,
// onAccept moves into the dialog's accept handler, and the SDK check runs while the dialog is up,
// so either may finish first.
engine::Routine UserConsentManager::Flow(std::function<void()> onAccept) {
  if (engine::Prefs::HasKey("cons")) {
    co_await CMP();
    if (onAccept) onAccept();
    co_return;
  }
  ShowGdprDialog(false, std::move(onAccept));
  co_await CMP();
}

engine::Routine UserConsentManager::CMP() {
  if (!CMPStatusIsRequired()) co_return;
  cmpHadError = false;
  // Shared between this routine and the SDK callbacks, so the flag exists for as long as one of
  // them holds it. Each path that ends the check must set it, or the wait below never ends: a
  // failed update sets it at once, otherwise the form's callback does.
  auto finished = std::make_shared<bool>(false);
  ConsentInformation::Update([this, finished](const std::optional<FormError>& error) {
    if (error) {
      LogFlowError(*error);
      cmpHadError = true;
      *finished = true;
      return;
    }
    ConsentInformation::LoadAndShowConsentFormIfRequired([this, finished](const std::optional<FormError>& formError) {
      if (formError) {
        cmpHadError = true;
        LogFlowError(*formError);
      }
      *finished = true;
    });
  });
  bool* done = finished.get();
  co_await engine::WaitUntil([done] { return *done; });
}

void UserConsentManager::ShowGdprDialog(bool fromSettings, std::function<void()> action) {
  UserConsentDialog& dialog = UserConsentDialog::Create();
  dialog_ = engine::Ref<UserConsentDialog>(&dialog);
  engine::Ref<engine::SceneObject> object(&dialog.gameObject());
  // The order matters: the dialog is given up first, the consent is saved next, and action runs
  // last, so it already sees GdprConsent as true. From the settings nothing is saved. The Ref
  // yields null if the dialog's object is already gone.
  auto accept = [object, fromSettings, action = std::move(action)] {
    if (engine::SceneObject* o = object.get()) engine::Object::Destroy(o);
    if (!fromSettings) set_GdprConsent(true);
    if (action) action();
  };
  const UserConsentLocalization& texts = *_userConsentLocalization;
  dialog.Initialize(std::move(accept), texts.GetGDPRHeaderLocalized(), texts.GetGDPRDescriptionLocalized(_companyName),
                    texts.GetGDPRTermsButtonTextLocalized(fromSettings),
                    texts.GetGDPRPrivacyButtonTextLocalized(fromSettings), _privacyLink, _termsLink,
                    texts.GetAcceptText());
}

engine::Routine UserConsentManager::ShowCmpFromSettings() {
  if (ConsentInformation::status() == ConsentStatus::NotRequired) {
    engine::Log::Info("[User Consent Manager] Settings: CMP does not required!");
    co_return;
  }
  auto finished = std::make_shared<bool>(false);
  ConsentInformation::ShowPrivacyOptionsForm([this, finished](const std::optional<FormError>& error) {
    if (error) {
      LogFlowError(*error);
      cmpHadError = true;
    }
    *finished = true;
  });
  bool* done = finished.get();
  co_await engine::WaitUntil([done] { return *done; });
}

void UserConsentManager::Parse(const nlohmann::json& data) {
  if (!data.is_object()) {
    engine::Log::Error("[User Consent Manager] \"ucm\" is not an object; ignored");
    return;
  }
  // Each member stands alone: a missing or refused one leaves its field as it was and the others
  // are still read. 2048 bytes pass, 2049 do not. The type test must precede get_ref, which throws
  // on a value that is no string.
  const auto text = [&](const char* key, std::string& field) {
    auto it = data.find(key);
    if (it == data.end()) return;
    if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxUcmText) {
      engine::Log::Error(std::string("[User Consent Manager] \"ucm\" member \"") + key + "\" is not a text; ignored");
      return;
    }
    field = it->get<std::string>();
  };
  text("name", _companyName);
  text("terms", _termsLink);
  text("pp", _privacyLink);
}

UserConsentDialog* UserConsentManager::dialog() const { return dialog_.get(); }

}  // namespace vexel
