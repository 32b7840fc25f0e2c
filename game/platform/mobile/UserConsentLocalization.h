#pragma once
// The consent dialog's texts in many languages (assets/platform/
// UserConsentLocalization.json) and the choice of one by the device's locale.
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

struct UserConsentLanguage {
  std::string languageIso;  // language-country, as "pt-PT"
  std::string GDPRDescription;  // may hold "<companyname>"
  std::string GDPRAcceptButton;
  std::string GDPRHeader;
  std::string GDPRTermsButton;
  std::string GDPRPrivacyButton;
};

class UserConsentLocalization {
 public:
  static constexpr std::string_view kAsset = "platform/UserConsentLocalization.json";

  std::vector<UserConsentLanguage> localizations;
  std::string currentLanguage;
  int currentLanguageIndex = -1;  // none chosen

  // The asset's entries; none (logged) when it is missing or malformed.
  static UserConsentLocalization Load();
  // Reads the JSON array of entries; bad entries are skipped (logged).
  static UserConsentLocalization Parse(std::string_view json);

  // Chooses by the device's locale (engine::Application::device.locale).
  void ChooseLanguage();
  void ChooseLanguage(std::string deviceLocale);

  std::string GetGDPRHeaderLocalized() const;
  std::string GetGDPRDescriptionLocalized(const std::string& companyName) const;
  std::string GetGDPRTermsButtonTextLocalized(bool fromSettings) const;
  std::string GetGDPRPrivacyButtonTextLocalized(bool fromSettings) const;
  std::string GetAcceptText() const;

  // Trimmed; one of 18 or more characters breaks at its last blank.
  static std::string BreakButtonText(std::string_view text);

 private:
  const UserConsentLanguage* current() const;
  int Find(const std::string& tag) const;
};

}  // namespace vexel
