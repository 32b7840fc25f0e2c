#pragma once
// What the battle camera follows: the local character or the spectator. The
// camera brain shows the virtual camera of the highest priority.
#include <cstdint>

#include "engine/core/Behaviour.h"

namespace vexel {

class BattleVirtualCamera : public engine::Behaviour {
 public:
  int32_t priority = 0;
};

class IBattleViewer {
 public:
  virtual ~IBattleViewer() = default;
  // First person (false) or the third-person look (true).
  virtual void SetView(bool thirdPerson) = 0;
  virtual BattleVirtualCamera* GetCamera() = 0;
};

}  // namespace vexel
