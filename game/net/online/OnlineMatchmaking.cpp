// Quick play: the matchmaking service (back-end request 1401) names a room and
// a region; the client switches there and joins or creates that room.
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/app/Localize.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/app/VexelAnalytics.h"
#include "game/backend/ServerScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/ProfileUi.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/ServerSettings.h"
#include "game/net/online/OnlineHooks.h"
#include "game/net/online/OnlineLinks.h"
#include "game/net/online/OnlineManager.h"

namespace vexel::online {

using engine::Value;

namespace {

// The same request number serves two purposes: _NewMatchMake asks for a match with it, and
// PublishRoomRequest advertises an existing room.
constexpr int kRequestMatchmake = 1401;
constexpr int kMatchmakeTimeout = 40, kAdvertTimeout = 30;
// These numbers are sent to the service as "gt" and encoded as the first letter of a room key, so
// they cannot be renumbered on the client alone.
constexpr int32_t kSurvival = 1, kTeams = 4, kMission = 5, kBomb = 8, kClanwarBomb = 9, kGungame = 10, kRandom = 14,
                  kTeamsBlitz = 18, kClanwarBlitz = 19;
constexpr std::string_view kDebugColor = "#A569BD";

bool MatchedWithAuto(int32_t gt) { return gt == kSurvival || gt == kBomb || gt == kClanwarBomb || gt == kTeamsBlitz || gt == kClanwarBlitz; }
// Narrower than the rule above by the two competitive types, for which _MatchMakeWarmup makes no
// room.
bool WarmupWithAuto(int32_t gt) { return gt == kSurvival || gt == kClanwarBomb || gt == kClanwarBlitz; }
bool Competitive(int32_t gt) { return gt == kBomb || gt == kTeamsBlitz; }
// These types are played online at any level, so WantsBotMatch applies its level rule to the
// others only.
bool ExemptFromLevelRule(int32_t gt) { return MatchedWithAuto(gt) || gt == kRandom; }

std::string RegionLetters(CloudRegionCode region) { return ServerScript::GetServerCode(static_cast<int32_t>(region), 1); }

int dropQuitHandler = 0;  // the quit handler's id while it is registered

// A room key: a room name head of server-code letters, and nothing that is no
// server-code letter.
bool IsRoomKey(const std::string& key) {
  // The lower bound also guarantees a first letter, which _NewMatchMake decodes as the game type.
  if (key.size() < static_cast<size_t>(OnlineManager::NAME_OFFSET) || key.size() > 64) return false;
  return key.find_first_not_of(ServerScript::serverCodes) == std::string::npos;
}

// A text shorter than the head compares unequal, so "st" does not pass for "stop".
bool StartsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }

using MatchAnswer = OnlineManager::MatchAnswer;

// Players below the online level, and losing players in teams and gungame,
// get a bot match instead.
bool WantsBotMatch(GameParamsScript* gp, int32_t gameType, int32_t playersCount) {
  // Without a profile there is no level or loss count to judge by, so the player goes online.
  if (gp == nullptr) return false;
  // Two separate rules. With a minimum level of 3, a level 2 player alone in teams gets bots, but
  // with a count of 2 only the lose points can lead there. The lose points rule ignores the count.
  return (!ExemptFromLevelRule(gameType) && playersCount < 2 && gp->playerLevel() < gp->minimumLvlForOnline) ||
         (gp->CurrentLosePoints() >= gp->BotMatchLosePointsThreshold && (gameType == kTeams || gameType == kGungame));
}

// The player's level index, or in a squad the highest of its members'.
int32_t HighestLevelIndex(GameParamsScript* gp, bool squad) {
  // Starts from the player's own index, so an empty member list changes nothing, and without a
  // profile it starts from 0.
  int32_t levelIndex = gp ? gp->playerLevelIndex : 0;
  const OnlineManager::Links& l = OnlineManager::links();
  if (squad && Installed(l.squadLevelIndexes, "squadLevelIndexes"))
    for (int32_t member : l.squadLevelIndexes()) levelIndex = std::max(levelIndex, member);
  return levelIndex;
}

// Clan wars' keys end in the time, other keys in a random number.
std::string NewMatchKey(int32_t gameType, SubGameType sub) {
  // The suffix follows a head that has a random number of its own, so two clan war keys made in
  // the same second can still differ.
  const std::string suffix = gameType == kClanwarBlitz || gameType == kClanwarBomb
                                 ? ServerScript::GetServerCode(static_cast<int>(std::time(nullptr)), 6)
                                 : ServerScript::GetServerCode(engine::Random::Range(0, 4096), 2);
  return OnlineManager::encodeRoomName(suffix, gameType, static_cast<int32_t>(sub));
}

// The caller's rating, or the player's own for the game type when it is below 0.
int MatchRank(GameParamsScript* gp, int32_t gameType, int rating) {
  // A rating of 0 or more is used as it stands. Below 0, a type without an entry gives 0; without
  // a profile the negative value remains and MatchRequest raises it to 0.
  int rank = rating;
  if (rank < 0 && gp) {
    auto ratings = gp->playerRating();
    rank = gameType >= 0 && static_cast<size_t>(gameType) < ratings.size() ? ratings[gameType] : 0;
  }
  return rank;
}

// Takes the team choice away and names the squad.
void ClearTeamChoice(bool squad) {
  // Null values take the properties away in Photon. An empty squad code counts as no squad, so
  // "sq" is then removed too.
  const OnlineManager::Links& l = OnlineManager::links();
  const std::string squadCode = squad && Installed(l.squadCode, "squadCode") ? l.squadCode() : std::string();
  engine::Hashtable props{{Value("t"), Value()},
                          {Value("t0"), Value()},
                          {Value("sq"), squadCode.empty() ? Value() : Value(squadCode)}};
  DizuvoNetwork::SetPlayerCustomProperties(&props);
}

// "stop", optionally followed by a blank and the ban in seconds.
MatchAnswer ReadStop(const std::string& answer) {
  MatchAnswer out;
  out.kind = MatchAnswer::Kind::Stop;
  const size_t blank = answer.find(' ');
  if (blank != std::string::npos) {
    // "stop 600" gives 600 and "stop -5" gives 0. Text that is no number throws and leaves the
    // default, so the answer still counts as a stop.
    try {
      out.number = std::max<int64_t>(0, std::stoll(answer.substr(blank + 1)));
    } catch (const std::exception&) {
    }
  }
  return out;
}

// "phr" followed by the region mask in decimal; not understood otherwise.
MatchAnswer ReadRegions(const std::string& answer) {
  MatchAnswer out;
  try {
    size_t used = 0;
    const int64_t mask = std::stoll(answer.substr(3), &used);
    // "phr6" gives mask 6, while "phr6x" leaves a letter unread and is not accepted. The upper
    // bound is there because UseRegionMask takes a 32-bit value.
    if (used == answer.size() - 3 && mask >= 0 && mask <= INT32_MAX) {
      out.kind = MatchAnswer::Kind::Regions;
      out.number = mask;
    }
  } catch (const std::exception&) {
  }
  return out;
}

// A JSON match: an array whose element 0 is the key, or an object with "key"
// and the region code "srv".
MatchAnswer ReadJsonMatch(const std::string& answer) {
  MatchAnswer out;
  // Parsing is told not to throw. Broken text gives a value that is neither array nor object, so
  // the key stays empty and fails the check at the end.
  const auto j = nlohmann::json::parse(answer, nullptr, false);
  if (j.is_array() && !j.empty() && j[0].is_string()) {
    out.key = j[0].get<std::string>();
  } else if (j.is_object() && j.contains("key") && j["key"].is_string()) {
    out.key = j["key"].get<std::string>();
    // Without "srv" the region stays none, and _NewMatchMake falls back to the preferred one.
    if (j.contains("srv")) {
      const auto& srv = j["srv"];
      // Anything but an integer or a text holding one stays at -1, which the range check below
      // refuses.
      int64_t code = srv.is_number_integer() ? srv.get<int64_t>() : -1;
      if (srv.is_string()) {
        try {
          code = std::stoll(srv.get<std::string>());
        } catch (const std::exception&) {
        }
      }
      if (code < 0 || code > static_cast<int64_t>(CloudRegionCode::tr) || code == static_cast<int64_t>(CloudRegionCode::none))
        return out;  // a region we do not know is no match
      out.region = static_cast<CloudRegionCode>(code);
    }
  }
  // Both forms pass through this one check, so a key of the wrong length or with foreign letters
  // never becomes a match.
  if (IsRoomKey(out.key)) out.kind = MatchAnswer::Kind::Match;
  return out;
}

}  // namespace

// Sorts an answer into one kind and leaves acting on it to ReactToMatchAnswer. "stop", "timeout"
// and "phr" are matched by their beginning, since more text may follow; "fallback" and "retry"
// have to be the whole answer.
OnlineManager::MatchAnswer OnlineManager::ParseMatchAnswer(const std::string& answer, const std::string& sentKey) {
  using Kind = MatchAnswer::Kind;
  auto Only = [](Kind kind) {
    MatchAnswer a;
    a.kind = kind;
    return a;
  };
  if (StartsWith(answer, "stop")) return ReadStop(answer);
  if (StartsWith(answer, "timeout")) return Only(Kind::Timeout);
  if (StartsWith(answer, "phr")) return ReadRegions(answer);
  if (answer == "fallback") return Only(Kind::Fallback);
  if (answer == "retry") return Only(Kind::Retry);
  if (!answer.empty() && (answer[0] == '[' || answer[0] == '{')) return ReadJsonMatch(answer);
  // The service echoes the key it matched; any other text is not understood.
  MatchAnswer out;
  // Both conditions count: the text must be the very key that was sent, and that key must have the
  // shape of a room key.
  if (answer == sentKey && IsRoomKey(answer)) {
    out.kind = Kind::Match;
    out.key = answer;
  }
  return out;
}

// The game type, callbacks and counter are set before the process starts, because it reads them
// from the members. The first argument only marks that an end callback exists, the null after it
// that there is no start callback, and the 0 is the player count.
void OnlineManager::QuickPlay(int32_t gameType, TextCallback cb) {
  _gameType = gameType;
  mmEnded_ = std::move(cb);
  mmStarted_ = nullptr;
  matchRestarts_ = 0;
  StartProcess("_NewMatchMake", {Value(true), Value(), Value(int32_t(0))});
}

// Works as QuickPlay does, but with both callbacks marked as present and with the squad's size and
// rating passed on. A rating below 0 makes MatchRank use the player's own.
void OnlineManager::QuickPlaySquad(int32_t gameType, TextCallback mmEnded, TextCallback mmStarted,
                                   int32_t playersCount, int32_t maxRating) {
  _gameType = gameType;
  OnlyDebug::ColoredMessage("START SQUAD MATCHMAKE. PLAYERS COUNT: " + std::to_string(playersCount), {}, kDebugColor);
  mmEnded_ = std::move(mmEnded);
  mmStarted_ = std::move(mmStarted);
  matchRestarts_ = 0;
  StartProcess("_NewMatchMake", {Value(true), Value(true), Value(playersCount), Value(maxRating)});
}

void OnlineManager::QuickPlayFake(int32_t gameType) {
  _gameType = gameType;
  StartProcess("_FakeLoop", {});
}

// Only keeps the search popup up: it sends nothing and waits for an hour unless it is stopped
// earlier.
engine::Routine OnlineManager::_FakeLoop() {
  if (Installed(links().showMatchmakePopup, "showMatchmakePopup")) links().showMatchmakePopup();
  ShowPopup(true);
  co_await engine::WaitForSeconds(3600);
}

// Picks a map number that JoinOrCreateRoom can take. A failed pick becomes kNoMap for ordinary
// types, since a plain -1 would be refused there as outside the map list.
int64_t OnlineManager::RoomMap(int32_t gameType, bool ignoreTimeLimitedMaps) {
  const int64_t map = Vexel::OH ? Vexel::OH->randomMap(gameType, ignoreTimeLimitedMaps) : -1;
  // A mission room names its mission by minus its id: with no built-in map, -1 plays mission 1.
  if (map >= 0 || gameType == kMission) return map;
  // The room is made without one; whoever loads it picks the map then.
  engine::Log::Error("No built-in map for game type " + std::to_string(gameType));
  return RoomCreateOptions::kNoMap;
}

// Opens an offline botpve room. createRoom starts a new process, which replaces the one calling
// this, so the caller has to return straight away.
void OnlineManager::_BotMath0(int32_t gameType) {
  const int64_t map = RoomMap(gameType, true);
  SetPlayerCustomProps();
  createRoom("", gameType, map, SubGameType::botpve, true);
}

// Runs one search from start to room. It first decides between bots and online play, then asks the
// service until an answer settles the run, and finally moves to the match's region and joins or
// creates the room. Competitive types stop short of the room and hand the answer to the lobby.
engine::Routine OnlineManager::_NewMatchMake(int32_t playersCount, int32_t rating) {
  // A process restarted after a failed join has no callbacks.
  TextCallback ended = processArgs_[0].IsNull() ? TextCallback{} : mmEnded_;
  TextCallback started = processArgs_[1].IsNull() ? TextCallback{} : mmStarted_;
  // The callbacks were copied before this first wait, since another QuickPlay call may replace the
  // members while this run is suspended.
  co_await engine::NextFrame();
  const int32_t gameType = _gameType;
  GameParamsScript* gp = Vexel::GPS.get();
  const Links& l = links();
  const bool squad = Installed(l.isSquad, "isSquad") && l.isSquad();
  // Decided before connecting, because the bot room is played offline.
  if (!squad && WantsBotMatch(gp, gameType, playersCount)) {
    _BotMath0(gameType);  // replaces this process
    co_return;
  }
  co_await _Connect();
  if (Installed(l.showMatchmakePopup, "showMatchmakePopup")) l.showMatchmakePopup();
  ShowPopup(true);
  const SubGameType sub = MatchedWithAuto(gameType) ? SubGameType::auto_ : SubGameType::botbalance;
  // Kept in a member for SendDropOnQuitFunction, which reads it if the player quits.
  _isCompetitiveMatch = Competitive(gameType);
  const int32_t levelIndex = HighestLevelIndex(gp, squad);

  // Ask until the service names a room or ends the run.
  std::string key;
  bool newKey = true;
  MatchAnswer match;
  std::string answerText;
  // Every ask counts, including those after a retry or a region change, so a service that never
  // settles cannot hold the player for good.
  for (int asks = 0;; ++asks) {
    if (asks >= kMaxMatchmakeAsks) {
      engine::Log::Error("Matchmaking gave up after " + std::to_string(asks) + " answers without a match");
      ShowPopup(false);
      co_return;
    }
    // A key is made on the first pass and after a timeout. A retry or a region change asks again
    // with the same one.
    if (newKey) {
      key = NewMatchKey(gameType, sub);
      newKey = false;
    }
    RequestParams params = MatchRequest(key, MatchRank(gp, gameType, rating), levelIndex, playersCount);
    // The key is published while the answer is still open; the matchmakeRoomKey hook prefers it to
    // the name of the current room.
    _roomKey = key;
    // Called on each ask, so the receiver may get the same key several times.
    if (started) started(key);
    ServerScript* ss = Vexel::SS.get();
    if (ss == nullptr) {
      engine::Log::Error("Matchmaking needs the back-end client");
      ShowPopup(false);
      co_return;
    }
    auto request = ss->CoRequest(kRequestMatchmake, std::move(params), kMatchmakeTimeout);
    co_await request->Wait();
    if (!request->ans) {
      engine::Log::Error("Matchmaking request failed: " + request->error);
      ShowPopup(false);
      co_return;
    }
    answerText = *request->ans;
    match = ParseMatchAnswer(answerText, key);
    const AnswerStep step = ReactToMatchAnswer(match, answerText, gp, squad, gameType);
    if (step == AnswerStep::Match) break;
    if (step == AnswerStep::End) co_return;
    if (step == AnswerStep::Warmup) {
      co_await _MatchMakeWarmup(ended);
      co_return;
    }
    // UseRegionMask has just disconnected. The link gets a frame, then a connect picks a region
    // under the new mask, and the next ask follows without the pause below.
    if (step == AnswerStep::Reconnect) {
      co_await engine::NextFrame();
      co_await _Connect();
      continue;
    }
    newKey = step == AnswerStep::AskWithNewKey;
    co_await engine::WaitForSeconds(3);
  }

  // A match: the key's first letter decides the game type.
  CloudRegionCode region = match.region == CloudRegionCode::none ? PreferredRegion() : match.region;
  // The match may be of another type than the one asked for. From here on the member holds the
  // matched type, which MatchRoomOptions reads, while the local gameType keeps the requested one.
  _gameType = ServerScript::DecodeServerCode(match.key[0]);
  co_await _ConnectRegion(region);
  if (_isCompetitiveMatch) {
    // The competitive lobby takes over from here.
    if (ended) ended(answerText);
    if (Installed(l.startCompetitiveLobby, "startCompetitiveLobby")) l.startCompetitiveLobby(answerText);
    co_return;
  }
  // Done ahead of the join, so the player does not enter the new room with the team of an earlier
  // one.
  ClearTeamChoice(squad);
  RoomCreateOptions rco = MatchRoomOptions(match.key, sub, gp);
  co_await _CreateAnyRoom(region, rco);
  // Creating a room also returns after a timeout or a refusal, so the callback depends on really
  // being in the room.
  if (ended && DizuvoNetwork::inRoom()) ended(RegionLetters(region) + match.key);
}

// The region sent is the preferred one, not the one connected to. A negative rank, left when there
// is no profile, is sent as 0.
RequestParams OnlineManager::MatchRequest(const std::string& key, int rank, int32_t levelIndex,
                                          int32_t playersCount) const {
  RequestParams params{{"key", key},
                       {"srv", std::to_string(static_cast<int32_t>(PreferredRegion()))},
                       {"rank", std::to_string(std::max(rank, 0))},
                       {"l", std::to_string(levelIndex)},
                       {"gt", std::to_string(_gameType)},
                       {"ov", gameVersion()},
                       {"ping", _serializedPing}};
  // A lone player, counted as 0 or 1, sends no "cnt" at all.
  if (playersCount > 1) params["cnt"] = std::to_string(playersCount);
  return params;
}

// What an answer leads to; what needs no wait is done here.
OnlineManager::AnswerStep OnlineManager::ReactToMatchAnswer(const MatchAnswer& match, const std::string& answer,
                                                            GameParamsScript* gp, bool squad, int32_t gameType) {
  using Kind = MatchAnswer::Kind;
  switch (match.kind) {
    case Kind::Stop: {  // a competitive ban: stored when it has a length, shown, passed to the squad
      // A bare "stop" has length 0 and leaves the stored lock as it is. The limit keeps a longer
      // number from overflowing the int.
      if (match.number > 0 && gp)
        gp->SetCompetitiveIsLockedTime(static_cast<int>(std::min<int64_t>(match.number, INT32_MAX)));
      engine::Log::Info("_nmm " + answer);
      ProfileUi::MessageBox(Localize::T("ui_competitivemodesban"));
      const Links& l = links();
      if (squad && Installed(l.sendChatText, "sendChatText")) l.sendChatText(2, "reset", "reset", "0");
      // The handlers are dropped without being run, so a later cancel does nothing more for this
      // search.
      if (Competitive(gameType)) OnCancel.clear();
      return AnswerStep::End;
    }
    // Only this answer asks for a fresh key; Retry below sends the old one again.
    case Kind::Timeout:
      engine::Log::Info("_nmm " + answer);
      return AnswerStep::AskWithNewKey;
    case Kind::Retry:
      return AnswerStep::AskAgain;
    case Kind::Regions:
      UseRegionMask(static_cast<int32_t>(match.number));
      return AnswerStep::Reconnect;
    case Kind::Fallback:
      return AnswerStep::Warmup;
    case Kind::Unknown:
      // At most 200 characters are logged, since the answer may be of any length.
      engine::Log::Error("Matchmaking answer not understood: " + answer.substr(0, 200));
      ShowPopup(false);
      return AnswerStep::End;
    case Kind::Match:
      break;
  }
  return AnswerStep::Match;
}

// The allowed regions changed: forget every stored region and disconnect, so
// that the next connect chooses under the new mask.
void OnlineManager::UseRegionMask(int32_t mask) {
  EnabledRegions = mask;
  OverridePrefferedRegionInPrefs(CloudRegionCode::none);
  PUNServerSettings::ResetBestRegionCodeInPreferences();
  CurrentRegion = CloudRegionCode::none;
  // Comes last, after the region values are cleared. The caller does the reconnecting.
  DizuvoNetwork::Disconnect();
}

// The matched room: online, hidden from the lobby list, a warm-up room on a
// random map unless the game type disables warm-ups.
RoomCreateOptions OnlineManager::MatchRoomOptions(const std::string& key, SubGameType sub, GameParamsScript* gp) const {
  RoomCreateOptions rco(key, _gameType, RoomCreateOptions::kNoMap, false, "", sub, 0, std::nullopt, false);
  const GameTypeConfig config = gp ? gp->getGameTypeConfig(static_cast<GameType>(_gameType)) : GameTypeConfig{};
  // The map is picked only for a warm-up room; otherwise newGameMap stays at kNoMap and the room
  // has no "m" property. Without a profile the default config decides.
  if (!config.disableWarmUp) {
    rco.warmup = true;
    rco.newGameMap = RoomMap(_gameType, false);
  }
  return rco;
}

// The way out when the service answers "fallback": the client makes a room of its own choosing
// under the player's name, without a match from the service.
engine::Routine OnlineManager::_MatchMakeWarmup(TextCallback cb) {
  ShowPopup(true);
  VexelAnalytics::SendStat("matchMake");
  co_await _Connect();
  const float deadline = engine::Time::time() + kRoomWaitSeconds;
  // The connect above may return without a link, so this checks once a second until the deadline.
  // On timeout the popup is closed and no room is made.
  while (!DizuvoNetwork::connected()) {
    if (engine::Time::time() >= deadline) {
      engine::Log::Error("No connection for the warm-up room");
      ShowPopup(false);
      co_return;
    }
    co_await engine::WaitForSeconds(1);
  }
  // A room entered in the meantime is kept; asking for another would pull the player out of it.
  if (DizuvoNetwork::inRoom()) co_return;
  engine::Log::Info("_MatchMake");
  const int32_t gameType = _gameType;
  const SubGameType sub = WarmupWithAuto(gameType) ? SubGameType::auto_ : SubGameType::botbalance;
  // These types have to be matched by the service, so no local room is made for them and the
  // callback does not run.
  if (Competitive(gameType)) {
    engine::Log::Error("competitive match only server match make");
    co_return;
  }
  const std::string name = encodeRoomName(DizuvoNetwork::playerName(), gameType, static_cast<int32_t>(sub));
  RoomCreateOptions rco(name, gameType, RoomMap(gameType, false), false, "", sub, 0, std::nullopt, true);
  rco.warmup = true;
  co_await _EnsureJoinOrCreate(rco);
  // No service named a region here, so the key carries the one the client is connected to.
  if (cb && DizuvoNetwork::inRoom()) cb(RegionLetters(CurrentRegion) + name);
}

// Starts the request and returns it without waiting. Null means there is no room or no back-end
// client, so the caller has to test the result before waiting on it.
std::shared_ptr<ServerScript::CoRequestPrecess> OnlineManager::PublishRoomRequest(int32_t gameType) {
  ServerScript* ss = Vexel::SS.get();
  Room* room = DizuvoNetwork::room();
  if (ss == nullptr || room == nullptr) {
    engine::Log::Warning("Room advertisement needs a room and the back-end client");
    return nullptr;
  }
  GameParamsScript* gp = Vexel::GPS.get();
  RequestParams params{{"key", room->Name()},
                       {"srv", std::to_string(static_cast<int32_t>(CurrentRegion))},
                       {"rank", "0"},
                       {"l", std::to_string(gp ? gp->playerLevelIndex : 0)},
                       {"gt", std::to_string(gameType)},
                       {"accept", "0"},
                       {"ov", gameVersion()}};
  return ss->CoRequest(kRequestMatchmake, std::move(params), kAdvertTimeout);
}

// --- Leaving competitive matchmaking by quitting ---

void OnlineManager::SubscribeOnMatchmakeDropSendingEvent() {
  // The stored id doubles as a flag: while it is not 0 a second call adds nothing, so one quit
  // runs the handler once.
  if (dropQuitHandler == 0) dropQuitHandler = engine::Application::AddWantsToQuit(&SendDropOnQuitFunction);
}

void OnlineManager::UnsubscribeFromMatchmakeDropSendingEvent() {
  if (dropQuitHandler == 0) return;
  engine::Application::RemoveWantsToQuit(dropQuitHandler);
  dropQuitHandler = 0;
}

// Returns true on every path, so it never holds up the quit. Only a competitive search with a
// profile present leads to a ban.
bool OnlineManager::SendDropOnQuitFunction() {
  engine::Log::Info("Wants to quit");
  // Removed before anything else, so a repeated quit event does not report the drop a second time.
  UnsubscribeFromMatchmakeDropSendingEvent();
  GameParamsScript* gp = Vexel::GPS.get();
  if (!Instance || !Instance->_isCompetitiveMatch || gp == nullptr) return true;
  const Links& l = links();
  const bool full = Installed(l.competitiveLobbyFull, "competitiveLobbyFull") && l.competitiveLobbyFull();
  // A full lobby means the player left a found match, which has its own ban length and is reported
  // as NotReady. Leaving earlier is reported as CancelSearching.
  const int seconds = full ? gp->RatingConfig.competitiveBanTime : gp->RatingConfig.competitiveBanTimeFromClose;
  using Ban = GameParamsScript::CompetitiveBanType;
  gp->SetCompetitiveIsLockedTime(seconds);
  gp->SendMatchmakeDrop(full ? Ban::NotReady : Ban::CancelSearching);
  engine::Log::Info("Ban for " + std::to_string(seconds) + " sec, banType " + (full ? "NotReady" : "CancelSearching"));
  return true;
}

// Connects the menu, inventory and battle code to the online manager through their hooks. These
// refer to static members or look up Instance when called, so they can be installed before a
// manager exists.
void InstallOnlineLinks() {
  ProfileUi& hooks = ProfileUi::hooks();
  hooks.matchmakeRoomKey = [] {
    const auto& instance = OnlineManager::Instance;
    // A key under search comes first, then the name of the current room; with neither the text is
    // empty.
    if (instance && !instance->_roomKey.empty()) return instance->_roomKey;
    Room* room = DizuvoNetwork::room();
    return room ? room->Name() : std::string();
  };
  hooks.preferredRegion = [] { return static_cast<int>(OnlineManager::PreferredRegion()); };
  // The menu's copy of the player model is no networked object.
  InventoryScript::links().removeNetworkView = [](engine::SceneObject& model) {
    // The true argument takes in inactive children too, so views on hidden parts of the model are
    // removed as well.
    for (PhotonView* view : model.GetComponentsInChildren<PhotonView>(true)) engine::Object::Destroy(view);
  };
  ObjectsHolderScript::battleLinks().joinedRoom = OnlineManager::JoinedRoom;
  ObjectsHolderScript::battleLinks().leftRoom = OnlineManager::LeftRoom;
}

}  // namespace vexel::online
