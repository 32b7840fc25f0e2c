#pragma once
// The game's pages in the social networks, one link per network, read by the
// row of social buttons of the options screen.
#include <string>
#include <string_view>
#include <vector>

namespace vexel {

enum class SocialNetworks : int { Vk = 0, Instagram = 1, Facebook = 2, Discord = 3, Steam = 4, Youtube = 5 };

struct NetworkUrl {
  SocialNetworks SocialNetwork = SocialNetworks::Vk;
  std::string URL;
  template <class F>
  void Fields(F& f) {
    f("SocialNetwork", SocialNetwork);
    f("URL", URL);
  }
};

struct NetworksURLConfig {
  static constexpr std::string_view kRecordType = "NetworksURLConfig";
  std::vector<NetworkUrl> URLs;
  template <class F>
  void Fields(F& f) {
    f("URLs", URLs);
  }
};

}  // namespace vexel
