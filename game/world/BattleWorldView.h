#pragma once
// What the block world reads of the battle controller. The battle controller
// implements it and sets `current` while it lives (as it does Vexel.BCS);
// tests set a fake.
#include <cstdint>

#include "engine/core/Transform.h"
#include "game/data/GameMode.h"

namespace vexel {

class BattleWorldView {
 public:
  virtual ~BattleWorldView() = default;
  // The battle overview camera; null when there is none.
  virtual engine::Transform* battleCamera() const = 0;
  virtual GameMode gameMode() const = 0;
  // The team of this client's own player character; false before it exists.
  virtual bool localPlayerTeam(int32_t& team) const = 0;

  static inline BattleWorldView* current = nullptr;
};

}  // namespace vexel
