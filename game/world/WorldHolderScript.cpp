/*
 * Puts the block world into the running map scene and answers questions about it: where items may
 * be set down, what a cell's physics type is, which map item has an id, and which sound or spark a
 * hit makes. Awake makes the object reachable, and Start then collects the scene's spawn points
 * and, given an app root and downloaded bytes, loads the world, copies its sizes and builds the
 * navigation mesh from its colliders. That order matters, since the mesh reads the chunks that
 * loading leaves behind. Without a map, the spawn points and the scene's own settings still serve
 * the lookups. The trigger, monster and transport registries share the small templates at the top,
 * where an entry's index is its id.
 */
#include "game/world/WorldHolderScript.h"

#include <algorithm>
#include <tuple>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "game/app/CachedObject.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerMapBytes.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BattleWorldView.h"
#include "game/world/BlockScript.h"
#include "game/world/CubeGen.h"
#include "game/world/CubeGenAssets.h"
#include "game/world/MapItemProps.h"
#include "game/world/MapSpawnPoints.h"
#include "game/world/MinimapCamera.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldHitAssets.h"

namespace vexel {

namespace {

// The comparison in canMount is strict, so an item exactly 5 units from a spawn point is accepted
// and one at 4.99 is refused.
constexpr float kMountDistance = 5.0f;

// Spawn point ids travel in network messages, so every client must number the
// scene's spawn points alike: by cell, then position, then name.
template <class T>
std::vector<engine::Ref<T>> CollectSpawnPoints() {
  std::vector<T*> found = engine::World::Get().FindObjectsOfType<T>();
  // The keys are compared from left to right: a point in cell x = 4 comes before one in cell x = 9
  // whatever order the search found them in. Changing the keys or their order renumbers the ids.
  std::stable_sort(found.begin(), found.end(), [](const T* a, const T* b) {
    engine::Vector3 pa = a->transform().position(), pb = b->transform().position();
    return std::tie(a->x, a->y, a->z, pa.x, pa.y, pa.z, a->name()) <
           std::tie(b->x, b->y, b->z, pb.x, pb.y, pb.z, b->name());
  });
  return {found.begin(), found.end()};
}

// Gives null for a negative id, an id past the end and an emptied slot alike, so PosOf and
// ObjectOf need no range check of their own.
template <class T>
T* Live(const std::vector<engine::Ref<T>>& list, int id) {
  if (id < 0 || static_cast<size_t>(id) >= list.size()) return nullptr;
  return list[static_cast<size_t>(id)].get();
}

// Where several entries share a cell, the lowest index wins. Emptied slots are passed over and do
// not end the search.
template <class T>
int FirstLiveAt(const std::vector<engine::Ref<T>>& list, int x, int y, int z) {
  for (size_t i = 0; i < list.size(); ++i)
    if (T* e = list[i].get(); e && e->x == x && e->y == y && e->z == z) return static_cast<int>(i);
  return -1;
}

// Returns the entry's cell, not its transform position. An unknown id gives the zero vector, which
// an entry in cell (0, 0, 0) gives too; a caller that must tell them apart has to ask ObjectOf.
template <class T>
engine::Vector3 PosOf(const std::vector<engine::Ref<T>>& list, int id) {
  T* e = Live(list, id);
  if (!e) return engine::Vector3::zero;
  return {static_cast<float>(e->x), static_cast<float>(e->y), static_cast<float>(e->z)};
}

template <class T>
engine::SceneObject* ObjectOf(const std::vector<engine::Ref<T>>& list, int id) {
  T* e = Live(list, id);
  return e ? &e->gameObject() : nullptr;
}

// Reuses the lowest emptied slot and never lengthens the list, so the ids already handed out stay
// valid. A full list gives -1, and so does one of length zero.
template <class T>
int StoreInFreeSlot(std::vector<engine::Ref<T>>& list, const engine::SceneObject* go) {
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i]) {
      list[i] = go ? go->GetComponent<T>() : nullptr;
      return static_cast<int>(i);
    }
  return -1;
}

std::vector<engine::Ref<engine::SceneObject>> Tagged(std::string_view tag) {
  std::vector<engine::Ref<engine::SceneObject>> out;
  for (engine::SceneObject* o : engine::SceneObject::FindGameObjectsWithTag(tag)) out.emplace_back(o);
  return out;
}

}  // namespace

void WorldHolderScript::Awake() { Vexel::Register(Vexel::WHS, this); }

void WorldHolderScript::OnDestroy() {
  // Passing `this` keeps a newer holder's registration: a map destroyed after its successor
  // registered leaves that entry alone.
  Vexel::Unregister(Vexel::WHS, this);
  // The mesh belongs to this map; no later query may walk on it.
  if (navMesh_) engine::NavMesh::RemoveAllNavMeshData();
}

// Each false return leaves navMesh_ as it was, so a failed rebuild does not drop the earlier
// result.
bool WorldHolderScript::BuildNavMesh() {
  WorldCubes* cubes = world_.get();
  if (!cubes) return false;
  // Only the chunks' solid ground: map items (doors, lifts) move or open.
  std::vector<engine::NavMeshBuildSource> sources;
  for (BlockScript* chunk : cubes->gameObject().GetComponentsInChildren<BlockScript>()) {
    for (engine::MeshCollider* collider : chunk->gameObject().GetComponentsInChildren<engine::MeshCollider>()) {
      const auto& mesh = collider->sharedMesh();
      // Triggers don't hold anyone up, and a collider without triangles adds no surface.
      if (collider->isTrigger() || !mesh || mesh->Triangles().empty()) continue;
      engine::NavMeshBuildSource src;
      src.vertices = mesh->Vertices();
      src.triangles = mesh->Triangles();
      // The vertices are relative to the mesh's own object; this matrix places each chunk where it
      // stands in the world.
      src.transform = collider->transform().localToWorldMatrix();
      sources.push_back(src);
    }
  }
  if (sources.empty()) {
    engine::Log::Warning("WorldHolderScript: the map has no ground to walk on; no navigation mesh");
    return false;
  }
  auto data = engine::NavMeshBuilder::BuildNavMeshData(engine::NavMeshBuildSettings::BlockWorld(), sources);
  if (!data) {
    engine::Log::Error("WorldHolderScript: the navigation mesh could not be built");
    return false;
  }
  // Copied before the move below, which leaves `data` empty.
  navMesh_ = data;
  engine::NavMesh::AddNavMeshData(std::move(data));
  return true;
}

WorldCubes* WorldHolderScript::world() const { return world_.get(); }

void WorldHolderScript::Start() {
  Vexel::Register(Vexel::WHS, this);
  CubeGen::ASS = ASS;  // before the container exists: it reads the assets when it is made

  // Done ahead of the map check, so the camera takes its pose even when no block world is built.
  BattleWorldView* battle = BattleWorldView::current;
  if (battleCameraPos && battle) {
    if (engine::Transform* camera = battle->battleCamera())
      camera->SetPositionAndRotation(battleCameraPos->position(), battleCameraPos->rotation());
  }

  monsterRespawnS = CollectSpawnPoints<MonsterRespawnBase>();
  // One death time per spawn point, all due at first, when the scene gives none.
  if (monsterLastDieTime.size() < monsterRespawnS.size()) monsterLastDieTime.resize(monsterRespawnS.size(), 0.0f);
  transportRespawnS = CollectSpawnPoints<TransportRespawnBase>();

  const std::vector<uint8_t>* bytes = ServerMapBytes::Get();
  if (!Vexel::OH || !bytes) return;  // the scene's own content stands

  engine::SceneObject& holder = engine::SceneObject::Create("WorldCubes");
  WorldCubes& cubes = holder.AddComponent<WorldCubes>();
  // Set before loading and kept if loading fails. A non-null world() therefore doesn't prove a
  // whole map; loadStatus() tells that.
  world_ = &cubes;
  CubeGen::WCS = &cubes;
  loadStatus_ = cubes.LoadWorld(*bytes);
  loadedAt = engine::Time::time();
  if (loadStatus_ == WorldCubes::kLoadFailed) engine::Log::Error("WorldHolderScript: the map did not load whole");
  sizeX = cubes.sizeX;
  sizeY = cubes.sizeY;
  sizeZ = cubes.sizeZ;
  // Needs world_ and the loaded chunk colliders. The result is ignored on purpose of the flow: a
  // map with no walkable ground carries on without a mesh.
  BuildNavMesh();
  if (loadStatus_ != WorldCubes::kLoadFailed) MakeMinimapCamera(*this);
}

// Picks the points that matter to the local player. The team lists are searched afresh on each
// call, while the plain list is searched once per holder, so plain points tagged later go
// unnoticed.
std::vector<engine::SceneObject*> WorldHolderScript::SpawnPoints() {
  std::vector<engine::SceneObject*> out;
  auto add = [&out](const std::vector<engine::Ref<engine::SceneObject>>& list) {
    for (const auto& r : list)
      if (r) out.push_back(r.get());
  };
  BattleWorldView* battle = BattleWorldView::current;
  if (battle && battle->gameMode() == GameMode::teams) {
    _respawnsRed = Tagged("RespawnRed");
    _respawnsBlue = Tagged("RespawnBlue");
    int32_t team = 0;
    if (!battle->localPlayerTeam(team)) {
      // No own character yet, so no side: keep clear of both.
      add(_respawnsRed);
      add(_respawnsBlue);
    } else {
      // Team 0 is red and any other number counts as blue, so team 7 is kept away from the blue
      // points only.
      add(team == 0 ? _respawnsRed : _respawnsBlue);
    }
    return out;
  }
  // A flag rather than a test for an empty list, so that a map without plain spawn points is not
  // searched again on each call.
  if (!respawnsFound_) {
    _respawns = Tagged("Respawn");
    respawnsFound_ = true;
  }
  add(_respawns);
  return out;
}

bool WorldHolderScript::canMount(const engine::Vector3& position) {
  BattleWorldView* battle = BattleWorldView::current;
  // Cooperative battles have no protected spawn areas, so this answers before any search is made.
  if (battle && battle->gameMode() == GameMode::cooperative) return true;
  for (engine::SceneObject* point : SpawnPoints())
    if (engine::Vector3::Distance(position, point->transform().position()) < kMountDistance) return false;
  return true;
}

// Rounds to the nearest cell, with halves going to the even number: (0.5, 1.5, 2.5) reads cell (0,
// 2, 2).
CubePhys WorldHolderScript::GetCubePhysType(const engine::Vector3& position) {
  return physAreas.get(engine::Mathf::RoundToInt(position.x), engine::Mathf::RoundToInt(position.y),
                       engine::Mathf::RoundToInt(position.z));
}

// Only bullets sound here, and only from quality level 1 up.
void WorldHolderScript::PlayWorldHit(const engine::Vector3& pos, SoundHitType sht, const engine::Object* mat) {
  WorldHitAssets* assets = WorldHitAssets::current;
  if (sht != SoundHitType::bullet || !assets || !assets->footStepMaterials() || assets->qualityLevel() < 1) return;
  const auto& entries = *assets->footStepMaterials();
  int index = assets->FindSoundIndex(mat);
  std::shared_ptr<engine::AudioClip> clip;
  // The index is -1 for an unlisted material, and a listed entry may have no clip. Both cases
  // leave `clip` null and fall to the default below.
  if (index >= 0 && static_cast<size_t>(index) < entries.size()) clip = entries[static_cast<size_t>(index)].bulletImpactSound;
  if (!clip) clip = assets->defaultBulletImpactSounds();
  if (!clip) return;
  // The fourth argument varies between 0.9 and 1.05 from one hit to the next.
  Vexel::PlayClipAtPointOnce(clip, pos, 1.0f, 0.9f + engine::Random::Range(0.0f, 0.15f), -1.0f, nullptr);
}

// Tries the struck block's floor material first, then the collider's own, and falls back to the
// ground sparks when neither has an entry with sparks.
void WorldHolderScript::PlayWorldSparks(const engine::Vector3& pos, const engine::Vector3& normal,
                                        SoundHitType /*sht*/, const engine::SceneObject* hitObject) {
  WorldHitAssets* assets = WorldHitAssets::current;
  if (!assets || !assets->hasEffectsHolder()) return;
  std::shared_ptr<engine::Template> effect;
  // On a column's collider the struck block's floor material picks the sparks.
  const engine::Collider* collider = hitObject ? hitObject->GetComponent<engine::Collider>() : nullptr;
  const auto floor = collider ? BlockScript::FloorUnder(*collider, pos, normal) : nullptr;
  const engine::Object* material = floor.get();
  if (material == nullptr && hitObject) material = assets->ColliderMaterial(*hitObject);
  if (material && assets->footStepMaterials()) {
    for (const auto& entry : *assets->footStepMaterials())
      if (entry.material && entry.bulletSparks && entry.material->name() == material->name()) {
        effect = entry.bulletSparks;
        break;
      }
  }
  if (!effect) effect = assets->sparksGroundBullet();
  if (assets->qualityLevel() < 1 || !effect) return;
  game::CachedObject::Instantiate(*effect, pos, engine::Quaternion::LookRotation(normal));
}

// The surface kind is already known here, so no material is looked up. Unlike the overload above
// it has no quality gate: metal gets its own sparks, a body none, and other kinds the ground
// sparks.
void WorldHolderScript::PlayWorldSparks(const engine::Vector3& pos, const engine::Vector3& normal,
                                        SoundMaterialType smt) {
  WorldHitAssets* assets = WorldHitAssets::current;
  if (smt == SoundMaterialType::body || !assets || !assets->hasEffectsHolder()) return;
  std::shared_ptr<engine::Template> effect =
      smt == SoundMaterialType::metal ? assets->sparksMetal() : assets->sparksGroundBullet();
  if (effect) game::CachedObject::Instantiate(*effect, pos, engine::Quaternion::LookRotation(normal));
}

// Compares the id of the action area, not that of the map item carrying it; the two are numbered
// separately.
engine::SceneObject* WorldHolderScript::FindAA(int id) const {
  for (const auto& ref : gameItems) {
    MapItemProps* item = ref.get();
    if (!item) continue;
    if (auto* area = item->GetComponent<ActionAreaScript>(); area && area->id == id) return &item->gameObject();
  }
  return nullptr;
}

engine::SceneObject* WorldHolderScript::FindItem(int id) const {
  for (const auto& ref : gameItems)
    if (MapItemProps* item = ref.get(); item && item->id == id) return &item->gameObject();
  return nullptr;
}

// Registries.

engine::SceneObject* WorldHolderScript::GetTriggerGO(int id) const {
  return triggerS ? ObjectOf(*triggerS, id) : nullptr;
}
int WorldHolderScript::GetTriggerId(int x, int y, int z) const {
  return triggerS ? FirstLiveAt(*triggerS, x, y, z) : -1;
}
engine::Vector3 WorldHolderScript::GetTriggerPos(int id) const {
  return triggerS ? PosOf(*triggerS, id) : engine::Vector3::zero;
}
int WorldHolderScript::GetNewTriggerId(const engine::SceneObject* go) {
  return triggerS ? StoreInFreeSlot(*triggerS, go) : -1;
}
void WorldHolderScript::DeleteTrigger(int x, int y, int z) {
  if (!triggerS) return;
  int i = FirstLiveAt(*triggerS, x, y, z);
  // The slot is emptied and not erased, because erasing would shift the ids of the entries behind
  // it.
  if (i >= 0) (*triggerS)[static_cast<size_t>(i)] = nullptr;
}

engine::SceneObject* WorldHolderScript::GetMonsterRespawnGO(int id) const { return ObjectOf(monsterRespawnS, id); }
int WorldHolderScript::GetMonsterRespawnId(int x, int y, int z) const {
  return FirstLiveAt(monsterRespawnS, x, y, z);
}
engine::Vector3 WorldHolderScript::GetMonsterRespawnPos(int id) const { return PosOf(monsterRespawnS, id); }
int WorldHolderScript::GetNewMonsterRespawnId(const engine::SceneObject* go) {
  return StoreInFreeSlot(monsterRespawnS, go);
}

engine::SceneObject* WorldHolderScript::GetTransportRespawnGO(int id) const {
  return ObjectOf(transportRespawnS, id);
}
int WorldHolderScript::GetTransportRespawnId(int x, int y, int z) const {
  return FirstLiveAt(transportRespawnS, x, y, z);
}
engine::Vector3 WorldHolderScript::GetTransportRespawnPos(int id) const { return PosOf(transportRespawnS, id); }
int WorldHolderScript::GetNewTransportRespawnId(const engine::SceneObject* go) {
  return StoreInFreeSlot(transportRespawnS, go);
}
void WorldHolderScript::DeleteTransportRespawn(int x, int y, int z) {
  int i = FirstLiveAt(transportRespawnS, x, y, z);
  if (i >= 0) transportRespawnS[static_cast<size_t>(i)] = nullptr;
}

// The entry keeps its slot and so its id; only the cell that the lookups compare changes. With no
// entry at the old cell, nothing happens beyond the first log line.
void WorldHolderScript::MoveTransportRespawn(int x, int y, int z, int newX, int newY, int newZ) {
  engine::Log::Info(
      engine::Format("MoveTransportRespawn: {0} {1} {2} --- {3} {4} {5}", x, y, z, newX, newY, newZ));
  int i = FirstLiveAt(transportRespawnS, x, y, z);
  if (i < 0) return;
  engine::Log::Info(engine::Format("Found trigger: {0}", i));
  // Not null, since FirstLiveAt returns only the index of a live entry.
  TransportRespawnBase* entry = transportRespawnS[static_cast<size_t>(i)].get();
  entry->x = newX;
  entry->y = newY;
  entry->z = newZ;
  entry->SaveTransportRespawn();
}

}  // namespace vexel
