#pragma once
// A monster spawn point of the map: where monsters enter, its respawn delay
// choice and the settings the map gives it. It fixes its cell once at start.
#include <array>
#include <cstdint>

#include "game/world/MapSpawnPoints.h"

namespace vexel {

class MonsterRespawnScript : public MonsterRespawnBase {
 public:
  int32_t rot = 0, type = 0, state = 0;
  int32_t respawnTime = 0;  // index into secToRespawn
  int32_t healthMultiplier = 1, damageMultiplier = 1;
  int32_t id = -1;
  std::array<int32_t, 8> secToRespawn{10, 30, 60, 120, 300, 600, 1800, 99999999};
  bool initialized = false;

  void Start() override { Init(); }
  // The cell of the object's position, halves to the even neighbour; once.
  void Init();
  // The delay of `respawnTime`; a choice outside the list is the last one (never), said once.
  float RespawnSeconds() const;

 private:
  mutable bool badChoiceLogged_ = false;
};

}  // namespace vexel
