#pragma once
// The browser platform's settings record (config/WebSettings.json).
#include <string>
#include <string_view>
#include <vector>

#include "game/platform/SocialNetBase.h"

namespace vexel {

struct WebSettings {
  static constexpr std::string_view kRecordType = "WebSettings";
  static constexpr std::string_view kRecord = "config/WebSettings.json";

  // The back-end hosts ("scheme://host[:port]", ";" between them) that the
  // page's launch parameters may point the client at.
  std::string backendHosts;
  // The store page of the app a viral task promotes.
  std::string viralStoreUrl;

  // The networks' API and site addresses, and the application's secrets,
  // which each network's registration gives (never logged).
  std::string vkApi, vkSite;
  int vkAppId = 0;
  std::string vkAccessToken;
  SNViral vkViral;  // the "SN/vk" attachments and pages
  std::string okSite, okGroupUrl, okSessionSecretKey;
  std::string mmApi, mmGroupUrl, mmPrivateKey;
  std::string fbApi, fbSite, fbPageUrl;

  template <class F>
  void Fields(F& f) {
    f("backendHosts", backendHosts);
    f("viralStoreUrl", viralStoreUrl);
    f("vkApi", vkApi);
    f("vkSite", vkSite);
    f("vkAppId", vkAppId);
    f("vkAccessToken", vkAccessToken);
    f("vkViral", vkViral);
    f("okSite", okSite);
    f("okGroupUrl", okGroupUrl);
    f("okSessionSecretKey", okSessionSecretKey);
    f("mmApi", mmApi);
    f("mmGroupUrl", mmGroupUrl);
    f("mmPrivateKey", mmPrivateKey);
    f("fbApi", fbApi);
    f("fbSite", fbSite);
    f("fbPageUrl", fbPageUrl);
  }

  static WebSettings Read();
  // Whether `url` is on one of the allowed hosts.
  bool BackendAllowed(const std::string& url) const;
};

}  // namespace vexel
