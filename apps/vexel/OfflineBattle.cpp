#include "apps/vexel/OfflineBattle.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "apps/vexel/Formatted.h"
#include "apps/vexel/MatchRun.h"
#include "apps/vexel/MatchShots.h"
#include "apps/vexel/ModeResult.h"
#include "apps/vexel/ProgressLine.h"
#include "apps/vexel/SteppedFrames.h"
#include "apps/vexel/TutorialPilot.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/BoxCollider.h"
#include "engine/ui/EventCamera.h"
#include "engine/ui/Tools.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelInput.h"
#include "game/backend/ServerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/MissionKillNMonsters.h"
#include "game/battle/modes/MissionReachTheExit.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/battle/modes/Survival.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/online/OnlineManager.h"
#include "game/net/photon/NetworkingPeer.h"
#include "game/player/PlayerScript.h"
#include "game/ui/battle/EndScreens.h"
#include "game/ui/frame/Plex2UI.h"
#include "servers/backend/ProfileStore.h"

namespace vexel::app {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point began) {
  return std::chrono::duration<double>(Clock::now() - began).count();
}

// Counts the deaths that credit no other character with a frag (falls, own
// grenades, the world), per character, following the counters' resets. Each
// frame, and at each death too: the own character is removed in the frame the
// match ends, which may be the frame of its last death. A removed character
// still counts while its row stands in the table.
class SuicideCount {
 public:
  void Watch(const BattleControllerScript& bcs) {
    for (const PlayerInfo* row : bcs.playersInfo)
      if (PlayerScript* c = row ? row->ps.get() : nullptr) Sample(seen_, *c);
  }
  int Total(const BattleControllerScript& bcs) const {
    int total = 0;
    for (const Seen& s : *seen_) {
      const bool listed = std::any_of(bcs.playersInfo.begin(), bcs.playersInfo.end(),
                                      [&s](const PlayerInfo* row) { return row && row->onlineId == s.id; });
      if (listed) total += s.suicides;
    }
    return total;
  }

 private:
  struct Seen {
    int32_t id;
    int deaths, suicides;
    engine::Ref<PlayerScript> hooked;  // the character whose next death samples it
  };
  using Seens = std::vector<Seen>;

  static void Sample(const std::shared_ptr<Seens>& seen, PlayerScript& c) {
    const int32_t id = c.onlineId;
    auto it = std::find_if(seen->begin(), seen->end(), [id](const Seen& s) { return s.id == id; });
    if (it == seen->end()) it = seen->insert(seen->end(), {id, 0, 0, nullptr});
    const int deaths = c.facts.deadTimes;
    if (deaths < it->deaths) it->suicides = 0;
    if (deaths > it->deaths) {
      const auto* killer = dynamic_cast<const PlayerScript*>(c.deathInfo.LastKiller.get());
      if (killer == nullptr || killer == &c) it->suicides += deaths - it->deaths;
    }
    it->deaths = deaths;
    if (it->hooked.get() == &c) return;
    it->hooked = engine::Ref<PlayerScript>(&c);
    // The death event empties itself after each death: the sample hooks itself again.
    std::weak_ptr<Seens> weak = seen;
    c.OnDieEvent.push_back([weak, self = engine::Ref<PlayerScript>(&c)] {
      const std::shared_ptr<Seens> state = weak.lock();
      if (!state || !self) return;
      for (Seen& s : *state)
        if (s.hooked.get() == self.get()) s.hooked = nullptr;
      Sample(state, *self.get());
    });
  }
  std::shared_ptr<Seens> seen_ = std::make_shared<Seens>();
};

const char* OutcomeName(EndGameType type) {
  switch (type) {
    case EndGameType::win: return "win";
    case EndGameType::lose: return "lose";
    case EndGameType::draw: return "draw";
    case EndGameType::netError: return "connection lost";
    default: return "exit";
  }
}

BackendTotals ReadBackendTotals(const std::string& db, int playerId) {
  BackendTotals totals;
  servers::backend::ProfileStore store;
  if (db.empty() || !store.Open(db)) return totals;
  totals.read = true;
  const auto player = store.FindById(playerId);
  if (!player) {
    totals.fault = "the back end has no player " + std::to_string(playerId);
    return totals;
  }
  const auto profile = nlohmann::json::parse(player->profile, nullptr, false);
  if (!profile.is_object()) {
    totals.fault = "the back end's profile of player " + std::to_string(playerId) + " does not read";
    return totals;
  }
  const auto number = [&profile](const char* key) { return static_cast<long long>(profile.value(key, int64_t{0})); };
  totals.exp = number("exp");
  totals.money = number("money");
  totals.battles = number("battles");
  totals.wins = number("wins");
  return totals;
}

void PrintBackendTotals(const BackendTotals& t) {
  if (!t.read) return;
  if (!t.fault.empty())
    engine::Log::Print("vexel: %s\n", t.fault.c_str());
  else
    engine::Log::Print("vexel: the back end's totals: experience %lld, money %lld, battles %lld, wins %lld\n", t.exp,
                       t.money, t.battles, t.wins);
}

// The table in ranking order. The rows' score column only where the mode
// keeps one: battle royale's is the place of each death.
void PrintTable(const BattleResult& result, GameType type) {
  const bool royale = type == GameType::battleroyale;
  const bool scored = std::any_of(result.table.begin(), result.table.end(), [](const BattleRow& r) { return r.score != 0; });
  engine::Log::Print("vexel: %5s  %-20s %5s %6s %7s %5s  (%d deaths by no other's hand)\n", "place", "name", "frags",
                     "deaths", "assists", royale ? "finish" : (scored ? "score" : ""), result.suicides);
  for (const BattleRow& row : result.table) {
    const std::string score = royale ? (row.score == 0 ? "alive" : std::to_string(row.score))
                                     : (scored ? std::to_string(row.score) : "");
    engine::Log::Print("vexel: %5d  %-20s %5d %6d %7d %5s%s\n", row.place, row.name.c_str(), row.frags, row.deaths,
                       row.assists, score.c_str(), row.local ? "  (you)" : "");
  }
}

}  // namespace

const std::vector<BattleMode>& BattleModes() {
  // Every game type by its own name. The gun game leads: after other matches
  // its bots' race up the ladder, which has no time limit, does not finish
  // within the cap.
  static const std::vector<BattleMode> modes = {
      {"gungame", static_cast<int>(GameType::gungame)},
      {"shooter", static_cast<int>(GameType::shooter)},
      {"teams", static_cast<int>(GameType::teams)},
      {"bomb", static_cast<int>(GameType::bomb)},
      {"battleroyale", static_cast<int>(GameType::battleroyale)},
      {"captureTheFlag", static_cast<int>(GameType::captureTheFlag)},
      {"dominating", static_cast<int>(GameType::dominating)},
      {"mission", static_cast<int>(GameType::mission)},
      {"survival", static_cast<int>(GameType::survival)},
      {"knives", static_cast<int>(GameType::knives)},
      {"snipers", static_cast<int>(GameType::snipers)},
      {"bunnyhop", static_cast<int>(GameType::bunnyhop)},
      {"random", static_cast<int>(GameType::random)},
      {"duel", static_cast<int>(GameType::duel)},
      {"shootingRange", static_cast<int>(GameType::shootingRange)},
      {"teamsBlitz", static_cast<int>(GameType::teamsBlitz)},
      {"clanwarBomb", static_cast<int>(GameType::clanwarBomb)},
      {"clanwarBlitz", static_cast<int>(GameType::clanwarBlitz)},
  };
  return modes;
}

const BattleMode* FindBattleMode(std::string_view name) {
  // The short names in use before every type had its own.
  if (name == "ctf") name = "captureTheFlag";
  if (name == "domination") name = "dominating";
  for (const BattleMode& mode : BattleModes())
    if (name == mode.name) return &mode;
  return nullptr;
}

std::string BattleModeNames() {
  std::string names;
  for (const BattleMode& mode : BattleModes()) names += (names.empty() ? "" : ", ") + std::string(mode.name);
  return names + " (ctf, domination)";
}

namespace {

// Each online client ends by its own clock, which takes the start and the end
// in whole seconds, so the others may play on for about two seconds more, and
// kills and deaths still count after the end: the table is read once their
// last ones have landed here.
constexpr double kSettleSeconds = 4;

// Checks what the match needs before it starts; null (its failure noted) when it cannot be played.
const BattleMode* CheckBattle(const BattleOptions& options, BattleResult& result) {
  const BattleMode* mode = FindBattleMode(options.mode);
  if (mode == nullptr) {
    result.failures.push_back(
        Formatted("no battle mode \"%s\"; the modes are %s", options.mode.c_str(), BattleModeNames().c_str()));
    return nullptr;
  }
  if (!online::OnlineManager::Instance || !Vexel::OH) {
    result.failures.push_back("no online manager or app root in the scene");
    return nullptr;
  }
  if (!(options.framesPerSecond >= 1 && options.framesPerSecond <= 1000)) {
    result.failures.push_back(Formatted("%g frames per second is outside 1 ... 1000", options.framesPerSecond));
    return nullptr;
  }
  return mode;
}

}  // namespace

// A new player starts in the tutorial's room. The shell leaves it for the
// main menu once its battle has begun, as a player does: a room entered while
// the tutorial's level loads would be loaded on that load, without its own
// map, and the menu brings back the pack that entering a battle releases.
std::string LeaveTutorial(engine::World& world, double framesPerSecond) {
  const Room* room = DizuvoNetwork::room();
  if (room == nullptr || !room->Name().ends_with("sr_tutorial")) return {};
  SteppedFrames leaving(world, static_cast<float>(1.0 / framesPerSecond));
  // Not before the battle has begun and the back end has its start.
  leaving.Until([] { return Vexel::BCS && Vexel::BCS->hasBegun(); }, 60, 60);
  leaving.Frames(10, 10);
  if (Vexel::BCS) Vexel::BCS->ExitToMainMenu();
  const auto inMenu = [] { return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2; };
  return leaving.Until(inMenu, 60, 60) ? std::string() : "the tutorial's room was not left for the main menu";
}

void LeaveTutorialRoom(engine::World& world, double framesPerSecond) {
  if (const std::string line = LeaveTutorial(world, framesPerSecond); !line.empty())
    engine::Log::Print("vexel: %s\n", line.c_str());
}

std::vector<std::string> PlayTutorialRoom(engine::World& world, double framesPerSecond) {
  std::vector<std::string> lines;
  const Room* room = DizuvoNetwork::room();
  if (room == nullptr || !room->Name().ends_with("sr_tutorial")) return lines;
  if (engine::Prefs::GetInt("tutorial", -2) <= 0) {
    const float step = static_cast<float>(1.0 / framesPerSecond);
    SteppedFrames playing(world, step);
    const TutorialRun run = PlayTutorial([&playing](int count) { playing.Frames(count, 60); }, step);
    lines = TutorialLines(run);
    const auto inMenu = [] {
      return !Vexel::BCS && DizuvoNetwork::room() == nullptr && Vexel::RM && Vexel::RM->minASS2;
    };
    if (run.completed && playing.Until(inMenu, 60, 60)) {
      lines.push_back("the tutorial played to its end, then the main menu");
      return lines;
    }
    lines.push_back("the tutorial stopped short (" +
                    (run.failed.empty() ? std::string("the menu") : run.failed.front()) + ")");
  }
  if (std::string line = LeaveTutorial(world, framesPerSecond); !line.empty()) lines.push_back(std::move(line));
  return lines;
}

namespace {

// A mission of the profile, by its map (the tower to hold by default); its
// room names it by minus its id. False (printed) when there is none.
bool ChooseMission(const BattleOptions& options, BattleResult& result, int64_t& mapId) {
  if (options.missionId > 0) {
    const data::MissionDesc m = data::MissionBox::FindMissionById(options.missionId);
    if (m.id != options.missionId || m.mapId.empty()) {
      result.failures.push_back("the profile has no mission " + std::to_string(options.missionId));
      return false;
    }
    mapId = -m.id;
    result.map = m.mapId;
    return true;
  }
  const std::string wanted = options.map.empty() ? "sr_mission3" : options.map;
  // A map may hold several missions: its first in play order.
  bool found = false;
  for (const data::MissionDesc& m : data::MissionBox::missions)
    if (!found && m.mapId == wanted && m.id > 0) {
      mapId = -m.id;
      found = true;
    }
  if (mapId == -1 && options.map.empty()) mapId = 0;  // reported below with the missions' maps
  if (mapId >= 0) {
    std::string names;
    for (const data::MissionDesc& m : data::MissionBox::missions) names += (names.empty() ? "" : ", ") + m.mapId;
    result.failures.push_back(Formatted("no mission on the map \"%s\"; the missions' maps are %s", wanted.c_str(),
                                        names.empty() ? "none" : names.c_str()));
    return false;
  }
  result.map = wanted;
  return true;
}

// The seed draws the map and the room's name (which orders the bots' names).
// The map's id goes to `mapId` and its name to the result; false (printed)
// when the mode has no such map.
bool ChooseMap(const BattleOptions& options, const BattleMode& mode, bool online, BattleResult& result,
               int64_t& mapId) {
  ObjectsHolderScript* root = Vexel::OH.get();
  engine::Random::InitState(options.seed);
  mapId = -1;
  const bool mission = mode.gameType == static_cast<int>(GameType::mission);
  if (online) {
    mapId = online::RoomCreateOptions::kNoMap;  // the matchmaking draws it
  } else if (mission) {
    return ChooseMission(options, result, mapId);
  } else if (options.map.empty()) {
    mapId = root->randomMap(mode.gameType);
  } else if (const auto map = root->findMapInfo(options.map); map && map->ValidFor(mode.gameType)) {
    mapId = map->Id;
  }
  if (mapId < 0 && !online) {
    std::string names;
    for (const BuiltInMap& map : root->findMaps(mode.gameType)) names += (names.empty() ? "" : ", ") + map.sceneName;
    result.failures.push_back(Formatted("no built-in map \"%s\" for %s; its maps are %s", options.map.c_str(),
                                        mode.name, names.empty() ? "none" : names.c_str()));
    return false;
  }
  result.map = online                     ? "the matchmaking's map"
               : root->findMapInfo(mapId) ? root->findMapInfo(mapId)->sceneName
                                          : std::to_string(mapId);
  return true;
}

// The match's length, bots and lobby in the game's parameters; false (printed)
// when one is out of its range.
bool ApplyMatchLimits(const BattleOptions& options, const BattleMode& mode, bool online, BattleResult& result) {
  const auto rowsOfMode = [&mode](GameParamsScript& gps, const std::function<void(GameTypeConfig&)>& change) {
    for (GameTypeConfig& row : gps.gameTypeConfig)
      if (static_cast<int>(row.gametype) == mode.gameType) change(row);
  };
  if (options.minutes < 0 || options.minutes > 60) {
    result.failures.push_back(Formatted("%g minutes is outside 0 ... 60", options.minutes));
    return false;
  }
  if (GameParamsScript* gps = Vexel::GPS.get(); gps && options.minutes > 0) {
    gps->botConfig().maxOfflineRoundTimeMinutes = static_cast<float>(options.minutes);
    if (online)  // an online round's length is the game type's
      rowsOfMode(*gps, [&](GameTypeConfig& row) {
        row.gameMaxTime = std::min(row.gameMaxTime, static_cast<decltype(row.gameMaxTime)>(options.minutes * 60));
      });
  }
  if (options.bots < 0 || options.bots > 32) {
    result.failures.push_back(Formatted("%d bots is outside 0 ... 32", options.bots));
    return false;
  }
  if (GameParamsScript* gps = Vexel::GPS.get(); gps && options.bots > 0) {
    gps->botConfig().offlinePlayersMax = options.bots;
    rowsOfMode(*gps, [&](GameTypeConfig& row) { row.playersMax = std::max(row.playersMax, options.bots + 1); });
  }
  const bool competitive = mode.gameType == static_cast<int>(GameType::bomb) ||
                           mode.gameType == static_cast<int>(GameType::teamsBlitz);
  if (GameParamsScript* gps = Vexel::GPS.get(); gps && online && competitive && options.players > 0 && options.players <= 32)
    // Its lobby waits for a full room: here, the clients the back end pairs.
    rowsOfMode(*gps, [&](GameTypeConfig& row) { row.playersMax = options.players; });
  return true;
}

// The player's name, and the name server online; offline, the clocks, frame
// phase and seed fixed, whatever the start-up before took, so that the same
// seed plays the same frames.
void PrepareRoomEntry(engine::World& world, const BattleOptions& options, bool online, BattleResult& result) {
  // The online manager names the network player when it connects; the offline room comes first here.
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps && DizuvoNetwork::playerName().empty())
    DizuvoNetwork::set_playerName(gps->playerName());
  if (online) {
    // The shell's clients are new players, whom the matchmaking would send to
    // a bot match of their own below the level for online play.
    if (GameParamsScript* gps = Vexel::GPS.get()) gps->minimumLvlForOnline = std::min(gps->minimumLvlForOnline, gps->playerLevel());
    UseNameServer(options.nameServer);
    return;
  }
  constexpr double kClockQuantum = 1024;  // seconds; a fresh client's start-up takes far less
  constexpr int kTurnCycle = 12252240;    // the least common multiple of 1 ... 18: bots take turns by the frame count
  constexpr double kLastOrigin = 1 << 20;
  double origin = kClockQuantum;
  while (!world.MoveClocksTo(origin) && origin < kLastOrigin) origin += kClockQuantum;
  if (origin >= kLastOrigin || !world.AlignFrameCount(kTurnCycle))
    result.notes.push_back("the clocks or the frame count are too far on to replay the match");
  engine::Random::InitState(options.seed);
  // An on-screen press stamped by an earlier match's clock would read as new
  // when the clock comes round to it again.
  for (VexelKeyInput& key : VexelInput::keyInput()) key.val = key.time = 0;
}

// What the steps of one match in play share; its objects live in PlayOfflineBattle.
struct MatchPlay {
  engine::World& world;
  const BattleOptions& options;
  const BattleMode& mode;
  BattleResult& result;
  MatchShots& shots;
  SteppedFrames& stepper;
  OfflineClanWar& clanWar;
  std::optional<Autopilot>& pilot;
  Clock::time_point began;
  double gameBegan = 0;
  int64_t mapId = -1;
  bool online = false, mission = false, range = false;
  engine::Ref<BattleControllerScript> bcs;
};

double GameTimeNow() { return engine::Time::realtimeSinceStartupAsDouble(); }

// The room created (or quick-played), the battle begun and the player in the
// game through the team choice; false (printed) when a step did not come.
bool EnterBattle(MatchPlay& m) {
  const int gameType = m.mode.gameType;
  // The player confirms a competitive lobby and chooses a side before the character comes.
  if (m.pilot) m.stepper.afterFrame = [&pilot = m.pilot] { pilot->Frame(); };
  online::OnlineManager* manager = online::OnlineManager::Instance.get();
  if (m.online)
    manager->QuickPlay(gameType);
  else
    // The range is practice on its own: a room the bots do not fill.
    manager->createRoom("", gameType, m.mapId, m.range ? online::SubGameType::auto_ : online::SubGameType::botpve,
                        true);

  const auto battle = [gameType]() -> BattleControllerScript* {
    BattleControllerScript* bcs = Vexel::BCS.get();
    return bcs && static_cast<int>(bcs->gameType) == gameType ? bcs : nullptr;
  };
  const auto begun = [&] {
    BattleControllerScript* b = battle();
    if (b && !m.online) m.clanWar.RegisterRival(b);  // the rival clan arrives with the war's controller
    return b && b->hasBegun();
  };
  if (!m.stepper.Until(begun, 120, 120)) {
    m.result.failures.push_back(Formatted("the %s battle on %s did not begin", m.mode.name, m.result.map.c_str()));
    return false;
  }
  m.bcs = engine::Ref<BattleControllerScript>(battle());
  if (m.online) m.result.map = m.bcs->roomChoice.mapName;
  m.result.room = DizuvoNetwork::room() ? DizuvoNetwork::room()->Name() : "?";
  // The player picks a side where the mode shows the team choice; a standing
  // one is put on a side by the menu itself after its wait.
  constexpr double kTeamChoiceSeconds = 60;
  engine::Ref<BattleControllerScript>& bcs = m.bcs;
  const bool entered = m.stepper.Until([&] { return !bcs || bcs->ps; }, kTeamChoiceSeconds, kTeamChoiceSeconds);
  m.stepper.afterFrame = nullptr;
  if (!entered || !bcs) {
    m.result.failures.push_back("the team choice did not enter the game");
    return false;
  }
  // The bot balance leaves a duel to the players it pairs: offline, the rival is a bot.
  if (!m.online && gameType == static_cast<int>(GameType::duel) && bcs->_bots.empty() && bcs->ps)
    bcs->SpawnBot(bcs->ps->getTeam() == 0 ? 1 : 0);

  m.shots.Take("start");
  if (m.options.inGame) m.options.inGame(m.world);
  if (!bcs) {
    m.result.failures.push_back("the battle ended while the caller stepped it");
    return false;
  }
  return true;
}

// The match's length in seconds of game time, after its warm-up.
double MatchLength(const BattleControllerScript& bcs) {
  double length = std::max(1.0f, bcs.gameMaxTime());
  // A bomb match is its rounds, each the round's length and the pause after it.
  if (const auto* bomb = dynamic_cast<const BombController*>(bcs.gameTypeController_); bomb && bomb->config)
    length = std::max(1, bomb->config->roundsCount) * (length + BombController::kRoundPauseSeconds);
  // Survival's waves know no clock: each may take the match's length, with the pause and the banner around it.
  if (const auto* survival = dynamic_cast<const Survival*>(bcs.gameTypeController_))
    length = std::max(1, survival->survivalMaxWave()) * (length + Survival::kPause + Survival::kBanner);
  return length;
}

// The progress line of the match: game time, the player's score and the frame rate.
std::function<void()> ShowProgress(const MatchPlay& m) {
  return [&m] {
    if (!m.bcs) return;
    const PlayerScript* me = m.bcs->ps.get();
    int score = 0;
    for (const PlayerInfo* row : m.bcs->playersInfo)
      if (row && me && row->ps.get() == me) score = row->Score;
    char line[128];
    std::snprintf(line, sizeof line, "vexel: at %.0f s of game time, score %d, %.0f frames per second",
                  GameTimeNow() - m.gameBegan, score, m.stepper.frames() / SecondsSince(m.began));
    ProgressLine::Show(line);
  };
}

// What the shell does after each frame of play: counts, the autopilot, the
// ends the modes lack, the middle's pictures and a declined revive.
std::function<void()> EachFrameOfPlay(MatchPlay& m, SuicideCount& suicides, double warmUp, double length) {
  const double middle = GameTimeNow() + warmUp + length / 2;
  // The range has no end of its own: the player leaves it, as through the menus, once its time is played.
  // Its room is no bot match, whose round the minutes cap: they cap the practice here.
  const double minutes = m.options.minutes;
  const double capLength = minutes > 0 ? std::min(length, minutes * 60) : length;
  const double leaveRange = GameTimeNow() + capLength;
  // Nor has the gun game a clock: online, in real time, the minutes cap it,
  // ending it for the room as a climb to the top of the ladder would, by the
  // places (offline the stepped race ends well within them).
  const bool gunGameCapped = m.online && minutes > 0 && m.mode.gameType == static_cast<int>(GameType::gungame);
  // Nor has a kill mission a clock, and a player who stands kills nothing: the
  // minutes cap it, ending it as lost.
  const bool killMissionCapped =
      m.mission && minutes > 0 && m.bcs && dynamic_cast<const MissionKillNMonsters*>(m.bcs->gameTypeController_);
  return [&m, &suicides, middle, capLength, leaveRange, gunGameCapped, killMissionCapped, middleShot = false,
          capped = false, offerOpened = -1.0]() mutable {
    engine::Ref<BattleControllerScript>& bcs = m.bcs;
    if (bcs) suicides.Watch(*bcs);
    if (bcs && m.options.eachFrame) m.options.eachFrame(*bcs);
    if (m.pilot) m.pilot->Frame();
    if (m.range && bcs && !bcs->endedAs && GameTimeNow() >= leaveRange) bcs->EndGame(EndGameType::exit);
    // Online a kill mission ends by the room's clock, so that every client
    // decides it within the whole seconds of that clock, not each at its own
    // join plus the minutes.
    double capAt = leaveRange;
    if (m.online && bcs && killMissionCapped && bcs->gameEndTime() > 0) capAt = bcs->gameEndTime();
    // A gun game ends at one moment for the room: the master's client ends it
    // the minutes after the shared end of the warm-up (until then the start
    // follows the local clock, so the cap stays ahead) and raises the end to
    // the others as a climb to the top would; they end on its event, or by
    // themselves a while later should the master be gone.
    if (gunGameCapped && bcs && bcs->gameStartTime > 0) {
      constexpr double kMasterGrace = 10;
      capAt = bcs->gameStartTime + capLength + (DizuvoNetwork::isMasterClient() ? 0 : kMasterGrace);
    }
    // Once: a lost mission stays open while its revive offer is.
    if ((gunGameCapped || killMissionCapped) && !capped && bcs && !bcs->endedAs && bcs->gameTypeController_ &&
        GameTimeNow() >= capAt) {
      capped = true;
      if (gunGameCapped && DizuvoNetwork::isMasterClient()) RaiseGameEnd();
      bcs->gameTypeController_->EndGame(false, EndGameType::lose);
    }
    if (!middleShot && GameTimeNow() >= middle) {
      middleShot = true;
      m.shots.Take("hud");
      m.shots.TakeFromAbove("above");
    }
    // A lost mission offers a revive for an advert; the shell declines it, which
    // leaves the match at once. Online the offer stays open while the table settles.
    if (engine::SceneObject* offer = m.mission && Plex2UI::instance ? Plex2UI::FindObject(ReviveMenu::kName) : nullptr)
      if (offer->activeSelf()) {
        if (offerOpened < 0) offerOpened = GameTimeNow();
        if (!m.online || GameTimeNow() >= offerOpened + kSettleSeconds)
          if (auto* revive = offer->GetComponent<ReviveMenu>()) revive->onClose();
      }
  };
}

// A lost mission whose revive offer was declined: its battle closes at once.
bool MissionLeft(const MatchPlay& m) { return m.mission && m.bcs && m.bcs->endedAs == EndGameType::exit; }

// Plays until the match ends, at most twice its length after the warm-up's
// wait; false (printed) when it did not end.
bool PlayToEnd(MatchPlay& m, SuicideCount& suicides) {
  const double warmUp = Vexel::GPS ? std::max(0.0f, Vexel::GPS->matchmakeConfig.waitLobbyTime) : 30.0;
  const double length = MatchLength(*m.bcs);
  m.stepper.afterFrame = EachFrameOfPlay(m, suicides, warmUp, length);
  const double limit = warmUp + 2 * length;
  // The wall's limit only stops a stuck run: a loaded machine steps a match at a fraction of its usual rate.
  const double wallLimit = 3 * limit + 60;
  if (!m.stepper.Until([&m] { return !m.bcs || m.bcs->endedAs.has_value(); }, limit, wallLimit, ShowProgress(m)) ||
      !m.bcs) {
    m.result.failures.push_back(Formatted(
        "the match did not end within %.0f s of game time or %.0f s of wall time (%.0f s of game time played)", limit,
        wallLimit, GameTimeNow() - m.gameBegan));
    if (m.pilot) m.result.you = m.pilot->counts();  // what the player did until then
    // Its monsters start calm and nothing loses it: only a player who walks to the exit ends it.
    if (m.bcs && dynamic_cast<const MissionReachTheExit*>(m.bcs->gameTypeController_))
      m.result.failures.push_back("the mission on " + m.result.map +
                                  " ends only at its exit, which the player did not reach");
    return false;
  }
  // The match has ended here: nothing more is played (a lost mission's revive offer stays open).
  m.stepper.afterFrame = nullptr;
  // Practice on the range keeps no table to agree on and leaves for the menu at
  // its end; a lost mission has settled while its revive offer was open.
  if (m.online && !m.range && !MissionLeft(m)) {
    // Until the table settles this client stays in the room, whose leavers
    // would drop out of a table not yet at its end.
    m.stepper.Until([&m] { return !m.bcs; }, kSettleSeconds, kSettleSeconds + 10);
    if (!m.bcs) {
      m.result.failures.push_back("the battle closed before its table was read");
      return false;
    }
  }
  if (m.pilot) m.result.you = m.pilot->counts();
  m.pilot.reset();  // its fingers come off the screen
  return true;
}

// The ended match's table, outcome and the back end's deltas, read while the
// battle lives, then the end's pictures and the wait for the report's answer.
void ReadResult(MatchPlay& m, const SuicideCount& suicides) {
  BattleResult& result = m.result;
  BattleControllerScript& bcs = *m.bcs;
  const bool missionLeft = MissionLeft(m);
  if (m.mission) result.monsters = bcs.currentNumMonsters;
  result.outcome = OutcomeName(*bcs.endedAs);
  bcs.RefreshPlayersTable();  // the rows as the characters' counters stand at the end
  result.suicides = suicides.Total(bcs);
  result.bots = static_cast<int>(bcs._bots.size());
  int place = 0;
  for (const PlayerInfo* row : bcs.playersInfo) {
    if (!row) continue;
    // By the network player: the own character may be gone once the match has ended.
    result.table.push_back({++place, row->Name, row->Frags, row->Deaths, row->Help, row->Score,
                            row->pp && row->pp->IsLocal, TwoSides(bcs) ? row->Team : -1});
  }
  RankRows(bcs, result.table);
  // Before the wait for the report, which may leave the battle scene.
  result.modeScore = ModeScore(bcs);
  result.winner = ModeWinner(bcs, result.table, result.outcome);
  SideScores(bcs, result.sides);
  result.targetHits = TargetHits();
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps && gps->lastBattleStats) {
    for (size_t kind = 0; kind < gps->lastBattleStats->bonuses.size(); ++kind)
      if (gps->lastBattleStats->bonuses[kind] > 0)
        result.bonuses += (result.bonuses.empty() ? "" : ", ") + std::to_string(kind) + " x" +
                          std::to_string(gps->lastBattleStats->bonuses[kind]);
    result.deltaExp = gps->lastBattleStats->deltaExp;
    result.deltaMoney = gps->lastBattleStats->deltaMoney;
    result.deltaRating = gps->lastBattleStats->deltaRating;
  }
  if (const GameParamsScript* gps = Vexel::GPS.get()) result.playerId = gps->playerId;
  // Read above while the battle lives: the range leaves it within the end screen's second.
  if (m.shots.drawing()) m.stepper.Until([] { return false; }, 1, 10);  // the end screen comes in
  m.shots.Take("end");
  m.shots.Report();
  // Practice on the range sends no match report.
  result.reportAnswered = !m.range && m.stepper.Until([&m] { return !m.bcs || m.bcs->StatsSent; }, 60, 30) && m.bcs;
  // A left mission's battle may close with its report under way, whose answer
  // then reaches the profile alone: the back-end client's queue drains.
  if (!m.range && !m.bcs && missionLeft)
    result.reportAnswered = m.stepper.Until(
        [] {
          const ServerScript* ss = Vexel::SS.get();
          return ss != nullptr && !ss->waitingForAnswer && ss->queuedCount() == 0;
        },
        60, 30);
  m.clanWar.GiveBack();
  result.frames = m.stepper.frames();
  result.gameSeconds = GameTimeNow() - m.gameBegan;
  result.wallSeconds = SecondsSince(m.began);
  if (result.reportAnswered && m.bcs) {
    int64_t prize = 0;  // the answer is outside input: its counts may be anything
    for (const FastInventarCnt& gift : m.bcs->endGameGift)
      if (gift.fi.Type == InventarType::money && gift.cnt > 0) prize = std::min<int64_t>(prize + gift.cnt, INT32_MAX);
    result.prizeMoney = static_cast<int>(prize);
  }
}

// The match, its table and what the player got out of it.
void PrintResult(const BattleResult& result, const BattleOptions& options, const BattleMode& mode) {
  engine::Log::Print("vexel: %s on %s, seed %d, %d bots: %.0f s of game time in %ld frames, %.1f s of wall time\n",
                     mode.name, result.map.c_str(), options.seed, result.bots, result.gameSeconds, result.frames,
                     result.wallSeconds);
  PrintTable(result, static_cast<GameType>(mode.gameType));
  const BattleRow* mine = nullptr;
  for (const BattleRow& row : result.table)
    if (row.local) mine = &row;
  const AutopilotCounts& you = result.you;
  engine::Log::Print(
      "vexel: you: frags %d deaths %d assists %d shots %d hits %d reloads %d switches %d grenades %d pickups %d\n",
      mine ? mine->frags : 0, mine ? mine->deaths : 0, mine ? mine->assists : 0, you.shots, you.hits, you.reloads,
      you.switches, you.grenades, you.pickups);
  engine::Log::Print("vexel: mode score: %s\n", result.modeScore.c_str());
  engine::Log::Print("vexel: winner: %s\n", result.winner.c_str());
  const std::string& bonuses = result.bonuses;
  engine::Log::Print(
      "vexel: you: %s, experience %+d, money %+d (%+d for the match, %+d in prize cards), rating %+d, bonuses %s\n",
      result.outcome.c_str(), result.deltaExp, result.deltaMoney + result.prizeMoney, result.deltaMoney,
      result.prizeMoney, result.deltaRating, bonuses.empty() ? "none" : bonuses.c_str());
}

// A won mission's end-of-mission dialog left by a tap on its exit button, as a
// player does; its report answered, the mission's score is read from the profile.
bool LeaveMissionDialog(MatchPlay& m) {
  const ObjectsHolderScript* oh = Vexel::OH.get();
  const int missionId = oh != nullptr && oh->tempMap ? oh->tempMap->missionId : 0;
  engine::SceneObject* dialog = Plex2UI::FindObject("dialog_end_mission");
  engine::Transform* exit = dialog != nullptr ? dialog->transform().Find("exit") : nullptr;
  const auto* col = exit ? exit->gameObject().GetComponent<engine::ui::BoxCollider>() : nullptr;
  engine::ui::EventCamera* camera = col ? engine::ui::Tools::FindCameraForLayer(exit->gameObject().layer()) : nullptr;
  if (camera == nullptr || !dialog->activeInHierarchy()) {
    m.result.failures.push_back("the end-of-mission dialog shows no exit button");
    return false;
  }
  m.stepper.Frames(2, 10);  // the report's request goes out
  const engine::Vector3 at = camera->WorldToScreenPoint(col->transform().position());
  constexpr int kFinger = 7;
  engine::Input::System().BeginTouch(kFinger, {at.x, at.y});
  m.stepper.Frames(2, 10);
  engine::Input::System().EndTouch(kFinger);
  m.stepper.Frames(2, 10);
  const bool reported = m.stepper.Until(
      [] {
        const ServerScript* ss = Vexel::SS.get();
        return ss != nullptr && !ss->waitingForAnswer && ss->queuedCount() == 0;
      },
      60, 30);
  m.result.missionScore = data::MissionBox::FindMissionById(missionId).score;
  m.result.missionLeft = missionId;
  m.result.missionReported = reported;
  return true;
}

// The report's answer and the back end's totals printed, then back to the
// main menu: out of the room, the battle scene gone. False (printed) when
// the report was not answered or the room not left.
bool ReportAndLeave(MatchPlay& m) {
  if (!m.range && !m.result.reportAnswered) {
    m.result.failures.push_back("the back end did not answer the match report");
    return false;
  }
  if (const GameParamsScript* gps = Vexel::GPS.get(); gps && !m.range)
    m.result.totals = ReadBackendTotals(m.options.backendDb, gps->playerId);
  // A lost mission whose revive was declined has already left its battle: no end to walk.
  if (m.options.atEnd && m.bcs) m.options.atEnd(m.world);
  if (m.bcs && m.bcs->missionEndOpen) {
    if (!LeaveMissionDialog(m)) return false;
  } else if (m.bcs) {
    m.bcs->ExitGame();
  }
  if (!m.stepper.Until([] { return DizuvoNetwork::room() == nullptr && !Vexel::BCS; }, 30, 30)) {
    m.result.failures.push_back("the battle did not leave its room");
    return false;
  }
  return true;
}

}  // namespace

bool OfflineOnly(const BattleMode& mode) { return mode.gameType == static_cast<int>(GameType::shootingRange); }

BattleResult PlayBattle(engine::World& world, const BattleOptions& options) {
  BattleResult result;
  if (!options.play) {
    result.ok = true;
    return result;
  }
  const BattleMode* mode = CheckBattle(options, result);
  if (mode == nullptr) return result;
  result.gameType = mode->gameType;
  result.mode = mode->name;
  if (options.tutorial)
    result.notes = PlayTutorialRoom(world, options.framesPerSecond);
  else if (std::string line = LeaveTutorial(world, options.framesPerSecond); !line.empty())
    result.notes.push_back(std::move(line));
  const bool online = !options.nameServer.empty() && !OfflineOnly(*mode);
  int64_t mapId = -1;
  if (!ChooseMap(options, *mode, online, result, mapId) || !ApplyMatchLimits(options, *mode, online, result))
    return result;
  PrepareRoomEntry(world, options, online, result);

  // The main menu the start-up left, before the match leaves it.
  MatchShots shots(options.shotsFolder);
  shots.Take("menu");
  // A room shared with other clients runs in real time.
  SteppedFrames stepper(world, online ? 0.0f : static_cast<float>(1.0 / options.framesPerSecond));
  const auto began = Clock::now();
  const double gameBegan = GameTimeNow();
  OfflineClanWar clanWar(mode->gameType, online, options.clanSide);
  std::optional<Autopilot> pilot;
  if (options.autopilot) pilot.emplace(options.seed);
  MatchPlay match{world, options, *mode, result, shots, stepper, clanWar, pilot, began, gameBegan, mapId, online,
                  mode->gameType == static_cast<int>(GameType::mission),
                  mode->gameType == static_cast<int>(GameType::shootingRange), {}};
  SuicideCount suicides;
  if (!EnterBattle(match) || !PlayToEnd(match, suicides)) return result;
  result.playedToEnd = true;
  ReadResult(match, suicides);
  result.ok = ReportAndLeave(match);
  return result;
}

namespace {

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) engine::Log::Print("vexel: %s\n", line.c_str());
}

// After the table: the report's answer, the back end's totals and the mission's end dialog.
void PrintReport(const BattleResult& result) {
  if (result.gameType == static_cast<int>(GameType::shootingRange))
    engine::Log::Print("vexel: practice on the range sends no match report\n");
  else if (result.reportAnswered)
    PrintBackendTotals(result.totals);
  if (result.missionLeft != 0)
    engine::Log::Print("vexel: mission %d left from its end dialog, %s, score %d\n", result.missionLeft,
                       result.missionReported ? "reported" : "report unanswered", result.missionScore);
}

}  // namespace

void PrintBattle(const BattleOptions& options, const BattleResult& result) {
  PrintLines(result.notes);
  const BattleMode* mode = FindBattleMode(result.mode);
  const bool online = !options.nameServer.empty() && mode && !OfflineOnly(*mode);
  if (mode && !result.room.empty())
    engine::Log::Print("vexel: battle %s on %s in the %s room %s, seed %d, %g frames per second\n", mode->name,
                       result.map.c_str(), online ? "online" : "offline", result.room.c_str(), options.seed,
                       online ? 50.0 : options.framesPerSecond);
  if (mode && result.playedToEnd) {
    if (mode->gameType == static_cast<int>(GameType::mission))
      engine::Log::Print("vexel: the mission's monsters at its end: %d\n", result.monsters);
    PrintResult(result, options, *mode);
    PrintReport(result);
  }
  PrintLines(result.failures);
}

BattleResult PlayOfflineBattle(engine::World& world, const BattleOptions& options) {
  BattleResult result = PlayBattle(world, options);
  PrintBattle(options, result);
  return result;
}

EveryBattleResult PlayEveryBattle(engine::World& world, const BattleOptions& options) {
  EveryBattleResult every;
  std::vector<BattleResult>& results = every.battles;
  for (const BattleMode& mode : BattleModes()) {
    BattleOptions one = options;
    one.mode = mode.name;
    one.map.clear();  // each on a map of its own type
    results.push_back(PlayOfflineBattle(world, one));
    results.back().mode = mode.name;
  }
  every.ok = PlayedEveryBattle(results);
  PrintEveryBattle(results);
  return every;
}

bool PlayedEveryBattle(const std::vector<BattleResult>& results) {
  return std::all_of(results.begin(), results.end(), [](const BattleResult& r) { return r.ok; });
}

void PrintEveryBattle(const std::vector<BattleResult>& results) {
  engine::Log::Print("vexel: every game type: %-15s %-12s %6s %6s %7s  %-24s %5s %6s\n", "type", "map", "game s",
                     "wall s", "frames", "winner", "frags", "deaths");
  int played = 0;
  for (const BattleResult& r : results) {
    const auto mine = std::find_if(r.table.begin(), r.table.end(), [](const BattleRow& row) { return row.local; });
    engine::Log::Print("vexel: every game type: %-15s %-12s %6.0f %6.1f %7ld  %-24s %5d %6d%s\n", r.mode.c_str(),
                       r.map.c_str(), r.gameSeconds, r.wallSeconds, r.frames, r.ok ? r.winner.c_str() : "-",
                       mine != r.table.end() ? mine->frags : 0, mine != r.table.end() ? mine->deaths : 0,
                       r.ok ? "" : "  (did NOT end by its rules with its report answered)");
    if (r.ok) ++played;
  }
  engine::Log::Print("vexel: every game type: %d of %zu played to their end\n", played, results.size());
}

}  // namespace vexel::app
