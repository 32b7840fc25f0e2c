/*
 * Picks spawn points, assigns the local player a team, creates his character and settles the
 * result for the team modes. FillSpawnLists loads the tagged scene points, and findSpawnPos draws
 * from what TeamList returns, so until the lists are filled the choice falls back to the "Respawn"
 * points. DetectTeam reads the room name, a preset or the properties of the players in the room,
 * depending on the mode and on what is set. EndGame compares the controller's team scores from the
 * local player's side and acts only in the game phase.
 */
#include "game/battle/modes/TeamControllerBase.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/app/AuxFunc.h"
#include "game/player/PlayerMoveLinks.h"
#include "game/player/PlayerScript.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/RoomInfo.h"
#include "game/net/ServerSettings.h"

namespace vexel {

namespace {

// Null when the property is absent or not a string, so callers treat both as having no squad. The
// pointer refers into the player's own properties and must not outlive them.
const std::string* SquadOf(const PhotonPlayer& player) {
  const engine::Value* sq = player.CustomProperties.Find(engine::Value("sq"));
  return sq != nullptr ? sq->AsString() : nullptr;
}

int32_t OnlineVersion() {
  const auto& settings = DizuvoNetwork::S().clientSettings;
  const std::string text = settings ? settings->OnlineVersion : std::string();
  // Nine digits at most always fit an int32_t, so std::stoi cannot throw. Missing settings, an
  // empty text or a non-digit, as in "x", give 42, which DetectTeam takes as below 43.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), ::isdigit)) return 42;
  return std::stoi(text);
}

}  // namespace

void TeamControllerBase::InternalAwake() {
  RoundGameType::InternalAwake();
  _autoRespawn = true;
}

void TeamControllerBase::BeginGame() {
  RoundGameType::BeginGame();
  if (hud != nullptr) hud->BeginTeams();
}

void TeamControllerBase::EnterGame(int32_t /*team*/) {
  if (hud != nullptr) hud->SetTimerVisible(true);
}

void TeamControllerBase::FillSpawnLists() {
  auto fill = [](SpawnList& list, const char* tag) {
    list.clear();
    for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(tag)) list.emplace_back(o);
  };
  fill(respawnsRed, "RespawnRed");
  fill(respawnsBlue, "RespawnBlue");
  fill(respawnsGreen, "RespawnGreen");
  fill(respawnsYellow, "RespawnYellow");
}

std::vector<engine::SceneObject*> TeamControllerBase::Alive(const SpawnList& list) {
  std::vector<engine::SceneObject*> out;
  for (const auto& r : list)
    if (r) out.push_back(r.get());
  return out;
}

std::vector<engine::SceneObject*> TeamControllerBase::TeamList(int32_t team) {
  std::vector<engine::SceneObject*> list = Alive(team == 0 ? respawnsRed : respawnsBlue);
  // Points without a team are searched in the scene on each call, so this works even when the team
  // lists were never filled. The result is also stored in respawns, which makes the call more than
  // a getter.
  if (list.empty()) list = engine::SceneObject::FindGameObjectsWithTag("Respawn");
  respawns.assign(list.begin(), list.end());
  return list;
}

engine::Transform* TeamControllerBase::findSpawnPos(int32_t team) {
  const std::vector<engine::SceneObject*> list = TeamList(team);
  if (list.empty()) {
    engine::Log::Error("No spawn point for team " + std::to_string(team));
    return nullptr;
  }
  // The upper bound is exclusive, so the index stays within the list; the empty case has to return
  // before this. The transform belongs to the scene object, not to the local vector.
  return &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]->transform();
}

int32_t TeamControllerBase::DrawTeamByScore() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return 0;
  const SpawnList* lists[] = {&respawnsRed, &respawnsBlue, &respawnsGreen, &respawnsYellow};
  std::array<int, 4> weights{};
  for (size_t i = 0; i < weights.size(); ++i) {
    if (Alive(*lists[i]).empty()) {
      if (i == 3) break;
      continue;
    }
    weights[i] = bcs->_teamScore[i] + 1;
  }
  return AuxFunc::RandomSelectWithChance(weights);
}

PlayerScript* TeamControllerBase::EnterTeamAt(int32_t team, engine::Transform* place) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return nullptr;
  PlayerScript* me = CreateLocalPlayerAt(*bcs, place);
  if (me == nullptr) return nullptr;
  me->SetTeam(team);
  me->ShowMyTeam();
  bcs->set_gameProcess(GameProcess::game);
  // The phase is set to game first and overridden here, so a player who arrives after the end time
  // gets a character but cannot play on.
  if (engine::Time::realtimeSinceStartupAsDouble() > bcs->gameEndTime()) {
    bcs->set_gameProcess(GameProcess::end);
    bcs->set_viewer(nullptr);
    me->_paused = true;
    if (me->isDriveTransport && me->transportToDriveScript != nullptr)
      me->transportToDriveScript->ExitDrive(me->onlineId);
  }
  return me;
}

// Counts the team mates listed before the local player, so the place starts at 0 and depends on
// the order of playersInfo. With rows of teams 0, 1, 0 and the local player third, the result is
// 1. A player with no row gets 0.
int32_t TeamControllerBase::RatingPlace() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !bcs->ps) return 0;
  const int32_t team = bcs->ps->facts.team;
  int32_t place = 0;
  for (const PlayerInfo* row : bcs->playersInfo) {
    if (row->onlineId == bcs->ps->onlineId) return place;
    if (row->ps && row->ps->facts.team == team) ++place;
  }
  return 0;
}

void TeamControllerBase::EndGame(bool isKnown, EndGameType inegt) {
  BattleControllerScript* bcs = Controller();
  // A second call after the phase has left game changes nothing, so the winner bonus is not added
  // twice.
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  EndGameType result = inegt;
  if (!isKnown) {
    if (!bcs->ps) {
      result = EndGameType::draw;
    } else {
      // Only teams 0 and 1 are compared; a local player of another team is judged as team 0.
      const int32_t m = bcs->ps->facts.team == 1 ? 1 : 0;
      const int32_t o = 1 - m;
      const int32_t mine = bcs->_teamScore[static_cast<size_t>(m)];
      const int32_t theirs = bcs->_teamScore[static_cast<size_t>(o)];
      if (mine < theirs) {
        result = EndGameType::lose;
      } else if (mine > theirs) {
        result = EndGameType::win;
      } else {
        // Equal scores against a team with no players are a win: 2 to 2 is a draw only while the
        // other side has someone in it.
        result = bcs->playersInTeam[static_cast<size_t>(o)] == 0 ? EndGameType::win : EndGameType::draw;
      }
    }
  }
  if (result == EndGameType::win) bcs->bonusCounters.Add(BonusVariableType::winnerTeam);
  HideRoom();
  bcs->EndGame(result);
}

int32_t TeamControllerBase::DetectTeam() {
  BattleControllerScript* bcs = Controller();
  const Room* room = DizuvoNetwork::room();
  const std::string roomName = room ? room->Name() : (bcs ? bcs->roomChoice.roomName : std::string());
  if (bcs != nullptr && bcs->roomChoice.SubGameType == static_cast<int32_t>(SubGameType::botpve)) {
    // A name too short to carry the letter puts the player in team 0.
    if (OnlineVersion() < 43 || roomName.size() < 6) return 0;
    // The parity of the sixth character decides, so clients that see the same room name agree
    // without exchanging anything. For "teamroom" it is 'o', code 111, which gives team 1.
    return static_cast<unsigned char>(roomName[5]) % 2;
  }
  // A negative preset counts as no choice and falls through to the squads and the balance.
  if (std::optional<int32_t> preset = TakePresetTeam(); preset && *preset >= 0) {
    const int32_t team = *preset % 2;
    engine::Log::Info("Team detected like expected " + std::to_string(team));
    return team;
  }
  std::vector<PlayerPtr> players = DizuvoNetwork::playerList();
  // Sorting by ID gives each client the same squad order, whatever order the player list arrives
  // in.
  std::stable_sort(players.begin(), players.end(),
                   [](const PlayerPtr& a, const PlayerPtr& b) { return a->ID() < b->ID(); });
  std::vector<std::string> squads;
  // An unknown squad yields squads.size(), which the loop below uses to add each squad just once.
  auto squadIndex = [&squads](const std::string& sq) {
    return static_cast<int32_t>(std::find(squads.begin(), squads.end(), sq) - squads.begin());
  };
  for (const PlayerPtr& p : players)
    if (const std::string* sq = SquadOf(*p); sq != nullptr && squadIndex(*sq) == static_cast<int32_t>(squads.size()))
      squads.push_back(*sq);
  const PlayerPtr local = DizuvoNetwork::player();
  if (local) {
    // Squads alternate between the teams in the order of their first members: A, B, C take 0, 1,
    // 0, and a later member of A gets 0 again. Team sizes play no part here.
    if (const std::string* sq = SquadOf(*local)) return squadIndex(*sq) % 2;
  }
  int32_t counts[2] = {0, 0};
  std::string lines;
  for (const PlayerPtr& p : players) {
    int32_t team = -1;
    // An announced team wins over the one derived from the squad. Players with neither stay at -1,
    // and appear in the log but not in the counts.
    if (const engine::Value* t = p->CustomProperties.Find(engine::Value("t")); t != nullptr && t->AsInteger()) {
      team = static_cast<int32_t>(*t->AsInteger());
    } else if (const std::string* sq = SquadOf(*p)) {
      team = squadIndex(*sq) % 2;
    }
    if (team == 0 || team == 1) ++counts[team];
    lines += p->NickName() + " Team " + std::to_string(team) + "\n";
  }
  int32_t team;
  if (counts[1] < counts[0]) {
    team = 1;
  } else if (counts[0] < counts[1]) {
    team = 0;
  } else {
    team = engine::Random::Range(0, 2);
  }
  engine::Log::Info(engine::Format("DETECT TEAM. Set index {0} team 0 count {1}, team 1 count {2} \n", team, counts[0],
                                   counts[1]) +
                    lines);
  return team;
}

}  // namespace vexel
