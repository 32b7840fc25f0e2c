#pragma once
// Player characters for the battle's tests outside a room: each belongs to an
// actor the peer knows (this client's own or another), with the view id of
// that actor's first view.
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/PhotonPlayer.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"

namespace vexel::testing {

inline PlayerScript& SpawnCharacter(engine::testing::World& world, NetworkingPeerBase& peer, const std::string& name,
                                    int32_t actor, int32_t team) {
  if (peer.LocalPlayer && peer.LocalPlayer->ID() == actor) {
    peer.SetPlayerName(name);
  } else if (peer.mActors.count(actor) == 0) {
    peer.mActors[actor] = std::make_shared<PhotonPlayer>(false, actor, name);
  }
  auto& o = world.Spawn(name);
  o.set_tag("Player");
  auto& view = o.AddComponent<PhotonView>();
  auto& character = o.AddComponent<PlayerScript>();
  view.ObservedComponents.emplace_back(&character);
  view.set_viewID(actor * 1000 + 1);
  character.onlineId = view.viewID();
  character.facts.team = team;
  character.owner();
  return character;
}

}  // namespace vexel::testing
