/*
 * Runs a team match on this client, from joining a team to the tick that ends it. BeginGame fills
 * the spawn lists, then either enters directly, starts the _CBeginGame routine or opens the team
 * menu. The routine waits for players with lower IDs to announce their teams, because DetectTeam
 * balances against those. During play TeamKillOther adds to the controller's scores, and
 * UpdateTick watches them, the clock and empty teams. The round ends pass through EndGame, which
 * works out the result from the scores.
 */
#include "game/battle/modes/TeamShooterController.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"

namespace vexel {

using engine::Value;

void TeamShooterController::Start() {
  if (hud != nullptr) hud->SetTimerVisible(true);
}

void TeamShooterController::BeginGame() {
  TeamControllerBase::BeginGame();
  // Has to come before any entry below, since EnterGame takes its place from these lists.
  FillSpawnLists();
  if (hud != nullptr) hud->SetTimerVisible(true);
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  // Public rooms and preset players skip the menu. In a private room without a preset, entry waits
  // for the menu's choice.
  if (!bcs->roomChoice.privateRoom() || HasPresetTeam()) {
    if (bcs->gameType == GameType::teamsBlitz || bcs->gameType == GameType::bomb) {
      EnterGame(DetectTeam());
    } else {
      StartRoutine(_CBeginGame(-1));
    }
    return;
  }
  auto& open = BattleControllerScript::links().findAndOpenMenu;
  if (BattleControllerScript::HasLink(open, "findAndOpenMenu")) open("start_teams");
}

// A team of -1 means detect it, and that happens only after the waits, when the earlier players'
// teams can be seen.
engine::Routine TeamShooterController::_CBeginGame(int32_t team) {
  const float start = engine::Time::time();
  float deadline = start + 5;
  std::string mySquad;
  if (const PlayerPtr me = DizuvoNetwork::player())
    if (const Value* sq = me->CustomProperties.Find(Value("sq")); sq && sq->AsString()) mySquad = *sq->AsString();
  while (engine::Time::time() < deadline) {
    std::vector<PlayerPtr> players = DizuvoNetwork::playerList();
    std::stable_sort(players.begin(), players.end(),
                     [](const PlayerPtr& a, const PlayerPtr& b) { return a->ID() < b->ID(); });
    const PlayerPtr me = DizuvoNetwork::player();
    bool ready = true;
    for (const PlayerPtr& p : players) {
      // Only players with a lower ID are waited for, so two clients never hold each other up, and
      // the first in the room enters at once.
      if (me && p->ID() == me->ID()) break;
      const Value* t = p->CustomProperties.Find(Value("t"));
      if (t != nullptr && !t->IsNull()) continue;
      ready = false;
      const Value* sq = p->CustomProperties.Find(Value("sq"));
      // A squad mate still choosing is worth a longer wait.
      if (!mySquad.empty() && sq && sq->AsString() && *sq->AsString() == mySquad) deadline = start + 30;
    }
    if (ready) {
      engine::Log::Info("All players ready");
      break;
    }
    co_await engine::NextFrame();
  }
  float firstMiss = -1;
  while (DizuvoNetwork::room() == nullptr) {
    if (firstMiss < 0) firstMiss = engine::Time::time();
    // Without a room the routine checks four times a second and leaves the match after about five
    // seconds, instead of detecting a team with no room to read.
    if (engine::Time::time() - firstMiss > 5) {
      if (BattleControllerScript* bcs = Controller()) bcs->ExitGame();
      co_return;
    }
    co_await engine::WaitForSeconds(0.25);
  }
  EnterGame(team == -1 ? DetectTeam() : team);
}

bool TeamShooterController::TimeIsOver() {
  BattleControllerScript* bcs = Controller();
  return bcs != nullptr && engine::Time::realtimeSinceStartupAsDouble() > bcs->gameEndTime();
}

void TeamShooterController::EnterGame(int32_t team) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  if (!DizuvoNetwork::connectedAndReady()) {
    // Goes straight to the controller, because the mode's own EndGame returns unless the phase is
    // already game.
    bcs->EndGame(EndGameType::netError);
    return;
  }
  if (bcs->battleVirtualCamera) bcs->battleVirtualCamera->priority = 0;
  bcs->set_gameProcess(GameProcess::game);
  PlayerScript* me = CreateLocalPlayerAt(*bcs, findSpawnPos(team));
  if (me == nullptr) return;
  me->SetTeam(team);
  me->ShowMyTeam();
  if (TimeIsOver()) {
    bcs->set_gameProcess(GameProcess::end);
    bcs->set_viewer(nullptr);
    me->_paused = true;
  }
}

void TeamShooterController::TeamKillOther(int32_t team, int32_t score, double time) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || team < 0 || team > 3) return;
  // Kills of the warm-up do not count.
  if (!(SafeServerTimeDiff(time, _warmupTimeEnd) > 0)) return;
  bcs->_teamScore[static_cast<size_t>(team)] += score;
  KeepPastWarmup(team, score, time);
}

void TeamShooterController::UpdateHUD() {
  if (hud != nullptr) hud->SetTimer(SecondsLeft());
}

// The exit value is only a placeholder: with isKnown false, EndGame replaces it by the result from
// the scores.
void TeamShooterController::EndRoundV2(int32_t /*winnerTeam*/) { EndGame(false, EndGameType::exit); }
void TeamShooterController::EndRoundV3(EndGameType /*endType*/, int32_t /*winnerTeam*/) {
  EndGame(false, EndGameType::exit);
}

void TeamShooterController::UpdateTick() {
  UpdateHUD();
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  bool early = false;
  for (int32_t team = 0; team <= 1 && !early; ++team) {
    if (bcs->_teamScore[static_cast<size_t>(team)] >= bcs->gameMaxScore()) {
      engine::Log::Info("TeamScore get max value. win team is " + std::to_string(team));
      early = true;
    }
  }
  const float now = engine::Time::realtimeSinceStartup();
  Room* room = DizuvoNetwork::room();
  const bool privateRoom = bcs->roomChoice.privateRoom();
  // A start time of 0 means the match has not begun, so the check for empty teams waits for a real
  // start plus 60 seconds.
  if (!early && !privateRoom && bcs->gameStartTime > 0 && bcs->gameStartTime + 60 < now) {
    if (room != nullptr && room->IsOpen()) room->SetIsOpen(false);
    int32_t determined = 0;
    for (const PlayerInfo* row : bcs->playersInfo)
      if (row->ps && !row->ps->bot && row->Team != -1) ++determined;
    const int32_t overall = room != nullptr ? room->PlayerCount() : 0;
    // Each player the room counts must have a character and a team first; otherwise someone still
    // joining could make his team look empty.
    if (determined == overall) {
      for (int32_t team = 0; team <= 1; ++team) {
        if (bcs->playersInTeam[static_cast<size_t>(team)] >= 1) continue;
        // Zeroing the empty team's score lets the remaining side win from behind: 1 to 3 becomes 1
        // to 0. At 0 to 0, EndGame's rule for an empty opponent gives the win.
        bcs->_teamScore[static_cast<size_t>(team)] = 0;
        engine::Log::Info(engine::Format("determined players: {0}, overall players: {1}. Time: {2} + 60 < {3}",
                                         determined, overall, bcs->gameStartTime, now));
        early = true;
        break;
      }
    }
  }
  if (privateRoom && room != nullptr && room->IsOpen() && now > bcs->gameEndTime() - 30) room->SetIsOpen(false);
  if (early || now > bcs->gameEndTime()) {
    if (early) engine::Log::Info("Game ended early");
    // Without a local character EndGame would report a draw, so the end is held until there is
    // one.
    if (bcs->ps) EndRoundV2(0);
  }
}

}  // namespace vexel
