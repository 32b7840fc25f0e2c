// Block light: sun columns, the sideways spread of sunlight and the coloured
// light of glowing map items.
//
// The sky pass walks whole 16-cube areas: an area of air under open sky is
// filled at once, one under closed columns is left as it is. The sideways
// spread loses one level per cell from every sunlit cell beside a darker
// column; where each cell ends up does not depend on the order the cells are
// spread from, so it runs breadth first. Item light is spread depth first,
// each spread at most 16 calls deep: where spreads of several items meet, that
// cut makes the result depend on the order, so it keeps this order, over a
// dense copy of the cells the items can reach.
#include <algorithm>
#include <cmath>
#include <utility>

#include "game/world/MapItemProps.h"
#include "game/world/WorldCubes.h"

namespace vexel {

namespace {

using Areas = detail::NibbleAreas;

uint8_t ChannelByte(float c) {
  float v = std::trunc(c * 255.0f);
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

// Whether cell i of chunk c (null: all air) lets light through: every cell
// but a full solid cube does. stops: LightStoppers().
bool LetsLight(const map::Chunk* c, int i, const std::vector<uint8_t>& stops) {
  if (!c) return !stops[0];
  if (c->data && c->data[static_cast<size_t>(i)] != 0) return true;
  return !stops[static_cast<size_t>(c->type ? c->typeAt(i) : 0)];
}

// The cells of a box [x0, x1) x [y0, y1) x [z0, z1) inside one area set to `nibble`.
void FillNibbles(uint8_t* area, int x0, int x1, int y0, int y1, int z0, int z1, int nibble) {
  const bool whole = (x0 & 15) == 0 && (x1 - x0) == 16;
  const uint8_t pair = static_cast<uint8_t>(nibble * 17);
  for (int y = y0; y < y1; ++y)
    for (int z = z0; z < z1; ++z) {
      if (whole) {
        std::fill_n(area + Areas::ByteIndex(x0, y, z), 8, pair);
        continue;
      }
      for (int x = x0; x < x1; ++x) Areas::SetNibbleIn(area, x, y, z, nibble);
    }
}

// The box of cells [lo, hi) cut into its parts in each 16-cube area, in area
// order: f(ax, ay, az, x0, x1, y0, y1, z0, z1).
template <class F>
void ForEachArea(const int lo[3], const int hi[3], F&& f) {
  for (int az = lo[2] >> 4; az <= (hi[2] - 1) >> 4; ++az)
    for (int ay = lo[1] >> 4; ay <= (hi[1] - 1) >> 4; ++ay)
      for (int ax = lo[0] >> 4; ax <= (hi[0] - 1) >> 4; ++ax)
        f(ax, ay, az, std::max(lo[0], ax * 16), std::min(hi[0], ax * 16 + 16), std::max(lo[1], ay * 16),
          std::min(hi[1], ay * 16 + 16), std::max(lo[2], az * 16), std::min(hi[2], az * 16 + 16));
}

}  // namespace

// Whether each block type stops light as a full solid cube (a cell of it
// with a shape code still lets light through); every 12-bit type has a row.
std::vector<uint8_t> WorldCubes::LightStoppers() const {
  std::vector<uint8_t> stops(4096);
  for (int t = 0; t < 4096; ++t) stops[static_cast<size_t>(t)] = DrawType(t) == CubeDrawTypes::solid;
  return stops;
}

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

  const std::vector<uint8_t> stops = LightStoppers();
  if (xStart < xEnd && zStart < zEnd) {
    const int lo[3] = {xStart, 0, zStart}, hi[3] = {xEnd, sizeY, zEnd};
    SkyPass(lo, hi, stops);
    SpreadSun(lo, hi, stops);
  }
  LightItems(stops);
}

// Per column, from the top: full sun down to the first cell that stops light,
// which sets the column's light surface, and none below. Item light of the
// columns is cleared.
void WorldCubes::SkyPass(const int lo[3], const int hi[3], const std::vector<uint8_t>& stops) {
  const bool airStops = stops[0] != 0;
  for (int cx = lo[0] >> 4; cx <= (hi[0] - 1) >> 4; ++cx)
    for (int cz = lo[2] >> 4; cz <= (hi[2] - 1) >> 4; ++cz) {
      const int x0 = std::max(lo[0], cx * 16), x1 = std::min(hi[0], cx * 16 + 16);
      const int z0 = std::max(lo[2], cz * 16), z1 = std::min(hi[2], cz * 16 + 16);
      bool open[16][16];  // [z & 15][x & 15]
      for (auto& row : open) std::fill(std::begin(row), std::end(row), true);
      const int columns = (x1 - x0) * (z1 - z0);
      int openColumns = columns;
      for (int cy = (sizeY - 1) >> 4; cy >= 0; --cy) {
        const int y0 = cy * 16, y1 = std::min(sizeY, y0 + 16);
        for (LightData* layer : {&lightR, &lightG, &lightB})
          if (uint8_t* area = layer->AreaBytes(cx, cy, cz)) FillNibbles(area, x0, x1, y0, y1, z0, z1, 0);
        uint8_t* sun = sunLight.AreaBytes(cx, cy, cz);
        const map::Chunk* c = _cubegrid->chunk(cx, cy, cz);
        const bool allAir = !c || (!c->type && !c->data);
        if (allAir && airStops && openColumns > 0) {
          // Air that stops light closes every open column on this chunk's top row.
          for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x)
              if (std::exchange(open[z & 15][x & 15], false)) LightSurface(x, z) = y1;
          openColumns = 0;
        }
        if (openColumns == 0) {
          if (sun) FillNibbles(sun, x0, x1, y0, y1, z0, z1, 0);
          continue;
        }
        if (allAir && openColumns == columns) {
          FillNibbles(sun ? sun : sunLight.MakeArea(cx, cy, cz), x0, x1, y0, y1, z0, z1, 15);
          continue;
        }
        for (int y = y1 - 1; y >= y0; --y)
          for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) {
              bool& isOpen = open[z & 15][x & 15];
              bool passes = false;
              if (isOpen) {
                passes = LetsLight(c, map::Chunk::Index(x, y, z), stops);
                if (!passes) {
                  LightSurface(x, z) = y + 1;
                  isOpen = false;
                  --openColumns;
                }
              }
              if (passes) {
                if (!sun) sun = sunLight.MakeArea(cx, cy, cz);
                Areas::SetNibbleIn(sun, x, y, z, 15);
              } else if (sun) {
                Areas::SetNibbleIn(sun, x, y, z, 0);
              }
            }
      }
    }
}

// Sideways: every sunlit cell of a column that faces a darker neighbouring
// column lights it one level less, and so on, one level less per cell.
void WorldCubes::SpreadSun(const int lo[3], const int hi[3], const std::vector<uint8_t>& stops) {
  std::vector<uint32_t> queue;  // cells as x | y << 8 | z << 16 (world sizes are below 256)
  auto raise = [&](int x, int y, int z, int level) {
    uint8_t* area = sunLight.AreaBytes(x >> 4, y >> 4, z >> 4);
    if (area && Areas::NibbleIn(area, x, y, z) >= level) return;
    if (!LetsLight(_cubegrid->chunk(x >> 4, y >> 4, z >> 4), map::Chunk::Index(x, y, z), stops)) return;
    if (!area) area = sunLight.MakeArea(x >> 4, y >> 4, z >> 4);
    Areas::SetNibbleIn(area, x, y, z, level);
    queue.push_back(static_cast<uint32_t>(x | y << 8 | z << 16));
  };
  auto swept = [&](int x, int z) { return x >= lo[0] && x < hi[0] && z >= lo[2] && z < hi[2]; };
  // The cells above a column's surface are in full sun and the one below it
  // stops light: only the neighbours beside a source can be darker.
  static constexpr int kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int x = lo[0]; x < hi[0]; ++x)
    for (int z = lo[2]; z < hi[2]; ++z) {
      const int surface = LightSurface(x, z);
      const int m =
          std::max({LightSurface(x - 1, z), LightSurface(x, z - 1), LightSurface(x + 1, z), LightSurface(x, z + 1)});
      for (const auto& s : kSides) {
        const int nx = x + s[0], nz = z + s[1];
        if (!IsInWorld(nx, 0, nz)) continue;
        // A swept neighbour is in full sun from its own surface up.
        const int top = swept(nx, nz) ? std::min(m, LightSurface(nx, nz)) : m;
        for (int y = surface; y < top; ++y) raise(nx, y, nz, 14);
      }
    }
  for (size_t next = 0; next < queue.size(); ++next) {
    const int x = queue[next] & 255, y = (queue[next] >> 8) & 255, z = queue[next] >> 16;
    const int level = Areas::NibbleIn(sunLight.AreaBytes(x >> 4, y >> 4, z >> 4), x, y, z) - 1;
    if (level <= 0) continue;
    for (const auto& o : lightNeibours) {
      const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
      if (IsInWorld(nx, ny, nz)) raise(nx, ny, nz, level);
    }
  }
}

namespace {

// A cell of the item light box: red, green and blue levels in bytes 0 to 2,
// kLetsLight in byte 3 for a world cell that lets light through.
constexpr uint32_t kLetsLight = 1u << 24;
constexpr uint32_t kChannelHighBits = 0x808080u;

// Spreads a cell's item light to its six neighbours, one level less, and on
// from each neighbour it raised; depthLeft counts 16 per call from 256, and
// the call that reaches 0 spreads nothing.
void SpreadItemLight(uint32_t* cell, const std::ptrdiff_t (&neighbours)[6], int depthLeft) {
  // Each channel less one, not below 0.
  const uint32_t v = *cell & 0xFFFFFFu;
  const uint32_t positive = ((v | kChannelHighBits) - 0x010101u) & kChannelHighBits;  // channels above 0
  const uint32_t lit = v - (positive >> 7);
  if (depthLeft < 1) return;
  for (std::ptrdiff_t o : neighbours) {
    uint32_t& n = cell[o];
    if (!(n & kLetsLight)) continue;
    // Channels where the neighbour is darker than lit: (n + 128 - lit) has its high bit clear.
    const uint32_t darker = ~((n | kChannelHighBits) - lit) & kChannelHighBits;
    if (!darker) continue;
    const uint32_t take = (darker >> 7) * 0xFFu;
    n = (n & ~take) | (lit & take);
    SpreadItemLight(&n, neighbours, depthLeft - 16);
  }
}

}  // namespace

// Item light, over every item of the world in order: the item's cell takes
// its colour, then it spreads.
void WorldCubes::LightItems(const std::vector<uint8_t>& stops) {
  struct Lamp {
    int x, y, z;
    uint8_t rgb[3];
  };
  std::vector<Lamp> lamps;
  int lo[3] = {sizeX, sizeY, sizeZ}, hi[3] = {0, 0, 0};
  for (const auto& ref : gameItems) {
    MapItemProps* item = ref.get();
    if (!item) continue;
    const engine::Color& c = item->lightColor;
    if (!(0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.0f)) continue;
    Vector3Int cell = Vector3Int::From(item->transform().position());
    if (!IsInWorld(cell.x, cell.y, cell.z)) continue;  // map items lie in the world; one outside lights nothing
    lamps.push_back({cell.x, cell.y, cell.z, {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b)}});
    // A spread reaches 16 cells from its item at most.
    const int at[3] = {cell.x, cell.y, cell.z}, size[3] = {sizeX, sizeY, sizeZ};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], std::max(at[a] - 16, 0));
      hi[a] = std::max(hi[a], std::min(at[a] + 17, size[a]));
    }
  }
  if (lamps.empty()) return;

  // The box of those cells with a ring of cells that let no light through.
  const int bx = hi[0] - lo[0] + 2, by = hi[1] - lo[1] + 2, bz = hi[2] - lo[2] + 2;
  std::vector<uint32_t> box(static_cast<size_t>(bx) * by * bz, 0);
  auto at = [&](int x, int y, int z) {
    return static_cast<size_t>((x - lo[0] + 1) + bx * ((z - lo[2] + 1) + static_cast<size_t>(bz) * (y - lo[1] + 1)));
  };
  LightData* layers[3] = {&lightR, &lightG, &lightB};
  ForEachArea(lo, hi, [&](int ax, int ay, int az, int x0, int x1, int y0, int y1, int z0, int z1) {
    const uint8_t* areas[3] = {layers[0]->AreaBytes(ax, ay, az), layers[1]->AreaBytes(ax, ay, az),
                               layers[2]->AreaBytes(ax, ay, az)};
    const map::Chunk* c = _cubegrid->chunk(ax, ay, az);
    for (int y = y0; y < y1; ++y)
      for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
          uint32_t v = LetsLight(c, map::Chunk::Index(x, y, z), stops) ? kLetsLight : 0;
          for (int k = 0; k < 3; ++k)
            if (areas[k]) v |= static_cast<uint32_t>(Areas::NibbleIn(areas[k], x, y, z)) << (8 * k);
          box[at(x, y, z)] = v;
        }
  });

  const std::ptrdiff_t row = bx, layer = static_cast<std::ptrdiff_t>(bx) * bz;
  const std::ptrdiff_t neighbours[6] = {-layer, layer, 1, -1, row, -row};  // in the order of lightNeibours
  for (const Lamp& lamp : lamps) {
    uint32_t& cell = box[at(lamp.x, lamp.y, lamp.z)];
    cell &= kLetsLight;
    for (int k = 0; k < 3; ++k) cell |= static_cast<uint32_t>(lamp.rgb[k] >> 4) << (8 * k);
    SpreadItemLight(&cell, neighbours, 256);
  }

  // Back into the layers; an area is made where a cell is lit.
  ForEachArea(lo, hi, [&](int ax, int ay, int az, int x0, int x1, int y0, int y1, int z0, int z1) {
    for (int k = 0; k < 3; ++k) {
      uint8_t* area = layers[k]->AreaBytes(ax, ay, az);
      if (!area) {
        bool lit = false;
        for (int y = y0; y < y1 && !lit; ++y)
          for (int z = z0; z < z1 && !lit; ++z)
            for (int x = x0; x < x1 && !lit; ++x) lit = (box[at(x, y, z)] >> (8 * k)) & 255;
        if (!lit) continue;
        area = layers[k]->MakeArea(ax, ay, az);
      }
      for (int y = y0; y < y1; ++y)
        for (int z = z0; z < z1; ++z)
          for (int x = x0; x < x1; ++x) Areas::SetNibbleIn(area, x, y, z, (box[at(x, y, z)] >> (8 * k)) & 15);
    }
  });
}

}  // namespace vexel
