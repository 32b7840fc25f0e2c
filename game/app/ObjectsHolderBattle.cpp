// From a joined room to the loaded battle scene: the room events, the start
// task, the level load with its packs and player models, and the next map.
#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/app/AssetHolders.h"
#include "game/app/GUIConsole.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PhotonPrefabPool.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/app/VexelApp.h"
#include "game/app/VexelTask.h"

namespace vexel {

using engine::Log;
using engine::Value;

namespace {

// The largest int64_t in "m" counts as no map: RoomMap() then returns nothing.
constexpr int64_t kNotSet = std::numeric_limits<int64_t>::max();
// These two game types need Assets7 besides the common packs; kMission is also the answer for a
// scene name with no known prefix.
constexpr int kSurvival = 1, kMission = 5;

BattleEntryLinks& L() { return ObjectsHolderScript::battleLinks(); }

// Guards an optional hook: an unset one is reported by name and the caller takes its fallback
// (false, 0, null), where calling an empty std::function would throw.
template <class F>
bool Has(const std::function<F>& hook, std::string_view name) {
  if (hook) return true;
  Log::MissingHook("BattleEntryLinks", name);
  return false;
}

std::optional<std::string> RoomName() { return Has(L().roomName, "roomName") ? L().roomName() : std::nullopt; }
engine::Hashtable* RoomProperties() { return Has(L().roomProperties, "roomProperties") ? L().roomProperties() : nullptr; }
bool Offline() { return Has(L().offlineMode, "offlineMode") && L().offlineMode(); }
bool Master() { return Has(L().isMasterClient, "isMasterClient") && L().isMasterClient(); }
RootBattleView* Battle() { return Has(L().battle, "battle") ? L().battle() : nullptr; }

int Decode(char letter) { return Has(L().decodeServerCode, "decodeServerCode") ? L().decodeServerCode(letter) : 0; }

// A value as log text, cut to 128 bytes. A string is taken as it is, anything else goes through
// ToString().
std::string Text(const Value& v) {
  const std::string* s = v.AsString();
  return (s ? *s : v.ToString()).substr(0, 128);
}

// The room's "m" when it is a set map id.
std::optional<int64_t> RoomMap() {
  const engine::Hashtable* props = RoomProperties();
  const Value* m = props ? props->Find(Value("m")) : nullptr;
  const int64_t* id = m ? m->TryGet<int64_t>() : nullptr;
  if (id == nullptr || *id == kNotSet) return std::nullopt;
  return *id;
}

// The index of the built-in map that the room's creator chose ("_m", a map id),
// when it is one of that game type's; a private room carries its map only there.
std::optional<int64_t> ChosenMap(int gameType) {
  const engine::Hashtable* props = RoomProperties();
  const Value* m = props ? props->Find(Value("_m")) : nullptr;
  const int64_t* id = m ? m->TryGet<int64_t>() : nullptr;
  const auto& list = ObjectsHolderScript::links().builtInMaps;
  const std::vector<BuiltInMap>* maps = id && list ? list() : nullptr;
  if (maps == nullptr) return std::nullopt;
  for (size_t i = 0; i < maps->size(); ++i)
    if ((*maps)[i].Id == *id) {
      // The result is the position in the list and not the id, because "m" carries an index: with
      // ids 10 to 17 in order, "_m" 15 gives 5. An entry that does not suit the game type ends the
      // search and falls through to the warning.
      if ((*maps)[i].ValidFor(gameType)) return static_cast<int64_t>(i);
      break;
    }
  Log::Warning("The room's chosen map " + std::to_string(*id) + " is no built-in map of game type " +
               std::to_string(gameType));
  return std::nullopt;
}

}  // namespace

// One table for the whole process, made on the first call and handed out by mutable reference, so
// a hook set here changes what all root instances call.
BattleEntryLinks& ObjectsHolderScript::battleLinks() {
  static BattleEntryLinks links;
  return links;
}

void ObjectsHolderScript::OnJoinedRoom() { OnRealJoinedRoom(); }

// Handles a room once: _realRoom remembers the name until OnLeftRoom() clears it, so both the join
// event and an early property change may lead here. It refreshes tempMap, lets the master supply a
// missing map and then starts the load.
void ObjectsHolderScript::OnRealJoinedRoom() {
  const std::optional<std::string> name = RoomName();
  if (!name || name == _realRoom) return;
  _realRoom = name;
  Log::Info("OnJoinedRoom " + *name);
  if (Has(L().joinedRoom, "joinedRoom")) L().joinedRoom(*name);
  // The battle of this very room is already up, so tempMap stays as it is and nothing is loaded
  // over it.
  if (tempMap && tempMap->roomName == *name && Battle() != nullptr) return;
  // The first letter of the room name codes the game type and the second the sub type. With a
  // decoder that counts from a as 0, "ea..." gives type 4 and sub type 0; a missing letter gives
  // 0.
  const int gameType = name->empty() ? 0 : Decode((*name)[0]);
  // Offline, a tempMap filled beforehand is kept. Online each newly joined room starts from a
  // fresh one, so no mission data of the previous room stays behind.
  if (!Offline() || !tempMap) {
    tempMap.emplace();
    tempMap->GameType = gameType;
  }
  tempMap->roomName = *name;
  tempMap->SubGameType = name->size() > 1 ? Decode((*name)[1]) : 0;
  if (!RoomMap()) {
    // Only the master may give the room its map; a joiner waits for it.
    if (Master() && Has(L().setRoomProperties, "setRoomProperties")) {
      const std::optional<int64_t> chosen = ChosenMap(gameType);
      L().setRoomProperties(engine::Hashtable{{Value("m"), Value(chosen ? *chosen : randomMap(gameType))}});
    }
    Log::Error("Map id is not setted!");
  }
  // Called even while "m" is missing: the task then ends early, and the property change that
  // brings the map can start another.
  StartGameLevel();
}

void ObjectsHolderScript::OnLeftRoom() {
  // Both must go for the same room to be entered again: _realRoom would stop the join and
  // startedMap the load.
  _realRoom.reset();
  startedMap.reset();
  Log::Info("On left room");
  if (Has(L().leftRoom, "leftRoom")) L().leftRoom(lastTempMap ? lastTempMap->roomName : std::string());
}

void ObjectsHolderScript::OnCreatedRoom() { Log::Info("OnCreatedRoom"); }

void ObjectsHolderScript::OnPhotonJoinRoomFailed(const Value&) {
  if (Has(L().printMessage, "printMessage")) L().printMessage(Localize::T("connect_failed"), engine::Color(1, 0, 0, 1));
}

void ObjectsHolderScript::OnPhotonCreateRoomFailed(const Value&) {
  if (Has(L().printMessage, "printMessage"))
    L().printMessage(Localize::T("create_room_failed"), engine::Color(1, 0, 0, 1));
}

void ObjectsHolderScript::OnJoinedLobby() {
  if (Has(L().clearLobbyTeam, "clearLobbyTeam")) L().clearLobbyTeam();
}

void ObjectsHolderScript::OnConnectedToPhoton() { Log::Info("Connected To Dizuvo"); }

void ObjectsHolderScript::OnDisconnectedFromPhoton() {
  // Lets go of the start task, so the next StartGameLevel() makes a new one instead of returning
  // this one.
  _state = nullptr;
  Log::Info("Disconnected From Doz");
}

void ObjectsHolderScript::OnConnectionFail(const Value& cause) {
  Log::Info("Disconnected From Doz" + Text(cause));
}

// Works in two stages. If the join was not handled yet, the room's own table is first brought in
// line with the incoming one and the join is run from here. Afterwards only "m" matters: without a
// battle it can start the load a joiner waits for, and with one a new id leads to NextMap().
void ObjectsHolderScript::OnPhotonCustomRoomPropertiesChanged(const Value& customProperties) {
  const engine::Hashtable* changed = customProperties.TryGet<engine::Hashtable>();
  if (changed == nullptr) return;
  const std::optional<std::string> name = RoomName();
  if (name && name != _realRoom) {
    if (engine::Hashtable* local = RoomProperties()) {
      // Changes are collected here and applied after the loop, because altering the table while
      // walking it could invalidate the iteration.
      std::vector<Value> removed;
      std::vector<std::pair<Value, Value>> taken;
      for (const auto& [key, value] : *local) {
        const Value* incoming = changed->Find(key);
        // A key that is absent or null in the incoming table is dropped: local m 0 and old 1
        // against an incoming m 2 end as m 2 alone.
        if (incoming == nullptr || incoming->IsNull()) {
          removed.push_back(key);
          OnlyDebug::ColoredMessage("Room does not contain props " + Text(key), "", "#A569BD");
        } else if (!(*incoming == value)) {
          taken.emplace_back(key, *incoming);
          OnlyDebug::ColoredMessage("Props differs. key " + Text(key) + ", room value " + Text(value) +
                                        ", input props value " + Text(*incoming),
                                    "", "#A569BD");
        }
      }
      for (const Value& key : removed) local->Remove(key);
      for (auto& [key, value] : taken) local->Set(key, std::move(value));
    }
    OnRealJoinedRoom();
    return;
  }
  const Value* m = changed->Find(Value("m"));
  const int64_t* id = m ? m->TryGet<int64_t>() : nullptr;
  if (id == nullptr || !tempMap) return;
  if (Battle() == nullptr) {
    // A joiner that found no map waits for the master's.
    if (!startedMap && name && tempMap->roomName == *name) StartGameLevel();
    return;
  }
  if (*id == tempMap->Id) return;
  // Written before the routine starts, so the same id arriving again stops at the check above and
  // does not start a second NextMap().
  tempMap->Id = *id;
  StartRoutine(NextMap());
}

// While the held task is alive, a repeated call returns it and starts nothing, so NextMap() can
// wait on the result in either case.
std::shared_ptr<data::VexelTask> ObjectsHolderScript::StartGameLevel() {
  if (_state && _state->Alive()) return _state;
  _state = data::VexelTask::StartCoroutine(this, data::MethodCallback(this, &ObjectsHolderScript::_StartGameLevel));
  return _state;
}

bool ObjectsHolderScript::TempMapValid() const {
  // Offline passes even without a tempMap, so callers must still test for one. Online, an absent
  // room name never equals the stored string, and the check fails once the room is left.
  if (Offline()) return true;
  if (!tempMap) return false;
  return RoomName() == tempMap->roomName;
}

// A prefix counts only with an underscore behind it: "tm" matches "tm_port" but not "tmport". The
// first match in the hook's order wins.
int ObjectsHolderScript::gameTypeFromScane(std::string_view mapName) const {
  if (Has(L().gameTypePrefixes, "gameTypePrefixes"))
    for (const auto& [prefix, gameType] : L().gameTypePrefixes())
      if (mapName.starts_with(prefix + "_")) return gameType;
  return kMission;
}

void ObjectsHolderScript::BackToMainMenu(const std::string& why) {
  Log::Error(why + ": back to the main menu");
  _isLoading = false;
  // _StartGameLevel() stops the queue before it checks the map id; without this line it would stay
  // stopped in the menu.
  if (Has(L().setMessageQueueRunning, "setMessageQueueRunning")) L().setMessageQueueRunning(true);
  if (Has(L().leaveRoom, "leaveRoom")) L().leaveRoom();
  VexelApp::LoadLevelAsync("MainMenu");
}

// Decides whether the room's map needs loading, fills tempMap from it, then runs _LoadGameLevel()
// and waits for it. An early co_return ends the task, so a later StartGameLevel() can try again.
engine::Routine ObjectsHolderScript::_StartGameLevel() {
  const bool offline = Offline();
  if (!offline) {
    if (Has(L().insideLobby, "insideLobby") && L().insideLobby()) co_return;
    if (Master() && Has(L().sendOutgoingCommands, "sendOutgoingCommands")) L().sendOutgoingCommands();
  }
  if (!TempMapValid() || !tempMap) co_return;
  const std::optional<int64_t> m = RoomMap();
  if (!m) co_return;  // a joiner waits for the master's map
  const std::string room = RoomName().value_or(tempMap->roomName);
  // What matters is the map this root loaded, not the id a next map wrote ahead.
  if (startedMap && startedMap->first == room && startedMap->second == *m) co_return;
  // Stays stopped when this routine ends normally; a refused map id turns it on again through
  // BackToMainMenu().
  if (Has(L().setMessageQueueRunning, "setMessageQueueRunning")) L().setMessageQueueRunning(false);
  tempMap->Id = *m;
  if (!offline) {
    if (*m < 0) {
      // A negative id means the mission of its absolute value: -12 is mission 12. The clamp keeps
      // both the negation and the cast in range, so the lowest int64_t gives 2147483647 instead of
      // overflowing.
      tempMap->missionId = static_cast<int>(-std::max<int64_t>(*m, -INT32_MAX));
      const auto mission = Has(L().mission, "mission") ? L().mission(tempMap->missionId) : std::nullopt;
      if (!mission) {
        BackToMainMenu(engine::Format("No mission {0} for map id {1}", tempMap->missionId, *m));
        co_return;
      }
      tempMap->mapName = mission->first;
      tempMap->missionType = mission->second;
    } else {
      const std::vector<BuiltInMap>* maps =
          ObjectsHolderLinks::Has(links().builtInMaps, "builtInMaps") ? links().builtInMaps() : nullptr;
      // The id is not negative here, so this upper bound is enough for the cast to size_t below.
      // With three maps, 0 to 2 pass.
      if (maps == nullptr || *m >= static_cast<int64_t>(maps->size())) {
        BackToMainMenu(engine::Format("No built-in map {0}", *m));
        co_return;
      }
      tempMap->mapName = (*maps)[static_cast<size_t>(*m)].sceneName;
    }
    if (!room.empty()) tempMap->GameType = Decode(room[0]);
    if (const engine::Hashtable* props = RoomProperties()) {
      // An absent "mcfg" leaves the earlier configuration alone; only an explicit null empties it.
      if (const Value* cfg = props->Find(Value("mcfg"))) {
        if (const auto* ints = cfg->TryGet<engine::IntArray>()) tempMap->missionConfig = *ints;
        else if (cfg->IsNull()) tempMap->missionConfig.clear();
      }
    }
  }
  Log::Info("Start game at MAP:" + std::to_string(*m));
  if (loadRunning_) StopRoutine(loadHandle_);
  loadRunning_ = false;
  BeginLoading();
  const std::pair<std::string, int64_t> pending{tempMap->roomName, tempMap->Id};
  if (_pendingMap == pending) co_return;
  _pendingMap = pending;
  // Noted before the load begins, so a second start for the same room and map ends at the check
  // above even while the first is still loading.
  startedMap = std::pair{room, *m};
  // Must be true before the wait below, which lasts until _LoadGameLevel() clears it as its last
  // step.
  loadRunning_ = true;
  loadHandle_ = StartRoutine(_LoadGameLevel());
  while (loadRunning_) co_await engine::NextFrame();
}

// Failure here only logs and returns, so the level load goes on without ready-made models. A room
// size of 0 or less asks for none.
void ObjectsHolderScript::PrecachePlayers() {
  Log::Info("Precache Players");
  const std::shared_ptr<PhotonPrefabPool> pool =
      Has(L().networkedPool, "networkedPool") ? L().networkedPool() : nullptr;
  const int wanted = Has(L().roomMaxPlayers, "roomMaxPlayers") ? L().roomMaxPlayers() : 0;
  if (wanted <= 0) return;
  if (!pool || !Vexel::ASS5 || !Vexel::ASS5->playerModel) {
    Log::Error("Precache Players: no networked pool or player model");
    return;
  }
  const std::string model = Vexel::ASS5->playerModel->name();
  // Runs within a single frame: with 3 wanted and 1 cached it makes two copies. Losing the room
  // name ends it early.
  while (RoomName() && pool->GetCacheCount(model) < wanted) {
    const int before = pool->GetCacheCount(model);
    pool->Precahce(model);
    // A pool that cannot make a copy would hold the main thread for ever.
    if (pool->GetCacheCount(model) <= before) {
      Log::Error("Precache Players: no copy of " + model.substr(0, 64) + " could be made");
      return;
    }
  }
}

// The order matters: packs are requested, then waited for, and only then are player models made,
// since PrecachePlayers() gives up without Vexel::ASS5. Clearing loadRunning_ at the end releases
// the waiting _StartGameLevel().
engine::Routine ObjectsHolderScript::_LoadGameLevel() {
  if (Vexel::console) Vexel::console->Limit();
  VexelAnalytics::SendStat("loadGameLevel");
  Vexel::RM->UnloadASS2();
  if (Has(L().downloadGameData, "downloadGameData")) L().downloadGameData();
  ResourcePackLinks& packs = Vexel::RM->packs;
  if (!packs.require) {
    Log::MissingHook("ResourceManager", "require");
  } else {
    packs.require("Assets5");
    packs.require("Assets6");
    if (tempMap && (tempMap->GameType == kMission || tempMap->GameType == kSurvival)) packs.require("Assets7");
  }
  while (Has(L().packsPending, "packsPending") && L().packsPending()) co_await engine::WaitForSeconds(0.2);
  co_await engine::NextFrame();
  PrecachePlayers();
  Log::Info("Start game level");
  VexelApp::LoadLevelAsync("HUDMob");
  _pendingMap.reset();
  loadRunning_ = false;
}

void ObjectsHolderScript::AutoNextMap() {
  if (!Master() || !tempMap) return;
  Log::Info("AutoNextMap");
  int64_t id = tempMap->Id;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Up to four draws, each different map being taken about half the time. Even if all four
    // differ from the current map, about 1 time in 16 none is taken and the map repeats.
    const int64_t drawn = randomMap(tempMap->GameType);
    if (drawn != tempMap->Id && engine::Random::value() <= 0.5f) {
      id = drawn;
      break;
    }
  }
  engine::Hashtable* props = RoomProperties();
  if (props != nullptr) props->Set(Value("m"), Value(id));
  // With the id already here, a property change that reports it back is ignored. The new map still
  // loads, because startedMap keeps the old id.
  tempMap->Id = id;
  if (Has(L().reopenRoom, "reopenRoom"))
    L().reopenRoom(Has(L().playersMax, "playersMax") ? L().playersMax(tempMap->GameType) : 0);
  if (props != nullptr && Has(L().setRoomProperties, "setRoomProperties")) L().setRoomProperties(*props);
  if (Has(L().clearPlayersObjects, "clearPlayersObjects")) L().clearPlayersObjects();
  StartRoutine(NextMap());
}

// Ends the running match, waits until its stats are sent and the local player is gone, then starts
// the load. Battle() is asked again after each wait, since the view may disappear during a
// co_await and a kept pointer would dangle.
engine::Routine ObjectsHolderScript::NextMap() {
  const float newRound = Has(L().secondsToStartNewRound, "secondsToStartNewRound") ? L().secondsToStartNewRound() : 0;
  if (RootBattleView* battle = Battle()) {
    // The battle's end is on the real-time clock.
    const float since = engine::Time::realtimeSinceStartup();
    const float due = static_cast<float>(battle->gameEndTime()) + newRound;
    // Waits out the rest of the pause, never longer than newRound. With newRound 10 and the clock
    // at 104, an end at 100 leaves 6 seconds; an end at 150 would leave 56 and is cut to 10.
    if (since < due) co_await engine::WaitForSeconds(std::min(due - since, newRound));
  }
  if (RootBattleView* battle = Battle(); battle != nullptr && !battle->ended()) {
    battle->EndGameLost();
    co_await engine::NextFrame();
  }
  while (Battle() != nullptr && !Battle()->statsSent()) co_await engine::NextFrame();
  if (Has(L().clearLocalPlayerObjects, "clearLocalPlayerObjects")) L().clearLocalPlayerObjects();
  co_await engine::WaitForSeconds(2);
  if (RootBattleView* battle = Battle()) battle->SetProcessEnd();
  while (Battle() != nullptr && Battle()->hasLocalPlayer()) co_await engine::WaitForSeconds(2);
  std::shared_ptr<data::VexelTask> start = StartGameLevel();
  while (start && start->Alive()) co_await engine::NextFrame();
}

}  // namespace vexel
