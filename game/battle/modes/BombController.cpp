/*
 * Plays a match in rounds around a bomb, with the room's properties as the shared record of which
 * round it is and who won. The master writes a round's end in EndRoundV3; each client reacts in
 * UpdateStateV2, pays rewards, counts the score and starts _EndRoundAndRestart. After a pause
 * dated by the room, RestartRound leads back into PostWarmUp, which sets up every round. _round
 * and _roundStartTime tie the parts together: they mark repeated ends and drop hits and deaths
 * from before the round. Defuse messages and the players' money and loadout hang on the same
 * cycle.
 */
#include "game/battle/modes/BombController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BombScript.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"
#include "game/player/PlayerScript.h"

namespace vexel {

using engine::Hashtable;
using engine::Log;
using engine::Value;

namespace {

// In order: the round number, the winning team, the kind of end and the network time of the end.
// The first-round mark carries only the first and the last.
const Value kRnd("@rnd"), kRndw("@rndw"), kEndt("@endt"), kEndRoundTime("endRoundTime");

// No room and an absent key both give nullptr, which callers read as no round yet.
const Value* RoomValue(const Value& key) {
  const Room* room = DizuvoNetwork::room();
  return room ? room->CustomProperties().Find(key) : nullptr;
}

// How late a client may get to a round's restart and still date it by the room's time.
constexpr double kMaxRoundStartLagSeconds = 60;

// Accepts doubles, floats and integers; an absent value or another type counts as 0.
double AsSeconds(const Value* v) {
  if (v == nullptr) return 0;
  if (const double* d = v->TryGet<double>()) return *d;
  if (const float* f = v->TryGet<float>()) return *f;
  if (std::optional<int64_t> i = v->AsInteger()) return static_cast<double>(*i);
  return 0;
}

// Absent stays distinct from 0, which matters because 0 is the first round's real number.
std::optional<int32_t> AsInt(const Value* v) {
  if (v == nullptr) return std::nullopt;
  if (std::optional<int64_t> i = v->AsInteger()) return static_cast<int32_t>(*i);
  return std::nullopt;
}

// The text of a per-team localisation array, else the key's plain text.
std::string TeamText(const char* key, int32_t team) {
  if (const std::vector<std::string>* texts = Localize::TT(key);
      texts != nullptr && team >= 0 && static_cast<size_t>(team) < texts->size())
    return (*texts)[static_cast<size_t>(team)];
  return Localize::T(key);
}

// Adds the bit and leaves the policy's other bits alone.
RestoreInventoryPolicy With(RestoreInventoryPolicy p, RestoreInventoryPolicy bit) {
  return static_cast<RestoreInventoryPolicy>(static_cast<uint32_t>(p) | static_cast<uint32_t>(bit));
}

// The view's owner comes first, then the character's own; 0 if it has neither.
int32_t ActorOf(PlayerScript& character) {
  if (PhotonView* view = character.photonView()) return view->OwnerActorNr();
  const PlayerPtr owner = character.owner();
  return owner ? owner->ID() : 0;
}

// The property rules are not tied to a controller, so they look the config up when a value
// arrives, with defaults while no battle exists.
std::shared_ptr<BombConfigObj> CurrentConfig() {
  if (!Vexel::BCS) return std::make_shared<BombConfigObj>();
  return Vexel::BCS->getGameConfig<BombConfigObj>();
}

}  // namespace

// ------------------------------------------------------------------ room keys

void BombController::RegisterRoomKeys() {
  const auto room = PropertyTarget::Room;
  // A round's end is the master's word alone, written when the end rule
  // holds on its own state: any other writer could end rounds at will. The
  // first round's mark comes from whichever member gets there first.
  const SenderRule master = SenderRule::Master() || SenderRule::Service();
  // A plain member passes only while the room has no round, and only with the batch
  // WriteFirstRound sends: round 0, an end time of 0.0 or none, and neither a winner nor a kind of
  // end.
  const SenderRule firstRound("the master, or a member writing the first round's mark", [](const MessageContext& ctx) {
    if (SenderRule::Master().Admits(ctx)) return true;
    if (!SenderRule::Member().Admits(ctx) || RoomValue(kRnd) != nullptr || ctx.changes == nullptr) return false;
    const Value* rnd = ctx.changes->Find(kRnd);
    const Value* end = ctx.changes->Find(kEndRoundTime);
    return rnd != nullptr && *rnd == Value(int32_t{0}) && (end == nullptr || *end == Value(0.0)) &&
           !ctx.changes->Contains(kRndw) && !ctx.changes->Contains(kEndt);
  });
  const SenderRule casWriter = firstRound || SenderRule::Service();
  PeerMessages::RegisterProperty(
      room, Value("!sqn"), master,
      ArgRule::Int(0).And("the next sequence number", [](const Value& v, const MessageContext& ctx) {
        // Sender 0 is exempt from the counting, here and in the rules below.
        if (ctx.sender == 0) return true;
        const std::optional<int32_t> old = AsInt(RoomValue(Value("!sqn")));
        // After 7 only 8 is accepted, and in a room without the key only 0, so a number can be
        // neither skipped nor repeated.
        return *v.TryGet<int32_t>() == (old ? *old + 1 : 0);
      }));
  PeerMessages::RegisterProperty(
      room, kRnd, casWriter,
      ArgRule::Int(0).And("the next round, at most roundsCount", [](const Value& v, const MessageContext& ctx) {
        if (ctx.sender == 0) return true;
        const int32_t next = *v.TryGet<int32_t>();
        const std::optional<int32_t> old = AsInt(RoomValue(kRnd));
        // Counts up by one like the sequence number, but stops at roundsCount: with 15 rounds, 15
        // is accepted as the mark that the last one is over, and 16 is not.
        return next == (old ? *old + 1 : 0) && next <= CurrentConfig()->roundsCount;
      }));
  PeerMessages::RegisterProperty(room, kRndw, master, ArgRule::Int(0, 1));
  // The values of EndBombType, which EndRoundV3 writes and UpdateStateV2 reads back.
  PeerMessages::RegisterProperty(room, kEndt, master, ArgRule::Int(0, 2));
  PeerMessages::RegisterProperty(
      room, kEndRoundTime, casWriter,
      ArgRule::Of(engine::ValueType::Double)
          .And("within 10 s of the network time", [](const Value& v, const MessageContext& ctx) {
            if (ctx.sender == 0) return true;
            const double t = *v.TryGet<double>();
            // The first round's mark comes with the first "@rnd".
            if (t == 0.0) return RoomValue(kRnd) == nullptr;
            return std::abs(SafeServerTimeDiff(t, DizuvoNetwork::time())) <= 10.0;
          }));
}

// ------------------------------------------------------------------ creation and rounds

void BombController::set_round(int32_t value) {
  _round = value;
  Log::Info("round " + std::to_string(value));
}

uint32_t BombController::Seed() const {
  const BattleControllerScript* bcs = Controller();
  return bcs != nullptr ? MatchSeed(*bcs) : 0;
}

void BombController::InternalAwake() {
  TeamShooterController::InternalAwake();
  BOMB_ID = Vexel::GPS ? Vexel::GPS->DefaultBombId() : -1;
  BattleControllerScript* bcs = Controller();
  config = bcs != nullptr ? bcs->getGameConfig<BombConfigObj>() : std::make_shared<BombConfigObj>();
  // Integer half: 15 rounds add 7 to the field's starting value.
  _nextRoundToChangeTeam += config->roundsCount / 2;
  _dist = std::numeric_limits<float>::max();
  // The warm-up is played with the full balance; EndWarmUp replaces it with startBalance.
  if (bcs != nullptr) bcs->set_ShopMoney(config->maxBalance);
  _canSpendInventarItems = false;
  _canUseKillstreak = false;
  _canCustomizeSetsAndLoadouts = false;
  _weaponDropLimit = 5;
  _autoRespawn = true;
  _shouldClearInventorySlot = true;
  restorePolicy = With(restorePolicy, RestoreInventoryPolicy::skipItems);
  // The wins that decide a match: 15 / 2 + 1 = 8, the same bound IsLastRound applies.
  if (bcs != nullptr) bcs->_gameMaxScore = config->roundsCount / 2 + 1;
  // A client that joins a running match takes over the room's round number.
  if (std::optional<int32_t> r = AsInt(RoomValue(kRnd))) set_round(*r);
  if (hud != nullptr && bcs != nullptr) hud->SetShopMoney(std::to_string(bcs->ShopMoney()) + "$", true);
}

// Sends the first mark at most once per controller, and not at all if the room has a round
// already. Several clients may try at once; the expected absent key lets only the first write
// through.
void BombController::WriteFirstRound() {
  Room* room = DizuvoNetwork::room();
  if (room == nullptr || firstRoundAsked_ || room->CustomProperties().Contains(kRnd)) return;
  firstRoundAsked_ = true;
  Hashtable props, expected;
  props.Set(kRnd, Value(int32_t{0}));
  props.Set(kEndRoundTime, Value(0.0));
  expected.Set(kRnd, Value());  // only while the key is absent
  room->SetCustomProperties(&props, &expected);
}

void BombController::EndWarmUp() {
  // The room's round wins over a local start, since another client may have written it first.
  if (std::optional<int32_t> r = AsInt(RoomValue(kRnd))) {
    set_round(*r);
  } else {
    WriteFirstRound();
    set_round(0);
  }
  BattleControllerScript* bcs = Controller();
  if (bcs != nullptr) bcs->set_ShopMoney(config->startBalance);
  SetBotsMoney(config->startBalance);
  _isWeaponsAutodestroyEnabled = false;
  _isRagdollAutodestroyEnabled = false;
  // Emptied first, so that a repeated call does not list the plants twice.
  _bombPlants.clear();
  for (engine::SceneObject* p : SortedPlants()) _bombPlants.emplace_back(p);
  TeamShooterController::EndWarmUp();
}

// Sets up a round, not only the first: RestartRound comes here for every later one.
void BombController::PostWarmUp() {
  TeamShooterController::PostWarmUp();
  // A room made without the warm-up starts here: its rounds need the first mark too.
  if (_round <= 0 && RoomValue(kRnd) == nullptr) {
    WriteFirstRound();
    // Only a negative round, meaning none so far, is raised to 0.
    if (_round < 0) set_round(0);
  }
  // From here on the dead stay out until the next round.
  _canRespawn = false;
  _autoRespawn = false;
  const auto& unlock = BattleControllerScript::links().resetBombBuyingLock;
  if (BattleControllerScript::HasLink(unlock, "resetBombBuyingLock")) unlock();
  ClearAllTemporaryItems();
  _bombFoundTeamFlag = 1;
  // Comes before the check of bps, which needs the bomb made here.
  MakeBomb();
  if (bps) RespawnBomb(Seed());
  DisableAllHighlighting();
  // Adding the round changes the seed from round to round while clients still agree on it: seed
  // 100 in round 3 gives 103. A negative round counts as 0, or it would wrap to a huge unsigned
  // number.
  RestartPlayers(Seed() + static_cast<uint32_t>(std::max(_round, 0)));
  _dist = std::numeric_limits<float>::max();
  BattleControllerScript* bcs = Controller();
  if (hud != nullptr && bcs != nullptr) {
    const int32_t team = bcs->ps ? bcs->ps->facts.team : 0;
    const float freeze = Vexel::GPS ? static_cast<float>(Vexel::GPS->playerConfig.FreezeTime) : 10.0f;
    hud->ShowMessage(TeamText("bomb_start", team), engine::Color(1, 1, 1, 1), freeze);
    if (bcs->ps) hud->ShowMessage(TeamText("bomb_prepare", team), engine::Color(1, 1, 1, 1), freeze);
    hud->ClearMiniMapPoints();
  }
  // Holds the players still through CanMove until UpdateTick finds the freeze time over.
  _isPreparingStage = true;
  restorePolicy = With(restorePolicy, RestoreInventoryPolicy::skipRenew);
  // The mark against which hits and deaths are dated. _EndRoundAndRestart may move it back to the
  // time the room set.
  _roundStartTime = DizuvoNetwork::time();
}

void BombController::OnPreparingEnd() {
  _isPreparingStage = false;
  if (Vexel::ASS4 && Vexel::ASS4->gunleaderswich) Vexel::PlayClip(Vexel::ASS4->gunleaderswich, 1, 1);
  BattleControllerScript* bcs = Controller();
  if (bcs != nullptr && bcs->process() == GameProcess::restart) bcs->set_gameProcess(GameProcess::game);
}

bool BombController::CanMove() { return _warmup || !_isPreparingStage; }

// 20 seconds stand in while no config is loaded.
float BombController::ShoppingTime() { return config ? config->shoppingTime : 20.0f; }

void BombController::UpdateTick() {
  TeamShooterController::UpdateTick();
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  const double timeLeft = static_cast<double>(bcs->gameEndTime()) - engine::Time::realtimeSinceStartupAsDouble();
  const float freeze = Vexel::GPS ? static_cast<float>(Vexel::GPS->playerConfig.FreezeTime) : 10.0f;
  // The freeze is measured from the round's end: with a gameMaxTime of 120 and a freeze of 10 it
  // is over once 110 seconds or fewer are left.
  if (_isPreparingStage && timeLeft - (bcs->gameMaxTime() - freeze) <= 0) OnPreparingEnd();
  // Passes the remaining share of the speed-up time: with a StartTickSpeedUpTime of 30 and 15
  // seconds left the bomb gets 0.5.
  if (bps && timeLeft < config->StartTickSpeedUpTime)
    bps->SpeedUpTick(static_cast<float>(timeLeft) / config->StartTickSpeedUpTime);
  if (!_isPreparingStage) ScanPlayersView();
  // An empty team ends the whole match, but only from round 2 on and outside the freeze time.
  if (IsLastRound() ||
      (_round > 1 && !_isPreparingStage && (bcs->playersInTeam[0] == 0 || bcs->playersInTeam[1] == 0))) {
    EndGame(false, EndGameType::exit);
    return;
  }
  const float now = engine::Time::time();
  // Team 1 wiped out gives the round to team 0. The test for more than 0 players is needed because
  // an empty team would pass as 0 dead out of 0. The time check limits this to one attempt a
  // second.
  if (!_isPreparingStage && bcs->teamDeadPlayers[1] >= bcs->playersInTeam[1] && bcs->playersInTeam[1] > 0 &&
      now - _lastEndRoundSendingTime >= 1) {
    EndRoundV3(EndBombType::killAll, 0);
    if (bps) bps->SetState(BombScript::BombStates::Disarmed);
    _lastEndRoundSendingTime = now;
  }
}

// Ends a round as an explosion. It shares the one-second limit with UpdateTick, so neither reports
// an end right after the other, and a client out of sync reports none.
void BombController::EndRoundV2(int32_t winnerTeam) {
  BattleControllerScript* bcs = Controller();
  const float now = engine::Time::time();
  if (bcs == nullptr || bcs->OutOfSync || now - _lastEndRoundSendingTime < 1) return;
  _lastEndRoundSendingTime = now;
  EndRoundV3(EndBombType::exploded, winnerTeam);
  _bombFoundTeamFlag = 0;
}

void BombController::EndRoundV3(EndGameType endType, int32_t winnerTeam) {
  const int32_t kind = static_cast<int32_t>(endType);
  // Numbers 0 to 2 carry over to the bomb's own kinds; any other end type is treated as an
  // explosion.
  EndRoundV3(kind >= 0 && kind <= 2 ? static_cast<EndBombType>(kind) : EndBombType::exploded, winnerTeam);
}

void BombController::EndRoundV3(EndBombType kind, int32_t winnerTeam) {
  BattleControllerScript* bcs = Controller();
  Room* room = DizuvoNetwork::room();
  if (bcs == nullptr || bcs->process() != GameProcess::game || _warmup || room == nullptr) return;
  // Every client sees the end rule hold on its own state; only the master's
  // word counts, once a round. It writes without expected values: a key a
  // forger wrote on the server, which every client refused, must not block it.
  if (!DizuvoNetwork::isMasterClient() || _endWrittenFor == _round) return;
  // Noted before the write, so further calls in this round do nothing even while the room's answer
  // is still on its way.
  _endWrittenFor = _round;
  Hashtable next;
  next.Set(kRnd, Value(_round + 1));
  next.Set(kRndw, Value(winnerTeam));
  next.Set(kEndt, Value(static_cast<int32_t>(kind)));
  // The time in milliseconds at which the pause ends. The sum is unsigned because the server's
  // counter may pass the largest int32_t, where a signed sum would overflow; the cast turns it
  // into a wrapped value.
  next.Set(Value("!t"), Value(static_cast<int32_t>(static_cast<uint32_t>(DizuvoNetwork::ServerTimestamp()) +
                                                         uint32_t{kRoundPauseSeconds * 1000})));
  // The round's length in milliseconds, 120000 for 120 seconds; RestartRound divides it back.
  next.Set(Value("!et"), Value(static_cast<int32_t>(bcs->gameMaxTime() * 1000)));
  // All clients count the pause from this one time, not from when the change reached them.
  next.Set(kEndRoundTime, Value(DizuvoNetwork::time()));
  room->SetCustomProperties(&next, nullptr);
}

// Reacts to the keys that changed, on every client including the master that wrote them. The round
// is taken over first, since IsLastRound further down reads it.
void BombController::UpdateStateV2(const Hashtable& changed) {
  if (const Value* r = changed.Find(kRnd)) {
    const std::optional<int32_t> next = AsInt(r);
    if (!next) return;
    // A repeated value stops here, so a round is neither paid nor scored twice.
    if (*next == _round) {
      Log::Info("round equal previous");
      return;
    }
    set_round(*next);
  }
  const std::optional<int32_t> winner = AsInt(changed.Find(kRndw));
  // The first round's mark has no winner and ends here. The range check also guards the index into
  // _teamScore.
  if (!winner || *winner < 0 || *winner > 1) return;
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  SetBotsMoney(config->winReward, config->loseReward, *winner);
  const bool won = bcs->ps && bcs->ps->facts.team == *winner;
  // Added to what the player has, and only while there is a local character.
  if (bcs->ps) bcs->set_ShopMoney(bcs->ShopMoney() + (won ? config->winReward : config->loseReward));
  if (won) bcs->BroadcastToRoot("AddValueOtherTask", Value(engine::IntArray{11, 1}));  // a round won
  if (const std::optional<int32_t> kind = AsInt(changed.Find(kEndt))) {
    if (won) bcs->bonusCounters.Add(BonusVariableType::bombRoundWin);
    // Stays for an explosion; the other two kinds replace it below.
    const char* reason = "ui_roundwinreason2";
    if (*kind == static_cast<int32_t>(EndBombType::killAll)) {
      reason = "ui_roundwinreason3";
      if (bps) bps->SetState(BombScript::BombStates::Disarmed);
    } else if (*kind == static_cast<int32_t>(EndBombType::disarmed)) {
      reason = "ui_roundwinreason1";
    } else if (bps) {
      bps->DoExplosion();
    }
    if (hud != nullptr) hud->ShowRoundEnd(*winner, Localize::T(reason));
  }
  if (Vexel::ASS4 && Vexel::ASS4->playergetknife) Vexel::PlayClip(Vexel::ASS4->playergetknife, 1, 1);
  // Must precede IsLastRound, or a deciding win would start another round.
  bcs->_teamScore[static_cast<size_t>(*winner)] += 1;
  if (IsLastRound()) {
    if (bps) bps->gameObject().SetActive(false);
    EndGame(false, EndGameType::exit);
    return;
  }
  // Only one restart may be pending, or two routines would each restart the round.
  if (!endRoundTaskRunning_) {
    endRoundTaskRunning_ = true;
    _endRoundTask = StartRoutine(_EndRoundAndRestart());
  }
}

// Waits out the pause and starts the next round. A finished match leaves at once, with the flag
// cleared.
engine::Routine BombController::_EndRoundAndRestart() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() == GameProcess::end) {
    endRoundTaskRunning_ = false;
    co_return;
  }
  _isRestarting = true;
  // Leaving the game state makes UpdateTick, EndRoundV3 and BombDisarm return early during the
  // pause.
  bcs->set_gameProcess(GameProcess::restart);
  if (bps) bps->gameObject().SetActive(false);
  // Read once before the wait, so later changes to the room do not shift this restart.
  const double restartAt = AsSeconds(RoomValue(kEndRoundTime)) + kRoundPauseSeconds;
  while (SafeServerTimeDiff(restartAt, DizuvoNetwork::time()) > 0) co_await engine::NextFrame();
  // Cleared before the restart, so that the end of the new round can start the routine again.
  endRoundTaskRunning_ = false;
  RestartRound();
  // The round began at the room's time, not when this client got to it: a
  // client that lags would otherwise drop the round's first hits and deaths.
  const double late = SafeServerTimeDiff(_roundStartTime, restartAt);
  // With a restart due at 500 and this client arriving at 503, the round is dated 500. Without an
  // end time in the room restartAt would be just the pause length, so the local time stays.
  if (RoomValue(kEndRoundTime) != nullptr && late > 0 && late < kMaxRoundStartLagSeconds) _roundStartTime = restartAt;
}

void BombController::RestartRound() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  // A survivor starts the next round with what it carries, purchases included.
  if (bcs->ps && !bcs->ps->dead && _cachedInventory) _cachedInventory = bcs->ps->fastInventar();
  if (_round >= _nextRoundToChangeTeam) SwapTeams();
  const std::optional<int32_t> et = AsInt(RoomValue(Value("!et")));
  const int32_t real = static_cast<int32_t>(engine::Time::realtimeSinceStartup());
  // The clock is local: 120000 ms with 35 seconds since startup gives an end at 155. UpdateTick
  // compares it with the same clock.
  bcs->gameEndTime() = (et ? *et : static_cast<int32_t>(bcs->gameMaxTime() * 1000)) / 1000 + real;
  bcs->gameStartTime = static_cast<float>(real);
  // From round 2 on the room is closed to newcomers; the IsOpen test spares a write once that is
  // done.
  if (Room* room = DizuvoNetwork::room(); room != nullptr && _round > 1 && room->IsOpen()) room->SetIsOpen(false);
  PostWarmUp();
  bcs->set_gameProcess(GameProcess::game);
  _isRestarting = false;
}

// The scores swap along with the sides, so each group of players keeps its wins. Loadout and money
// start afresh for the second half.
void BombController::SwapTeams() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  std::swap(bcs->_teamScore[0], bcs->_teamScore[1]);
  // No bot is added or removed while the teams change sides.
  bcs->BlockBotBalanceByTime(5, false);
  bcs->BlockBotBalanceByTime(5, true);
  for (PlayerInfo* row : bcs->playersInfo)
    if (row->ps) ValidatePlayerTeam(*row->ps);
  _cachedInventory = ResetInventory(_cachedInventory);
  bcs->set_ShopMoney(config->startBalance);
  SetBotsMoney(config->startBalance);
  // 99 keeps later restarts from swapping again, as long as a match has fewer rounds than that.
  _nextRoundToChangeTeam = 99;
  _teamsSwapped = true;
  if (hud != nullptr) hud->ShowTeamChanged();
}

// Works from the team a player started in, not the current one, so a second call changes nothing.
// The start is read from "t0", then "t", then the character itself.
void BombController::ValidatePlayerTeam(PlayerScript& player) {
  const PlayerPtr owner = player.owner();
  std::optional<int32_t> start;
  if (owner) {
    start = AsInt(owner->CustomProperties.Find(Value("t0")));
    if (!start) start = AsInt(owner->CustomProperties.Find(Value("t")));
  }
  if (!start) start = player.facts.team;
  // Starting team 0 gives 1, and 1 gives 0.
  const int32_t target = (*start + 1) % 2;
  if (player.facts.team == target) {
    Log::Info(player.playerName() + " already in team " + std::to_string(target));
    return;
  }
  PhotonView* view = player.photonView();
  if (owner && view != nullptr && view->isMine()) {
    // Stored before SetTeam, so that a later call still finds the starting team and not the new
    // one. Only the owning client writes it.
    Hashtable t0{{Value("t0"), Value(*start)}};
    owner->SetCustomProperties(&t0);
  }
  player.SetTeam(target);
}

// Rounds count from 0, so reaching roundsCount means all have been played. The other way is a
// majority: with 15 rounds 8 wins pass 15 / 2 = 7.
bool BombController::IsLastRound() {
  const BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return false;
  const int32_t rounds = config->roundsCount;
  return _round >= rounds || std::max(bcs->_teamScore[0], bcs->_teamScore[1]) > rounds / 2;
}

void BombController::PlayerInstantiated(PlayerScript& character) {
  PhotonView* view = character.photonView();
  // Only this client's own player goes on; bots and remote characters need none of what follows.
  if (character.bot || view == nullptr || !view->isMine()) return;
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  // A round runs once the room has its first round; the first entry of a
  // room without a warm-up comes before that and plays.
  const bool roundRuns = _roundStartTime > 0 || RoomValue(kRnd) != nullptr;
  if (bcs->process() == GameProcess::game && !_warmup && roundRuns) {
    // A round is running: wait for the next one as a spectator.
    character.dead = true;
    character.health = 0;
    HighlightTeamPlayers(character.facts.team, true);
    if (hud != nullptr) hud->FollowSwap(0.1f);
    _cachedInventory = ResetInventory(_cachedInventory);
    // Needed before the team check below, which compares the round with the one for the swap.
    if (std::optional<int32_t> r = AsInt(RoomValue(kRnd))) set_round(*r);
    if (_isRestarting) {
      bcs->set_gameProcess(GameProcess::game);
      _isRestarting = false;
    }
  }
  bcs->RebuildPlayersTable(true);
  if (bcs->NO && !DizuvoNetwork::isMasterClient()) bcs->NO->SendMeGameParams();
  // Whoever joins after the swap is put on the opposite side too, in line with those who changed
  // during the match.
  if (_round >= _nextRoundToChangeTeam) {
    Log::Info("instantiated after swap team round. Try change team. my current team " +
              std::to_string(character.facts.team));
    ValidatePlayerTeam(character);
    // The room has swapped already: this client's next restart must not swap again.
    _nextRoundToChangeTeam = 99;
    _teamsSwapped = true;
  }
}

void BombController::OnPhotonDisconnected() {
  TeamShooterController::OnPhotonDisconnected();
  // A stopped routine never reaches the line that clears its flag, so the flag is cleared here;
  // otherwise no later round end could start a restart.
  if (endRoundTaskRunning_) StopRoutine(_endRoundTask);
  endRoundTaskRunning_ = false;
}

bool BombController::ValidateDamage(Pawn* /*killer*/, int16_t weaponType, int16_t /*damage*/,
                                    const engine::Vector3& /*fromPos*/, const engine::Vector3& /*damagePos*/,
                                    double time) {
  const BattleControllerScript* bcs = Controller();
  // Bomb damage also counts outside the game state, since the explosion goes with the round's end
  // and its hits may come during the pause.
  const bool bomb = weaponType == -12;
  if (!bomb && (bcs == nullptr || bcs->process() != GameProcess::game)) return false;
  // A hit dated at or before the round's start belongs to an earlier round and is refused. Before
  // any round has started nothing is compared.
  if (_roundStartTime > 0 && !(SafeServerTimeDiff(time, _roundStartTime) > 0)) return false;
  return true;
}

bool BombController::ValidateDeath(double time) {
  // SafeServerTimeDiff is positive when its first time is the later one.
  return _roundStartTime <= 0 || SafeServerTimeDiff(time, _roundStartTime) > 0;
}

bool BombController::CheckActionCurrentRound(double actionTime) {
  return SafeServerTimeDiff(actionTime, _roundStartTime) > 0;
}

// ------------------------------------------------------------------ the bomb's messages

bool BombController::HasLivingDefuser(int32_t actor) const {
  const BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return false;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* c = row->ps.get();
    if (c != nullptr && !c->dead && c->facts.team == 1 && ActorOf(*c) == actor) return true;
  }
  return false;
}

std::vector<BattleRpc> BombController::BattleRpcs() {
  BattleRpc start;
  start.name = "StartDefuse";
  start.wantsInfo = true;
  // Admission is decided by the state at arrival; the call itself then trusts that a defuser
  // exists.
  start.admit = [this](const engine::ValueArray&, const MessageContext& ctx) { return HasLivingDefuser(ctx.sender); };
  start.admitWhat = "a living team-1 character or bot of the sender";
  start.call = [this](const engine::ValueArray&, const PhotonMessageInfo& info) { StartDefuse(info); };

  BattleRpc disarm;
  disarm.name = "BombDisarm";
  disarm.wantsInfo = true;
  disarm.admit = [this](const engine::ValueArray&, const MessageContext& ctx) {
    if (!bps || !config) return false;
    const BattleControllerScript* bcs = Controller();
    if (bcs == nullptr) return false;
    bool near = false;
    const engine::Vector3 at = bps->transform().position();
    for (const PlayerInfo* row : bcs->playersInfo) {
      PlayerScript* c = row->ps.get();
      // The sender needs a living team-1 character within the trigger radius plus 2 units of the
      // bomb.
      if (c != nullptr && !c->dead && c->facts.team == 1 && ActorOf(*c) == ctx.sender &&
          engine::Vector3::Distance(c->transform().position(), at) <= kBombTriggerRadius + 2.0f)
        near = true;
    }
    if (!near) return false;
    // Only whether a defuse was started is checked here; BombDisarm checks how long it lasted.
    for (const auto& [actor, when] : defuseStarts)
      if (actor == ctx.sender) return true;
    return false;
  };
  disarm.admitWhat = "a defuser at the bomb whose defuse started";
  disarm.call = [this](const engine::ValueArray&, const PhotonMessageInfo& info) { BombDisarm(info); };
  return {start, disarm};
}

void BombController::StartDefuse(const PhotonMessageInfo& info) {
  const double now = info.timestamp();
  bool known = false;
  // One entry per actor: starting again overwrites the time, so an interrupted defuse has to be
  // held in full.
  for (auto& [actor, when] : defuseStarts)
    if (actor == info.senderActor) {
      when = now;
      known = true;
    }
  if (!known) defuseStarts.emplace_back(info.senderActor, now);
  if (bps) bps->PlayDefuseStart();
}

void BombController::BombDisarm(const PhotonMessageInfo& info) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  // A defuse of a round that has already ended.
  if (SafeServerTimeDiff(AsSeconds(RoomValue(kEndRoundTime)), info.timestamp()) > 0) {
    Log::Info("BombDisarm after the round end: dropped");
    return;
  }
  // The defuse's length by the sender's own stamps, which the way here does not
  // change: both messages may well arrive in one frame.
  if (!info.local && config) {
    // With a timeToDifuse of 10, 9.5 seconds between the sender's two messages are enough. A local
    // message skips this check.
    bool heldLongEnough = false;
    for (const auto& [actor, when] : defuseStarts)
      if (actor == info.senderActor && SafeServerTimeDiff(info.timestamp(), when) >= config->timeToDifuse - 0.5f)
        heldLongEnough = true;
    if (!heldLongEnough) {
      Log::Warning("BombDisarm too soon after its StartDefuse: dropped");
      return;
    }
  }
  // Every client gets here, but EndRoundV3 writes only on the master; the lines after it change
  // the bomb on each.
  EndRoundV3(EndBombType::disarmed, 1);
  _bombFoundTeamFlag = 0;
  if (bps) bps->SetState(BombScript::BombStates::Disarmed);
}

bool BombController::canDisarm(IWorldPickup& touched, PlayerScript& ps) {
  // The bomb is cast to the interface before comparing, because the two pointers must have the
  // same type. Other pickups are refused.
  return bps && &touched == static_cast<IWorldPickup*>(bps.get()) && canDisarm(bps.get(), ps);
}

bool BombController::canDisarm(BombScript* bomb, PlayerScript& player) {
  return bomb != nullptr && bomb->CanActivate(player);
}

void BombController::ActivateByPlayer(IWorldPickup& bomb, PlayerScript& ps) {
  if (bps && &bomb == static_cast<IWorldPickup*>(bps.get())) bps->ActivateByPlayer(ps);
}

// ------------------------------------------------------------------ economy and loadout

void BombController::SetBotsMoney(int32_t value) { SetBotsMoney(value, value, -1); }

void BombController::SetBotsMoney(int32_t winValue, int32_t loseValue, int32_t winnerTeam) {
  const BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* c = row->ps.get();
    // Each client sets money only for the bots it drives; the rest are left to their own clients.
    if (c == nullptr || !c->checkIsBot || !c->isOwnBot()) continue;
    auto* brain = c->gameObject().GetComponent<BombBotScript>();
    if (brain == nullptr) {
      Log::Error("A bomb bot without a bomb brain: " + c->playerName());
      continue;
    }
    brain->set_ShopMoney(c->facts.team == winnerTeam ? winValue : loseValue);
  }
}

// Builds a fresh loadout and also writes it to the shop. Slots from 6 on survive from the given
// inventory; without one they are filled with (0, 0).
FastInventory BombController::ResetInventory(std::optional<FastInventory> inventory) {
  FastInventory out{};
  if (inventory) {
    out = *inventory;
  } else {
    out.fill(FastInventar(0, 0));
  }
  out[0] = FastInventar::NONE;
  out[1] = FastInventar(InventarType::weapons, 0);
  // Slot 2 is kept if it holds something, otherwise taken from the player's real inventory.
  if (static_cast<int32_t>(out[2].Type) < 1)
    out[2] = Vexel::GPS ? Vexel::GPS->RealInventory(2) : FastInventar::NONE;
  for (size_t slot = 3; slot <= 5; ++slot) out[slot] = FastInventar::NONE;
  // The shop edits the round's loadout in its working set A.
  const auto& write = BattleControllerScript::links().writeShopTemporarySetA;
  if (BattleControllerScript::HasLink(write, "writeShopTemporarySetA")) write({out.begin(), out.end()});
  return out;
}

FastInventory BombController::MakeInventory(FastInventory fastInventar) {
  // From round 1 on the stored loadout wins and the argument is ignored. RestartRound has stored a
  // survivor's equipment there, and YouDied the reset one.
  if (_round > 0 && _cachedInventory) return *_cachedInventory;
  _cachedInventory = ResetInventory(fastInventar);
  return *_cachedInventory;
}

// Death costs the purchases carried so far.
void BombController::YouDied() {
  _cachedInventory = ResetInventory(_cachedInventory);
  // The XOR flips skipRenew, and so clears it only because PostWarmUp set it at the round's start.
  // One call per round is assumed; a second would set the bit again.
  restorePolicy = static_cast<RestoreInventoryPolicy>(static_cast<uint32_t>(restorePolicy) ^
                                                      static_cast<uint32_t>(RestoreInventoryPolicy::skipRenew));
}

void BombController::KillAssistByMe(PlayerScript& /*other*/) {
  BattleControllerScript* bcs = Controller();
  // Paid only while the round runs, so assists during the pause earn nothing.
  if (bcs != nullptr && bcs->process() == GameProcess::game) bcs->set_ShopMoney(bcs->ShopMoney() + config->assistReward);
}

void BombController::PlayerDeadByMe(PlayerScript& /*other*/) {
  BattleControllerScript* bcs = Controller();
  if (bcs != nullptr && bcs->process() == GameProcess::game) bcs->set_ShopMoney(bcs->ShopMoney() + config->killReward);
}

// Puts the bomb back into the world when its team-0 carrier's things are dropped, unless one is
// there already. The result is false in every case.
bool BombController::DropStuff(PlayerScript& playerScript, const std::map<int32_t, std::string>& /*weaponPickup*/) {
  if (playerScript.facts.team == 1) return false;
  const FastInventar& slot6 = playerScript.fastInventar()[6];
  if (slot6.Type == InventarType::weapons && slot6.Num == BOMB_ID && !bps) MakeBomb();
  return false;
}

}  // namespace vexel
