/*
 * Answers each consent request from preset statics: it counts the call, then runs the completion
 * at once or parks it in held.
 */
#include "sdk/consent/Consent.h"

namespace sdk::consent {

namespace {

void Answer(Completion done, const std::optional<FormError>& error) {
  if (ConsentInformation::holdCompletions) {
    // The error is copied in now, so a later change of the statics does not alter a held answer;
    // the argument passed to held is ignored.
    ConsentInformation::held = [done = std::move(done), error](const std::optional<FormError>&) {
      if (done) done(error);
    };
    return;
  }
  if (done) done(error);
}

}  // namespace

void ConsentInformation::Update(Completion done) {
  ++updates;
  Answer(std::move(done), updateError);
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Completion done) {
  ++forms;
  // Set before Answer, so the completion already sees the new status. A status other than Required
  // stays as it is.
  if (!formError && status_ == ConsentStatus::Required) status_ = statusAfterForm;
  Answer(std::move(done), formError);
}

void ConsentInformation::ShowPrivacyOptionsForm(Completion done) {
  ++privacyForms;
  Answer(std::move(done), privacyError);
}

void ConsentInformation::Reset() {
  status_ = ConsentStatus::Unknown;
  updateError.reset();
  formError.reset();
  privacyError.reset();
  statusAfterForm = ConsentStatus::Obtained;
  updates = forms = privacyForms = 0;
  holdCompletions = false;
  held = nullptr;
}

}  // namespace sdk::consent
