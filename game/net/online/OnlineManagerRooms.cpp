// Rooms: names, creation and joins, passwords, failures and invites.
#include <algorithm>
#include <charconv>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/ui/Text.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineHooks.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::online {

using engine::Value;

namespace {
// Both types leave out the warm-up property below; kMission also reads the map number as a negated
// mission id, and kSurvival keeps a dropped player's place for less time.
constexpr int32_t kSurvival = 1, kMission = 5;
}

// Builds the head from the game type, the sub type and a random number below 16777216, then adds
// the optional name. The order of the parts is relied on elsewhere: _NewMatchMake decodes the
// first letter of a key as the game type, and ExternalInvite cuts the display name out at
// NAME_OFFSET.
std::string OnlineManager::encodeRoomName(const std::optional<std::string>& name, int32_t gt, int32_t subGameType) {
  // The engine's generator, so that a seeded run names its rooms (and so its bots) the same.
  std::string out = ServerScript::GetServerCode(gt, 1) + ServerScript::GetServerCode(subGameType, 1) +
                    ServerScript::GetServerCode(engine::Random::Range(0, 1 << 24), 4);
  if (name) out += *name;
  return out;
}

// An empty name becomes null in both the stored options and the process arguments, which lets
// JoinOrCreateRoom generate one. A missing password is stored as an empty string but passed to the
// process as a null value.
void OnlineManager::createRoom(const std::string& name, int32_t gameType, int64_t mapNumber, SubGameType roomType,
                               bool offline, std::optional<std::string> password) {
  ShowPopup(true);
  processRco_ = RoomCreateOptions(name.empty() ? std::nullopt : std::optional<std::string>(name), gameType, mapNumber,
                                  offline, password.value_or(""), roomType, 0, std::nullopt, true);
  StartProcess("_CreateRoomLong",
               {name.empty() ? Value() : Value(name), Value(gameType), Value(mapNumber), Value(offline),
                password ? Value(*password) : Value(), Value(static_cast<int32_t>(roomType))});
}

// Returns the invite key at once, while the room itself is still being joined or created by the
// process started here. A caller must not take the returned key as proof that the room exists.
std::string OnlineManager::createPrivate(const std::string& playerName, int32_t gameType, int64_t mapId,
                                         const std::string& password, bool isSpectator,
                                         std::optional<std::vector<std::string>> uids, bool isBots) {
  ShowPopup(true);
  const SubGameType sub = isBots ? SubGameType::botbalance_closed : SubGameType::closed;
  const std::string name = encodeRoomName(playerName, gameType, static_cast<int32_t>(sub));
  // The map is not given as newGameMap but as defaultMapId two lines below, so the room gets the
  // "_m" property and no "m".
  processRco_ = RoomCreateOptions(name, gameType, RoomCreateOptions::kNoMap, false, password, sub, isSpectator ? 1 : 0,
                                  std::move(uids), true);
  processRco_.defaultMapId = mapId;
  StartProcess("_EnsureJoinOrCreate", {Value(name)});
  // Two region letters in front of the room name are the form that ExternalInvite takes apart
  // again.
  return ServerScript::GetServerCode(static_cast<int32_t>(PreferredRegion()), 2) + name;
}

// Runs as a plain routine with its own options, not through StartProcess, so processRco_ is left
// as it was.
void OnlineManager::EnsureJoinOrCreate(RoomCreateOptions rco) { StartRoutine(_EnsureJoinOrCreate(std::move(rco))); }

// The process argument holds the room alone; the password travels in processRco_, which is
// replaced first so that nothing of an earlier room stays in it.
void OnlineManager::joinRoom(const std::string& room, const std::string& password) {
  ShowPopup(true);
  processRco_ = RoomCreateOptions();
  processRco_.roomPassword = password;
  StartProcess("_JoinRoom", {Value(room)});
}

// Shows no popup itself, because _JoinAnyRoom does so once the region is connected.
void OnlineManager::joinAnyRoom(int32_t iregion, const std::string& room) {
  processRco_ = RoomCreateOptions();
  StartProcess("_JoinAnyRoom", {Value(iregion), Value(room)});
}

// Brings the connection into the state the options ask for, then sends the request and waits for
// the room. Offline rooms need the live link closed first; online rooms connect only when the link
// is not ready yet.
engine::Routine OnlineManager::_EnsureJoinOrCreate(RoomCreateOptions rco) {
  engine::Log::Info("New server, gameType = " + std::to_string(rco.newGameType) +
                    ", mapNum = " + std::to_string(rco.newGameMap));
  if (rco.offline) {
    engine::Log::Info("Disconnected. rco offline");
    // Set before the disconnect, 120 seconds ahead of the current time, so that the new limit
    // already holds when the link goes down.
    _reconnectTimeout = engine::Time::time() + 120.0f;
    DizuvoNetwork::Disconnect();
    co_await engine::NextFrame();
    DizuvoNetwork::set_offlineMode(true);
  } else if (!DizuvoNetwork::connectedAndReady()) {
    co_await _Connect();
  }
  // A false result means no room entry will follow, so the popup is closed here. After a true one
  // _WaitTillInRoom closes it.
  if (!JoinOrCreateRoom(rco)) {
    ShowPopup(false);
    co_return;
  }
  co_await _WaitTillInRoom();
}

// Turns the options into Photon room options. It may also fill rco.ids, so it has to run before
// JoinOrCreateRoom copies the expected users.
std::shared_ptr<RoomOptions> OnlineManager::RoomOptionsFor(RoomCreateOptions& rco,
                                                           const std::optional<std::vector<int32_t>>& missionConfig) const {
  GameParamsScript* gp = Vexel::GPS.get();
  engine::Hashtable props;
  // Without a map the key is left out altogether, whereas "mcfg" below is set for every room and
  // is null outside missions.
  if (rco.newGameMap != RoomCreateOptions::kNoMap) props.Set(Value("m"), Value(rco.newGameMap));
  if (rco.defaultMapId != RoomCreateOptions::kNoMap) props.Set(Value("_m"), Value(rco.defaultMapId));
  props.Set(Value("mcfg"), missionConfig ? Value(engine::IntArray(*missionConfig)) : Value());
  int rating = 0;
  if (gp) {
    // The rating stays 0 without a profile or when the type has no entry: with 5 ratings, type 7
    // gives 0.
    auto ratings = gp->playerRating();
    if (rco.newGameType >= 0 && static_cast<size_t>(rco.newGameType) < ratings.size()) rating = ratings[rco.newGameType];
  }
  props.Set(Value("r"), Value(int32_t(rating)));

  // The steps on this limit depend on their order. From 10, one spectator gives 11, a type maximum
  // of 8 brings it to 8, and a botpve room halves that to 4.
  int limit = Instance ? Instance->newGamePlayersMax : 10;
  if (rco.numSpectator > 0) {
    props.Set(Value("spectator"), Value(links().playerUID ? links().playerUID() : std::string()));
    limit += rco.numSpectator;
    // A spectator room without a user list gets one holding this player's own server id. A list
    // given by the caller is kept.
    if (!rco.ids && Vexel::SS) rco.ids = std::vector<std::string>{std::to_string(Vexel::SS->serverId())};
  }
  const GameTypeConfig config = gp ? gp->getGameTypeConfig(static_cast<GameType>(rco.newGameType)) : GameTypeConfig{};
  // Applied after the spectators are added, so they cannot lift a room above its type's maximum. A
  // maximum of 0 or less sets no cap.
  if (config.playersMax > 0) limit = std::min(config.playersMax, limit);
  if (rco.newGameType != kMission && rco.newGameType != kSurvival && !config.disableWarmUp)
    props.Set(Value("wrmu"), Value(0.0));
  if (rco.subGameType == SubGameType::botpve) limit /= 2;
  if (rco.ExpectedPlayersCount > 0) props.Set(Value("epc"), Value(int32_t(rco.ExpectedPlayersCount)));

  auto options = std::make_shared<RoomOptions>();
  options->publishUserIdField = true;
  options->CustomRoomProperties = std::move(props);
  options->CustomRoomPropertiesForLobby = {"m", "pw", "r"};
  // The field is one byte, and a plain cast would wrap: 300 would turn into 44 and -1 into 255.
  options->MaxPlayers = static_cast<uint8_t>(std::clamp(limit, 0, 255));
  options->isVisibleField = rco.isVisible;
  // Milliseconds for which Photon keeps the place of a player who dropped out: 10 seconds in
  // survival, 60 elsewhere.
  options->PlayerTtl = rco.newGameType == kSurvival ? 10000 : 60000;
  return options;
}

// Stores the map record, completes the options and sends the request. It changes rco on the way:
// the sub type for missions, a missing name, and perhaps the user list. An unlisted map returns
// false before the record or the connection is touched.
bool OnlineManager::JoinOrCreateRoom(RoomCreateOptions& rco) {
  // The record of the map about to be played, read when the room is entered.
  TempMap record;
  record.GameType = rco.newGameType;
  std::optional<std::vector<int32_t>> missionConfig;
  // Mission rooms hold minus the mission id as their map number, so -12 looks up mission 12.
  if (rco.newGameType == kMission) {
    // Negated in 64 bits: a map number from another player's room may be the lowest 32-bit value.
    const int id = static_cast<int32_t>(-static_cast<int64_t>(static_cast<int32_t>(rco.newGameMap)));
    const data::MissionDesc mission = data::MissionBox::FindMissionById(id);
    record.missionId = id;
    record.missionType = static_cast<int>(mission.type);
    record.missionConfig = mission.config;
    record.mapName = mission.mapId;
    missionConfig = mission.config;
    // Has to come before the name is generated below, since the sub type is encoded as one of its
    // letters.
    rco.subGameType = static_cast<SubGameType>(mission.type);
  } else if (rco.newGameMap != RoomCreateOptions::kNoMap) {
    const auto& mapList = ObjectsHolderScript::links().builtInMaps;
    // With no map list the request still goes out, but the record keeps an empty scene name.
    if (const std::vector<BuiltInMap>* listed = mapList ? mapList() : nullptr) {
      const std::vector<BuiltInMap>& maps = *listed;
      // Compared in 64 bits before the cast to an index: with 20 maps, 0 to 19 pass, while -1 and
      // 20 are refused.
      if (rco.newGameMap < 0 || rco.newGameMap >= static_cast<int64_t>(maps.size())) {
        engine::Log::Error("Map " + std::to_string(rco.newGameMap) + " is not a built-in map");
        return false;
      }
      record.mapName = maps[static_cast<size_t>(rco.newGameMap)].sceneName;
    } else {
      engine::Log::MissingHook("ObjectsHolderScript", "builtInMaps");
    }
  }
  // Stored ahead of the join request so that it is in place when the room is entered. The local
  // record is moved from and must not be read after this.
  if (Vexel::OH) Vexel::OH->tempMap = std::move(record);

  // A name given by the caller is kept, because players meet only by asking for the same name.
  if (!rco.roomName) rco.roomName = encodeRoomName(std::nullopt, rco.newGameType, static_cast<int32_t>(rco.subGameType));
  auto options = RoomOptionsFor(rco, missionConfig);
  if (rco.offline) {
    if (DizuvoNetwork::connected()) DizuvoNetwork::Disconnect();
    DizuvoNetwork::set_offlineMode(true);
  }
  // The list lives on this stack frame and is passed by pointer. Null says that no users were
  // named, which is kept apart from an empty list.
  engine::StringArray ids;
  if (rco.ids) ids.assign(rco.ids->begin(), rco.ids->end());
  return DizuvoNetwork::JoinOrCreateRoom(*rco.roomName, options, nullptr, rco.ids ? &ids : nullptr, rco.roomPassword);
}

// Ends in the same way on entry and on timeout, with the popup closed, so a caller that needs the
// difference must test inRoom() afterwards, as _NewMatchMake does.
engine::Routine OnlineManager::_WaitTillInRoom() {
  // Bounded: a server that never answers must not leave the popup up for good.
  const float deadline = engine::Time::time() + kRoomWaitSeconds;
  while (!DizuvoNetwork::inRoom()) {
    if (engine::Time::time() >= deadline) {
      engine::Log::Error("Room not entered in time");
      ShowPopup(false);
      co_return;
    }
    co_await engine::NextFrame();
  }
  ShowPopup(false);
}

// An empty password means a plain join. With a password the room has to be in the current room
// list, or nothing is sent.
engine::Routine OnlineManager::_JoinRoom(std::string room, std::string password) {
  if (!DizuvoNetwork::connected()) co_await _Connect();
  bool sent = true;
  if (password.empty()) {
    sent = DizuvoNetwork::JoinRoom(room);
  } else {
    // The peer offers a password only for a room it has listed.
    const auto& list = DizuvoNetwork::GetRoomList();
    sent = std::any_of(list.begin(), list.end(), [&room](const auto& r) { return r && r->Name() == room; });
    if (sent) DizuvoNetwork::TryJoinRoomWithPassword(room, password);
    else engine::Log::Error("Room " + room + " is not listed; no password join");
  }
  // When nothing was sent no answer will come, and waiting would only hold the popup until the
  // deadline.
  if (!sent) {
    ShowPopup(false);
    co_return;
  }
  co_await _WaitTillInRoom();
}

// The region comes first because a room name is only found in the region that holds the room. The
// join itself is made without a password.
engine::Routine OnlineManager::_JoinAnyRoom(CloudRegionCode iregion, std::string room) {
  co_await _ConnectRegion(iregion);
  ShowPopup(true);
  co_await _JoinRoom(std::move(room), {});
}

// Takes the options by value: the coroutine keeps its own copy across the waits, while a reference
// could outlive the caller's object.
engine::Routine OnlineManager::_CreateAnyRoom(CloudRegionCode iregion, RoomCreateOptions rco) {
  co_await _ConnectRegion(iregion);
  ShowPopup(true);
  co_await _EnsureJoinOrCreate(std::move(rco));
}

// A failed join during matchmaking starts the search again, up to kMaxMatchRestarts times. The
// counter rises only when the running process is a live one with "MatchMake" in its alias, and
// QuickPlay and QuickPlaySquad reset it.
void OnlineManager::OnPhotonJoinRoomFailed(const Value&) {
  StopAllRoutines();
  if (_process && _process->Alive() && _process->alias().find("MatchMake") != std::string::npos &&
      ++matchRestarts_ <= kMaxMatchRestarts) {
    // The two nulls tell the new run that it has no callbacks, and the 0 is its player count.
    StartProcess("_NewMatchMake", {Value(), Value(), Value(int32_t(0))});
    return;
  }
  if (_process) _process->Stop();
  ShowPopup(false);
}

// Unlike a failed join, a failed creation is not tried again, even during matchmaking.
void OnlineManager::OnPhotonCreateRoomFailed(const Value&) {
  StopAllRoutines();
  if (_process) _process->Stop();
  ShowPopup(false);
}

// --- Invites ---

void OnlineManager::ExternalInvite(const std::string& fullkey) {
  // Room for two region letters and a full name head. It also keeps both substr calls below within
  // the text; a key of exactly this length gives an empty display name.
  if (fullkey.size() < 2 + NAME_OFFSET) {
    engine::Log::Warning("Invite key too short: " + fullkey);
    return;
  }
  // A decoded number outside the known region codes is turned into none and refused below, so the
  // cast cannot yield an undefined region.
  const int code = ServerScript::DecodeServerCode(std::string_view(fullkey).substr(0, 2));
  const CloudRegionCode region = code >= 0 && code <= static_cast<int>(CloudRegionCode::tr)
                                     ? static_cast<CloudRegionCode>(code)
                                     : CloudRegionCode::none;
  if (region == CloudRegionCode::none) {
    engine::Log::Warning("Invite key names no region: " + fullkey);
    return;
  }
  const std::string key = fullkey.substr(2);
  // The same room is offered once. Entries stay after an answer, so a repeated invite does not
  // open a second box.
  if (_inviteHash.contains(key)) return;
  _inviteHash[key] = Invite{region, false};
  ShowInvite(key, key.substr(NAME_OFFSET), region);
}

// With onlyFriendsInvite set, the sender must be a friend, otherwise the invite is dropped with a
// debug message and no box.
void OnlineManager::ExternalSquadInvite(const std::string& nick, const std::string& key, const std::string& sender) {
  if (Vexel::OH && Vexel::OH->onlyFriendsInvite) {
    int id = 0;
    // The whole text has to be a number: "12a" stops at the letter, and a value too large for int
    // reports an error. Both are looked up as id 0.
    const auto [end, ec] = std::from_chars(sender.data(), sender.data() + sender.size(), id);
    if (ec != std::errc() || end != sender.data() + sender.size()) id = 0;
    if (!Vexel::OH->isFriend(id)) {
      OnlyDebug::ColoredMessage("Not friend invite you in squad", {}, "#A569BD");
      return;
    }
  }
  if (!Installed(links().pushBox, "pushBox")) return;
  // The box may be answered after this object is gone, so the callback holds a Ref and tests it
  // before use.
  engine::Ref<OnlineManager> self(this);
  // Another player's nick: shown as typed, never read as markup.
  const std::string shown = engine::ui::text::Escape(nick);
  links().pushBox(engine::Format(Localize::T("ui_getinvite", "{0}"), shown), [self, key](int result) {
    if (!self) return;
    self->_inviteHash[key].answered = true;
    if (result == 1 && Installed(links().joinSquad, "joinSquad")) links().joinSquad(key);
  });
}

void OnlineManager::ShowPasswordRequest(const RoomsInfo& room) {
  if (Installed(links().showPasswordDialog, "showPasswordDialog")) links().showPasswordDialog(room);
}

// The shown text is only for display and is escaped; joining uses the full key, which the callback
// keeps by value along with the region.
void OnlineManager::ShowInvite(const std::string& key, const std::string& shown, CloudRegionCode region) {
  if (!Installed(links().pushBox, "pushBox")) return;
  engine::Ref<OnlineManager> self(this);
  links().pushBox(engine::Format(Localize::T("ui_getinvite", "{0}"), engine::ui::text::Escape(shown)),
                  [self, key, region](int result) {
    if (!self) return;
    self->_inviteHash[key].answered = true;
    // The room lives in the region the invite names, also when it is answered late.
    if (result == 1) self->joinAnyRoom(static_cast<int32_t>(region), key);
  });
}

}  // namespace vexel::online
