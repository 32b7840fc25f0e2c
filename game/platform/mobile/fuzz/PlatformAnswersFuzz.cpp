// libFuzzer target for what the phone platform reads from outside: the first
// byte picks the start configuration's keys ("admemreq", "ucm", "show_cmp"),
// the promotion service's "/banner" answer or the consent texts; the rest is
// the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/platform/mobile/MaxSdk.h"
#include "game/platform/mobile/PlatformMobile.h"
#include "game/platform/mobile/UserConsentLocalization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: {
      const auto json = nlohmann::json::parse(text, nullptr, false);
      if (!json.is_discarded()) vexel::PlatformMobile::ReadStartConfig(json);
      break;
    }
    case 1:
      vexel::MaxSdk::ReadBannerAnswer(text, "https://promo.example");
      break;
    default: {
      auto texts = vexel::UserConsentLocalization::Parse(text);
      texts.ChooseLanguage("pt-br");
      (void)texts.GetGDPRDescriptionLocalized("<companyname>");
      (void)texts.GetGDPRPrivacyButtonTextLocalized(false);
      break;
    }
  }
  return 0;
}
