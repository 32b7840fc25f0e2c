#pragma once
// Capture the flag: each team has a flag at its base; a rival's flag taken
// home while the own one is there scores a capture. The match ends by time.
// The team choice menu enters the local player.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "game/battle/modes/TeamControllerBase.h"

namespace vexel {

class FlagScript;

class CaptureTheFlagController : public TeamControllerBase {
 public:
  std::vector<engine::Ref<FlagScript>> flags;

  void BeginGame() override;
  void EnterGame(int32_t team) override;
  bool IsCaptureTheFlag() const override { return true; }
  void FlagCaptured(int32_t playerId, int32_t team, int32_t losingTeam) override;
  // The character's own client reports its flag's new state, once.
  void LoseFlag(PlayerScript& character, int32_t state) override;
  bool HasFlag(int32_t team) const override;
  void ChangeFlagState(int32_t team, int32_t state, int32_t playerId) override;
  bool FlagChangeInReach(int32_t team, int32_t state, int32_t playerId) const override;
  bool AtOwnFlagBase(int32_t playerId) const override;
  // Fills `flags` from the objects tagged "Flag" (a bare map marker gets its
  // flag, its id naming the team); whether there are any.
  bool CheckFlagsLoaded();
  FlagScript* FlagOf(int32_t team) const;
  void UpdateHUD();

 protected:
  void LegacyUpdate() override;
};

}  // namespace vexel
