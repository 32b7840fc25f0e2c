#pragma once
// Generated test maps: in the compressed map format a flat arena, terrain with
// hills, water and shaped blocks, and rooms with doors, a lift, a teleport and
// a jump pad; in the older image format (which alone has wires) a room whose
// trigger is wired to its door. Deterministic: the same bytes on every
// machine, so the maps in assets/maps can be checked against them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/CubeGrid.h"
#include "game/world/MapFormat.h"
#include "game/world/MapSceneRecord.h"

namespace vexel::maptool {

// Block types the generators use (plain rows of the block type table).
enum Block : int {
  kStone = 1,
  kDirt = 2,
  kGrass = 3,
  kSand = 4,
  kPlanks = 5,
  kBrick = 6,
  kGlass = 70,
  kWater = 128,
};
// Item templates the maps use (the client's defaults).
constexpr uint16_t kDoorItem = 110;  // action area kind 0
constexpr uint16_t kLiftItem = 112;  // action area kind 2
constexpr uint16_t kTeleportItem = 91;
constexpr uint16_t kJumpPadItem = 92;
constexpr uint16_t kTriggerItem = 90;
constexpr uint16_t kSwingDoorItem = 93;

struct GeneratedMap {
  std::string name;
  vexel::map::MapFile file;
  std::unique_ptr<vexel::map::CubeGrid> grid;
  // A map of the older format: its byte image, sent zlib-compressed; the grid
  // then holds the cells as they load.
  std::vector<uint8_t> oldImage;
  size_t oldItems = 0;  // items its image makes
  // The scene's objects (spawn points, waypoints, plants, flags, loot, the
  // camera place), written beside the map as NAME.scene.
  vexel::MapSceneRecord scene;

  std::vector<uint8_t> Blob() const;
  size_t ItemCount() const { return oldImage.empty() ? file.items.size() : oldItems; }
};

GeneratedMap FlatArena();                                 // 64 x 32 x 64
GeneratedMap Terrain(int sizeX = 128, int sizeY = 64, int sizeZ = 128);  // hills, lakes, shaped blocks
GeneratedMap Rooms();                                     // 64 x 24 x 64, a grid of rooms
GeneratedMap Wired();                                     // older format, 128 x 96 x 128
GeneratedMap TutorialRange();                             // 64 x 16 x 64, the first battle's range
GeneratedMap MissionMap(const std::string& name);         // 48 x 16 x 48: "sr_mission2" (an exit), "sr_mission3" (a tower)
GeneratedMap SurvivalYard();                              // 64 x 32 x 64, survival with its supply car
GeneratedMap DuelArena();                                 // 32 x 16 x 32, "duel": two sides' ends
GeneratedMap ShootingRange();                             // 48 x 16 x 48, "sr_polygon": fifteen targets
GeneratedMap BunnyHopCourse();                            // 24 x 16 x 80, "course": hurdles to the exit
std::vector<GeneratedMap> AllMaps();

// The lowest cell of column (x, z) a player fits in: two free cells over a
// dry block; -1 when there is none.
int StandY(const GeneratedMap& map, int x, int z);

}  // namespace vexel::maptool
