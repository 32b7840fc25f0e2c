#pragma once
// The network player record of a bot: not local, actor number 0, named and
// owned by the client that runs it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/value/Hashtable.h"
#include "game/net/PhotonPlayer.h"

namespace vexel {

class PhotonBotPlayer : public PhotonPlayer {
 public:
  // Without an owner the record stays without a user id and properties.
  PhotonBotPlayer(const std::string& name, PlayerPtr owner, const std::string& inUserId,
                  const engine::Hashtable& inCustomProperties, int32_t sceneViewId);

  // The client that runs the bot: its spawner, a transfer's receiver or the master.
  PlayerPtr realOwner;
  // The scene view id reserved under the server bot policy, else 0.
  int32_t sceneViewId = 0;
};

using BotPtr = std::shared_ptr<PhotonBotPlayer>;

}  // namespace vexel
