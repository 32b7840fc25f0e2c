#pragma once
// A vehicle spawn point of the map: keeps a vehicle in play. The master asks
// for one once the point's vehicle is gone and its delay since the recorded
// death has passed; the point then creates it as a room object, which takes
// the point's number (its index in the map's list).
#include <array>
#include <cstdint>

#include "game/world/MapSpawnPoints.h"

namespace engine {
class SceneObject;
}

namespace vexel {

class TransportRespawnScript : public TransportRespawnBase {
 public:
  static constexpr std::array<int32_t, 8> secToRespawn{10, 30, 60, 120, 300, 600, 1800, 99999999};

  int32_t rot = 0, type = 0, state = 0, respawnTime = 0, healthMultiplier = 1, damageMultiplier = 1;
  int32_t id = -1;
  bool initialized = false;

  void Init();
  void SetupItem() { Init(); }
  void Start() override { Init(); }
  // The delay of this point: secToRespawn[respawnTime]; a choice outside
  // the table is read as its last entry (never), logged.
  float RespawnSeconds() const;
  // On the master: the vehicle of template `type` 0 at this point, numbered
  // `index`; null (logged) when it cannot be made.
  engine::SceneObject* OrderToCreateTransport(int32_t index);
};

}  // namespace vexel
