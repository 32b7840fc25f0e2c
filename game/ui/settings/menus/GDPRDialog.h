#pragma once
// The privacy-terms dialog: links to the privacy policy and the terms of
// service, and an accept button that records the consent once.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace vexel {

class GDPRDialog : public engine::Behaviour {
 public:
  static constexpr std::string_view kName = "dialog_gdpr";
  static constexpr std::string_view USER_CONSENTKEY = "UserConsentAccepted";
  std::string PrivacyPolicyLink = "https://vexel.games/privacy";
  std::string TermsofServiceLink = "https://vexel.games/privacy";
  engine::Ref<engine::ui::Button> acceptButton;

  static GDPRDialog& Build(engine::SceneObject& dialog);

  void OnPrivacyClick();
  void OnTermsClick();
  void OnAcceptClick();
};

}  // namespace vexel
