#include "apps/maptool/MapGen.h"

#include <algorithm>
#include <cmath>

namespace vexel::maptool {

namespace {

GeneratedMap Begin(std::string name, int x, int y, int z) {
  GeneratedMap m;
  m.name = std::move(name);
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

// A vertical door filling a doorway: its 14-byte record.
vexel::map::MapItemRecord Door(int x1, int y1, int z1, int x2, int y2, int z2, int id) {
  vexel::map::MapItemRecord r;
  r.number = kDoorItem;
  r.x = static_cast<uint8_t>(x1);
  r.y = static_cast<uint8_t>(y1);
  r.z = static_cast<uint8_t>(z1);
  r.rotation = 0;
  // x1 y1 z1 x2 y2 z2, kind 0, material, status 0 (closed), sound, prop1 (slowness), prop2, prop3, id
  r.payload = {static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(z1),
               static_cast<uint8_t>(x2), static_cast<uint8_t>(y2), static_cast<uint8_t>(z2),
               0, kPlanks, 0, 0, 4, 0, 0, static_cast<uint8_t>(id)};
  return r;
}

}  // namespace

GeneratedMap FlatArena() {
  GeneratedMap m = Begin("arena", 64, 32, 64);
  auto& g = *m.grid;
  Box(g, 0, 0, 0, 63, 2, 63, kStone);
  Box(g, 0, 3, 0, 63, 3, 63, kGrass);
  // Walls round the edge.
  Box(g, 0, 4, 0, 63, 8, 0, kBrick);
  Box(g, 0, 4, 63, 63, 8, 63, kBrick);
  Box(g, 0, 4, 0, 0, 8, 63, kBrick);
  Box(g, 63, 4, 0, 63, 8, 63, kBrick);
  // Cover: crates, and a glass screen in the middle.
  for (int i = 0; i < 4; ++i) {
    int cx = 14 + 12 * i;
    Box(g, cx, 4, 16, cx + 1, 5, 17, kPlanks);
    Box(g, cx, 4, 46, cx + 1, 5, 47, kPlanks);
  }
  Box(g, 28, 4, 31, 35, 6, 32, kGlass);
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
  // Skylights, so the rooms are not black.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) Box(g, i * 16 + 7, kTop + 1, k * 16 + 7, i * 16 + 8, kTop + 1, k * 16 + 8, kGlass);
  return m;
}

std::vector<GeneratedMap> AllMaps() {
  std::vector<GeneratedMap> maps;
  maps.push_back(FlatArena());
  maps.push_back(Terrain());
  maps.push_back(Rooms());
  return maps;
}

}  // namespace vexel::maptool
