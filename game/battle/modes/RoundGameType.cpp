/*
 * Runs a timed round: it announces the last minute and the last thirty seconds, works out the
 * local player's result, and ends or restarts the match. The controller's process steers it, since
 * EndGame acts only in the game phase and a restart passes through the restart phase back to game.
 * The time left is derived from gameEndTime on each call, so changing that field moves the whole
 * countdown.
 */
#include "game/battle/modes/RoundGameType.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"

namespace vexel {

int32_t RoundGameType::SecondsLeft() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return 0;
  // Floor rounds down below zero as well: an end at 100 gives 60 at clock 39.5, and -1 at 100.5.
  return static_cast<int32_t>(
      std::floor(static_cast<double>(bcs->gameEndTime()) - engine::Time::realtimeSinceStartupAsDouble()));
}

void RoundGameType::InternalUpdate() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->gameType == GameType::gungame) return;
  // Each mark is told once a round, when the time left comes down to it or past
  // it: the room's clock can set the time left back over a mark or beyond one.
  if (bcs->process() != GameProcess::game) _marksTold = 0;
  const int32_t t = SecondsLeft();
  // Frames within the same whole second stop here.
  if (t == _roundTimeProcessed) return;
  int crossed = 0;  // the lowest mark reached this frame: 60 or 30
  // Going from 61 to 60 tells the minute. A jump from 70 to 25 passes both marks: both bits are
  // set, but crossed ends as 30, so one message appears.
  for (const int32_t m : {60, 30})
    if (_roundTimeProcessed >= m && t <= m && (_marksTold & (m == 60 ? 1 : 2)) == 0) {
      _marksTold |= m == 60 ? 1 : 2;
      crossed = m;
    }
  if (crossed != 0) {
    const bool minute = crossed == 60;
    if (hud != nullptr)
      hud->ShowMessage(Localize::T(minute ? "ui_oneminforend" : "ui_secforend"),
                       minute ? engine::Color(1, 1, 1, 1) : engine::Color(1, 0, 0, 1),
                       minute ? bcs->time_Text.oneendtime : bcs->time_Text.tridzatendtime);
    if (Vexel::ASS4 && Vexel::ASS4->playergetknife) Vexel::PlayClip(Vexel::ASS4->playergetknife, 1, 1);
  }
  // Stored also when the time left grows, so the next descent is measured from the new value; the
  // bits in _marksTold keep a mark from being told twice.
  _roundTimeProcessed = t;
}

// Not a plain query: a win also raises a bonus counter, so a second call in one match would credit
// it twice.
EndGameType RoundGameType::ComputedResult() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return EndGameType::draw;
  switch (bcs->gameMode_) {
    case GameMode::shooter: {
      const int32_t p = RatingPlace();
      static constexpr BonusVariableType kPlaces[] = {BonusVariableType::firstPlace, BonusVariableType::secondPlace,
                                                      BonusVariableType::thirdPlace};
      // Places count from zero, so 0 to 2 win and the fourth player, at 3, loses.
      if (p >= 0 && p <= 2) {
        bcs->bonusCounters.Add(kPlaces[p]);
        return EndGameType::win;
      }
      return EndGameType::lose;
    }
    case GameMode::teams: {
      if (!bcs->ps) return EndGameType::draw;
      const int32_t m = bcs->ps->facts.team;
      // Keeps both score indices in range, as 1 - m is the other team only for 0 and 1.
      if (m < 0 || m > 1) return EndGameType::draw;
      const int32_t mine = bcs->_teamScore[static_cast<size_t>(m)];
      const int32_t theirs = bcs->_teamScore[static_cast<size_t>(1 - m)];
      if (mine < theirs) return EndGameType::lose;
      if (mine > theirs) {
        bcs->bonusCounters.Add(BonusVariableType::winnerTeam);
        return EndGameType::win;
      }
      return EndGameType::draw;
    }
    case GameMode::cooperative:
      break;
  }
  return EndGameType::draw;
}

void RoundGameType::HideRoom() {
  if (Room* room = DizuvoNetwork::room()) room->SetIsVisible(false);
}

void RoundGameType::EndGame(bool isKnown, EndGameType inegt) {
  BattleControllerScript* bcs = Controller();
  // Once the match has moved to its end a second end changes nothing.
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  // Runs even when the result is given, so the bonus counter can still rise; only the computed
  // result is then dropped.
  const EndGameType computed = ComputedResult();
  HideRoom();
  bcs->EndGame(isKnown ? inegt : computed);
}

void RoundGameType::EndRoundAndRestart() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() == GameProcess::start) return;
  bcs->set_gameProcess(GameProcess::restart);
  StartRoutine(_EndRoundAndRestart());
}

engine::Routine RoundGameType::_EndRoundAndRestart() {
  co_await engine::WaitForSeconds(5);
  // Fetched again because the controller may have gone during the five seconds.
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) co_return;
  bcs->set_gameProcess(GameProcess::game);
  // The new round gets its full length from now: at clock 100.7 with a maximum of 600 it ends at
  // 700.
  bcs->gameEndTime() = static_cast<int32_t>(bcs->gameMaxTime()) +
                       static_cast<int32_t>(engine::Time::realtimeSinceStartup());
}

}  // namespace vexel
