#pragma once
// A networked pick-up: when this client's own character touches it, the
// object's consumable is applied once to the local player and the object is
// removed for everybody (the view's owner destroys it over the network).
#include <functional>

#include "game/net/NetComponent.h"
#include "game/net/RpcMethods.h"

namespace vexel {

// The consumable effect on the pick-up's object (MagicItem implements it).
class IUsableItem {
 public:
  virtual ~IUsableItem() = default;
  virtual void Use(Photon::NetComponent& character) = 0;
};

class PhotonItem : public Photon::NetComponent, public IRpcReceiver {
 public:
  // Called by the template's touch trigger with the touching character.
  void OnTouch(Photon::NetComponent& character);
  // From any member: marks the item touched; its owner destroys it.
  void _Touch(const PhotonMessageInfo& info);
  bool touched() const { return _touched; }

  // The local player's character (the match controller's ps); installed by
  // the battle while it runs.
  static inline std::function<Photon::NetComponent*()> localCharacter;

  VEXEL_RPCS(PhotonItem, VEXEL_RPC(PhotonItem, _Touch, SenderRule::Member(), {}))

 private:
  bool _touched = false;
};

}  // namespace vexel
