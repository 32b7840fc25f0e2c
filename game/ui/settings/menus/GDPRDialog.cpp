/*
 * Wires two link buttons and an accept button to their handlers; accepting stores the consent flag
 * in Prefs, passes the consent to MaxSdk and hides the dialog.
 */
#include "game/ui/settings/menus/GDPRDialog.h"

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/ui/settings/menus/SettingsUi.h"

namespace vexel {

GDPRDialog& GDPRDialog::Build(engine::SceneObject& dialog) {
  settingsui::Inactive hidden(dialog);
  auto& d = dialog.AddComponent<GDPRDialog>();
  GDPRDialog* self = &d;
  settingsui::AddLabel(dialog, "text", 0, 80);
  settingsui::AddButton(dialog, "btnPrivacy", -180, -20, self, "OnPrivacyClick", [self] { self->OnPrivacyClick(); });
  settingsui::AddButton(dialog, "btnTerms", 180, -20, self, "OnTermsClick", [self] { self->OnTermsClick(); });
  d.acceptButton =
      &settingsui::AddButton(dialog, "acceptButton", 0, -120, self, "OnAcceptClick", [self] { self->OnAcceptClick(); });
  return d;
}

void GDPRDialog::OnPrivacyClick() { engine::Application::OpenURL(PrivacyPolicyLink); }

void GDPRDialog::OnTermsClick() { engine::Application::OpenURL(TermsofServiceLink); }

void GDPRDialog::OnAcceptClick() {
  // A missing key reads as 0 and so counts as not yet accepted. Once 1 is stored, a further press
  // skips both the write and the MaxSdk call and just hides the dialog.
  if (engine::Prefs::GetInt(USER_CONSENTKEY, 0) == 0) {
    engine::Prefs::SetInt(USER_CONSENTKEY, 1);
    MaxSdk::SetHasUserConsent(true);
    engine::Log::Info("Consent sended");
  }
  gameObject().SetActive(false);
}

}  // namespace vexel
