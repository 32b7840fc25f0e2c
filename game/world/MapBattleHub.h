#pragma once
// What the map's objects use of the battle message hub (the networking hub
// implements it and the battle controller hands it out; tests use a fake).
// Both calls apply on this client only.
#include <array>
#include <cstdint>

namespace vexel {

class MapBattleHub {
 public:
  // x1 y1 z1 x2 y2 z2 type materialType status coordState soundType prop1 prop2 prop3 id
  using AAParameters = std::array<int32_t, 15>;

  virtual ~MapBattleHub() = default;
  virtual void SetAAParameters(const AAParameters& parameters, int32_t playerId) = 0;
  virtual void ChangeItemState(int32_t id, int32_t state) = 0;
};

}  // namespace vexel
