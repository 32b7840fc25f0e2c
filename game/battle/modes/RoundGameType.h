#pragma once
// What every timed mode shares: the one-minute and thirty-second
// announcements, the local player's result at the end, and a new round.
#include <cstdint>

#include "game/battle/GameTypeControllerBase.h"

namespace vexel {

class RoundGameType : public GameTypeControllerBase {
 public:
  // The last whole number of seconds left the announcements have seen.
  int32_t _roundTimeProcessed = 0;
  // The marks (1: a minute left, 2: thirty seconds) told in this round.
  int _marksTold = 0;

  void EndGame(bool isKnown, EndGameType inegt) override;
  bool IsRoundGameType() const override { return true; }
  void EndRoundAndRestart() override;

 protected:
  void InternalUpdate() override;
  engine::Routine _EndRoundAndRestart();
  // The local player's result by the match's game mode; counts the place and
  // team bonuses on the way.
  EndGameType ComputedResult();
  // The lobby stops listing the room once its match is decided.
  static void HideRoom();
  // Seconds left on the match clock, rounded down.
  int32_t SecondsLeft();
};

}  // namespace vexel
