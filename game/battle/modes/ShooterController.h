#pragma once
// Free-for-all: every player for himself; the match ends when its time is up
// and the first three places of the players table win.
#include "game/battle/modes/RoundGameType.h"

namespace vexel {

class ShooterController : public RoundGameType {
 public:
  void BeginGame() override;
  // The HUD timer shows the whole seconds left.
  void UpdateHUD();

 protected:
  void InternalAwake() override;
  void LegacyUpdate() override;
};

}  // namespace vexel
