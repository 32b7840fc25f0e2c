#pragma once
// Team deathmatch, and the base of the duel, blitz, sniper and random modes:
// the local player enters once the earlier players have their teams, kills
// score for the killer's team after the warm-up, and the match ends by the
// score limit, by time, or a minute in when a team is empty.
#include "game/battle/modes/TeamControllerBase.h"

namespace vexel {

class TeamShooterController : public TeamControllerBase {
 public:
  void BeginGame() override;
  void EnterGame(int32_t team) override;
  void TeamKillOther(int32_t team, int32_t score, double time) override;
  virtual void UpdateHUD();
  // Both end the match by the team result rule; their arguments are not used.
  virtual void EndRoundV2(int32_t winnerTeam);
  virtual void EndRoundV3(EndGameType endType, int32_t winnerTeam);
  virtual void UpdateTick();
  // Waits for the earlier players of the room to settle their teams, then enters.
  engine::Routine _CBeginGame(int32_t team);

 protected:
  void Start() override;
  void LegacyUpdate() override { UpdateTick(); }
  // Whether the match time is over (the player then enters paused).
  bool TimeIsOver();
};

}  // namespace vexel
