#pragma once
// The scene objects of one map, as apps/maptool writes them beside the map
// (NAME.scene) and as the map pack carries them: spawn points, waypoints, bomb
// plants, flags, domination points, loot points, vehicle spawn points, the
// exit trigger, the battle-royale zone with its centres, survival's supply
// car, shooting-range targets and the battle camera's place.
// The record travels with a downloaded pack, so the decoder trusts nothing.
//
// Bytes (little-endian):
//   "VXMS"            magic
//   u8  version       1
//   u8  n, n bytes    scene name (1-64 letters, digits, "_" or "-")
//   u16 count         objects that follow (at most kMaxObjects)
//   per object, 27 bytes:
//     u8  kind        MapSceneKind
//     u16 id          loot point, supply car, range target: its scene view id
//                     (1-999, unique);
//                     flag: its team; plant, domination point, bomb site: its index;
//                     vehicle or monster spawn point: its respawn delay choice (0-7);
//                     exit trigger: the side of its box in cells (1-16);
//                     battle-royale zone: its disc's radius in cells (1-4095);
//                     mission activator: its mission id in the low byte (1-255)
//                     and in the high byte how many of the records right after
//                     it it turns on (each of another kind than activator, loot
//                     point, supply car or target);
//                     else 0
//     f32 x3          position
//     f32 x3          rotation, Euler angles in degrees
// Nothing may follow the last object. Coordinates lie within kMaxCoordinate.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace vexel {

enum class MapSceneKind : uint8_t {
  respawn = 0,        // "Respawn": modes without teams, or an empty team list
  respawnRed = 1,     // "RespawnRed"
  respawnBlue = 2,    // "RespawnBlue"
  respawnGreen = 3,   // "RespawnGreen"
  respawnYellow = 4,  // "RespawnYellow"
  waypoint = 5,       // the map holder's waypoints, in record order
  bombPlant = 6,      // "BombPlant"
  flag = 7,           // "Flag"
  dominatingPoint = 8,  // "DominatingPoint"
  loot = 9,           // "Loot": a networked loot point
  battleCamera = 10,  // the overview camera's place (at most one)
  bombSite = 11,      // a bomb site shown to the searching team: id 0 site A, 1 site B
  cameraPlace = 12,   // a camera place of the bomb modes, in record order
  vehicleSpawn = 13,  // a vehicle spawn point, in record order
  exitTrigger = 14,   // the course's exit: reaching it ends a bunny-hop match
  zone = 15,          // the battle-royale zone's disc (at most one)
  zoneCentre = 16,    // a place the battle-royale zone may close on, in record order
  monsterSpawn = 17,  // a monster spawn point, in record order
  ammoCar = 18,       // "AmmoCar": survival's networked supply car (at most one)
  missionActivator = 19,  // turns on the records after it when its mission is played
  target = 20,        // a shooting-range target, a networked scene view
  trainingDummy = 21,  // a shooting range's practice dummy, on every client alike
};
inline constexpr int kMapSceneKinds = 22;

struct MapSceneObject {
  MapSceneKind kind = MapSceneKind::respawn;
  uint16_t id = 0;
  engine::Vector3 position;
  engine::Vector3 euler;

  bool operator==(const MapSceneObject&) const = default;
};

struct MapSceneRecord {
  static constexpr uint8_t kVersion = 1;
  static constexpr size_t kMaxName = 64;
  static constexpr size_t kMaxObjects = 2048;
  static constexpr float kMaxCoordinate = 4096.0f;
  static constexpr size_t kObjectBytes = 27;
  static constexpr uint16_t kMaxExitSide = 16;
  static constexpr uint16_t kMaxZoneRadius = 4095;
  // A mission activator's id: its mission and how many records after it it turns on.
  static constexpr uint16_t ActivatorId(uint8_t mission, uint8_t enables) {
    return static_cast<uint16_t>(mission | (enables << 8));
  }

  std::string sceneName;
  std::vector<MapSceneObject> objects;

  // The scene object tag of a kind; "" for waypoints and the camera place.
  static std::string_view Tag(MapSceneKind kind);
  static bool ValidName(std::string_view name);

  std::vector<uint8_t> Encode() const;
  // Nullopt, with the reason in `error`, for anything but a whole, valid record.
  static std::optional<MapSceneRecord> Decode(std::span<const uint8_t> bytes, std::string& error);

  bool operator==(const MapSceneRecord&) const = default;
};

}  // namespace vexel
