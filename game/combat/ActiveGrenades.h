#pragma once
// The grenades that have been activated and not yet removed, in the order
// activated: the thrown grenade adds itself when it activates and takes itself
// out when it goes. The HUD's warning markers read the list every frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Vector3.h"

namespace vexel {

class NetGrenadeScript;
class PhotonPlayer;

// What a live grenade shows of itself.
class ActiveGrenadeView {
 public:
  virtual ~ActiveGrenadeView() = default;
  virtual int32_t ItemId() const = 0;
  virtual engine::Vector3 Position() const = 0;
  virtual float ExplosionRadius() const = 0;
  // A view without a radius of its own ignores it.
  virtual void SetExplosionRadius(float /*radius*/) {}
  // Raised once when it explodes.
  std::vector<std::function<void()>> OnExplode;
};

struct ActiveGrenade {
  ActiveGrenadeView* Grenade = nullptr;
  float ActivationTime = 0;  // game time
  int32_t OwnerTeam = -1;
  int32_t OwnerType = 0;  // the owner's actor kind: 0 for this client's own player
};

struct ActiveGrenades {
  static inline std::vector<ActiveGrenade> Grenades;

  // Registers the grenade with its owner's team and kind.
  static void Add(NetGrenadeScript& grenade);
  // The first entry of that grenade; nothing when it has none.
  static void Remove(const ActiveGrenadeView* grenade);
  static void Clear() { Grenades.clear(); }
  // The grenades of a player who drops out, in this world: the local
  // player's are destroyed over the network, anyone else's deactivated.
  static void RemovePlayerGrenades(const PhotonPlayer& player);
};

}  // namespace vexel
