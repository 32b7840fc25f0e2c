#pragma once
// The row of social-network buttons: each opens the game's page in that
// network, taken from the profile's link table.
#include <string>

#include "engine/core/Behaviour.h"
#include "game/data/NetworksURLConfig.h"

namespace vexel {

class SocialUrl : public engine::Behaviour {
 public:
  // The six buttons "btnVk" … "btnYoutube" under `row`.
  static SocialUrl& Build(engine::SceneObject& row);

  void onVkSocialClick() { OnNetworkClick(SocialNetworks::Vk); }
  void onInstagramSocialClick() { OnNetworkClick(SocialNetworks::Instagram); }
  void onFacebookSocialClick() { OnNetworkClick(SocialNetworks::Facebook); }
  void onDiscordSocialClick() { OnNetworkClick(SocialNetworks::Discord); }
  void onSteamSocialClick() { OnNetworkClick(SocialNetworks::Steam); }
  void onYoutubeSocialClick() { OnNetworkClick(SocialNetworks::Youtube); }
  // Opens the first link of `network` in the browser; a link that is not a
  // web address is refused, as the table comes with the profile.
  void OnNetworkClick(SocialNetworks network);
  static bool IsWebAddress(const std::string& url);
};

}  // namespace vexel
