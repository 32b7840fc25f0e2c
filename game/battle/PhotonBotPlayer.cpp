/*
 * Fills a bot's player record on top of a remote player with actor number 0; a missing owner is
 * logged and ends the constructor before the view id, user id and properties are taken over.
 */
#include "game/battle/PhotonBotPlayer.h"

#include "engine/base/Log.h"

namespace vexel {

PhotonBotPlayer::PhotonBotPlayer(const std::string& name, PlayerPtr owner, const std::string& inUserId,
                                 const engine::Hashtable& inCustomProperties, int32_t sceneViewId)
    : PhotonPlayer(false, 0, name), realOwner(std::move(owner)) {
  if (!realOwner) {
    engine::Log::Error("Owner lost");
    return;
  }
  this->sceneViewId = sceneViewId;
  UserId = inUserId;
  CustomProperties.Merge(inCustomProperties);
}

}  // namespace vexel
