// The warm-up of a match in a room with "wrmu": the wait for the expected
// players, the countdown to the shared end time and the reset at its end.
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/GameTypeControllerBase.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"
#include "game/net/online/OnlineManager.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// Reads a room property as a double. It gives 0 outside a room, for a missing key and for a value
// that is neither a double nor a float, so 0 also stands for "no end time yet" in the checks on
// "wrmu".
double RoomDouble(const char* key) {
  const Room* room = DizuvoNetwork::room();
  const Value* v = room ? room->CustomProperties().Find(Value(key)) : nullptr;
  if (v == nullptr) return 0;
  if (const double* d = v->TryGet<double>()) return *d;
  if (const float* f = v->TryGet<float>()) return *f;
  return 0;
}

}  // namespace

void GameTypeControllerBase::StartWarmup() {
  // A restart stops the earlier routine first; two running side by side would each reach EndWarmUp
  // and reset the scores twice.
  if (warmupTaskStarted_) StopRoutine(warmupTask_);
  warmupTask_ = StartRoutine(_warmUp());
  warmupTaskStarted_ = true;
}

// The default is 2 for a duel and 1 otherwise, and it holds when "epc" is missing, not an integer
// or below 1. A valid "epc" replaces it, capped by the room's size: 8 in a room for 6 gives 6,
// while a room whose MaxPlayers is 0 sets no cap and leaves 8.
int32_t GameTypeControllerBase::WarmupNeedPlayers() const {
  const BattleControllerScript* bcs = Controller();
  int32_t need = bcs != nullptr && bcs->gameType == GameType::duel ? 2 : 1;
  const Room* room = DizuvoNetwork::room();
  const Value* epc = room ? room->CustomProperties().Find(Value("epc")) : nullptr;
  if (epc == nullptr) return need;
  const std::optional<int64_t> value = epc->AsInteger();
  if (!value || *value < 1) {
    Log::Error("Room property \"epc\" is not a player count: the warm-up waits for " + std::to_string(need));
    return need;
  }
  // More players than the room admits would never come.
  const int64_t max = room->MaxPlayers() > 0 ? room->MaxPlayers() : *value;
  return static_cast<int32_t>(std::min(*value, max));
}

engine::Routine GameTypeControllerBase::_warmUp() {
  Log::Info("Warmup started");
  // A network time of 0 counts as a clock not yet known. The end time is compared with this clock,
  // so nothing below may run before it is there; the timestamp is asked for again each second.
  while (DizuvoNetwork::time() == 0) {
    co_await engine::WaitForSeconds(1);
    DizuvoNetwork::FetchServerTimestamp();
    Log::Info("PhotonNetwork.time " + std::to_string(DizuvoNetwork::time()));
  }
  double time = RoomDouble("wrmu");
  // An end time already behind the clock means the match is running: with "wrmu" at 1030 and the
  // clock at 1042 there is nothing to wait for, and the end steps run at once.
  if (time != 0 && SafeServerTimeDiff(time, DizuvoNetwork::time()) < 0) {
    _warmupTimeEnd = time;
    EndWarmUp();
    _warmup = false;
    Log::Info("Warmup time ended. End warmup immediately");
    co_return;
  }
  _warmup = true;
  waitWarmupTimeout = Vexel::GPS ? Vexel::GPS->matchmakeConfig.waitLobbyTime : 30.0f;
  int32_t playersActive = 0;
  // Read once, so a later change of "epc" does not move the number this loop waits for.
  const int32_t needPlayers = WarmupNeedPlayers();
  while (playersActive < needPlayers) {
    // The count is rebuilt in each pass from the rows that have a character, so a player who
    // leaves during the wait no longer counts.
    playersActive = 0;
    if (BattleControllerScript* bcs = Controller())
      for (const PlayerInfo* row : bcs->playersInfo)
        if (row->ps) ++playersActive;
    if (hud != nullptr) hud->SetTimerText("---");
    co_await engine::NextFrame();
    // The message lasts one frame's time and is renewed in each pass, so it goes away by itself
    // once the wait is over.
    if (hud != nullptr) hud->ShowMessage(Localize::T("clan_war_wait"), engine::Color(1, 0, 0, 1), engine::Time::deltaTime());
    // The match clock does not run down while waiting.
    if (BattleControllerScript* bcs = Controller())
      bcs->gameEndTime() += static_cast<int32_t>(std::ceil(engine::Time::deltaTime()));
  }
  if (Room* room = DizuvoNetwork::room()) {
    engine::Hashtable props, expected;
    props.Set(Value("wrmu"), Value(DizuvoNetwork::time() + waitWarmupTimeout));
    // The expected value makes this a check-and-set: the end is stored only while "wrmu" still
    // holds 0.0. Clients that get here later therefore do not push back an end already set. With
    // the clock at 1000 and a wait of 30, the end is 1030.
    expected.Set(Value("wrmu"), Value(0.0));
    room->SetCustomProperties(&props, &expected);
  }
  if (!DizuvoNetwork::offlineMode() && !(Controller() && Controller()->roomChoice.privateRoom()))
    StartRoutine(_Publish());
  while (true) {
    const double now = DizuvoNetwork::time();
    // Without an end time the countdown cannot finish. Once there is one, a difference of exactly
    // 0 already ends the warm-up.
    if (time != 0 && !(SafeServerTimeDiff(time, now) > 0)) {
      _warmupTimeEnd = time;
      // EndWarmUp runs while _warmup is still true, so the OnWarmupEnd actions and PostWarmUp
      // still see the warm-up as active.
      EndWarmUp();
      _warmup = false;
      co_return;
    }
    // Polls until the stored end arrives, whichever client wrote it, then keeps that value and no
    // longer follows the property.
    if (time == 0) time = RoomDouble("wrmu");
    if (hud != nullptr) hud->ShowMessage(Localize::T("warmup_wait"), engine::Color(1, 1, 1, 1), engine::Time::deltaTime());
    const double left = SafeServerTimeDiff(time, now);
    // A negative difference shows as 30. With the end at 1030 and the clock at 1012.5, 17.5 is
    // left and the timer shows 17.
    warmupTimeLeft = left < 0 ? 30 : left;
    if (hud != nullptr) hud->SetTimer(static_cast<int32_t>(warmupTimeLeft));
    if (BattleControllerScript* bcs = Controller()) {
      const float real = engine::Time::realtimeSinceStartup();
      // Start and end are set anew each frame, so the match has its full length when the warm-up
      // ends. With a length of 600 and 45.7 seconds since startup, the end is 645 and the start
      // 45.
      bcs->gameEndTime() = static_cast<int32_t>(bcs->gameMaxTime() + real);
      bcs->gameStartTime = std::trunc(real);
    }
    co_await engine::NextFrame();
  }
}

engine::Routine GameTypeControllerBase::_Publish() {
  // _warmUp keeps warmupTimeLeft current, and EndWarmUp sets it to 0, which also stops this loop.
  // Nothing is published in the last five seconds.
  while (_warmup && warmupTimeLeft > 5) {
    // Each client runs the loop but only the master sends, so a client that becomes master
    // meanwhile takes over at its next turn.
    if (DizuvoNetwork::isMasterClient() && Controller()) {
      auto request = online::OnlineManager::PublishRoomRequest(static_cast<int32_t>(Controller()->gameType));
      if (request) co_await request->Wait();
    }
    co_await engine::WaitForSeconds(5);
  }
}

void GameTypeControllerBase::EndWarmUp() {
  Log::Info("warmup ended");
  if (announcesGameStart() && hud != nullptr)
    hud->ShowMessage(Localize::T("BCS_game_started"), engine::Color(0, 1, 0, 1), 3);
  if (Vexel::ASS4 && Vexel::ASS4->gunleaderswich) Vexel::PlayClip(Vexel::ASS4->gunleaderswich, 1, 1);
  warmupTimeLeft = 0;
  ResetKDA();
  BattleControllerScript* bcs = Controller();
  Room* room = DizuvoNetwork::room();
  // The master alone stamps the clock, so the clients share one start. "!et" is the length in
  // milliseconds: 600 seconds are written as 600000.
  if (room != nullptr && DizuvoNetwork::isMasterClient()) {
    engine::Hashtable clock;
    clock.Set(Value("!t"), Value(DizuvoNetwork::ServerTimestamp()));
    clock.Set(Value("!et"), Value(static_cast<int32_t>((bcs ? bcs->gameMaxTime() : 0) * 1000)));
    room->SetCustomProperties(&clock);
  }
  if (room != nullptr && !(bcs && bcs->roomChoice.privateRoom())) {
    // Visibility is read before it is cleared: a room still visible is closed as well, while one
    // already hidden keeps its open state.
    if (room->IsVisible()) room->SetIsOpen(false);
    room->SetIsVisible(false);
  }
  if (bcs != nullptr) {
    bcs->set_gameProcess(GameProcess::game);
    bcs->ResetAllBonuses();
  }
  // The actions are moved out before they run, so one that sets OnWarmupEnd again is not wiped
  // afterwards. The explicit null is needed because a moved-from std::function has no specified
  // content.
  std::function<void()> actions = std::move(OnWarmupEnd);
  OnWarmupEnd = nullptr;
  if (actions) actions();
  PostWarmUp();
}

// Keeps points made after the shared end that reach this client while it is still warming up;
// ResetKDA would otherwise wipe them. With the end at 1030, a score stamped 1030.4 is kept and one
// stamped 1029.9 is not.
void GameTypeControllerBase::KeepPastWarmup(int32_t team, int32_t score, double time) {
  if (!_warmup || team < 0 || static_cast<size_t>(team) >= _teamScorePastWarmup.size()) return;
  const double end = RoomDouble("wrmu");
  if (end != 0 && SafeServerTimeDiff(time, end) > 0) _teamScorePastWarmup[static_cast<size_t>(team)] += score;
}

void GameTypeControllerBase::ResetKDA() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  // Team scores restart from the kept points, not from zero: a warm-up score of 5 to 3 with 2 kept
  // for the second team becomes 0 to 2.
  for (size_t t = 0; t < bcs->_teamScore.size(); ++t)
    bcs->_teamScore[t] = t < _teamScorePastWarmup.size() ? _teamScorePastWarmup[t] : 0;
  _teamScorePastWarmup.fill(0);
  for (PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* c = row->ps.get();
    // A row can be without a character, so the character's facts and the row's own counters are
    // reset separately.
    if (c != nullptr) c->facts.deadTimes = c->facts.kills = c->facts.frags = 0;
    row->Help = row->Deaths = row->Frags = 0;
    // An own bot's published counters go back to zero with it: its character reads
    // them back whenever its table comes round again, and would take the warm-up's.
    if (c == nullptr || !c->isOwnBot()) continue;
    if (const BotPtr bot = bcs->BotOf(c->owner().get())) {
      bot->CustomProperties.Set(engine::Value("@f"), engine::Value(int32_t{0}));
      bot->CustomProperties.Set(engine::Value("@d"), engine::Value(int32_t{0}));
      bcs->SyncBot(bot);
    }
  }
}

}  // namespace vexel
