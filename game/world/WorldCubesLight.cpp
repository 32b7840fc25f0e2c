// Block light: sun columns, the sideways spread of sunlight and the coloured
// light of glowing map items. Spreads lose one level per cell and nest at most
// 16 calls deep, so they run on the call stack.
#include <algorithm>
#include <cmath>

#include "game/world/MapItemProps.h"
#include "game/world/WorldCubes.h"

namespace vexel {

namespace {

uint8_t LevelMinusOne(uint8_t reading) { return reading > 16 ? static_cast<uint8_t>(reading - 16) : 0; }

uint8_t ChannelByte(float c) {
  float v = std::trunc(c * 255.0f);
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

}  // namespace

void WorldCubes::CalculateLight(int blockXBegin, int blockXEnd, int blockZBegin, int blockZEnd) {
  if (!initialized) return;
  int xEnd = (blockXEnd + 1) * blockSizeX;
  if (xEnd >= sizeX) xEnd = sizeX - 1;
  int zEnd = (blockZEnd + 1) * blockSizeZ;
  if (zEnd >= sizeZ) zEnd = sizeZ - 1;
  int xStart = blockSizeX * std::clamp(blockXBegin, 0, std::max(nBlocksX - 1, 0));
  if (xStart == 0) xStart = 1;
  int zStart = blockSizeZ * std::clamp(blockZBegin, 0, std::max(nBlocksZ - 1, 0));
  if (zStart == 0) zStart = 1;

  if (xStart < xEnd) {
    // Sky columns: full sun down to the first opaque cell. The cells are in
    // the world, so the layers are written without range checks, and cells
    // of chunks without a type array are type 0.
    const bool airLetsLight = DrawType(0) != CubeDrawTypes::solid;
    for (int x = xStart; x < xEnd; ++x)
      for (int z = zStart; z < zEnd; ++z) {
        bool open = true;
        const map::Chunk* c = nullptr;
        for (int y = sizeY - 1; y >= 0; --y) {
          if (y == sizeY - 1 || (y & 15) == 15) c = _cubegrid->chunk(x >> 4, y >> 4, z >> 4);
          lightR.setInside(x, y, z, 0);
          lightG.setInside(x, y, z, 0);
          lightB.setInside(x, y, z, 0);
          bool passes = false;
          if (open) {
            if (c && c->type) {
              const int i = map::Chunk::Index(x, y, z);
              passes = (c->data && c->data[static_cast<size_t>(i)] != 0) ||
                       DrawType(c->typeAt(i)) != CubeDrawTypes::solid;
            } else {
              passes = airLetsLight || (c && c->data && c->data[static_cast<size_t>(map::Chunk::Index(x, y, z))] != 0);
            }
          }
          if (passes) {
            sunLight.setInside(x, y, z, 255);
          } else {
            if (open) LightSurface(x, z) = y + 1;
            open = false;
            sunLight.setInside(x, y, z, 0);
          }
        }
      }
    // Sideways: the sunlit cells that face a darker neighbouring column.
    for (int x = xStart; x < xEnd; ++x)
      for (int z = zStart; z < zEnd; ++z) {
        int m = std::max({LightSurface(x - 1, z), LightSurface(x, z - 1), LightSurface(x + 1, z),
                          LightSurface(x, z + 1)});
        for (int y = LightSurface(x, z); y < m; ++y) LightWaveSource(x, y, z);
      }
  }

  // Item light, over every item of the world.
  for (const auto& ref : gameItems) {
    MapItemProps* item = ref.get();
    if (!item) continue;
    const engine::Color& c = item->lightColor;
    if (!(0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.0f)) continue;
    Vector3Int cell = Vector3Int::From(item->transform().position());
    if (!IsInWorld(cell.x, cell.y, cell.z)) continue;  // map items lie in the world; one outside lights nothing
    lightR.set(cell.x, cell.y, cell.z, ChannelByte(c.r));
    lightG.set(cell.x, cell.y, cell.z, ChannelByte(c.g));
    lightB.set(cell.x, cell.y, cell.z, ChannelByte(c.b));
    LightItemWaveSources(cell.x, cell.y, cell.z, 256);
  }
}

void WorldCubes::LightWaveSource(int x, int y, int z) {
  uint8_t level = LevelMinusOne(sunLight.get(x, y, z));
  if (level == 0) return;
  for (const auto& o : lightNeibours) {
    int nx = x + o[0], ny = y + o[1], nz = z + o[2];
    if (!IsInWorld(nx, ny, nz)) continue;
    if (sunLight.get(nx, ny, nz) < level && LetsLightThrough(nx, ny, nz)) {
      sunLight.set(nx, ny, nz, level);
      LightWaveSource(nx, ny, nz);
    }
  }
}

void WorldCubes::LightItemWaveSources(int x, int y, int z, int Y) {
  uint8_t r = LevelMinusOne(lightR.get(x, y, z));
  uint8_t g = LevelMinusOne(lightG.get(x, y, z));
  uint8_t b = LevelMinusOne(lightB.get(x, y, z));
  if (Y < 1) return;
  for (const auto& o : lightNeibours) {
    int nx = x + o[0], ny = y + o[1], nz = z + o[2];
    if (!IsInWorld(nx, ny, nz)) continue;
    uint8_t nr = lightR.get(nx, ny, nz), ng = lightG.get(nx, ny, nz), nb = lightB.get(nx, ny, nz);
    if ((nr < r || ng < g || nb < b) && LetsLightThrough(nx, ny, nz)) {
      lightR.set(nx, ny, nz, std::max(nr, r));
      lightG.set(nx, ny, nz, std::max(ng, g));
      lightB.set(nx, ny, nz, std::max(nb, b));
      LightItemWaveSources(nx, ny, nz, Y - 16);
    }
  }
}

}  // namespace vexel
