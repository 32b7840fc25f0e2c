#pragma once
// The phone platform's settings record (config/PlatformSettings.json): keys and
// addresses a release configures and the code must not carry.
#include <string>
#include <string_view>

#include "game/platform/SocialNetBase.h"

namespace vexel {

struct PlatformSettings {
  static constexpr std::string_view kRecordType = "PlatformSettings";
  static constexpr std::string_view kRecord = "config/PlatformSettings.json";

  std::string adsAppKey;          // the mediation SDK's application key (9 hexadecimal characters)
  std::string channelCredential;  // the channel login's credential (15 characters)
  std::string playStoreUrl;       // the store page of this app
  std::string makerSite;          // the maker's web site
  std::string promotionService;   // scheme and host of the cross-promotion service
  std::string storeKey;           // the key the device store signs its receipts with
  SNViral baseViral;              // the phone adapters' "SN/base" pages and attachments

  template <class F>
  void Fields(F& f) {
    f("adsAppKey", adsAppKey);
    f("channelCredential", channelCredential);
    f("playStoreUrl", playStoreUrl);
    f("makerSite", makerSite);
    f("promotionService", promotionService);
    f("storeKey", storeKey);
    f("baseViral", baseViral);
  }

  // Empty settings when the record cannot be read (logged).
  static PlatformSettings Read();
};

}  // namespace vexel
