// The spatial side of the bomb mode: the bomb object and its plant point each
// round, the players' spawn places, the sighting scan, the highlights, the
// round timer and the HUD's points, and the planting and defusing tests.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Outline.h"
#include "game/app/AssetBundle4.h"
#include "game/app/Localize.h"
#include "game/app/RandomExtensions.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/BombController.h"
#include "game/battle/modes/BombScript.h"
#include "game/data/BombConfigObj.h"
#include "game/data/GameParamsScript.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/player/PlayerScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

using engine::Log;
using engine::SceneObject;
using engine::Vector3;

namespace {

// The model's first child and the bomb's root get different layers, so that the sight ray can meet
// the model without meeting the trigger sphere on the root.
constexpr int kBombChildLayer = 13, kBombLayer = 20;
constexpr int kSightMask = (1 << 0) | (1 << 8) | (1 << 13);  // 8449

void SetLayerRecursively(SceneObject& o, int layer) {
  o.set_layer(layer);
  for (engine::Transform* child : o.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

bool Highlighted(PlayerScript& c) { return (c.HighlightingFlags() & PlayerScript::ally) != 0; }

// Touches the ally bit alone and keeps the character's other highlighting flags.
void SetTeamHighlight(PlayerScript& c, bool on) {
  const int32_t flags = c.HighlightingFlags();
  c.set_HighlightingFlags(on ? (flags | PlayerScript::ally) : (flags & ~PlayerScript::ally));
}

}  // namespace

// Orders the points by position rather than by how the tag search lists them. The seeded shuffle
// in RespawnBomb needs this common starting order to pick the same point on every client.
std::vector<SceneObject*> BombController::SortedPlants() {
  std::vector<SceneObject*> plants = SceneObject::FindGameObjectsWithTag("BombPlant");
  std::stable_sort(plants.begin(), plants.end(),
                   [](SceneObject* a, SceneObject* b) { return distSort(*a, *b) < 0; });
  return plants;
}

// Compares by x, then by y and z only where the earlier axes are exactly equal. The gap is scaled
// by 100 and truncated: x of 2.5 against 2.25 gives 25, while a gap of 0.005 gives 0 and counts as
// equal.
int BombController::distSort(const SceneObject& a, const SceneObject& b) {
  const Vector3 d = a.transform().position() - b.transform().position();
  float v = d.z;
  if (d.x != 0) {
    v = d.x;
  } else if (d.y != 0) {
    v = d.y;
  }
  return static_cast<int>(v * 100);
}

SceneObject* BombController::InstantiateBombModel() {
  if (BOMB_ID < 0) return nullptr;
  std::shared_ptr<engine::Template> model = Vexel::RM->charWeaponsGO[BOMB_ID];
  if (!model) return nullptr;
  SceneObject* o = engine::Instantiate(*model, Vector3::zero, engine::Quaternion::identity);
  if (o != nullptr) o->set_name(model->name());
  return o;
}

// The bomb is made once and kept, and RespawnBomb only moves it for later rounds. If the model is
// lacking, bps stays empty and a later call tries again.
void BombController::MakeBomb() {
  if (bps) return;
  SceneObject* model = InstantiateBombModel();
  if (model == nullptr) {
    Log::Error("No bomb model for weapon " + std::to_string(BOMB_ID) + ": no bomb this round");
    return;
  }
  BombScript& bomb = model->AddComponent<BombScript>();
  bomb.Bind(*this);
  // Done before the sphere trigger is added, because the search could otherwise find that one on
  // the root. The sight ray in ScanPlayersView needs the model's own collider to be active.
  if (auto* collider = model->GetComponentInChildren<engine::Collider>(true)) collider->gameObject().SetActive(true);
  auto& trigger = model->AddComponent<engine::SphereCollider>();
  trigger.set_radius(kBombTriggerRadius);
  trigger.set_isTrigger(true);
  auto& body = model->AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, the body leaves the bomb where RespawnBomb puts it.
  body.set_isKinematic(true);
  body.set_useGravity(false);
  _bombHighlighting = model->GetComponent<engine::Outline>();
  if (!_bombHighlighting) _bombHighlighting = &model->AddComponent<engine::Outline>();
  const std::vector<engine::Transform*> children = model->transform().children();
  if (!children.empty()) SetLayerRecursively(children.front()->gameObject(), kBombChildLayer);
  model->set_layer(kBombLayer);
  bps = &bomb;
}

void BombController::SetBombHighlighted(bool on) {
  if (_bombHighlighting) _bombHighlighting->set_enabled(on);
}

// The pick depends on the sorted points, the code and the round, so clients that share these
// agree. The shuffle seed changes once per full pass: with 2 points and the same code, rounds 0
// and 1 share one shuffle and visit both points, and round 2 shuffles with code + 1.
void BombController::RespawnBomb(uint32_t code) {
  if (!bps) return;
  if (_bombPlants.empty()) {
    Log::Info("Bomb plants is null");
    for (SceneObject* p : SortedPlants()) _bombPlants.emplace_back(p);
  }
  // Rebuilt from the cached order on each call, because ShuffleCode reorders the vector in place
  // and the next round must start from the sorted order again.
  std::vector<SceneObject*> plants;
  for (const auto& p : _bombPlants)
    if (p) plants.push_back(p.get());
  if (plants.empty()) {
    Log::Error("No \"BombPlant\" point on this map: no bomb this round");
    bps->gameObject().SetActive(false);
    return;
  }
  const int32_t count = static_cast<int32_t>(plants.size());
  // A negative round counts as 0, which keeps the modulo index below in range.
  const int32_t round = std::max(_round, 0);
  RandomExtensions::ShuffleCode(plants, code + static_cast<uint32_t>(round / count));
  SceneObject* chosen = plants[static_cast<size_t>(round % count)];
  plantsChosen.push_back(chosen->transform().position());
  bps->transform().set_position(chosen->transform().position());
  bps->gameObject().SetActive(true);
  const BattleControllerScript* bcs = Controller();
  // The round starts with the outline on only for a local player of team 0; for team 1,
  // MessageDetectedForTeam switches it on after a sighting.
  SetBombHighlighted(bcs != nullptr && bcs->ps && bcs->ps->facts.team == 0);
  // Comes after the move, because Respawn casts its ground ray from the bomb's current position.
  bps->Respawn();
}

// Clients with the same code work out the same placement: rows are sorted by id before the seeded
// shuffle and each team's own points by position, so the order in which either list was filled
// does not matter.
void BombController::RestartPlayers(uint32_t code) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  std::vector<PlayerInfo*> rows = bcs->playersInfo;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PlayerInfo* a, const PlayerInfo* b) { return PISortId(*a, *b) < 0; });
  RandomExtensions::ShuffleCode(rows, code);
  auto sorted = [](const SpawnList& list) {
    std::vector<SceneObject*> out = Alive(list);
    std::stable_sort(out.begin(), out.end(), [](SceneObject* a, SceneObject* b) { return distSort(*a, *b) < 0; });
    return out;
  };
  std::vector<SceneObject*> lists[2] = {sorted(respawnsRed), sorted(respawnsBlue)};
  for (auto& list : lists)
    if (list.empty()) list = SceneObject::FindGameObjectsWithTag("Respawn");
  size_t counters[2] = {0, 0};
  for (PlayerInfo* row : rows) {
    PlayerScript* c = row->ps.get();
    if (c == nullptr) continue;
    // Maps any team number to 0 or 1, negative ones too: -1 % 2 is -1 in C++, adding 2 gives 1,
    // and 1 % 2 stays 1.
    const int32_t team = ((c->facts.team % 2) + 2) % 2;
    const std::vector<SceneObject*>& list = lists[team];
    if (list.empty()) continue;
    // Wraps around when a team has more characters than points: with 3 points, the fourth
    // character has counter 3 and shares point 0.
    engine::Transform& place = list[counters[team] % list.size()]->transform();
    // Advances for characters owned by other clients as well, though only own ones are restarted
    // here; otherwise each client would count differently and hand out the same place twice.
    ++counters[team];
    PhotonView* view = c->photonView();
    if (view == nullptr || view->isMine()) c->Restart(place.position(), place.eulerAngles().y);
  }
}

// Returns null only when neither the team's list nor the shared Respawn tag yields a point.
engine::Transform* BombController::findSpawnPos(int32_t team) {
  std::vector<SceneObject*> list = Alive(team == 0 ? respawnsRed : respawnsBlue);
  if (list.empty()) list = SceneObject::FindGameObjectsWithTag("Respawn");
  if (list.empty()) {
    Log::Error("No spawn point for team " + std::to_string(team));
    return nullptr;
  }
  SortRespawnsByDist(list, team);
  const int32_t index = GetRespawnIndex(static_cast<int32_t>(list.size()), team);
  // The clamp keeps the index inside the list: with 4 points, a result of 4 becomes 3 and -1
  // becomes 0.
  return &list[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(list.size()) - 1))]->transform();
}

// Checks one row per call to spread the raycasts over frames: with 10 rows, frame 123 looks at row
// 3. Until the player's team has found the bomb, the row is tested for a sighting; after that,
// bots of team 1 are compared to find the nearest sapper.
void BombController::ScanPlayersView() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game || _isPreparingStage || !bps ||
      bps->state() != BombScript::BombStates::Active || bcs->playersInfo.empty())
    return;
  const size_t index = static_cast<size_t>(engine::Time::frameCount()) % bcs->playersInfo.size();
  PlayerScript* c = bcs->playersInfo[index]->ps.get();
  if (c == nullptr || c->dead) return;
  const int32_t team = c->facts.team;
  if (team < 0 || team > 1) return;
  const Vector3 bomb = bps->transform().position();
  const Vector3 at = c->transform().position();
  // Team 0 uses bit 1 and team 1 bit 2, so a flag value of 3 means both teams have found the bomb.
  // The range check above keeps other teams from touching these bits.
  const int32_t bit = team + 1;
  if ((_bombFoundTeamFlag & bit) == 0) {
    const float range = config->bombDetectionDistance;
    if (Vector3::Distance(at, bomb) > range) return;
    // Bots skip the angle test, so a bot facing away still finds a bomb that is in range and
    // unobstructed.
    if (!c->bot) {
      const float angle = Vector3::Angle(c->transform().forward(), bomb - at);
      if (angle > config->bombDetectionAngle) return;
    }
    const Vector3 eye = at + Vector3(0, 1.6f, 0);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eye, (bomb - eye).normalized(), hit, range, kSightMask)) return;
    // The first thing the ray meets must belong to the bomb, so a wall in between ends the test.
    // Comparing roots accepts any collider of the model, which requires the bomb to be a root
    // object itself.
    if (hit.collider == nullptr || hit.collider->transform().root() != &bps->transform()) return;
    _bombFoundTeamFlag |= bit;
    MessageDetectedForTeam(team);
  } else if (c->bot && team == 1) {
    const float d = Vector3::Distance(at, bomb);
    // With _dist at 12, a bot at 9 takes over as possible sapper and lowers it to 9; one at 10 is
    // then passed over.
    if (d <= _dist) {
      _dist = d;
      bps->_possibleSapper = c;
    }
  }
}

void BombController::MessageDetectedForTeam(int32_t team) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !bps) return;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* c = row->ps.get();
    if (c == nullptr || c->dead || c->facts.team != team || !c->bot || !c->isOwnBot()) continue;
    if (auto* brain = c->gameObject().GetComponent<BombBotScript>()) brain->BombDetected(*bps);
  }
  // One clip and one message per sighting, for the local player's team.
  if (bcs->ps && bcs->ps->facts.team == team) {
    if (Vexel::ASS4 && Vexel::ASS4->BombFoundClip) Vexel::PlayClip(Vexel::ASS4->BombFoundClip, 1, 1);
    if (hud != nullptr) {
      // The list form holds one wording per team; the plain text remains when there is no list or
      // it is too short for this team.
      std::string text = Localize::T("bomb_founded");
      if (const std::vector<std::string>* texts = Localize::TT("bomb_founded");
          texts != nullptr && static_cast<size_t>(team) < texts->size())
        text = (*texts)[static_cast<size_t>(team)];
      hud->ShowMessage(text, engine::Color(1, 1, 1, 1), 5);
    }
    SetBombHighlighted(true);
  }
}

void BombController::DisableAllHighlighting() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  for (const PlayerInfo* row : bcs->playersInfo)
    if (PlayerScript* c = row->ps.get(); c != nullptr && c->type != 0 && Highlighted(*c)) SetTeamHighlight(*c, false);
}

// Does nothing without a living local character, because the change is carried out through his
// death.
void BombController::ChangePlayerTeam(int32_t newTeam) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !bcs->ps || bcs->ps->dead) return;
  // The team is the new one from the call on, not from the death's arrival.
  DieForTeam(*bcs->ps, newTeam, false);
}

void BombController::OnPlayerTeamChanged(int32_t newTeam) {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  // Outlines are refreshed only while the local character is dead. Each character of non-zero type
  // has the bit set or cleared, so the former team's outlines go in the same pass.
  if (bcs->ps && bcs->ps->dead) {
    for (const PlayerInfo* row : bcs->playersInfo)
      if (PlayerScript* c = row->ps.get(); c != nullptr && c->type != 0) SetTeamHighlight(*c, c->facts.team == newTeam);
  }
  // Team numbers other than 0 and 1 have no bit in the flag, so they leave the outline off.
  SetBombHighlighted(newTeam == 1 || (newTeam >= 0 && newTeam <= 1 && (_bombFoundTeamFlag & (newTeam + 1)) != 0));
}

void BombController::OnSpectatorModeStart() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || !bcs->ps) return;
  const int32_t team = bcs->ps->facts.team;
  for (const PlayerInfo* row : bcs->playersInfo)
    if (PlayerScript* c = row->ps.get(); c != nullptr && c->type != 0) SetTeamHighlight(*c, c->facts.team == team);
}

void BombController::UpdateHUD() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || hud == nullptr) return;
  const int32_t left = SecondsLeft();
  const int32_t freeze = Vexel::GPS ? Vexel::GPS->playerConfig.FreezeTime : 10;
  // The time left covers the freeze as well, so the freeze still to run is its length less the
  // time gone: with a freeze of 10, a gameMaxTime of 120 and 115 left, 10 - 120 + 115 gives 5.
  const int32_t countdown = freeze - static_cast<int32_t>(bcs->gameMaxTime()) + left;
  if (_isPreparingStage && countdown >= 1) {
    hud->SetTimer(countdown);
    hud->SetTimerColor(engine::Color(1, 1, 1, 1));
  } else if (bcs->process() == GameProcess::game) {
    hud->SetTimer(left);
    hud->SetTimerColor(engine::Color(1, 1, 1, 1));
  }
  if (bps) bps->UpdateHUD(hud);
  if (!bcs->ps) return;
  // Points are cleared and added again on each call, so a bomb that was moved or just found shows
  // in its right place.
  hud->ClearMiniMapPoints();
  const int32_t team = bcs->ps->facts.team;
  const bool found = team >= 0 && team <= 1 && (_bombFoundTeamFlag & (team + 1)) != 0;
  // Before the local player's team has found the bomb, only the plant sites are shown and its
  // position stays hidden.
  if (!found) {
    ShowPlantsOnScreenAndMap();
  } else if (bps) {
    const Vector3 at = bps->transform().position();
    hud->AddMiniMapPoint(engine::Color(1, 1, 1, 1), at, MINIMAP_BOMB, false);
    DisplayPoint(at + Vector3(0, 0.25f, 0), team, 0);
  }
}

void BombController::ShowPlantsOnScreenAndMap() {
  WorldHolderScript* world = Vexel::WHS.get();
  // Both sites are needed, so a world with fewer than two positions shows none. Their order in
  // AdditionalPositions decides which one gets which sprite.
  if (world == nullptr || world->AdditionalPositions.size() < 2 || hud == nullptr) return;
  const char* sprites[2] = {MINIMAP_PLANT_A, MINIMAP_PLANT_B};
  for (int32_t site = 0; site < 2; ++site) {
    const engine::Ref<engine::Transform>& place = world->AdditionalPositions[static_cast<size_t>(site)];
    if (!place) continue;
    hud->AddMiniMapPoint(engine::Color(1, 1, 1, 1), place->position(), sprites[site], true);
    DisplayPoint(place->position(), site, 1);
  }
}

void BombController::HudDisplay(bool dead) {
  GameTypeControllerBase::HudDisplay(dead);
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || hud == nullptr) return;
  hud->SetShopMoney(std::to_string(bcs->ShopMoney()) + "$", true);
  // The message is given one frame's time as its duration, so it fades by itself once the calls
  // stop renewing it.
  if (bcs->process() == GameProcess::game && (!bcs->ps || bcs->ps->dead))
    hud->ShowMessage(Localize::T("spectator_waitround"), engine::Color(1, 1, 1, 1), engine::Time::deltaTime());
}

// Prefers the extra camera place nearest the bomb: at distances of 30, 12 and 18 the second wins.
// Without a bomb or a usable place it falls back to battleCameraPos, and without a world it
// returns null.
engine::Transform* BombController::GetNoViewerCameraTransform() {
  WorldHolderScript* world = Vexel::WHS.get();
  if (world == nullptr) return nullptr;
  if (!world->AdditionalCamPositions.empty() && bps) {
    const Vector3 bomb = bps->transform().position();
    engine::Transform* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (const auto& place : world->AdditionalCamPositions) {
      if (!place) continue;
      const float d = Vector3::Distance(place->position(), bomb);
      if (d < bestDist) {
        bestDist = d;
        best = place.get();
      }
    }
    if (best != nullptr) return best;
  }
  return world->battleCameraPos.get();
}

bool BombController::canPlant(const Vector3& position) {
  const BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game) return false;
  // Searches the scene on each call instead of using _bombPlants, so it does not depend on
  // RespawnBomb having filled that list. A distance of exactly 2 is refused.
  for (SceneObject* plant : SceneObject::FindGameObjectsWithTag("BombPlant"))
    if (Vector3::Distance(plant->transform().position(), position) < 2) return true;
  return false;
}

}  // namespace vexel
