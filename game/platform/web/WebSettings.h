#pragma once
// The browser platform's settings record (config/WebSettings.json).
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

struct WebSettings {
  static constexpr std::string_view kRecordType = "WebSettings";
  static constexpr std::string_view kRecord = "config/WebSettings.json";

  // The back-end hosts ("scheme://host[:port]", ";" between them) that the
  // page's launch parameters may point the client at.
  std::string backendHosts;

  template <class F>
  void Fields(F& f) {
    f("backendHosts", backendHosts);
  }

  static WebSettings Read();
  // Whether `url` is on one of the allowed hosts.
  bool BackendAllowed(const std::string& url) const;
};

}  // namespace vexel
