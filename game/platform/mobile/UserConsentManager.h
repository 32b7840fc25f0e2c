#pragma once
// The consent flow of a phone: on the first start the game's own dialog (its
// acceptance is kept in the preference "cons") while the consent-management
// SDK is asked whether its form is needed; on later starts only the SDK is
// asked. The options screen can show the dialog again and open the SDK's
// privacy-options form. One manager per run. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/platform/mobile/UserConsentLocalization.h"

namespace engine {
class Behaviour;
}

namespace vexel {

class UserConsentDialog;

class UserConsentManager {
 public:
  static UserConsentManager& Instance();
  // A fresh manager (tests, a new run).
  static void Reset();

  bool cmpHadError = false;
  std::shared_ptr<UserConsentLocalization> _userConsentLocalization;
  std::string _companyName;
  std::string _termsLink;
  std::string _privacyLink;

  static bool GdprConsent();
  static void set_GdprConsent(bool value);

  // Runs on `runner` (the platform object, else the app root when null);
  // onAccept runs once the player accepted, or, on later starts, once the
  // SDK check has ended.
  void StartFlow(std::function<void()> onAccept, engine::Behaviour* runner = nullptr);
  engine::Routine CMP();
  void ShowGdprDialog(bool fromSettings, std::function<void()> action);
  engine::Routine ShowCmpFromSettings();
  bool NeedShowCmp() const { return CMPStatusIsRequired(); }
  bool NeedShowCmpButton() const { return CMPStatusIsRequired(); }
  bool CMPStatusIsRequired() const;
  bool IsIosAttVersion() const { return false; }
  // "ucm" of the start configuration: "name", "terms", "pp".
  void Parse(const nlohmann::json& data);

  // The dialog on screen; null when none.
  UserConsentDialog* dialog() const;

 private:
  UserConsentManager();
  engine::Routine Flow(std::function<void()> onAccept);
  engine::Ref<UserConsentDialog> dialog_;
};

}  // namespace vexel
