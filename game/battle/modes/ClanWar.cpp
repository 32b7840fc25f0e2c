/*
 * Runs a match between two clans on top of a bomb or team blitz base. BeginGame starts a routine
 * that registers the local player's clan through the room server and polls until both slots in
 * _clanIds are taken, then enters the team of the matching slot. UpdateTick holds the war back
 * until the teams are ready or the warm-up has passed, and EndRoundAndRestart sets _started and
 * resets the scores. The slots filled at registration are read again at the end for the team
 * statistics and the rating change.
 */
#include "game/battle/modes/ClanWar.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/data/Clans.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PeerMessages.h"
#include "game/net/RoomInfo.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// Bounds both the rating sent in _BeginGame and the one accepted by the RegisterClan rule, so a
// clamped rating is not refused for its range.
constexpr int32_t kMaxClanRating = 1000000;

// Reads the clan from the player's room properties; a missing or non-integer value gives nullopt,
// which equals no id and so fails the admit check.
std::optional<int32_t> ClanOf(const PhotonPlayer& player) {
  const Value* clan = player.CustomProperties.Find(Value("clan"));
  if (clan == nullptr) return std::nullopt;
  if (std::optional<int64_t> id = clan->AsInteger()) return static_cast<int32_t>(*id);
  return std::nullopt;
}

}  // namespace

template <class Base>
void ClanWar<Base>::InternalAwake() {
  Base::InternalAwake();
  if (Vexel::GPS) _teamMinCount = Vexel::GPS->clanWarConfig.GetMinimalPlayersCount(WarType());
}

template <class Base>
std::vector<BattleRpc> ClanWar<Base>::BattleRpcs() {
  BattleRpc reg;
  reg.name = "RegisterClan";
  // Clan ids start at 1 because 0 marks a free slot in _clanIds.
  reg.params = {ArgRule::Int(1), ArgRule::Int(0, kMaxClanRating)};
  reg.admit = [this](const engine::ValueArray& a, const MessageContext& ctx) {
    const PlayerPtr sender = PhotonPlayer::Find(ctx.sender);
    const int32_t id = *a[0].TryGet<int32_t>();
    if (!sender || ClanOf(*sender) != id) return false;
    // A third clan finds no slot.
    return !SlotsFilled() || id == _clanIds[0] || id == _clanIds[1];
  };
  reg.admitWhat = "the sender's own clan, one of at most two";
  reg.call = [this](const engine::ValueArray& a, const PhotonMessageInfo&) {
    RegisterClan(*a[0].TryGet<int32_t>(), *a[1].TryGet<int32_t>());
  };
  std::vector<BattleRpc> rpcs{reg};
  for (BattleRpc& rpc : Base::BattleRpcs()) rpcs.push_back(std::move(rpc));
  return rpcs;
}

// Does nothing for clan 0 as well: while a slot is free, 0 equals that slot's id, so a player
// without a clan registers nothing.
template <class Base>
void ClanWar<Base>::SendRegisterClanEvent(int32_t clanId, int32_t clanRating) {
  if (SlotsFilled() || clanId == _clanIds[0] || clanId == _clanIds[1]) return;
  BattleControllerScript* bcs = this->Controller();
  if (bcs == nullptr || !bcs->NO) return;
  Log::Info("Send myu clan id " + std::to_string(clanId) + ", my clan rating: " + std::to_string(clanRating));
  // Going through the server gives every client the same order of registrations, and with it the
  // same slots; the room cache replays them to later joiners.
  bcs->NO->ViaServerRPC("RegisterClan", EventCaching::AddToRoomCache, {Value(clanId), Value(clanRating)});
}

// The first clan takes slot 0 and a different one slot 1. With 22, 11, 22 arriving, the indexes
// are 0, 1, 0, and the repeat only rewrites the rating of 22. A third clan would overwrite slot 1,
// so the admit rule must keep it out.
template <class Base>
void ClanWar<Base>::RegisterClan(int32_t clanId, int32_t clanRating) {
  const size_t index = _clanIds[0] != 0 && _clanIds[0] != clanId ? 1 : 0;
  _clanIds[index] = clanId;
  _clanRating[index] = clanRating;
  Log::Info("Register clan id: " + std::to_string(clanId) + " to index: " + std::to_string(index));
}

template <class Base>
void ClanWar<Base>::BeginGame() {
  // Cleared first, so a second call does not list the spawn points twice.
  this->respawnsRed.clear();
  this->respawnsBlue.clear();
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("RespawnRed")) this->respawnsRed.emplace_back(o);
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("RespawnBlue")) this->respawnsBlue.emplace_back(o);
  if (this->hud != nullptr) {
    this->hud->SetTimerVisible(true);
    this->hud->BeginTeams();
  }
  this->StartRoutine(_BeginGame());
}

template <class Base>
engine::Routine ClanWar<Base>::_BeginGame() {
  int32_t clan = 0;
  if (const PlayerPtr me = DizuvoNetwork::player()) clan = ClanOf(*me).value_or(0);
  int32_t rating = 0;
  if (Vexel::GPS && Vexel::GPS->clan())
    rating = Vexel::GPS->clan()->StatisticByGT[static_cast<size_t>(WarType())].RatingValue;
  if (!SlotsFilled()) SendRegisterClanEvent(clan, std::clamp(rating, 0, kMaxClanRating));
  const float start = engine::Time::time();
  while (true) {
    if (SlotsFilled()) {
      const int32_t mine = Vexel::GPS ? Vexel::GPS->clanId() : clan;
      const int32_t team = mine == _clanIds[0] ? 0 : (mine == _clanIds[1] ? 1 : -1);
      if (team < 0) {
        // Both slots are other clans': there is no team to wait for.
        Log::Warning("My clan " + std::to_string(mine) + " holds no slot of this war: leaving the battle");
        if (BattleControllerScript* bcs = this->Controller()) bcs->EndGame(EndGameType::exit);
        co_return;
      }
      this->StartRoutine(this->_CBeginGame(team));
      co_return;
    }
    co_await engine::WaitForSeconds(0.1);
    // The loop goes on after this call, so EndWithoutRival can run again every 0.1 s; its check of
    // endedAs makes the repeats do nothing once the end is recorded.
    if (engine::Time::time() - start > 60) EndWithoutRival();
  }
}

void GTClanWar::EndWithoutRival() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->endedAs) return;
  // The team result needs phase game; a player still waiting ends all the same.
  if (bcs->process() == GameProcess::game) {
    EndGame(true, EndGameType::netError);
  } else {
    HideRoom();
    bcs->EndGame(EndGameType::netError);
  }
}

void ClanWarBlitz::EndWithoutRival() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->endedAs) return;
  HideRoom();
  bcs->EndGame(EndGameType::exit);
}

// Until _started is set, each tick tests whether the war may begin. The flag changes in
// EndRoundAndRestart, not here, so the start condition can hold for several ticks in a row.
template <class Base>
void ClanWar<Base>::UpdateTick() {
  if (_started) {
    Base::UpdateTick();
    return;
  }
  BattleControllerScript* bcs = this->Controller();
  if (bcs == nullptr) return;
  const bool ready = bcs->playersInTeam[0] >= _teamMinCount && bcs->playersInTeam[1] >= _teamMinCount;
  int32_t present = 0;
  // Bounded by both the table's size and the player count, with a negative count taken as 0.
  const size_t n = std::min(bcs->playersInfo.size(), static_cast<size_t>(std::max(bcs->currentNumPlayers, 0)));
  for (size_t i = 0; i < n; ++i) {
    const PlayerInfo* row = bcs->playersInfo[i];
    // A player counts as present only when connected and active and his character exists.
    if (row->pp && !row->pp->IsInactive && row->ps) ++present;
  }
  const bool allIn = present >= bcs->currentNumPlayers;
  const float warmup = Vexel::GPS ? Vexel::GPS->clanWarConfig.warmupTime : 30.0f;
  // The warm-up time overrides both conditions: with a minimum of 5, teams of 4 and 5 wait, but
  // start once gameTime passes the limit.
  if ((ready && allIn) || bcs->gameTime() > warmup) {
    if (DizuvoNetwork::isMasterClient() && bcs->NO) bcs->NO->RoundRestart(4);
    Base::UpdateTick();
    return;
  }
  UpdateHUD();
  if (this->hud != nullptr) this->hud->ShowMessage(Localize::T("clan_war_wait"), engine::Color(1, 0, 0, 1), 10);
}

template <class Base>
void ClanWar<Base>::UpdateHUD() {
  if (_started) {
    Base::UpdateHUD();
  } else if (this->hud != nullptr) {
    this->hud->SetTimerText("---");
  }
}

template <class Base>
void ClanWar<Base>::EndRoundAndRestart() {
  // Set before the early return, so a client still in phase start also stops waiting for the war.
  _started = true;
  BattleControllerScript* bcs = this->Controller();
  if (bcs == nullptr || bcs->process() == GameProcess::start) return;
  bcs->_teamScore.fill(0);
  // Both parts are cut to whole seconds before adding: 600 and 12.9 give 612.
  bcs->gameEndTime() = static_cast<int32_t>(bcs->gameMaxTime()) + static_cast<int32_t>(engine::Time::realtimeSinceStartup());
  bcs->set_gameProcess(GameProcess::game);
  PlayerScript::NoteRoundStart();
  if (PlayerScript* me = bcs->ps.get()) {
    me->facts.kills = 0;
    me->Respawn();
  }
  if (DizuvoNetwork::isMasterClient() && bcs->NO) bcs->NO->SendNewGameParams(bcs->gameMaxTime());
}

template <class Base>
std::optional<std::string> ClanWar<Base>::GetTeamStats() {
  const BattleControllerScript* bcs = this->Controller();
  if (bcs == nullptr) return std::nullopt;
  // Each clan with its own team's score: after the half-time swap team 0 is the clan of slot 1.
  return engine::Format("{0};{1};{2};{3}", _clanIds[0], bcs->_teamScore[TeamOfSlot(0)], _clanIds[1],
                        bcs->_teamScore[TeamOfSlot(1)]);
}

template <class Base>
EndGameStats ClanWar<Base>::CalcGameStats(EndGameStats stats) {
  const BattleControllerScript* bcs = this->Controller();
  if (bcs == nullptr) return stats;
  const int32_t mine = Vexel::GPS ? Vexel::GPS->clanId() : 0;
  // A clan in neither slot is treated as slot 1.
  const size_t own = _clanIds[0] == mine ? 0 : 1;
  const size_t other = 1 - own;
  // Scores are kept by team, not by slot. For slot 0 after the swap, _teamScore {4, 1} gives 1 - 4
  // = -3, a loss.
  const int32_t delta = bcs->_teamScore[TeamOfSlot(own)] - bcs->_teamScore[TeamOfSlot(other)];
  const int32_t rating = data::Clans::calcRating(static_cast<float>(_clanRating[own]), static_cast<float>(_clanRating[other]), delta);
  // The order is fixed: the new rating first, then its change.
  stats.customProps = std::vector<Value>{Value(rating), Value(rating - _clanRating[own])};
  return stats;
}

// The template's methods are defined in this source file, so each base in use needs its
// instantiation here or the link fails.
template class ClanWar<BombController>;
template class ClanWar<TeamBlitzController>;

}  // namespace vexel
