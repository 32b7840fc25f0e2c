/*
 * Runs a last-one-standing match: it lays out loot from a seed, drops characters from above and
 * hurts those outside a shrinking zone. BeginGame fixes the seed first, since the zone's first
 * centre, the loot layout and the later zone steps draw on it. InternalUpdate then advances the
 * zone through StepZone and once a second deals damage and checks for the end. zoneRadiusX and
 * _centerStep carry the zone's state to damage, minimap and loot search. Pickup messages address
 * loot by its index in _lootAll, while LootNode groups the same objects by place for FindLoot.
 */
#include "game/battle/modes/BattleroyaleController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/app/RandomExtensions.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/app/VexelScreen.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/modes/FastWorldPickup.h"
#include "game/battle/modes/ModeSteps.h"
#include "game/data/BattleRoyaleHelper.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/net/RoomInfo.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

namespace {

constexpr float kNodeRadius = 32;

// Height is left out, so a character still high in the air is judged by the ground point below it.
float Horizontal(const engine::Vector3& a, const engine::Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// An empty name gives nullptr without a search. DoLoot uses that to tell a weapon-group record
// from one that names an unknown item.
const ItemDescObj* ItemNamed(const std::string& name) {
  if (!Vexel::IS || name.empty()) return nullptr;
  for (const auto& item : Vexel::IS->itemDesc)
    if (item && item->name == name) return item.get();
  return nullptr;
}

}  // namespace

// Static, so the nodes outlive a controller; InternalAwake empties them before a new match adds
// its own.
std::vector<BattleroyaleController::LootNode> BattleroyaleController::LootNode::nodes;

// The first node in range takes the loot, not the nearest, and a node stays where its first loot
// lay. With loot at x = 0, 20 and 40 the second joins the first, but the third is 40 from that
// node's position and opens a new one.
void BattleroyaleController::LootNode::add(engine::SceneObject& loot) {
  const engine::Vector3 at = loot.transform().position();
  for (LootNode& node : nodes) {
    if (engine::Vector3::Distance(node.pos, at) < kNodeRadius) {
      node.loots.emplace_back(&loot);
      return;
    }
  }
  nodes.push_back({at, {engine::Ref<engine::SceneObject>(&loot)}, engine::Ref<engine::SceneObject>(&loot)});
}

// Emptied nodes are skipped, so nullptr means no node has entries left. The pointer leads into the
// vector and does not survive a later add, which may reallocate it.
BattleroyaleController::LootNode* BattleroyaleController::LootNode::find(const engine::Vector3& position) {
  LootNode* best = nullptr;
  float bestDistance = FLT_MAX;
  for (LootNode& node : nodes) {
    if (node.loots.empty()) continue;
    const float d = engine::Vector3::Distance(node.pos, position);
    if (d < bestDistance) {
      bestDistance = d;
      best = &node;
    }
  }
  return best;
}

void BattleroyaleController::InternalAwake() {
  ShooterController::InternalAwake();
  LootNode::nodes.clear();
  keepDisconnected = true;
  BattleControllerScript* bcs = Controller();
  // Without a battle controller a default config stands in, so the code below can read cfg without
  // a check.
  cfg = bcs ? bcs->getGameConfig<BattleRoyaleConfigObj>() : std::make_shared<BattleRoyaleConfigObj>();
  botPolicy = BotPolicy::Server;
  _canRespawn = false;
  _canUseSpecItems = false;
  _zoneDamage = cfg->zoneDamage;
}

engine::SceneObject* BattleroyaleController::Zone() const { return _brh && _brh->zone ? _brh->zone.get() : nullptr; }

size_t BattleroyaleController::CentreCount() const { return _brh ? _brh->zoneCenter.size() : 0; }

// An index past the list falls back to the map's middle, and without a world to the origin.
// Callers may therefore ask for index 0 even when CentreCount is 0.
engine::Vector3 BattleroyaleController::CentrePoint(size_t index) const {
  if (_brh && index < _brh->zoneCenter.size()) return _brh->zoneCenter[index];
  // A map without centres: its middle.
  if (Vexel::WHS) return {Vexel::WHS->sizeX / 2.0f, 0, Vexel::WHS->sizeZ / 2.0f};
  return engine::Vector3();
}

// Half the mesh's width times the world scale: a unit disc scaled to 300 gives 0.5 * 300 = 150.
// Without a zone the radius is FLT_MAX, so nobody counts as outside.
float BattleroyaleController::ZoneRadius() const {
  engine::SceneObject* zone = Zone();
  if (zone == nullptr) return FLT_MAX;
  float halfWidth = 0.5f;  // a unit disc
  if (auto* filter = zone->GetComponent<engine::MeshFilter>(); filter != nullptr && filter->sharedMesh)
    halfWidth = filter->sharedMesh->bounds().extents.x;
  return halfWidth * std::fabs(zone->transform().lossyScale().x);
}

void BattleroyaleController::Precache() {
  if (!Vexel::RM || !Vexel::IS) return;
  for (int id = 0; id < Vexel::IS->WeaponCount(); ++id)
    if (Vexel::IS->weaponParams[static_cast<size_t>(id)]) Vexel::RM->charWeaponsGO.Precache(id);
}

void BattleroyaleController::BeginGame() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr) return;
  if (hud != nullptr) {
    hud->HideDeadSets();
    hud->ShowBattleRoyaleDeadTab();
  }
  if (Room* room = DizuvoNetwork::room()) room->SetIsVisible(false);
  for (BattleRoyaleHelper* helper : engine::World::Get().FindObjectsOfType<BattleRoyaleHelper>()) {
    _brh = helper;
    break;
  }
  if (!_brh) engine::Log::Error("Battle royale: the map has no BattleRoyaleHelper; the zone never shows");
  // Until the first step starts moving, the radius stays unlimited and the disc hidden, so the
  // damage tick finds nobody outside.
  zoneRadiusX = FLT_MAX;
  engine::SceneObject* zone = Zone();
  if (zone != nullptr) zone->SetActive(false);
  // Must be set before the centre is picked and DoLoot runs, as both read it.
  _codeRandom = MatchSeed(*bcs);
  const size_t centres = CentreCount();
  // Seed 10 with 4 centres picks index 2. Without centres the index is 0, which CentrePoint turns
  // into the map's middle.
  const size_t first = centres > 0 ? _codeRandom % centres : 0;
  const engine::Vector3 c = CentrePoint(first);
  // Only x and z come from the centre; the disc keeps the height the map gave it.
  _centerFinal = {c.x, zone ? zone->transform().position().y : 0.0f, c.z};
  _centerStep = _centerFinal;
  if (zone != nullptr) zone->transform().set_position(_centerStep);
  if (engine::Transform* camera = bcs->battleCamera_.get(); camera != nullptr && Vexel::WHS) {
    // The camera starts at the map's own camera point if there is one, kept within the map's
    // bounds and turned straight down. Its height matters later: respawnPlaceForTeamBot drops
    // characters from it.
    engine::Vector3 at = Vexel::WHS->battleCameraPos ? Vexel::WHS->battleCameraPos->position() : camera->position();
    at.x = std::clamp(at.x, 0.0f, static_cast<float>(Vexel::WHS->sizeX));
    at.z = std::clamp(at.z, 0.0f, static_cast<float>(Vexel::WHS->sizeZ));
    camera->set_position(at);
    camera->set_rotation(engine::Quaternion::Euler(90, 0, 0));
  }
  _zoneIterator = ZoneStep{};
  _zoneIterator->moving = false;
  // FLT_MAX marks a wait that has no end time yet; StepZone sets one on its first call.
  _waitTime = FLT_MAX;
  DoLoot();
  RealBeginGame();
}

// Does nothing once the local player has a character, so a repeated call creates no second one.
void BattleroyaleController::RealBeginGame() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->ps) return;
  if (hud != nullptr) hud->DrawAsSpectator(false, true);
  CreateLocalPlayerAt(*bcs, respawnPlace());
  VexelScreen::set_lockCursor(true);
  bcs->set_gameProcess(GameProcess::game);
}

// Searches in a circle from the entry after current and returns -1 if the group has no weapon. For
// groups 2, 1, 2, 3 with current 2 and group 2, the scan from index 3 finds nothing and the scan
// from 0 returns 0. A sole match can thus be returned again and again. With current -1 the first
// scan has already covered the whole list.
int32_t BattleroyaleController::PeekWeapon(const std::vector<const WeaponParamsObj*>& weapons, int32_t current,
                                           int32_t group) {
  const int32_t n = static_cast<int32_t>(weapons.size());
  // Null entries are passed over, so the caller may dereference whatever index comes back.
  auto scan = [&](int32_t from) {
    for (int32_t i = std::max(from, 0); i < n; ++i)
      if (weapons[static_cast<size_t>(i)] && static_cast<int32_t>(weapons[static_cast<size_t>(i)]->weaponGroup) == group)
        return i;
    return -1;
  };
  const int32_t start = current + 1 >= n ? 0 : current + 1;
  const int32_t found = scan(start);
  if (found >= 0 || current == -1) return found;
  return scan(0);
}

void BattleroyaleController::DoLoot() {
  std::vector<engine::SceneObject*> points = engine::SceneObject::FindGameObjectsWithTag("Loot");
  // A copy, because the chances are turned into counters and used up below while the config must
  // stay as it is.
  std::vector<BattleRoyaleConfigObj::Resps> resps = cfg->resps;
  std::vector<const WeaponParamsObj*> weapons;
  if (Vexel::IS)
    for (const auto& w : Vexel::IS->weaponParams) weapons.push_back(w.get());
  // Weapons and points are both shuffled by the match seed, so clients that start from the same
  // lists get the same layout.
  RandomExtensions::ShuffleCode(weapons, _codeRandom);
  RandomExtensions::ShuffleCode(points, _codeRandom);
  // Turns a share into a number of points: a chance of 0.25 over 40 points makes 10. A fraction
  // left over still takes a point, so 10.4 fills 11.
  for (auto& r : resps) r.chance *= static_cast<float>(points.size());
  int32_t current = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    // Records are used up in their listed order; the shuffled points are what spreads them over
    // the map. When no record has anything left, the remaining points get no loot object.
    auto record = std::find_if(resps.begin(), resps.end(), [](const auto& r) { return r.chance > 0; });
    if (record == resps.end()) break;
    record->chance -= 1;
    const ItemDescObj* item = ItemNamed(record->item);
    int32_t weaponId = -1;
    if (item == nullptr && !record->item.empty()) {
      // A record naming an item the catalogue lacks: its points stay empty, not weapons.
      engine::Log::Error(engine::Format("Battle royale: no item named \"{0}\" for loot point {1}", record->item, i));
    } else if (item == nullptr) {
      const int32_t pick = PeekWeapon(weapons, current, static_cast<int32_t>(record->weaponGroup));
      // A group without weapons leaves the point empty; the layout goes on.
      if (pick < 0) {
        engine::Log::Error(engine::Format("Battle royale: no weapon of group {0} for loot point {1}",
                                          static_cast<int>(record->weaponGroup), i));
      } else {
        // Moving on from the last pick makes a run of draws from one group go through its weapons
        // in turn before any repeats.
        current = pick;
        weaponId = weapons[static_cast<size_t>(pick)]->id;
      }
    }
    // The object is created even when it holds nothing. Each pass thus adds one entry to _lootAll,
    // and the entry's position equals _index, provided the list was empty at the start.
    engine::SceneObject& loot = engine::SceneObject::Create("loot" + std::to_string(i));
    loot.transform().set_position(points[i]->transform().position());
    loot.transform().set_rotation(points[i]->transform().rotation());
    auto& pickup = loot.AddComponent<FastWorldPickup>();
    pickup._index = static_cast<int32_t>(i);
    if (item != nullptr) {
      pickup.Drop(static_cast<int32_t>(i), *item);
    } else if (weaponId >= 0) {
      pickup.Drop(static_cast<int32_t>(i), weaponId);
    }
    LootNode::add(loot);
    _lootAll.emplace_back(&loot);
  }
}

// Each step waits, then moves, then hands over to the next. With a waitTime of 60 and a moveTime
// of 30, a step first seen at 100 starts moving at 160 and ends at 190. Without a zone object the
// schedule ends on the first call.
bool BattleroyaleController::StepZone(ZoneStep& step) {
  BattleControllerScript* bcs = Controller();
  engine::SceneObject* zone = Zone();
  if (bcs == nullptr || static_cast<size_t>(step.v) >= cfg->zoneMovement.size() || zone == nullptr) return false;
  const BattleRoyaleConfigObj::ZoneMovement& zm = cfg->zoneMovement[static_cast<size_t>(step.v)];
  const double now = bcs->gameTime();
  if (!step.moving) {
    // The end of the wait is fixed once, on the step's first frame; UpdateBRHud counts down to it.
    if (_waitTime == FLT_MAX) _waitTime = static_cast<float>(now + zm.waitTime);
    if (now < _waitTime) return true;
    // Clearing it takes the warning off the HUD and leaves the field ready for the next step's
    // wait.
    _waitTime = FLT_MAX;
    step.moving = true;
    step.moveEnd = now + zm.moveTime;
    zone->SetActive(true);
    // The size speed is in scale units per second: from 100 down to a sizeCoef of 40 in 30 seconds
    // gives 2.
    const engine::Vector3 scale = zone->transform().localScale();
    // A step without a move time is over at once.
    step.zoneSizeSpeed = zm.moveTime > 0 ? (scale.x - zm.sizeCoef) / zm.moveTime : 0;
    if (zm.moveTime <= 0) zone->transform().set_localScale({zm.sizeCoef, scale.y, zm.sizeCoef});
    // At least 1, so that the modulo below never divides by zero.
    const size_t centres = std::max<size_t>(CentreCount(), 1);
    // With seed 10 and 4 centres, step 1 heads for 11 % 4 = 3 and step 2 for 22 % 4 = 2; step 0
    // gives index 0 for any seed. Unsigned arithmetic lets large products wrap the same way
    // everywhere.
    const uint32_t next = static_cast<uint32_t>(static_cast<uint32_t>(step.v) * (_codeRandom + 1u)) % centres;
    engine::Vector3 d = CentrePoint(next) - zone->transform().position();
    zoneRadiusX = ZoneRadius();
    // The zone drifts at most a tenth of its radius a step.
    const float limit = 0.1f * zoneRadiusX;
    // With a radius of 200 the limit is 20, so a centre 90 away moves the zone only 20 towards it.
    if (d.magnitude() > limit) d = d.normalized() * limit;
    step.zoneDirSpeed = zm.moveTime > 0 ? d / zm.moveTime : engine::Vector3();
    const engine::Vector3 zp = zone->transform().position();
    // The point the zone will reach at the end of this step, not where it is now. The minimap
    // star, IsSafe and NearestSafe look ahead to it.
    _centerStep = {zp.x + d.x, _centerFinal.y, zp.z + d.z};
    if (zm.moveTime <= 0) zone->transform().set_position({_centerStep.x, zp.y, _centerStep.z});
  }
  if (now < step.moveEnd) {
    const float dt = engine::Time::deltaTime();
    engine::Vector3 scale = zone->transform().localScale();
    // Snaps to zero near the end, so the scale never turns negative and the disc cannot grow again
    // through its mirrored size.
    auto shrink = [&](float v) {
      v -= step.zoneSizeSpeed * dt;
      return v < 0.01f ? 0.0f : v;
    };
    scale.x = shrink(scale.x);
    scale.z = shrink(scale.z);
    zone->transform().set_localScale(scale);
    _centerStep.y = zone->transform().position().y;
    zone->transform().set_position(zone->transform().position() + step.zoneDirSpeed * dt);
    zoneRadiusX = ZoneRadius();
    return true;
  }
  zoneRadiusX = ZoneRadius();
  // Each finished step makes the zone hurt more: starting from 1, the damage is 4 after three
  // steps.
  _zoneDamage += 1;
  // Read before the reset below, which sets v back to 0. After the last step the next call returns
  // false, while the zone and its damage stay.
  const int32_t next = step.v + 1;
  step = ZoneStep{};
  step.v = next;
  return true;
}

// The zone moves on each call, but everything below the _nextDamage check runs once a second.
void BattleroyaleController::InternalUpdate() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || bcs->process() != GameProcess::game || bcs->isReconnecting()) return;
  if (_zoneIterator && !StepZone(*_zoneIterator)) _zoneIterator.reset();
  const float now = engine::Time::time();
  if (now < _nextDamage) return;
  DamageMessage dm;
  dm.weaponType = -1;
  // Clamped before the cast because a value outside int16_t would not fit; the fraction is
  // dropped, so 2.5 hurts for 2.
  dm.damage = static_cast<int16_t>(std::clamp(_zoneDamage, -32768.0f, 32767.0f));
  int32_t alive = 0;
  engine::SceneObject* zone = Zone();
  // Damage goes by where the disc is now, unlike IsSafe, which goes by the step's target.
  const engine::Vector3 centre = zone ? zone->transform().position() : _centerStep;
  for (const PlayerInfo* row : bcs->playersInfo) {
    PlayerScript* character = row->ps.get();
    if (character == nullptr) continue;
    // Counted before the ownership test, so characters driven by other clients count as alive too.
    if (!character->dead) ++alive;
    // Each client hurts only the characters it drives.
    if (character->viewType != 0) continue;
    const bool outside = zoneRadiusX < Horizontal(centre, character->transform().position());
    character->isDamageZone = outside;
    if (!outside || character->dead) continue;
    dm.damagePos = character->transform().position();
    // The zone has no character of its own, so the victim is entered as both killer and attacker.
    dm.id_killer = character->onlineId;
    dm.attacker = character;
    character->ApplyDamageAndForce(dm, 0, engine::Vector3());
  }
  // The extra 30 after descentTime keeps a match from ending while few characters have appeared.
  // It also ends when nobody is left, and then the local result is a loss.
  if (alive <= 1 && bcs->gameTime() > cfg->descentTime + 30) {
    EndGame(true, bcs->ps && !bcs->ps->dead ? EndGameType::win : EndGameType::lose);
  }
  _nextDamage = now + 1;
}

void BattleroyaleController::LegacyUpdate() {
  UpdateBRHud();
  ShooterController::LegacyUpdate();
}

void BattleroyaleController::UpdateBRHud() {
  BattleControllerScript* bcs = Controller();
  if (bcs == nullptr || hud == nullptr) return;
  // -1 means no warning. Otherwise whole seconds are shown: with the wait ending at 160 and the
  // clock at 154.4 the HUD gets 5. The FLT_MAX check also keeps that value out of the integer
  // cast.
  int32_t warning = -1;
  if (_waitTime < FLT_MAX) {
    const int32_t left = static_cast<int32_t>(_waitTime - bcs->gameTime());
    if (left < cfg->zoneWarningTime) warning = std::max(left, 0);
  }
  hud->RefreshBattleRoyale(bcs->currentNumPlayers - bcs->currentNumDeadPlayers, bcs->ps ? bcs->ps->facts.frags : 0,
                           warning);
  // Cleared on each call, or the stars of earlier frames would pile up.
  hud->ClearMiniMapPoints();
  hud->AddMiniMapPoint(engine::Color(1, 0, 0, 1), _centerStep, "star_minimap", false);
}

void BattleroyaleController::PlayerSpawned(PlayerScript& character) {
  ShooterController::PlayerSpawned(character);
  character.setPhy(1);
}

// Moves the battle camera to a random drop point and returns its transform. Successive calls share
// that one transform, so a caller must use the position before asking again. The team plays no
// part.
engine::Transform* BattleroyaleController::respawnPlaceForTeamBot(int32_t /*team*/) {
  BattleControllerScript* bcs = Controller();
  const float w = Vexel::WHS ? static_cast<float>(Vexel::WHS->sizeX) : 0.0f;
  const float d = Vexel::WHS ? static_cast<float>(Vexel::WHS->sizeZ) : 0.0f;
  engine::Transform* camera = bcs ? bcs->battleCamera_.get() : nullptr;
  if (camera == nullptr) {
    if (!dropPoint_) dropPoint_ = &engine::SceneObject::Create("drop point");
    camera = &dropPoint_->transform();
  }
  const float y = camera->position().y;
  // On a map 1000 wide x falls between 100 and 900, which keeps drops off the outer tenth on each
  // side.
  engine::Vector3 at{w / 2 * (1 + 0.8f * engine::Random::Range(-1.0f, 1.0f)), y,
                     d / 2 * (1 + 0.8f * engine::Random::Range(-1.0f, 1.0f))};
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(at, engine::Vector3(0, -1, 0), hit, 200, 273, engine::QueryTriggerInteraction::Collide) &&
      hit.collider != nullptr && hit.collider->gameObject().layer() == 4) {
    engine::Log::Info("Trace water");
    // Over water a second point is drawn nearer the middle, from 250 to 750 on the same map, and
    // used without another ray.
    at = {w / 2 * (1 + engine::Random::Range(-0.5f, 0.5f)), y, d / 2 * (1 + engine::Random::Range(-0.5f, 0.5f))};
  }
  camera->set_position(at);
  return camera;
}

// Slots 2 and 6 keep what was passed in. The slots set to -1 are those FindSlotForItem hands out
// for picked-up items.
FastInventory BattleroyaleController::MakeInventory(FastInventory fi) {
  fi[0] = fi[1] = FastInventar::NONE;
  for (size_t slot : {3, 4, 5, 7}) fi[slot] = FastInventar(-1, -1);
  return fi;
}

void BattleroyaleController::PlayerBecomeDead(PlayerScript& character) {
  ShooterController::PlayerBecomeDead(character);
  // The score is the place reached and is taken before the count goes up: of 20 characters the
  // first to die gets 20 and the nineteenth gets 2.
  character.score = initialAliveCount - _brDeadCount;
  ++_brDeadCount;
  if (BattleControllerScript* bcs = Controller()) bcs->RefreshPlayersTable();
  // The local player's own character; a bot driven here has no death screen.
  if (character.type == 0 && !character.bot && hud != nullptr)
    hud->SetBattleRoyaleDeath(character.facts.frags, engine::Format("{0}/{1}", character.score, initialAliveCount));
}

int32_t BattleroyaleController::FindSlotForItem(const FastInventar& fi) {
  switch (fi.Num) {
    case 12: return 5;
    case 13: return 4;
    case 62: return 7;
    default: return 3;
  }
}

// Gives the second entry of the item's list, and 0 for an unknown number or a list of fewer than
// two entries.
int32_t BattleroyaleController::MaxUseCnt(int32_t num) {
  if (!Vexel::IS || num < 0 || static_cast<size_t>(num) >= Vexel::IS->itemDesc.size()) return 0;
  const auto& item = Vexel::IS->itemDesc[static_cast<size_t>(num)];
  return item && item->maxUseCnt.size() > 1 ? item->maxUseCnt[1] : 0;
}

// A lower place number is better, and each place weighs as much as two frags: place 3 with 5 frags
// gives -1 and beats place 2 with none, which gives -4.
int BattleroyaleController::PiSort(const PlayerInfo& a, const PlayerInfo& b) {
  const int32_t x = a.Frags - 2 * a.Score, y = b.Frags - 2 * b.Score;
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Sorts ascending and then reverses, so the best row comes first and equal rows end up in the
// opposite of their input order.
void BattleroyaleController::SortPlayers(std::vector<PlayerInfo*>& playersInfo) {
  std::stable_sort(playersInfo.begin(), playersInfo.end(),
                   [](const PlayerInfo* a, const PlayerInfo* b) { return PiSort(*a, *b) < 0; });
  std::reverse(playersInfo.begin(), playersInfo.end());
  // Only ever grows, so players who leave do not shrink the total that places are counted from.
  initialAliveCount = std::max(initialAliveCount, static_cast<int32_t>(playersInfo.size()));
}

// Takes loot from the nearest node that has entries, dropping destroyed or hidden ones on the way.
// Each live item is chosen with a chance of one half and the last one as a fallback, so three
// items get 1/2, 1/4 and 1/4. If all prove gone the result is nullptr, and the next call passes on
// to another node.
engine::Transform* BattleroyaleController::FindLoot(const engine::Vector3& position) {
  LootNode* node = LootNode::find(position);
  if (node == nullptr) return nullptr;
  engine::Transform* last = nullptr;
  for (auto it = node->loots.begin(); it != node->loots.end();) {
    if (!*it || !(*it)->activeInHierarchy()) {
      it = node->loots.erase(it);
      continue;
    }
    last = &(*it)->transform();
    if (engine::Random::value() > 0.5f) return last;
    ++it;
  }
  return last;
}

// Combines the current radius with the centre the step is heading for. Before the first step the
// radius is FLT_MAX and every position passes.
bool BattleroyaleController::IsSafe(const engine::Vector3& position) const {
  return zoneRadiusX >= Horizontal(_centerStep, position);
}

// Prefers loot around the coming centre, then the zone itself; nullptr if there is neither.
engine::Transform* BattleroyaleController::NearestSafe() {
  if (engine::Transform* loot = FindLoot(_centerStep)) return loot;
  engine::SceneObject* zone = Zone();
  return zone ? &zone->transform() : nullptr;
}

void BattleroyaleController::pickupLoot(int32_t index, const PhotonMessageInfo& info) {
  if (index < 0 || static_cast<size_t>(index) >= _lootAll.size() || !_lootAll[static_cast<size_t>(index)]) return;
  engine::SceneObject* loot = _lootAll[static_cast<size_t>(index)].get();
  auto* pickup = loot->GetComponent<FastWorldPickup>();
  if (pickup == nullptr || pickup->_pickedup) return;  // a later request: somebody has it already
  // Set on every client, whoever asked, so that a second request for this index ends at the check
  // above.
  pickup->_pickedup = true;
  const PlayerPtr me = DizuvoNetwork::player();
  const bool mine = info.local || (me && info.senderActor == me->ID());
  // The character of this client that asked: its player or one of its bots.
  if (Pawn* picker = pickup->picker.get(); mine && pickup->requested && picker != nullptr) pickup->Take(*picker);
  // Hidden, not removed from _lootAll, so the other indices stay valid; FindLoot later drops it
  // from its node.
  loot->SetActive(false);
}

void BattleroyaleController::SetupCamera(engine::Camera& camera) {
  // Must come before farClipPlane is raised: layers not listed below keep the camera's earlier far
  // distance.
  camera.layerCullDistances.fill(camera.farClipPlane);
  for (auto [layer, distance] : {std::pair{0, 200.0f}, {18, 50.0f}, {24, 4096.0f}, {25, 10.0f}, {26, 70.0f}})
    camera.layerCullDistances[static_cast<size_t>(layer)] = distance;
  camera.farClipPlane = 4096;
}

int32_t BattleroyaleController::BotsToSpawn(int32_t maxPlayers, int32_t players) {
  // An empty room has nobody to share the places with.
  if (players <= 0) return 0;
  // 20 places with 6 players give 14 / 6 = 2; with 3 players 17 / 3 = 5 is cut to 4. An overfull
  // room gives a negative number and so 0.
  return std::clamp((maxPlayers - players) / players, 0, 4);
}

engine::Routine BattleroyaleController::_spawnbots() {
  const Room* room = DizuvoNetwork::room();
  const int32_t n = room ? BotsToSpawn(room->MaxPlayers(), room->PlayerCount()) : 0;
  for (int32_t i = 0; i < n; ++i) {
    // The controller is fetched again after each wait, as it may have gone in the meantime.
    if (BattleControllerScript* bcs = Controller()) bcs->SpawnBot(-1);
    co_await engine::NextFrame();
  }
}

std::vector<BattleRpc> BattleroyaleController::BattleRpcs() {
  BattleRpc rpc;
  rpc.name = "pickupLoot";
  // The index is checked against _lootAll when the message comes in, so nothing passes before
  // DoLoot has run. The rule also proves the type, on which the unchecked dereference in the call
  // relies.
  rpc.params = {ArgRule::Where("a loot index", [this](const engine::Value& v, const MessageContext&) {
    const int32_t* index = v.TryGet<int32_t>();
    return index != nullptr && *index >= 0 && static_cast<size_t>(*index) < _lootAll.size();
  })};
  rpc.wantsInfo = true;
  rpc.sender = SenderRule::Member();
  rpc.call = [this](const engine::ValueArray& args, const PhotonMessageInfo& info) {
    pickupLoot(*args[0].TryGet<int32_t>(), info);
  };
  return {rpc};
}

}  // namespace vexel
