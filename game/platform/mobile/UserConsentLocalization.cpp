#include "game/platform/mobile/UserConsentLocalization.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetFolder.h"
#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/core/Application.h"

namespace vexel {

namespace {

constexpr size_t kMaxEntries = 256;
constexpr size_t kMaxText = 8192;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string LanguagePart(const std::string& tag) { return tag.substr(0, tag.find('-')); }

}  // namespace

UserConsentLocalization UserConsentLocalization::Load() {
  auto text = engine::AssetFolder::ReadText(kAsset);
  if (!text) return {};
  return Parse(*text);
}

UserConsentLocalization UserConsentLocalization::Parse(std::string_view json) {
  UserConsentLocalization out;
  const auto doc = nlohmann::json::parse(json, nullptr, false);
  if (!doc.is_array()) {
    engine::Log::Error("[User Consent Manager] the consent texts are not a list");
    return out;
  }
  for (const auto& entry : doc) {
    if (out.localizations.size() >= kMaxEntries) break;
    UserConsentLanguage language;
    bool ok = entry.is_object();
    const auto read = [&](const char* key, std::string& field) {
      if (!ok) return;
      auto it = entry.find(key);
      if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().size() > kMaxText) {
        ok = false;
        return;
      }
      field = it->get<std::string>();
    };
    read("languageIso", language.languageIso);
    read("GDPRDescription", language.GDPRDescription);
    read("GDPRAcceptButton", language.GDPRAcceptButton);
    read("GDPRHeader", language.GDPRHeader);
    read("GDPRTermsButton", language.GDPRTermsButton);
    read("GDPRPrivacyButton", language.GDPRPrivacyButton);
    if (!ok) {
      engine::Log::Error("[User Consent Manager] a consent language entry is malformed; skipped");
      continue;
    }
    out.localizations.push_back(std::move(language));
  }
  return out;
}

void UserConsentLocalization::ChooseLanguage() { ChooseLanguage(engine::Application::device.locale); }

void UserConsentLocalization::ChooseLanguage(std::string tag) {
  if (tag.empty()) {
    engine::Log::Error("[Fake User Consent Manager] the device locale cannot be read");
    tag = "en-us";
  }
  // language-country-variant keeps language-country
  if (size_t first = tag.find('-'); first != std::string::npos)
    if (size_t second = tag.find('-', first + 1); second != std::string::npos) tag.resize(second);
  tag = Lower(std::move(tag));
  engine::Log::Info("[Fake User Consent Manager] Lang ISO " + tag);
  int index = Find(tag);
  if (index < 0) {
    engine::Log::Info("[Fake User Consent Manager] Can't find language with iso " + tag + "!");
    tag = "en-US";
    index = Find(Lower(tag));
  }
  if (index < 0 && !localizations.empty()) index = 0;  // the asset lacks English: its first entry
  currentLanguage = tag;
  currentLanguageIndex = index;
}

int UserConsentLocalization::Find(const std::string& tag) const {
  for (size_t i = 0; i < localizations.size(); ++i)
    if (Lower(localizations[i].languageIso) == tag) return static_cast<int>(i);
  const std::string language = LanguagePart(tag);
  for (size_t i = 0; i < localizations.size(); ++i)
    if (LanguagePart(Lower(localizations[i].languageIso)) == language) return static_cast<int>(i);
  return -1;
}

const UserConsentLanguage* UserConsentLocalization::current() const {
  if (currentLanguageIndex < 0 || static_cast<size_t>(currentLanguageIndex) >= localizations.size()) return nullptr;
  return &localizations[static_cast<size_t>(currentLanguageIndex)];
}

std::string UserConsentLocalization::GetGDPRHeaderLocalized() const {
  return current() ? Trim(current()->GDPRHeader) : std::string();
}

std::string UserConsentLocalization::GetGDPRDescriptionLocalized(const std::string& companyName) const {
  if (!current()) return {};
  std::string text = current()->GDPRDescription;
  static constexpr std::string_view kPlaceholder = "<companyname>";
  for (size_t at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + companyName.size()))
    text.replace(at, kPlaceholder.size(), companyName);
  return Trim(text);
}

std::string UserConsentLocalization::GetGDPRTermsButtonTextLocalized(bool) const {
  return current() ? BreakButtonText(current()->GDPRTermsButton) : std::string();
}

std::string UserConsentLocalization::GetGDPRPrivacyButtonTextLocalized(bool) const {
  return current() ? BreakButtonText(current()->GDPRPrivacyButton) : std::string();
}

std::string UserConsentLocalization::GetAcceptText() const {
  return current() ? Trim(current()->GDPRAcceptButton) : std::string();
}

std::string UserConsentLocalization::BreakButtonText(std::string_view text) {
  std::string t = Trim(text);
  if (engine::Utf16Length(t) >= 18) {
    if (size_t blank = t.rfind(' '); blank != std::string::npos) t[blank] = '\n';
  }
  return Trim(t);
}

}  // namespace vexel
