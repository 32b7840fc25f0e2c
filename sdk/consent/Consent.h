#pragma once
// Stand-in for the consent-management SDK: the consent status, the update of
// the consent information, the consent form (loaded and shown when required)
// and the privacy-options form. Answers are injectable; completions are
// called before the call returns unless a test holds them. Every call is
// recorded. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace sdk::consent {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct FormError {
  int code = 0;
  std::string message;
};

using Completion = std::function<void(const std::optional<FormError>&)>;

class ConsentInformation {
 public:
  static ConsentStatus status() { return status_; }
  static void Update(Completion done);
  static void LoadAndShowConsentFormIfRequired(Completion done);
  static void ShowPrivacyOptionsForm(Completion done);

  // What tests set and read.
  static inline ConsentStatus status_ = ConsentStatus::Unknown;
  static inline std::optional<FormError> updateError, formError, privacyError;
  static inline ConsentStatus statusAfterForm = ConsentStatus::Obtained;
  static inline int updates = 0, forms = 0, privacyForms = 0;
  // While set, completions wait here until the test calls them.
  static inline bool holdCompletions = false;
  static inline Completion held;
  static void Reset();
};

}  // namespace sdk::consent
