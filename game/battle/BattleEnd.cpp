// The end of a match on this client: the result, the broadcasts, the end
// screens, the reports to the back end and the leaving paths.
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/VirtualCamera.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/SeasonConfigObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// Leaving a mission of this type counts as a finished match in GameComplete; a mission of another
// type must be won to count.
constexpr int32_t kSurvivalMission = 8;

// The result as the battle tasks receive it.
engine::Hashtable StatsTable(const EndGameStats& s) {
  // Both enums travel as plain int32 values. customProps has no entry here; it stays in the
  // EndGameStats that SettleEndGameStats stores as lastBattleStats.
  engine::Hashtable t;
  auto put = [&t](const char* key, int32_t v) { t.Set(Value(key), Value(v)); };
  put("gameType", static_cast<int32_t>(s.gameType));
  put("endGameType", static_cast<int32_t>(s.endGameType));
  put("playerExp", s.playerExp);
  put("deltaExp", s.deltaExp);
  put("playerFrags", s.playerFrags);
  put("deltaFrags", s.deltaFrags);
  put("deltaKills", s.deltaKills);
  put("playerMoney1", s.playerMoney1);
  put("deltaMoney", s.deltaMoney);
  put("playerLevel", s.playerLevel);
  put("newLevel", s.newLevel);
  put("win", s.win);
  put("place", s.place);
  put("deadTimes", s.deadTimes);
  put("deltaRating", s.deltaRating);
  put("oldRating", s.oldRating);
  t.Set(Value("bonuses"), Value(engine::IntArray(s.bonuses.begin(), s.bonuses.end())));
  return t;
}

// Tells a match that was played out from one that broke off; the answer picks the score screen,
// the win-rate entry and the leaving path. A net error is incomplete for every game type. An exit
// from mission type 8 gives true, an exit from mission type 2 gives false.
bool GameComplete(GameType gameType, int32_t missionType, EndGameType egt) {
  if (gameType != GameType::mission) return egt == EndGameType::win || egt == EndGameType::lose || egt == EndGameType::draw;
  if (missionType != kSurvivalMission) return egt == EndGameType::win;
  return egt == EndGameType::exit || egt == EndGameType::win || egt == EndGameType::lose;
}

}  // namespace

// The match's result, given to the game type, the room and the game's params.
EndGameStats BattleControllerScript::SettleEndGameStats(EndGameType endGameType, bool gameComplete, bool privateRoom) {
  // The game type is finalized before any figure is computed. The general stats come next, and the
  // game type then gets them as input and may replace them, so these three steps must keep their
  // order.
  if (gameTypeController_ != nullptr) gameTypeController_->FinalizeGame(gameComplete);
  EndGameStats stats = CalcGameStats(endGameType);
  if (gameTypeController_ != nullptr) stats = gameTypeController_->CalcGameStats(stats);
  if (privateRoom) {
    BroadcastToRoot("ResetValues", Value());
  } else {
    BroadcastToRoot("EndGame", Value(gameComplete));
    BroadcastToRoot("EndGameEx", Value(engine::ValueArray{Value(static_cast<int32_t>(endGameType)), Value(gameComplete),
                                                          Value(StatsTable(stats))}));
  }
  GameParamsScript* gps = Vexel::GPS.get();
  if (gps) gps->playerDead += stats.deadTimes;
  // CalcGameStats leaves win at 0 even for a won match, so the flag is set here, before the copy
  // for the profile is made and before ShowEndScreen and ReportEndGame read it.
  stats.win = endGameType == EndGameType::win ? 1 : 0;
  if (gameType == GameType::survival && gameTypeController_ != nullptr)
    stats.customProps = std::vector<Value>{Value(gameTypeController_->survivalWave())};
  // Stored last, so that the kept copy includes the win flag and, for survival, the wave reached.
  if (gps) gps->lastBattleStats = stats;
  return stats;
}

void BattleControllerScript::ShowEndScreen(EndGameType endGameType, bool gameComplete, const EndGameStats& stats) {
  // A broken-off match gets the disconnect screen with the caption it already had, and adds
  // nothing to the win rate.
  if (!gameComplete) {
    if (HasLink(links().disconnectShowScore, "disconnectShowScore")) links().disconnectShowScore(stats, endGameCapture);
    return;
  }
  // A draw, or an exit that counts as complete, is pushed as not won.
  if (GameParamsScript* gps = Vexel::GPS.get()) gps->PushWinrate(stats.win == 1);
  const auto endGameTime = static_cast<int32_t>(engine::Time::realtimeSinceStartup() - sceneLoadedTime_);
  // A win or a draw matches none of these caption cases and keeps the text endGameCapture held
  // before.
  if (endGameType == EndGameType::exit) endGameCapture = Localize::T("BCS_endGame_gameOver");
  if (endGameType == EndGameType::netError) endGameCapture = Localize::T("BCS_endGame_lostConnection");
  if (endGameType == EndGameType::lose) endGameCapture = Localize::T("BCS_endGame_tryAgain");
  if (endGameType == EndGameType::netError) {
    if (HasLink(links().disconnectShowScore, "disconnectShowScore")) links().disconnectShowScore(stats, endGameCapture);
  } else if (HasLink(links().endBattleShowScore, "endBattleShowScore")) {
    links().endBattleShowScore(stats, endGameTime, endGameCapture);
  }
  if (gameType == GameType::mission && endGameType == EndGameType::win &&
      HasLink(links().openMissionEnd, "openMissionEnd")) {
    const ObjectsHolderScript* oh = Vexel::OH.get();
    // Without an objects holder or a chosen map the mission screen opens with id 0.
    const int32_t missionId = oh != nullptr && oh->tempMap ? oh->tempMap->missionId : 0;
    missionEndOpen = links().openMissionEnd(missionId, stats);
  }
}

// Expects _timeInGame to hold the match's length already; EndGame converts it from a start time
// just before this call.
void BattleControllerScript::SendLevelFinish(EndGameType endGameType) {
  GameParamsScript* gps = Vexel::GPS.get();
  if (!gps) return;
  gps->SendAnalyticsEvent("level_finish",
                          {{"game_mode", Value(_gameTypeStr)},
                           {"level_name", Value(roomChoice.mapName)},
                           {"level_count", Value(gps->battleCount)},
                           {"result", Value(std::string(stringByGameType(endGameType)))},
                           {"time", Value(static_cast<int32_t>(_timeInGame))},
                           {"matchmake_type", GetMatchmakeType()}},
                          true);
}

// The season's share of the match's experience, within its limit.
void BattleControllerScript::AddBattlePassExp(const EndGameStats& stats) {
  // The pointer is used unchecked, so a caller must have tested the profile first, as
  // ReportEndGame does.
  GameParamsScript* gps = Vexel::GPS.get();
  const SeasonConfigObj* season = gps->CurrentSeason();
  const float divider = season ? season->MatchExpDivider() : 0.0f;
  if (season == nullptr) {
    Log::Warning("No season: the match gives no battle-pass experience");
  } else if (!(divider > 0.0f)) {
    Log::Error("Season's match-experience divider is " + std::to_string(divider) +
               ": the match gives no battle-pass experience");
  } else {
    // Rounding up gives a small match at least one point: 122 experience over a divider of 50 is
    // 2.44, so 3, and a limit of 2 then cuts it to 2. The cap is applied in double, before the
    // cast, so that a tiny divider can't overflow int32; a negative result becomes 0.
    const double gain = std::ceil(static_cast<double>(stats.deltaExp) / static_cast<double>(divider));
    const double capped = std::min(static_cast<double>(season->XPToBPLimit), gain);
    gps->battlepassExp += static_cast<int32_t>(std::max(capped, 0.0));
  }
}

// The result to the back end and the player's records.
void BattleControllerScript::ReportEndGame(EndGameType endGameType, const EndGameStats& stats, bool privateRoom) {
  GameParamsScript* gps = Vexel::GPS.get();
  VexelAnalytics::SendStat(
      "endgame",
      {{"l", Value(stats.playerLevel)}, {"w", Value(stats.win)}, {"gt", Value(static_cast<int32_t>(stats.gameType))}});
  // Stays empty, and is sent as an empty string, for a net error, for an ordinary match, and on
  // clients that GetPlayersStats does not pick. Leaving a duel as its last player sends the fixed
  // word instead.
  std::optional<std::string> playersStats;
  if (endGameType == EndGameType::exit) {
    if (gameType == GameType::duel && currentNumPlayers == 1) playersStats = "nop";
  } else if (endGameType != EndGameType::netError &&
             roomChoice.SubGameType == static_cast<int32_t>(SubGameType::deepLink)) {
    playersStats = GetPlayersStats(endGameType);
  }
  if (gps) {
    // The answer can arrive after the battle is gone, so the callback holds a Ref, which reads as
    // null once the controller is destroyed, and not a bare this.
    engine::Ref<BattleControllerScript> self(this);
    gps->SendEndLevel(
        roomChoice.roomName, gameType, stats,
        [self](const std::string& gift) {
          if (BattleControllerScript* bcs = self.get()) bcs->SendLevelDoneDone(gift);
        },
        playersStats.value_or(""), GetTeamStats().value_or(""));
  }
  if (gps && !privateRoom && gameType != GameType::shootingRange) AddBattlePassExp(stats);
  // The weapons' counters are saved before SendStatTrak below, so that its report can include the
  // kills of this match.
  if (ps) {
    SaveWeaponExp();
    ps->SaveTrak();
  }
  if (gps && !privateRoom) gps->SendStatTrak();
  const int played = engine::Prefs::GetInt("games_played", 0);
  // The stored count stops at 3, so it tells the first few matches apart but is no total. Private
  // rooms count too.
  if (played < 3) engine::Prefs::SetInt("games_played", played + 1);
  if (gps && !privateRoom && (gameType == GameType::gungame || gameType == GameType::teams) &&
      endGameType != EndGameType::exit) {
    gps->RecalcLosePoints(endGameType, stats.deltaFrags - stats.deadTimes);
  }
}

// Out of the match when it was left, else the character gone and the battle camera on.
void BattleControllerScript::LeaveEndedMatch(EndGameType endGameType, bool gameComplete) {
  // The battle camera takes over the pose of the character's camera while the character still
  // exists; the branches below may destroy it.
  if (ps && battleCamera_ && ps->_cameraParentCached) {
    battleCamera_->set_position(ps->_cameraParentCached->position());
    battleCamera_->set_rotation(ps->_cameraParentCached->rotation());
  }
  // Only a match left before completion ends here. In a competitive one the player is first locked
  // out for competitiveBanTime and the drop is reported, since ExitGame then leaves for the main
  // menu.
  if (!gameComplete && endGameType == EndGameType::exit) {
    GameParamsScript* gps = Vexel::GPS.get();
    if (isCompetitiveMatch() && gps) {
      gps->SetCompetitiveIsLockedTime(gps->RatingConfig.competitiveBanTime);
      gps->SendMatchmakeDrop(GameParamsScript::CompetitiveBanType::Leave);
    }
    ExitGame();
    return;
  }
  if (PlayerScript* character = ps.get()) {
    // After a loss outside missions the character object is kept, paused and with its visible
    // parts switched off; in the other cases it is destroyed over the network.
    if (endGameType == EndGameType::lose && gameType != GameType::mission) {
      character->_paused = true;
      for (const char* part : {"skin", "bones"})
        if (engine::Transform* child = character->transform().Find(part)) child->gameObject().SetActive(false);
      set_viewer(nullptr);
    } else {
      DizuvoNetwork::Destroy(&character->gameObject());
    }
  }
  if (battleVirtualCamera) battleVirtualCamera->priority = 20;
  if (hud != nullptr) hud->SetVisible(false);
}

// Runs the end once per battle. The stats are settled first because the screens and reports use
// them, and LeaveEndedMatch comes last because it may destroy the character that the reports still
// read.
void BattleControllerScript::EndGame(EndGameType endGameType) {
  if (_endGame) return;
  RefreshPlayersTable();
  OnlyDebug::ColoredMessage("endGameType " + std::to_string(static_cast<int32_t>(endGameType)), "", "#A569BD");
  set_gameProcess(GameProcess::end);
  // A lost mission returns before _endGame is set, so Revive can resume the match and a later call
  // can still end it. The process has already moved to end by then.
  if (endGameType == EndGameType::lose && gameType == GameType::mission) {
    // The match stays open: closing the offer or a later end runs the whole end.
    if (HasLink(links().openReviveMenu, "openReviveMenu")) links().openReviveMenu();
    return;
  }
  _endGame = true;
  endedAs = endGameType;
  Room* room = DizuvoNetwork::room();
  // The master client alone hides the room, and not when it is merely leaving.
  if (endGameType != EndGameType::exit && room != nullptr && DizuvoNetwork::isMasterClient()) room->SetIsVisible(false);
  // A bound belongs to the upper bucket: a worst rate of exactly 5 is sent as FPS_5_10.
  VexelAnalytics::SendStat(FPSworst < 5    ? "FPS_0_5"
                           : FPSworst < 10 ? "FPS_5_10"
                           : FPSworst < 20 ? "FPS_10_20"
                                           : "FPS_20");

  const bool gameComplete = GameComplete(gameType, missionType, endGameType);
  const bool privateRoom = roomChoice.privateRoom();
  const EndGameStats stats = SettleEndGameStats(endGameType, gameComplete, privateRoom);
  ShowEndScreen(endGameType, gameComplete, stats);
  // Until here the field holds the start time; from here on it holds the elapsed time. Running
  // this line twice would spoil the value, which the _endGame guard prevents.
  _timeInGame = engine::Time::time() - _timeInGame;
  SendLevelFinish(endGameType);
  const std::optional<bool> tutorial = links().tutorialUiActive ? links().tutorialUiActive() : std::optional<bool>();
  // A shooting range goes unreported when the tutorial link is unset or yields no value; other
  // game types are reported regardless.
  if (!(gameType == GameType::shootingRange && !tutorial.has_value())) ReportEndGame(endGameType, stats, privateRoom);
  LeaveEndedMatch(endGameType, gameComplete);
}

void BattleControllerScript::SendLevelDoneDone(const std::string& str) {
  Log::Info("Gift:" + str);
  // StatsSent turns true once the answer has been handled, even if no inventory was there to take
  // the gift.
  endGameGift = FastInventar::ParseMultiple(str, true);
  if (Vexel::IS) Vexel::IS->giveMultiple(endGameGift, true);
  StatsSent = true;
}

// Builds five numbers per human player, all joined by semicolons, so two players give ten numbers
// in one flat list. Rows without a character and bots are left out. The text is returned on the
// master client and on one other client; the rest get nullopt.
std::optional<std::string> BattleControllerScript::GetPlayersStats(EndGameType /*endType*/) {
  std::string text;
  for (const PlayerInfo* row : playersInfo) {
    const PlayerScript* c = row->ps.get();
    if (c == nullptr || c->bot) continue;
    for (int32_t v : {row->serverId, row->Team, row->Frags, row->Deaths, row->Help}) text += std::to_string(v) + ";";
  }
  if (!text.empty()) text.pop_back();
  if (DizuvoNetwork::isMasterClient()) return text;
  const PlayerPtr local = DizuvoNetwork::player();
  // Finds the lowest online id outside the master, with -1 meaning none yet. With ids 3 (master),
  // 5 and 7, clients 3 and 5 return the text and client 7 does not.
  int32_t lowest = -1;
  for (const PlayerInfo* row : playersInfo) {
    if (!row->pp || row->pp->IsMasterClient()) continue;
    if (lowest < 0 || row->onlineId < lowest) lowest = row->onlineId;
  }
  if (local && ps && lowest == ps->onlineId) return text;
  return std::nullopt;
}

std::optional<std::string> BattleControllerScript::GetTeamStats() {
  return gameTypeController_ != nullptr ? gameTypeController_->GetTeamStats() : std::nullopt;
}

// Undoes the move to the end process made by a lost mission; it works because EndGame left
// _endGame unset on that path.
void BattleControllerScript::Revive() {
  set_gameProcess(GameProcess::game);
  if (PlayerScript* character = ps.get()) character->Respawn();
}

void BattleControllerScript::ExitGame() {
  if (PlayerScript* character = ps.get()) DizuvoNetwork::Destroy(&character->gameObject());
  LoadMainMenu();
}

}  // namespace vexel
