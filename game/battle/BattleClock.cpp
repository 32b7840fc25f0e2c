// The match clock: the master's start stamp, focus loss and resync, and the
// record written when the application is paused in a match.
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/net/NetworkingPeerBase.h"
#include "game/net/RoomInfo.h"

namespace vexel {

using engine::Log;
using engine::Value;

// Seconds on this client's real-time clock. The value jumps when HandleTimePropertyChanged moves
// gameStartTime to match the master's stamp.
float BattleControllerScript::gameTime() const { return engine::Time::realtimeSinceStartup() - gameStartTime; }

// Publishes the match start and length. A server timestamp of 0 means the time is not known yet,
// so the routine asks once per frame and writes nothing until a real value is there; a stamp of 0
// would give the other clients a meaningless start.
engine::Routine BattleControllerScript::WriteClockProperties() {
  while (DizuvoNetwork::ServerTimestamp() == 0) {
    DizuvoNetwork::FetchServerTimestamp();
    Log::Info("Server time is 0. Fetching timestamp");
    co_await engine::NextFrame();
    Log::Info("ServerTimeStamp fetched: " + std::to_string(DizuvoNetwork::ServerTimestamp()));
  }
  // Looked up after the wait, because the room can be gone by then.
  Room* room = DizuvoNetwork::room();
  if (room == nullptr) co_return;
  // The length travels in milliseconds: 600 seconds go out as 600000, and
  // HandleTimePropertyChanged divides by 1000 again.
  engine::Hashtable stamp{{Value("!t"), Value(DizuvoNetwork::ServerTimestamp())},
                          {Value("!et"), Value(static_cast<int32_t>(_gameMaxTime * 1000))}};
  room->SetCustomProperties(&stamp);
}

void BattleControllerScript::OnPhotonCustomRoomPropertiesChanged(const Value& changedValue) {
  const engine::Hashtable* changed = changedValue.TryGet<engine::Hashtable>();
  if (changed == nullptr || !registered_) return;
  if (NO) NO->OnUpdateState(*changed);
  if (changed->Contains(Value("!t"))) HandleTimePropertyChanged(*changed);
  BotPropertiesChanged(*changed);
}

// Moves the local start back by the time already played. A start that is not an int32 is ignored;
// a missing length leaves gameEndTime_ as it was.
void BattleControllerScript::HandleTimePropertyChanged(const engine::Hashtable& changed) {
  const int32_t* start = changed.Get(Value("!t")).TryGet<int32_t>();
  if (start == nullptr) return;
  const int32_t* length = changed.Get(Value("!et")).TryGet<int32_t>();
  const int32_t startMs = *start;
  const std::optional<int32_t> lengthMs = length ? std::optional<int32_t>(*length) : std::nullopt;
  // The lambda captures nothing and takes copies as parameters: the routine can outlive this call,
  // and captures would die with the temporary closure.
  StartRoutine([](BattleControllerScript* self, int32_t startMs, std::optional<int32_t> lengthMs) -> engine::Routine {
    while (DizuvoNetwork::ServerTimestamp() == 0) {
      DizuvoNetwork::FetchServerTimestamp();
      Log::Info("Props changed. Fetching timestamp");
      co_await engine::NextFrame();
      Log::Info("ServerTimeStamp: " + std::to_string(DizuvoNetwork::ServerTimestamp()));
    }
    const uint32_t elapsed = ElapsedServerMs(static_cast<uint32_t>(DizuvoNetwork::ServerTimestamp()),
                                             static_cast<uint32_t>(startMs));
    // Whole seconds only: at real time 50.5 with 12345 ms elapsed, the start becomes 38.5. A
    // length of 600000 then puts the end at 38 + 600 = 638.
    self->gameStartTime = engine::Time::realtimeSinceStartup() - static_cast<float>(elapsed / 1000);
    if (lengthMs) self->gameEndTime_ = static_cast<int32_t>(self->gameStartTime) + *lengthMs / 1000;
  }(this, startMs, lengthMs));
}

void BattleControllerScript::OnApplicationFocus(bool focused) {
  if (!registered_) return;
  if (!focused) {
    _unfocusRealtime = engine::Time::realtimeSinceStartup();
    _unfocusServerTime = DizuvoNetwork::time();
    OutOfSync = true;
    Log::Info("Set OutOfSync true");
    return;
  }
  // The network clock may lag after a spell in the background, so the later of two times counts.
  // Left at server time 1000 and back 30 seconds later, the estimate is 1030; a network clock of
  // 1005 loses to it.
  ApplicationFocusServerTime = std::max(_unfocusServerTime + engine::Time::realtimeSinceStartup() - _unfocusRealtime,
                                        DizuvoNetwork::time());
  if (NO) NO->ViaServerRPC("SyncWithServerTime", EventCaching::DoNotCache, {});
  _lastSyncSendTime = engine::Time::time();
  Log::Info("Send SyncWithServerTime");
}

// Ends the resync only on this client's own message, and only if it is stamped later than the
// return to focus. Otherwise OutOfSync stays set and Update sends again.
void BattleControllerScript::SyncWithServerTime(const PhotonMessageInfo& info) {
  if (!info.sender || !info.sender->IsLocal) return;
  if (SafeServerTimeDiff(info.timestamp(), ApplicationFocusServerTime) > 0) {
    OutOfSync = false;
    Log::Info("Out of sync = false");
  } else {
    Log::Info(engine::Format("Cant sync. cur({0}) >= prev ({1})", info.timestamp(), ApplicationFocusServerTime));
  }
}

void BattleControllerScript::OnApplicationPause(bool) {
  if (!registered_ || _gameProcess != GameProcess::game) return;
  const std::string& mapName = roomChoice.mapName;
  // BeginGame has already raised battleCount for the next match, so one is taken off: a stored 8
  // means this is match 7.
  engine::Prefs::SetString("game_closed",
                           engine::Format("{0};{1};{2};game_closed;{3}", _gameTypeStr, mapName,
                                          engine::Prefs::GetInt("battleCount", 1) - 1,
                                          static_cast<int>(gameTime())));
}

}  // namespace vexel
