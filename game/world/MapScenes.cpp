/*
 * Turns a map's stored record into a live scene. InstallMapScenes hooks the back end's pack
 * reading, so a pack that has been read goes to RegisterMapScene, which finds, bounds, reads and
 * decodes the record and registers a builder under the map's name. Nothing is created until that
 * scene loads; BuildMapScene then makes the sun, the holder and one object per record entry, and
 * PlaceSceneObject gives each its parts by kind. A second pass, HoldMissionObjects, needs all the
 * objects to exist already. The functions in MapSceneHooks are looked up while building, so they
 * must be installed before a load, not before registration.
 */
#include "game/world/MapScenes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/AssetPack.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/backend/ServerMapBytes.h"
#include "game/data/BattleRoyaleHelper.h"
#include "game/net/PhotonView.h"
#include "game/world/CubeGen.h"
#include "game/world/DefaultBlockAssets.h"
#include "game/world/MapItemProps.h"
#include "game/world/MapSceneRecord.h"
#include "game/world/RespLootPoint.h"
#include "game/world/Target.h"
#include "game/world/TriggerScript.h"
#include "game/world/WorldHolderScript.h"

namespace vexel {

namespace {

// Upper bound of a record's size, from the longest name and the fullest object list.
// RegisterMapScene compares the entry's size with it before reading, so an oversized entry is
// refused without being loaded.
constexpr uint64_t kMaxRecordBytes = 6 + MapSceneRecord::kMaxName + 2 +
                                     MapSceneRecord::kMaxObjects * MapSceneRecord::kObjectBytes;

// Also caps how far AddBombSite grows the holder's list: ids 0 and 1 pass, while a 16-bit id could
// otherwise ask for 65536 slots.
constexpr uint16_t kMaxBombSites = 2;

std::shared_ptr<CubeGenAssets> BlockAssets() {
  // Asked afresh at every build, so assets set later win over the defaults in scenes built after
  // that. The defaults are made once, on first need, and shared by later builds.
  if (CubeGen::ASS) return CubeGen::ASS;
  static std::shared_ptr<CubeGenAssets> defaults = MakeDefaultBlockAssets();
  return defaults;
}

// Gives the readable half of an object's name; BuildMapScene appends the record index, as in
// "Waypoint 2". Kinds not listed are named after their tag.
std::string_view KindName(MapSceneKind kind) {
  switch (kind) {
    case MapSceneKind::waypoint:
      return "Waypoint";
    case MapSceneKind::battleCamera:
      return "BattleCameraPos";
    case MapSceneKind::bombSite:
      return "BombSite";
    case MapSceneKind::cameraPlace:
      return "CameraPlace";
    case MapSceneKind::vehicleSpawn:
      return "VehicleSpawn";
    case MapSceneKind::monsterSpawn:
      return "MonsterSpawn";
    case MapSceneKind::exitTrigger:
      return "Exit";
    case MapSceneKind::zone:
      return "Zone";
    case MapSceneKind::zoneCentre:
      return "ZoneCenter";
    case MapSceneKind::missionActivator:
      return "MissionActivator";
    case MapSceneKind::target:
      return "Target";
    case MapSceneKind::trainingDummy:
      return "TrainingDummy";
    default:
      return MapSceneRecord::Tag(kind);
  }
}

bool SameName(std::string_view a, std::string_view b) {
  // The lengths must be compared first, because std::equal reads as many characters of b as a has.
  // The casts keep tolower defined for characters with a negative char value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A flat disc in x and z, its bounds' half width the radius.
std::shared_ptr<engine::Mesh> Disc(float radius) {
  constexpr int kSides = 32;
  auto mesh = std::make_shared<engine::Mesh>("zone disc");
  // The centre is vertex 0, so the rim takes 1 to 32 and the indices below are shifted by one.
  mesh->vertices.push_back(engine::Vector3());
  std::vector<int32_t> triangles;
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * 3.14159265f * static_cast<float>(i) / kSides;
    mesh->vertices.push_back(engine::Vector3(radius * std::cos(a), 0, radius * std::sin(a)));
    // The modulo closes the disc: the last side, i = 31, gives (0, 1, 32). Naming the next rim
    // vertex before the current one makes the cross product of the two edges from the centre point
    // up.
    triangles.insert(triangles.end(), {0, 1 + (i + 1) % kSides, 1 + i});
  }
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

// The exit of a course: fires when this client's own character stands in it.
void MakeExit(engine::SceneObject& object, uint16_t side) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.set_size(engine::Vector3(side, side, side));
  box.set_isTrigger(true);
  // Relies on BuildMapScene having placed the object already. The casts below cut toward zero, so
  // 10.5 becomes 10 and -0.5 becomes 0.
  const engine::Vector3 p = object.transform().position();
  object.AddComponent<TriggerScript>().SetParameters(
      static_cast<int32_t>(p.x), static_cast<int32_t>(p.y), static_cast<int32_t>(p.z),
      static_cast<int32_t>(TriggerType::exit), 0, 0, static_cast<int32_t>(TriggetActivateCondition::near), 0, -1);
}

// A range target standing on the record's place: a body shots strike, as tall
// as a character, and a scene view that carries its fall to every client.
void MakeTarget(engine::SceneObject& object, uint16_t viewId) {
  auto& box = object.AddComponent<engine::BoxCollider>();
  box.set_size(engine::Vector3(0.8f, 1.8f, 0.8f));
  // Half the height of 1.8, so the body spans 0 to 1.8 above the record's position, which is
  // therefore where the target's feet stand.
  box.set_center(engine::Vector3(0, 0.9f, 0));
  auto& view = object.AddComponent<PhotonView>();
  view.set_viewID(viewId);
  Target::AddLooks(object);
  view.ObservedComponents.emplace_back(&object.AddComponent<Target>());
}

}  // namespace

MapSceneLinks& MapSceneHooks() {
  // Made on first use, so a library may install its hook from any initialiser. The links are
  // shared by all scenes and stay until overwritten.
  static MapSceneLinks links;
  return links;
}

engine::Light& MakeSceneSun() {
  engine::SceneObject& object = engine::SceneObject::Create("Directional Light");
  // Slanted so that a box's top and sides read differently.
  object.transform().set_eulerAngles(engine::Vector3(50, -30, 0));
  engine::Light& sun = object.AddComponent<engine::Light>();
  sun.type = engine::LightType::Directional;
  sun.color = engine::Color(1, 0.96f, 0.86f, 1);
  sun.intensity = 1;
  return sun;
}

namespace {

// The battle-royale parts, on the map's own object when the map has them.
struct RoyaleParts {
  engine::SceneObject& holderObject;
  BattleRoyaleHelper* royale = nullptr;
  BattleRoyaleHelper& helper() {
    // Added on first request and reused afterwards, so a zone and several centres share one helper
    // whatever their order, and a map with neither gets none.
    if (royale == nullptr) royale = &holderObject.AddComponent<BattleRoyaleHelper>();
    return *royale;
  }
};

using PointHook = std::function<void(engine::SceneObject& object, uint16_t id)>;

// A point another subsystem makes its part of, through its hook.
void CallPointHook(const PointHook& hook, const char* name, engine::SceneObject& object, uint16_t id) {
  // A missing hook is reported but doesn't stop the build; the object keeps its name, tag and
  // place.
  if (hook)
    hook(object, id);
  else
    engine::Log::MissingHook("MapScenes", name);
}

// Sites A and B by their index; a map needs no more.
void AddBombSite(WorldHolderScript& holder, engine::SceneObject& object, uint16_t id) {
  if (id >= kMaxBombSites) {
    engine::Log::Error("Bomb site " + std::to_string(id) + " of the map scene skipped");
    return;
  }
  // Sites may come in any order: id 1 first makes two slots and leaves slot 0 empty until site 0
  // arrives. The list is not shrunk, so a site already placed is kept.
  if (holder.AdditionalPositions.size() <= id) holder.AdditionalPositions.resize(id + 1u);
  holder.AdditionalPositions[id] = &object.transform();
}

// A scene view: the same id on every client, owned by the master.
void MakeLootPoint(engine::SceneObject& object, uint16_t viewId) {
  auto& view = object.AddComponent<PhotonView>();
  view.set_viewID(viewId);
  view.synchronization = ViewSynchronization::ReliableDeltaCompressed;
  auto& point = object.AddComponent<RespLootPoint>();
  view.ObservedComponents.emplace_back(&point);
}

void MakeZone(engine::SceneObject& object, uint16_t radius, RoyaleParts& royale) {
  // The record's id is the radius here, in world units.
  object.AddComponent<engine::MeshFilter>().sharedMesh = Disc(static_cast<float>(radius));
  object.AddComponent<engine::MeshRenderer>();
  // Only battle royale shows it, from its first shrink on.
  object.SetActive(false);
  // Kept by pointer on the helper, which is how the mode reaches the hidden disc. With several
  // zone records the last one wins.
  royale.helper().zone = &object;
}

// What the record's kind makes of its object.
void PlaceSceneObject(engine::SceneObject& object, const MapSceneObject& o, WorldHolderScript& holder,
                      RoyaleParts& royale) {
  MapSceneLinks& links = MapSceneHooks();
  // The meaning of o.id depends on the kind: a site index for bomb sites, a view id for loot and
  // targets, a side length for exits, a radius for zones, and a respawn choice for vehicle and
  // monster spawns.
  switch (o.kind) {
    case MapSceneKind::waypoint:
      holder.waypointsObjs.emplace_back(&object);
      break;
    case MapSceneKind::battleCamera:
      holder.battleCameraPos = &object.transform();
      break;
    case MapSceneKind::bombSite:
      AddBombSite(holder, object, o.id);
      break;
    case MapSceneKind::cameraPlace:
      holder.AdditionalCamPositions.emplace_back(&object.transform());
      break;
    case MapSceneKind::loot:
      MakeLootPoint(object, o.id);
      break;
    case MapSceneKind::flag:
    case MapSceneKind::dominatingPoint:
      // The mode that plays them reads the flag's team, the point's number.
      object.AddComponent<MapItemProps>().id = o.id;
      break;
    case MapSceneKind::vehicleSpawn:
      CallPointHook(links.vehicleSpawnPoint, "vehicleSpawnPoint", object, o.id);
      break;
    case MapSceneKind::monsterSpawn:
      CallPointHook(links.monsterSpawnPoint, "monsterSpawnPoint", object, o.id);
      break;
    case MapSceneKind::ammoCar:
      CallPointHook(links.ammoCar, "ammoCar", object, o.id);
      break;
    case MapSceneKind::exitTrigger:
      MakeExit(object, o.id);
      break;
    case MapSceneKind::target:
      MakeTarget(object, o.id);
      break;
    case MapSceneKind::trainingDummy:
      if (links.trainingDummy) {
        links.trainingDummy(object);
      } else {
        engine::Log::MissingHook("MapScenes", "trainingDummy");
      }
      break;
    case MapSceneKind::zone:
      MakeZone(object, o.id, royale);
      break;
    case MapSceneKind::zoneCentre:
      // Copies the position, not the object, so the centres stay in record order.
      royale.helper().zoneCenter.push_back(o.position);
      break;
    default:
      // Respawn kinds need no more than the tag and transform they already have. Mission
      // activators wait for HoldMissionObjects, since the objects they switch come later in the
      // record.
      break;
  }
}

// A mission's objects stay off until its activator turns them on; the decoder
// checked that they follow it.
void HoldMissionObjects(const MapSceneRecord& record, const std::vector<engine::SceneObject*>& made) {
  for (size_t i = 0; i < record.objects.size(); ++i) {
    const MapSceneObject& o = record.objects[i];
    if (o.kind != MapSceneKind::missionActivator) continue;
    // The id's high byte counts the objects that follow, its low byte is the mission. Id 770
    // (0x0302) at index 4 means mission 2 with objects 5, 6 and 7. The clamp keeps the range
    // inside the list, and a count of 0 gives an empty range.
    const size_t last = std::min(record.objects.size() - 1, i + (o.id >> 8));
    std::vector<engine::SceneObject*> enable(made.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                             made.begin() + static_cast<std::ptrdiff_t>(last + 1));
    // Done before the hook call, which moves the list away.
    for (engine::SceneObject* e : enable) e->SetActive(false);
    if (MapSceneLinks& links = MapSceneHooks(); links.missionActivator) {
      links.missionActivator(*made[i], o.id & 0xFF, std::move(enable));
    } else {
      engine::Log::MissingHook("MapScenes", "missionActivator");
    }
  }
}

}  // namespace

void BuildMapScene(const MapSceneRecord& record) {
  MakeSceneSun();
  engine::SceneObject& holderObject = engine::SceneObject::Create("WorldHolder");
  WorldHolderScript& holder = holderObject.AddComponent<WorldHolderScript>();
  holder.ASS = BlockAssets();
  RoyaleParts royale{holderObject};
  std::vector<engine::SceneObject*> made;
  made.reserve(record.objects.size());
  for (size_t i = 0; i < record.objects.size(); ++i) {
    const MapSceneObject& o = record.objects[i];
    engine::SceneObject& object = engine::SceneObject::Create(std::string(KindName(o.kind)) + " " + std::to_string(i));
    // Exactly one push per record entry keeps made[i] matched to record.objects[i];
    // HoldMissionObjects indexes both lists with the same number.
    made.push_back(&object);
    object.transform().set_position(o.position);
    object.transform().set_eulerAngles(o.euler);
    // Kinds without a tag have an empty one and keep the object's default.
    if (std::string_view tag = MapSceneRecord::Tag(o.kind); !tag.empty()) object.set_tag(std::string(tag));
    PlaceSceneObject(object, o, holder, royale);
  }
  HoldMissionObjects(record, made);
}

bool RegisterMapScene(std::string_view mapName, const engine::AssetPack& pack) {
  const std::string name(mapName.substr(0, MapSceneRecord::kMaxName));
  // Shared exit for every refusal. Unregistering first means a scene from an earlier pack can't be
  // loaded in place of the one refused; returning false lets each check end with a single return.
  auto fail = [&](const std::string& why) {
    engine::SceneManager::UnregisterScene(mapName);
    engine::Log::Error("Map \"" + name + "\" has no scene: " + why);
    return false;
  };
  const std::string* entry = nullptr;
  // Takes the first entry with this ending; further ones are ignored.
  for (const std::string& each : pack.archive().names())
    if (each.ends_with(".scene")) {
      entry = &each;
      break;
    }
  if (entry == nullptr) return fail("its pack holds no scene record");
  const std::optional<uint64_t> size = pack.archive().Size(*entry);
  if (!size || *size > kMaxRecordBytes) return fail("its scene record is too large");
  std::string error;
  const std::optional<std::vector<uint8_t>> bytes = pack.archive().Read(*entry, &error);
  if (!bytes) return fail("its scene record cannot be read: " + error);
  std::optional<MapSceneRecord> record = MapSceneRecord::Decode(*bytes, error);
  if (!record) return fail("its scene record is damaged: " + error);
  // Pack files are named in lower case, so the record's name may differ in case alone.
  if (!SameName(record->sceneName, mapName)) return fail("its scene record is for \"" + record->sceneName + "\"");
  // The scene function has to be copyable and may run on several loads long after this call
  // returns, so the record is moved into shared, read-only ownership.
  auto shared = std::make_shared<const MapSceneRecord>(std::move(*record));
  engine::SceneManager::RegisterScene(std::string(mapName), [shared](engine::Scene&) { BuildMapScene(*shared); });
  return true;
}

void InstallMapScenes() {
  ServerMapBytes::packRead = [](const std::string& mapName, const engine::AssetPack& pack) {
    // The result can be dropped because a refusal has already been logged and its scene
    // unregistered.
    RegisterMapScene(mapName, pack);
  };
}

}  // namespace vexel
