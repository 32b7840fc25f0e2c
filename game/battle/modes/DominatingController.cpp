/*
 * Runs a match in which two teams hold map points for score. CheckDominatingPointsLoaded fills
 * `dpss`, and the later steps depend on it: lookups by id, score ticks, mini-map and stars, whose
 * numbers are positions in that list. A change of a point arrives by id, is checked against its
 * sender, is applied by the point itself and then reaches the star. LegacyUpdate drives the
 * running match on every client, but only the master hands out score.
 */
#include "game/battle/modes/DominatingController.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/DominatingPointScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/NetworkObject.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"
#include "game/world/MapItemProps.h"

namespace vexel {

DominatingController::~DominatingController() = default;

void DominatingController::InternalAwake() {
  // The base's set-up is not run: characters do not respawn by themselves here.
  if (initialized) return;
  initialized = true;
  // `config` is static, so it is shared by the points too, which read their capture time from it.
  if (BattleControllerScript* bcs = Controller()) config = bcs->getGameConfig<DominatingConfigObj>();
  FillSpawnLists();
  dominatingScoreDeltaTime = 5;
}

// The search runs until it has found something: an empty `dpss` makes the next call look again,
// while a filled one is never rebuilt.
bool DominatingController::CheckDominatingPointsLoaded() {
  if (!dpss.empty()) return true;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("DominatingPoint")) {
    // A marker that already has the script is skipped, or it would get a second trigger and a
    // second point.
    if (o->GetComponent<DominatingPointScript>() != nullptr) continue;
    const auto* props = o->GetComponent<MapItemProps>();
    // Ids should differ from marker to marker, since PointOf returns the first match. A marker
    // without MapItemProps gets 0.
    DominatingPointScript::Attach(*o, props != nullptr ? props->id : 0);
  }
  for (DominatingPointScript* p : engine::World::Get().FindObjectsOfType<DominatingPointScript>(true)) {
    if (engine::Transform* parent = p->transform().parent()) parent->gameObject().SetActive(true);
    dpss.emplace_back(p);
  }
  // The sorted position becomes the star number, so the order must be fixed before any star is
  // toggled. Equal indices keep the order in which they were found.
  std::stable_sort(dpss.begin(), dpss.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
  return !dpss.empty();
}

void DominatingController::BeginGame() {
  const bool points = CheckDominatingPointsLoaded();
  if (hud != nullptr) {
    if (points) hud->ShowStars(static_cast<int32_t>(dpss.size()));
    hud->SetTimerVisible(true);
  }
  EnterGame(DetectTeam());
}

void DominatingController::EnterGame(int32_t team) {
  // -1 stands for a team not yet decided. A team other than 0 or 1 finds no list below and enters
  // with a null place.
  if (team == -1) team = DrawTeamByScore();
  const std::vector<engine::SceneObject*> list =
      team == 1 ? Alive(respawnsBlue) : team == 0 ? Alive(respawnsRed) : std::vector<engine::SceneObject*>{};
  engine::Transform* place =
      list.empty() ? nullptr
                   : &list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))]->transform();
  EnterTeamAt(team, place);
}

DominatingPointScript* DominatingController::PointOf(int32_t pointId) const {
  for (const auto& p : dpss)
    if (p && p->id == pointId) return p.get();
  return nullptr;
}

bool DominatingController::HasDominatingPoint(int32_t pointId) const { return PointOf(pointId) != nullptr; }

PlayerScript* DominatingController::CharacterOf(int32_t actor) const {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return nullptr;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* c = row != nullptr ? row->ps.get() : nullptr;
    if (c != nullptr && !c->bot && c->photonView() != nullptr && c->photonView()->OwnerActorNr() == actor) return c;
  }
  return nullptr;
}

// Judged by where this client's copies stand now. An unknown point or an actor without a character
// counts as outside.
bool DominatingController::InsideDominatingPoint(int32_t actor, int32_t pointId) const {
  const DominatingPointScript* point = PointOf(pointId);
  const PlayerScript* c = CharacterOf(actor);
  return point != nullptr && c != nullptr && point->InRange(*c);
}

void DominatingController::ChangeDominatingPointState(int32_t pointId, int32_t team, int32_t actor) {
  DominatingPointScript* point = PointOf(pointId);
  if (point == nullptr) return;
  PlayerScript* sender = CharacterOf(actor);
  // A capturer may turn a point neutral or take it for his own team only.
  const PhotonPlayer* master = DizuvoNetwork::masterClient().get();
  const bool fromMaster = master != nullptr && master->ID() == actor;
  // The master may set any team, which the catch-up in PlayerSpawned needs. From others a blue
  // player's 1 or -1 passes and his 0 is dropped; an actor without a character can only send -1.
  if (!fromMaster && DizuvoNetwork::room() != nullptr && team != -1 && (sender == nullptr || sender->facts.team != team)) {
    engine::Log::Warning("Point " + std::to_string(pointId) + " for team " + std::to_string(team) + " from " +
                         std::to_string(actor) + " ignored");
    return;
  }
  point->ChangeTeam(team, sender);
  ChangeDominatingPointState(*point, team);
}

// The star is found by the point's position in `dpss`, not by its id. Sprites are shifted by one:
// neutral -1 gives star_0, team 0 star_1, team 1 star_2.
void DominatingController::ChangeDominatingPointState(DominatingPointScript& point, int32_t team) {
  const auto it = std::find_if(dpss.begin(), dpss.end(), [&](const auto& p) { return p.get() == &point; });
  if (it == dpss.end() || hud == nullptr) return;
  hud->ToggleStar(static_cast<int32_t>(it - dpss.begin()), "star_" + std::to_string(team + 1));
}

// The master sends the state of the points to the owner of the new character alone, so a late
// joiner catches up. This repeats at later spawns, where ChangeTeam returns early for a point that
// already matches.
void DominatingController::PlayerSpawned(PlayerScript& character) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !bcs->NO || !DizuvoNetwork::isMasterClient() || DizuvoNetwork::room() == nullptr) return;
  const PlayerPtr owner = character.owner();
  if (!owner || owner->IsLocal) return;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag("DominatingPoint"))
    if (auto* p = o->GetComponent<DominatingPointScript>()) bcs->NO->ChangeDominatingPointState(p->id, p->teamCaptured(), owner);
}

void DominatingController::UpdateHUD() {
  BattleControllerScript* bcs = Controller();
  if (hud == nullptr || bcs == nullptr) return;
  // The marks are cleared and added anew on each call, so they take on a point's new colour
  // without being tracked.
  hud->ClearMiniMapPoints();
  for (const auto& p : dpss) {
    if (!p) continue;
    hud->AddMiniMapPoint(p->color, p->transform().position(), "star_minimap", false);
  }
  hud->SetTimer(SecondsLeft());
}

void DominatingController::StopRound() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !bcs->ps) return;
  // The end time moves to the present, cut to whole seconds: at 125.7 it becomes 125, which the
  // clock has already passed.
  bcs->gameEndTime() = static_cast<int32_t>(engine::Time::realtimeSinceStartup());
  EndGame(false, EndGameType::exit);
}

void DominatingController::LegacyUpdate() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return;
  UpdateHUD();
  const float now = engine::Time::realtimeSinceStartup();
  Room* room = DizuvoNetwork::room();
  if (now - bcs->gameStartTime > 60) {
    if (room != nullptr && room->IsOpen()) room->SetIsOpen(false);
    for (int32_t team = 0; team <= 1; ++team) {
      if (bcs->playersInTeam[static_cast<size_t>(team)] >= 1) continue;
      // The score is zeroed before StopRound, so that a team nobody plays for does not enter the
      // result with points it made earlier.
      bcs->_teamScore[static_cast<size_t>(team)] = 0;
      engine::Log::Info("Team " + std::to_string(team) + " is empty");
      StopRound();
      return;
    }
  } else if (room != nullptr && !room->IsOpen() && room->PlayerCount() < room->MaxPlayers()) {
    // During the first minute a closed room with a free place is opened again.
    room->SetIsOpen(true);
  }
  for (int32_t team = 0; team <= 3; ++team)
    if (bcs->_teamScore[static_cast<size_t>(team)] >= bcs->gameMaxScore()) {
      StopRound();
      return;
    }
  if (now > bcs->gameEndTime()) {
    StopRound();
    return;
  }
  // From here on the master works alone; if every client sent the score, four clients would count
  // each held point four times.
  if (!DizuvoNetwork::isMasterClient()) return;
  const float t = engine::Time::time();
  if (t - dominatingScoreLastTime > dominatingScoreDeltaTime) {
    // The time is noted even when no score is given, so ticks do not pile up while a team is
    // empty. With two points red and one blue, a tick sends red two single points and blue one.
    dominatingScoreLastTime = t;
    if (!dpss.empty() && bcs->playersInTeam[0] > 0 && bcs->playersInTeam[1] > 0 && bcs->NO)
      for (const auto& p : dpss)
        if (p && p->teamCaptured() >= 0) bcs->NO->ChangeTeamScore(1, p->teamCaptured());
  }
  TransportRespawnTick();
}

}  // namespace vexel
