#include "apps/maptool/MapGen.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "game/world/DefaultBlockAssets.h"

namespace vexel::maptool {

namespace {

GeneratedMap Begin(std::string name, int x, int y, int z) {
  GeneratedMap m;
  m.name = std::move(name);
  m.scene.sceneName = m.name;
  m.file.version = 0x0A05;
  m.file.sizeX = static_cast<uint8_t>(x);
  m.file.sizeY = static_cast<uint8_t>(y);
  m.file.sizeZ = static_cast<uint8_t>(z);
  m.grid = std::make_unique<vexel::map::CubeGrid>(x, y, z);
  return m;
}

void Box(vexel::map::CubeGrid& g, int x0, int y0, int z0, int x1, int y1, int z1, int type, int data = 0) {
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      for (int z = z0; z <= z1; ++z) g.set(x, y, z, type, data);
}

// Value noise from an integer hash: the same on every machine.
float Lattice(int x, int z, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

float Noise(float x, float z, uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iz = static_cast<int>(std::floor(z));
  float fx = x - static_cast<float>(ix), fz = z - static_cast<float>(iz);
  fx = fx * fx * (3 - 2 * fx);
  fz = fz * fz * (3 - 2 * fz);
  float a = Lattice(ix, iz, seed), b = Lattice(ix + 1, iz, seed);
  float c = Lattice(ix, iz + 1, seed), d = Lattice(ix + 1, iz + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fz;
}

vexel::map::MapItemRecord Item(uint16_t number, int x, int y, int z, std::vector<uint8_t> payload = {}) {
  vexel::map::MapItemRecord r;
  r.number = number;
  r.x = static_cast<uint8_t>(x);
  r.y = static_cast<uint8_t>(y);
  r.z = static_cast<uint8_t>(z);
  r.rotation = 0;
  r.payload = std::move(payload);
  return r;
}

// An action area's 14 bytes: x1 y1 z1 x2 y2 z2, kind, material, status, sound,
// prop1 (slowness), prop2, prop3, id.
std::vector<uint8_t> AreaRecord(int x1, int y1, int z1, int x2, int y2, int z2, int kind, int status, int id) {
  return {static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(z1),
          static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), static_cast<uint8_t>(z2),
          static_cast<uint8_t>(kind), kPlanks, static_cast<uint8_t>(status), 0, 4, 0, 0, static_cast<uint8_t>(id)};
}

// A closed vertical door filling a doorway.
vexel::map::MapItemRecord Door(int x1, int y1, int z1, int x2, int y2, int z2, int id) {
  return Item(kDoorItem, x1, y1, z1, AreaRecord(x1, y1, z1, x2, y2, z2, 0, 0, id));
}

// Puts scene objects at the nearest column of (x, z) where a player fits, in
// the lowest free cell (positions are cell centres, as the world's are).
struct Scene {
  GeneratedMap& map;

  void At(vexel::MapSceneKind kind, int x, int z, uint16_t id = 0, float yaw = 0) {
    for (int r = 0; r <= 12; ++r)
      for (int dx = -r; dx <= r; ++dx)
        for (int dz = -r; dz <= r; ++dz) {
          if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
          const int y = StandY(map, x + dx, z + dz);
          if (y < 0) continue;
          // A vehicle is made a unit above the floor and settles on its wheels.
          const float lift = kind == vexel::MapSceneKind::vehicleSpawn ? 1.0f : 0.0f;
          const engine::Vector3 at{static_cast<float>(x + dx), static_cast<float>(y) + lift, static_cast<float>(z + dz)};
          Put(kind, at, id, {0, yaw, 0});
          // Each plant is a site of the bomb modes, with a camera place looking down on it.
          if (kind == vexel::MapSceneKind::bombPlant) {
            Put(vexel::MapSceneKind::bombSite, at, id, {0, 0, 0});
            Put(vexel::MapSceneKind::cameraPlace, at + engine::Vector3(0, 6, -6), 0, {40, 0, 0});
          }
          return;
        }
  }
  void Put(vexel::MapSceneKind kind, engine::Vector3 position, uint16_t id, engine::Vector3 euler) {
    map.scene.objects.push_back({kind, id, position, euler});
  }
  void Camera(float x, float y, float z, float pitch, float yaw) {
    Put(vexel::MapSceneKind::battleCamera, {x, y, z}, 0, {pitch, yaw, 0});
  }
};

using K = vexel::MapSceneKind;
using Points = std::initializer_list<std::pair<int, int>>;

// Brick walls round the edge of a square of cells 0..last, from y0 to y1.
void WallsRound(vexel::map::CubeGrid& g, int last, int y0, int y1) {
  Box(g, 0, y0, 0, last, y1, 0, kBrick);
  Box(g, 0, y0, last, last, y1, last, kBrick);
  Box(g, 0, y0, 0, 0, y1, last, kBrick);
  Box(g, last, y0, 0, last, y1, last, kBrick);
}

// The open layout of the arena, at `scale` times its 64 x 64 cells: general
// spawns in the corners and at both ends, each team along its own side, a flag
// at each end, two plants, three domination points, two vehicle spawn points,
// four loot points and a grid of waypoints.
void OpenLayout(GeneratedMap& m, int scale) {
  Scene s{m};
  auto at = [&](K kind, int x, int z, uint16_t id = 0, float yaw = 0) { s.At(kind, x * scale, z * scale, id, yaw); };
  for (auto [x, z] : Points{{8, 8}, {56, 8}, {8, 56}, {56, 56}, {32, 8}, {32, 56}}) at(K::respawn, x, z);
  for (int x : {10, 20, 44, 54}) {
    at(K::respawnRed, x, 6, 0, 0);
    at(K::respawnBlue, x, 58, 0, 180);
  }
  at(K::flag, 32, 4, 0);
  at(K::flag, 32, 60, 1);
  at(K::bombPlant, 16, 32, 0);
  at(K::bombPlant, 48, 32, 1);
  at(K::dominatingPoint, 12, 24, 0);
  at(K::dominatingPoint, 32, 40, 1);
  at(K::dominatingPoint, 52, 24, 2);
  // A vehicle on each side, back 10 s after its loss (delay choice 0).
  at(K::vehicleSpawn, 20, 14, 0, 0);
  at(K::vehicleSpawn, 44, 50, 0, 180);
  uint16_t view = 1;
  for (auto [x, z] : Points{{24, 24}, {40, 24}, {24, 40}, {40, 40}}) at(K::loot, x, z, view++);
  for (int x : {12, 32, 52})
    for (int z : {12, 28, 52}) at(K::waypoint, x, z);
}

// The battle-royale zone over the whole square with five places it may close
// on, at `scale` times 64 x 64 cells. No exit: no game type played here has a
// goal at one, and an exit reached in those types reports its lost message.
void RoyaleZone(GeneratedMap& m, int scale) {
  Scene s{m};
  auto at = [&](K kind, int x, int z, uint16_t id = 0) { s.At(kind, x * scale, z * scale, id); };
  // The disc reaches the corners: half the diagonal, and room for the cell
  // the middle's cover moves it to.
  at(K::zone, 32, 32, static_cast<uint16_t>(48 * scale));
  for (auto [x, z] : Points{{32, 32}, {24, 24}, {40, 24}, {24, 40}, {40, 40}}) at(K::zoneCentre, x, z);
}

}  // namespace

int StandY(const GeneratedMap& map, int x, int z) {
  if (x < 0 || z < 0 || x >= map.file.sizeX || z >= map.file.sizeZ) return -1;
  const auto& g = *map.grid;
  for (int y = 1; y + 1 < map.file.sizeY; ++y) {
    const int below = g.get(x, y - 1, z);
    if (below != 0 && (below & kWater) == 0 && g.get(x, y, z) == 0 && g.get(x, y + 1, z) == 0) return y;
  }
  return -1;
}

GeneratedMap FlatArena() {
  GeneratedMap m = Begin("arena", 64, 32, 64);
  auto& g = *m.grid;
  Box(g, 0, 0, 0, 63, 2, 63, kStone);
  Box(g, 0, 3, 0, 63, 3, 63, kGrass);
  WallsRound(g, 63, 4, 8);
  // Cover: crates, and a glass screen in the middle.
  for (int i = 0; i < 4; ++i) {
    int cx = 14 + 12 * i;
    Box(g, cx, 4, 16, cx + 1, 5, 17, kPlanks);
    Box(g, cx, 4, 46, cx + 1, 5, 47, kPlanks);
  }
  Box(g, 28, 4, 31, 35, 6, 32, kGlass);
  OpenLayout(m, 1);
  RoyaleZone(m, 1);
  Scene{m}.Camera(32, 18, 2, 35, 0);
  return m;
}

GeneratedMap Terrain(int sizeX, int sizeY, int sizeZ) {
  GeneratedMap m = Begin("terrain", sizeX, sizeY, sizeZ);
  auto& g = *m.grid;
  const int water = std::max(2, sizeY * 3 / 8);
  for (int x = 0; x < sizeX; ++x)
    for (int z = 0; z < sizeZ; ++z) {
      float n = 0.65f * Noise(static_cast<float>(x) / 32.0f, static_cast<float>(z) / 32.0f, 1) +
                0.35f * Noise(static_cast<float>(x) / 9.0f, static_cast<float>(z) / 9.0f, 2);
      int h = std::clamp(static_cast<int>(static_cast<float>(sizeY) * (0.15f + 0.6f * n)), 1, sizeY - 2);
      g.set(x, 0, z, kStone);
      for (int y = 1; y <= h; ++y) {
        int type = y == h ? (h <= water + 1 ? kSand : kGrass) : (y > h - 4 ? kDirt : kStone);
        g.set(x, y, z, type);
      }
      for (int y = h + 1; y <= water; ++y) g.set(x, y, z, kWater, 7);  // full water cells
      // One dry surface cell in eight carries a shaped block: slabs, ramps,
      // walls, stairs, posts and beams in every rotation.
      const uint32_t pick = static_cast<uint32_t>(Lattice(x, z, 3) * 65535.0f);
      if (h > water && h + 1 < sizeY && pick % 8 == 0)
        g.set(x, h + 1, z, (pick >> 3) % 2 ? kStone : kPlanks, 1 + static_cast<int>((pick >> 4) % 91));
    }
  OpenLayout(m, std::max(1, std::min(sizeX, sizeZ) / 64));
  RoyaleZone(m, std::max(1, std::min(sizeX, sizeZ) / 64));
  Scene{m}.Camera(static_cast<float>(sizeX) / 2, static_cast<float>(sizeY) - 4, 2, 35, 0);
  return m;
}

GeneratedMap Rooms() {
  GeneratedMap m = Begin("rooms", 64, 24, 64);
  auto& g = *m.grid;
  Box(g, 0, 0, 0, 63, 0, 63, kStone);
  Box(g, 0, 1, 0, 63, 1, 63, kPlanks);
  // A 4 x 4 grid of rooms: walls every 16 cells and at the far edge, 5 high, under one roof.
  constexpr int kTop = 6;
  for (int w : {0, 16, 32, 48, 63}) {
    Box(g, w, 2, 0, w, kTop, 63, kBrick);
    Box(g, 0, 2, w, 63, kTop, w, kBrick);
  }
  Box(g, 0, kTop + 1, 0, 63, kTop + 1, 63, kStone);
  // A doorway two cells wide and three high into every neighbouring room, each with a door.
  int id = 0;
  for (int w : {16, 32, 48})
    for (int k = 0; k < 4; ++k) {
      int mid = k * 16 + 7;
      Box(g, w, 2, mid, w, 4, mid + 1, 0);
      m.file.items.push_back(Door(w, 2, mid, w, 4, mid + 1, id++));
      Box(g, mid, 2, w, mid + 1, 4, w, 0);
      m.file.items.push_back(Door(mid, 2, w, mid + 1, 4, w, id++));
    }
  // In the first room a lift (on) up to the roof; in the second a teleport pad
  // and a jump pad on the floor; in the third a swing door by the wall.
  m.file.items.push_back(Item(kLiftItem, 3, 2, 3, AreaRecord(3, 2, 3, 4, 5, 4, 2, 1, id++)));
  m.file.items.push_back(Item(kTeleportItem, 20, 2, 4));
  m.file.items.push_back(Item(kJumpPadItem, 26, 2, 4));
  m.file.items.push_back(Item(kSwingDoorItem, 36, 2, 2));
  // Skylights, so the rooms are not black.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) Box(g, i * 16 + 7, kTop + 1, k * 16 + 7, i * 16 + 8, kTop + 1, k * 16 + 8, kGlass);
  // On the roof, which no player reaches, a row of the map's zones and markers
  // away from the skylights: a trigger (on, fired by standing in it), a killing
  // zone, a weapon stand, a reverb zone, a camera shake, a crate's push, a bomb
  // spawn point, an item-respawn table, a test character, a double door, a
  // torch, a lens flare, a marker arrow and a quality lamp.
  constexpr int kRoofRow = 60, kOnRoof = kTop + 2;
  m.file.items.push_back(Item(kTriggerItem, 2, kOnRoof, kRoofRow, {2, kOnRoof, kRoofRow, 1, 0, 0, 1, 0, 0}));
  int roofX = 6;
  for (int number : {vexel::kKillingZoneItem, vexel::kWeaponStandItem, vexel::kReverbItem, vexel::kShakeItem,
                     vexel::kBoomItem, vexel::kBombSpawnItem, vexel::kItemRespawnItem, vexel::kTestCharacterItem,
                     vexel::kDoubleDoorItem, vexel::kTorchItem, vexel::kLensFlareItem, vexel::kArrowItem,
                     vexel::kQualityLampItem}) {
    std::vector<uint8_t> record;
    if (number == vexel::kBombSpawnItem) record = {static_cast<uint8_t>(roofX), kOnRoof, kRoofRow};
    m.file.items.push_back(Item(static_cast<uint16_t>(number), roofX, kOnRoof, kRoofRow, std::move(record)));
    roofX += 4;
  }
  // Points inside the rooms, clear of the lift, the teleport and the jump pad;
  // red on the low-x side, blue on the high-x side.
  Scene s{m};
  for (auto [x, z] : Points{{8, 8}, {55, 55}, {8, 55}, {55, 8}, {24, 24}}) s.At(K::respawn, x, z);
  for (int z : {24, 40}) {
    for (int x : {6, 10}) s.At(K::respawnRed, x, z, 0, 90);
    for (int x : {53, 57}) s.At(K::respawnBlue, x, z, 0, 270);
  }
  s.At(K::flag, 4, 28, 0);
  s.At(K::flag, 59, 36, 1);
  s.At(K::bombPlant, 24, 40, 0);
  s.At(K::bombPlant, 40, 24, 1);
  s.At(K::dominatingPoint, 24, 8, 0);
  s.At(K::dominatingPoint, 40, 40, 1);
  s.At(K::dominatingPoint, 24, 55, 2);
  uint16_t view = 1;
  for (auto [x, z] : Points{{12, 12}, {44, 12}, {12, 44}, {44, 44}}) s.At(K::loot, x, z, view++);
  for (int x : {8, 24, 40, 55})
    for (int z : {8, 24, 40, 55}) s.At(K::waypoint, x, z);
  s.Camera(24, 5, 24, 30, 45);
  return m;
}

std::vector<uint8_t> GeneratedMap::Blob() const {
  if (oldImage.empty()) return vexel::map::MapFormat::Save(file, *grid);
  uLongf size = compressBound(static_cast<uLong>(oldImage.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, oldImage.data(), static_cast<uLong>(oldImage.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// The small size of the older format: 1024 x 1024 pixels of four bytes; cell
// types from 0, their data bytes from 2N, the area, trigger and wire tables from 1.5N.
GeneratedMap Wired() {
  constexpr size_t kPixels = 1048576, kTables = kPixels * 12 / 8;
  constexpr int kX = 128, kY = 96, kZ = 128;
  GeneratedMap m = Begin("wired", kX, kY, kZ);
  auto& g = *m.grid;
  // A room of 12 x 12 cells with a doorway in its +x wall.
  Box(g, 0, 0, 0, 15, 0, 15, kStone);
  Box(g, 2, 1, 2, 13, 4, 2, kBrick);
  Box(g, 2, 1, 13, 13, 4, 13, kBrick);
  Box(g, 2, 1, 2, 2, 4, 13, kBrick);
  Box(g, 13, 1, 2, 13, 4, 13, kBrick);
  Box(g, 2, 5, 2, 13, 5, 13, kStone);
  Box(g, 13, 1, 7, 13, 3, 8, 0);
  m.oldImage.assign(4 * kPixels, 0);
  auto& b = m.oldImage;
  for (int x = 0; x < kX; ++x)
    for (int y = 0; y < kY; ++y)
      for (int z = 0; z < kZ; ++z) b[(static_cast<size_t>(y) * kZ + z) * kX + x] = static_cast<uint8_t>(g.get(x, y, z));
  // The trigger item on the floor inside, before the doorway.
  b[(static_cast<size_t>(1) * kZ + 7) * kX + 10] = 155 + kTriggerItem;
  // Area 0: the closed door in the doorway.
  const std::vector<uint8_t> area = {13, 1, 7, 13, 3, 8, 0, kPlanks, 0, 0, 0, 4, 0, 0};
  std::copy(area.begin(), area.end(), b.begin() + kTables);
  // Trigger 0 at its item's cell: on_off, fired by standing in it.
  const std::vector<uint8_t> trigger = {10, 1, 7, 0, 0, 0, 1, 0};
  std::copy(trigger.begin(), trigger.end(), b.begin() + kTables + 30720);
  // Wire 0: trigger 0 to area 0, at once.
  const std::vector<uint8_t> wire = {0, 0, 0, 1 + 1, 0, 0, 0};
  std::copy(wire.begin(), wire.end(), b.begin() + kTables + 46080);
  m.oldItems = 2;
  // The one room, clear of the trigger's cell.
  Scene s{m};
  s.At(K::respawn, 5, 5);
  s.At(K::respawn, 5, 10);
  s.At(K::respawnRed, 4, 4, 0, 45);
  s.At(K::respawnBlue, 11, 11, 0, 225);
  s.At(K::flag, 4, 11, 0);
  s.At(K::flag, 11, 4, 1);
  s.At(K::bombPlant, 7, 4, 0);
  s.At(K::dominatingPoint, 7, 11, 0);
  s.At(K::loot, 5, 7, 1);
  s.At(K::waypoint, 5, 5);
  s.At(K::waypoint, 10, 10);
  s.Camera(8, 4, 3, 30, 0);
  return m;
}

GeneratedMap TutorialRange() {
  GeneratedMap m = Begin("sr_tutorial", 64, 16, 64);
  auto& g = *m.grid;
  Box(g, 0, 0, 0, 63, 1, 63, kStone);
  Box(g, 0, 2, 0, 63, 2, 63, kGrass);
  WallsRound(g, 63, 3, 6);
  OpenLayout(m, 1);
  Scene{m}.Camera(32, 12, 2, 35, 0);
  return m;
}

// The missions' maps, 48 x 16 x 48 in brick walls: monster spawn points in the
// four corners (a monster back 10 s after its death). "sr_mission1" is a yard
// with cover where the monsters are fought; "sr_mission2" the same yard as a run
// from the low-z end to an exit at the high-z end; "sr_mission3" a tower in
// the middle that the players hold and no monster can climb.
GeneratedMap MissionMap(const std::string& name) {
  GeneratedMap m = Begin(name, 48, 16, 48);
  auto& g = *m.grid;
  Box(g, 0, 0, 0, 47, 1, 47, kStone);
  Box(g, 0, 2, 0, 47, 2, 47, kGrass);
  WallsRound(g, 47, 3, 6);
  Scene s{m};
  const bool tower = name == "sr_mission3";
  if (tower) {
    Box(g, 21, 3, 21, 26, 7, 26, kBrick);
    for (auto [x, z] : Points{{23, 23}, {24, 24}}) s.At(K::respawn, x, z);
  } else {
    // Cover to weave through on the way.
    for (int z : {14, 24, 34}) Box(g, z == 24 ? 28 : 8, 3, z, z == 24 ? 39 : 19, 4, z + 1, kPlanks);
    for (auto [x, z] : Points{{20, 4}, {28, 4}}) s.At(K::respawn, x, z);
    // The exit is there only when the run's own mission is played.
    if (name == "sr_mission2") {
      s.At(K::missionActivator, 24, 44, vexel::MapSceneRecord::ActivatorId(2, 1));
      s.At(K::exitTrigger, 24, 44, 3);
    }
  }
  for (auto [x, z] : Points{{5, 5}, {42, 5}, {5, 42}, {42, 42}}) s.At(K::monsterSpawn, x, z);
  for (int x : {8, 24, 40})
    for (int z : {8, 24, 40})
      if (!tower || x != 24 || z != 24) s.At(K::waypoint, x, z);
  s.Camera(24, 14, 2, 35, 0);
  return m;
}

GeneratedMap SurvivalYard() {
  GeneratedMap m = Begin("survival", 64, 32, 64);
  auto& g = *m.grid;
  Box(g, 0, 0, 0, 63, 2, 63, kStone);
  Box(g, 0, 3, 0, 63, 3, 63, kGrass);
  WallsRound(g, 63, 4, 8);
  // Crates to hold behind, clear of the car in the middle.
  for (auto [x, z] : Points{{16, 16}, {46, 16}, {16, 46}, {46, 46}}) Box(g, x, 4, z, x + 1, 5, z + 1, kPlanks);
  OpenLayout(m, 1);
  Scene s{m};
  // The supply car the players defend, and monsters coming in by the walls.
  s.At(K::ammoCar, 32, 32, 50);
  for (auto [x, z] : Points{{4, 4}, {32, 3}, {59, 4}, {3, 32}, {60, 32}, {4, 59}, {32, 60}, {59, 59}})
    s.At(K::monsterSpawn, x, z, 0);
  uint16_t view = 5;
  for (auto [x, z] : Points{{28, 20}, {36, 44}}) s.At(K::loot, x, z, view++);
  s.Camera(32, 18, 2, 35, 0);
  return m;
}

// The one-mode grounds' base: stone, a top layer of `ground` at height 2 and
// brick walls round the edge from 3 to `wallTop`.
void Yard(vexel::map::CubeGrid& g, int lastX, int lastZ, int ground, int wallTop) {
  Box(g, 0, 0, 0, lastX, 1, lastZ, kStone);
  Box(g, 0, 2, 0, lastX, 2, lastZ, ground);
  Box(g, 0, 3, 0, lastX, wallTop, 0, kBrick);
  Box(g, 0, 3, lastZ, lastX, wallTop, lastZ, kBrick);
  Box(g, 0, 3, 0, 0, wallTop, lastZ, kBrick);
  Box(g, lastX, 3, 0, lastX, wallTop, lastZ, kBrick);
}

// A small square for two: each side's spawn points at its own end, crates
// between them to duel round.
GeneratedMap DuelArena() {
  GeneratedMap m = Begin("duel", 32, 16, 32);
  auto& g = *m.grid;
  Yard(g, 31, 31, kGrass, 6);
  for (auto [x, z] : Points{{8, 12}, {22, 12}, {8, 19}, {22, 19}}) Box(g, x, 3, z, x + 1, 4, z, kPlanks);
  Scene s{m};
  for (auto [x, z] : Points{{6, 4}, {26, 27}}) s.At(K::respawn, x, z);
  for (int x : {8, 16, 24}) {
    s.At(K::respawnRed, x, 3, 0, 0);
    s.At(K::respawnBlue, x, 28, 0, 180);
  }
  for (int x : {6, 16, 26})
    for (int z : {6, 16, 26}) s.At(K::waypoint, x, z);
  s.Camera(16, 12, 1, 35, 0);
  return m;
}

// A shooting range: the firing line at the low-z end, fifteen targets in
// three rows down the range, each its own scene view, and two practice dummies
// before the first row.
GeneratedMap ShootingRange() {
  GeneratedMap m = Begin("sr_polygon", 48, 16, 48);
  auto& g = *m.grid;
  Yard(g, 47, 47, kSand, 7);
  Box(g, 4, 3, 8, 43, 3, 8, kPlanks);  // the firing line's bench
  Scene s{m};
  for (int x : {18, 24, 30}) s.At(K::respawn, x, 4);
  uint16_t view = 1;
  for (int z : {16, 28, 40})
    for (int x : {8, 16, 24, 32, 40}) s.At(K::target, x, z, view++, 180);
  for (int x : {20, 28}) s.At(K::trainingDummy, x, 11, 0, 180);
  for (int x : {12, 24, 36}) s.At(K::waypoint, x, 5);
  s.Camera(24, 12, 1, 30, 0);
  return m;
}

// A bunny-hop course: a lane of hurdles, one cell high, every eight cells,
// and the exit at its far end.
GeneratedMap BunnyHopCourse() {
  GeneratedMap m = Begin("course", 24, 16, 80);
  auto& g = *m.grid;
  Yard(g, 23, 79, kGrass, 7);
  for (int z = 12; z <= 68; z += 8) Box(g, 1, 3, z, 22, 3, z, kPlanks);
  Scene s{m};
  for (int x : {8, 12, 16}) s.At(K::respawn, x, 4);
  for (int z : {6, 20, 36, 52, 66}) s.At(K::waypoint, 12, z);
  s.At(K::exitTrigger, 12, 75, 3);
  s.Camera(12, 12, 1, 30, 0);
  return m;
}

std::vector<GeneratedMap> AllMaps() {
  std::vector<GeneratedMap> maps;
  maps.push_back(FlatArena());
  maps.push_back(Terrain());
  maps.push_back(Rooms());
  maps.push_back(Wired());
  maps.push_back(TutorialRange());
  maps.push_back(MissionMap("sr_mission1"));
  maps.push_back(MissionMap("sr_mission2"));
  maps.push_back(MissionMap("sr_mission3"));
  maps.push_back(SurvivalYard());
  maps.push_back(DuelArena());
  maps.push_back(ShootingRange());
  maps.push_back(BunnyHopCourse());
  return maps;
}

}  // namespace vexel::maptool
