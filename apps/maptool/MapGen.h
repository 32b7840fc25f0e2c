#pragma once
// Generated test maps in the compressed map format: a flat arena, terrain with
// hills, water and shaped blocks, and rooms with doors. Deterministic: the same bytes on
// every machine, so the maps in assets/maps can be checked against them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/world/CubeGrid.h"
#include "game/world/MapFormat.h"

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
// The item template of a vertical door (action area kind 0).
constexpr uint16_t kDoorItem = 110;

struct GeneratedMap {
  std::string name;
  vexel::map::MapFile file;
  std::unique_ptr<vexel::map::CubeGrid> grid;

  std::vector<uint8_t> Blob() const { return vexel::map::MapFormat::Save(file, *grid); }
};

GeneratedMap FlatArena();                                 // 64 x 32 x 64
GeneratedMap Terrain(int sizeX = 128, int sizeY = 64, int sizeZ = 128);  // hills, lakes, shaped blocks
GeneratedMap Rooms();                                     // 64 x 24 x 64, a grid of rooms
std::vector<GeneratedMap> AllMaps();

}  // namespace vexel::maptool
