// Block light: sun columns, the sideways spread of sunlight and the coloured
// light of glowing map items.
//
// The sky pass walks whole 16-cube areas: an area of air under open sky is
// filled at once, one under closed columns makes no area. The sideways
// spread loses one level per cell from every sunlit cell beside a darker
// column; where each cell ends up does not depend on the order the cells are
// spread from, so it runs breadth first. Item light is spread depth first,
// each spread at most 16 calls deep: where spreads of several items meet, that
// cut makes the result depend on the order, so it keeps this order, over a
// dense copy of the cells the items can reach. A block edit away from the
// world's rim, with no item light, takes away only the sunlight its cells
// carried and spreads the light around back in.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include "game/world/MapItemProps.h"
#include "game/world/WorldCubes.h"

namespace vexel {

namespace {

using Areas = detail::NibbleAreas;

// Whether a map item lights the cells around it.
bool GivesLight(const MapItemProps& item) { return item.lightColor.grayscale() > 0.0f; }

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
  std::vector<uint8_t> stops(4096, 0);
  for (size_t t = 0; t < std::min<size_t>(cubesDrawTypes.size(), 4096); ++t)
    stops[t] = cubesDrawTypes[t] == CubeDrawTypes::solid;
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
    SpreadSun(lo, hi, {xStart, zStart, xEnd, zEnd}, stops);
  }
  LightItems(stops);
  const Box2 all = SweptColumns();
  if (xStart <= all.x0 && zStart <= all.z0 && xEnd >= all.x1 && zEnd >= all.z1) {
    edited_ = {0, 0, -1, -1};
    skyLit_ = true;
  }
}

namespace {

// How far (in cells, either way along x and z) a changed cell can change
// sunlight: sideways light starts at level 14 one column from a changed
// column surface and fades one level per cell.
constexpr int kSunReach = 17;

// Copies of the four layers' areas over a box of areas, to tell afterwards
// which cells changed.
class LayerSnapshot {
 public:
  LayerSnapshot(std::initializer_list<const LightData*> layers, int ax0, int az0, int ax1, int az1, int ay1)
      : layers_(layers), ax0_(ax0), az0_(az0), ax1_(ax1), az1_(az1), ay1_(ay1) {
    // One buffer for every present area: an edit snapshots a few hundred.
    std::vector<const uint8_t*> present;
    ForEach([&](const LightData& layer, int ax, int ay, int az) {
      const uint8_t* area = layer.AreaBytes(ax, ay, az);
      at_.push_back(area ? static_cast<int>(present.size()) : -1);
      if (area) present.push_back(area);
    });
    bytes_ = std::make_unique_for_overwrite<uint8_t[]>(present.size() * kAreaBytes);
    for (size_t i = 0; i < present.size(); ++i) std::memcpy(bytes_.get() + i * kAreaBytes, present[i], kAreaBytes);
  }
  // The box of cells whose level differs now.
  map::CellBox Changed() const {
    map::CellBox box{1 << 20, 1 << 20, 1 << 20, -(1 << 20), -(1 << 20), -(1 << 20)};
    size_t n = 0;
    ForEach([&](const LightData& layer, int ax, int ay, int az) {
      const int at = at_[n++];
      const uint8_t* before = at < 0 ? nullptr : bytes_.get() + static_cast<size_t>(at) * kAreaBytes;
      const uint8_t* now = layer.AreaBytes(ax, ay, az);
      if (!before ? !now : now && std::memcmp(before, now, kAreaBytes) == 0) return;
      for (int b = 0; b < kAreaBytes; ++b) {
        const uint8_t was = before ? before[b] : 0;
        const uint8_t is = now ? now[b] : 0;
        if (was == is) continue;
        const int y = 16 * ay + (b >> 7), z = 16 * az + ((b >> 3) & 15), x = 16 * ax + 2 * (b & 7);
        const int xLo = x + ((was ^ is) & 0x0F ? 0 : 1), xHi = x + ((was ^ is) & 0xF0 ? 2 : 1);
        box = {std::min(box.x0, xLo), std::min(box.y0, y),     std::min(box.z0, z),
               std::max(box.x1, xHi), std::max(box.y1, y + 1), std::max(box.z1, z + 1)};
      }
    });
    return box;
  }

 private:
  static constexpr int kAreaBytes = 2048;
  template <class F>
  void ForEach(F&& f) const {
    for (const LightData* layer : layers_)
      for (int az = az0_; az < az1_; ++az)
        for (int ay = 0; ay < ay1_; ++ay)
          for (int ax = ax0_; ax < ax1_; ++ax) f(*layer, ax, ay, az);
  }
  std::vector<const LightData*> layers_;
  std::vector<int> at_;  // per area in ForEach order: its copy's place in bytes_, -1 when absent
  std::unique_ptr<uint8_t[]> bytes_;
  int ax0_, az0_, ax1_, az1_, ay1_;
};

}  // namespace

map::CellBox WorldCubes::RelightEdits() {
  const Box2 edited = edited_;
  edited_ = {0, 0, -1, -1};
  if (!initialized || edited.x0 > edited.x1 || edited.z0 > edited.z1) return {0, 0, 0, 0, 0, 0};
  const Box2 swept = SweptColumns();
  // Levels within a sun reach of the rim's unswept columns need not follow
  // from their neighbours; the edits' reach must keep clear of those.
  constexpr int kRim = kSunReach + 2;
  if (skyLit_ && edited.x0 - kRim >= swept.x0 && edited.z0 - kRim >= swept.z0 && edited.x1 + kRim < swept.x1 &&
      edited.z1 + kRim < swept.z1 && !AnyItemLight())
    return RelightColumns(edited, LightStoppers());
  // The sky pass and the sideways spread over the columns within reach,
  // fed by the settled levels around them; sunlight may also rise in the
  // unswept outer ring. Item light as a whole pass gives it.
  const Box2 reach{std::max(swept.x0, edited.x0 - kSunReach), std::max(swept.z0, edited.z0 - kSunReach),
                   std::min(swept.x1, edited.x1 + kSunReach + 1), std::min(swept.z1, edited.z1 + kSunReach + 1)};
  const int ax0 = std::max(0, reach.x0 - 1) >> 4, az0 = std::max(0, reach.z0 - 1) >> 4;
  const int ax1 = (std::min(sizeX, reach.x1 + 1) + 15) >> 4, az1 = (std::min(sizeZ, reach.z1 + 1) + 15) >> 4;
  const LayerSnapshot before({&sunLight, &lightR, &lightG, &lightB}, ax0, az0, ax1, az1, (sizeY + 15) >> 4);
  const std::vector<uint8_t> stops = LightStoppers();
  if (reach.x0 < reach.x1 && reach.z0 < reach.z1) {
    const int lo[3] = {reach.x0, 0, reach.z0}, hi[3] = {reach.x1, sizeY, reach.z1};
    if (skyLit_) {
      // Only the edited columns' sky can differ from what their surfaces say.
      const Box2 cut{std::max(reach.x0, edited.x0), std::max(reach.z0, edited.z0), std::min(reach.x1, edited.x1 + 1),
                     std::min(reach.z1, edited.z1 + 1)};
      if (cut.x0 < cut.x1 && cut.z0 < cut.z1) {
        const int elo[3] = {cut.x0, 0, cut.z0}, ehi[3] = {cut.x1, sizeY, cut.z1};
        SkyPass(elo, ehi, stops);
      }
      SkyFromSurfaces(lo, hi, cut, stops);
    } else {
      SkyPass(lo, hi, stops);
    }
    // Columns just outside the box seed into it as they do in a whole pass.
    const int seedLo[3] = {std::max(swept.x0, reach.x0 - 1), 0, std::max(swept.z0, reach.z0 - 1)};
    const int seedHi[3] = {std::min(swept.x1, reach.x1 + 1), sizeY, std::min(swept.z1, reach.z1 + 1)};
    SpreadSun(seedLo, seedHi, swept, stops, &reach);
  }
  LightItems(stops, &swept);
  map::CellBox changed = before.Changed();
  if (changed.empty()) return {0, 0, 0, 0, 0, 0};
  return changed;
}

bool WorldCubes::AnyItemLight() const {
  return std::any_of(gameItems.begin(), gameItems.end(), [](const auto& ref) {
    const MapItemProps* item = ref.get();
    return item && GivesLight(*item);
  });
}

// Away from the rim the sun levels are what spreading from the sky cells
// gives: a sky cell at or above its column's light surface lights its four
// side neighbours 14, any other lit cell its six neighbours one level less.
// So a change only takes away the light that came through the cells it
// reset, and the cells around that loss spread back into it.
// RelightColumns' state and steps over the sun levels.
struct WorldCubes::Relight {
  WorldCubes& wc;
  const Box2& edited;
  const std::vector<uint8_t>& stops;
  const int d;
  std::vector<std::array<uint8_t, 4>> was;            // the edited columns' levels before the sky pass
  std::vector<std::pair<uint32_t, uint8_t>> written;  // every level written after it, with the one it had
  std::vector<std::pair<uint32_t, int>> dark;         // cells taken dark, with the level they had
  std::vector<uint32_t> lit;                          // cells to spread from

  Relight(WorldCubes& w, const Box2& e, const std::vector<uint8_t>& s)
      : wc(w), edited(e), stops(s), d(e.z1 - e.z0 + 1) {}

  bool InEdited(int x, int z) const { return x >= edited.x0 && x <= edited.x1 && z >= edited.z0 && z <= edited.z1; }
  size_t Slot(int x, int y, int z) const {
    return static_cast<size_t>(((x - edited.x0) * d + (z - edited.z0)) * wc.sizeY + y);
  }
  int SunAt(int x, int y, int z) const {
    const uint8_t* area = wc.sunLight.AreaBytes(x >> 4, y >> 4, z >> 4);
    return area ? Areas::NibbleIn(area, x, y, z) : 0;
  }
  // Cells as x | y << 8 | z << 16 (world sizes are below 256).
  static uint32_t Pack(int x, int y, int z) { return static_cast<uint32_t>(x | y << 8 | z << 16); }
  static std::array<int, 3> CellOf(uint32_t c) {
    return {static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>(c >> 16)};
  }
  void SetSun(int x, int y, int z, int from, int level) {
    uint8_t* area = wc.sunLight.AreaBytes(x >> 4, y >> 4, z >> 4);
    if (!area) area = wc.sunLight.MakeArea(x >> 4, y >> 4, z >> 4);
    Areas::SetNibbleIn(area, x, y, z, level);
    written.emplace_back(Pack(x, y, z), static_cast<uint8_t>(from));
  }
  bool Lets(int x, int y, int z) const {
    return LetsLight(wc._cubegrid->chunk(x >> 4, y >> 4, z >> 4), map::Chunk::Index(x, y, z), stops);
  }
  template <typename F>
  void ForEditedCells(F&& f) const {
    for (int x = edited.x0; x <= edited.x1; ++x)
      for (int z = edited.z0; z <= edited.z1; ++z)
        for (int y = 0; y < wc.sizeY; ++y) f(x, y, z);
  }

  void KeepLevels() {
    was.resize(static_cast<size_t>(edited.x1 - edited.x0 + 1) * d * static_cast<size_t>(wc.sizeY));
    ForEditedCells([&](int x, int y, int z) { was[Slot(x, y, z)] = wc.LightLevels(x, y, z); });
  }

  // The edited cells the sky pass lit fully, and those it took light from.
  void SortEditedCells() {
    ForEditedCells([&](int x, int y, int z) {
      const uint32_t c = Pack(x, y, z);
      const int before = was[Slot(x, y, z)][0], now = SunAt(x, y, z);
      if (now == 15) lit.push_back(c);
      if (before > 0 && before != now) dark.emplace_back(c, before);
    });
  }

  // Light that may have come through a darkened cell goes; a neighbour at
  // least as bright had its own and spreads back.
  void TakeLightAway() {
    for (size_t next = 0; next < dark.size(); ++next) {
      const auto [x, y, z] = CellOf(dark[next].first);
      const int level = dark[next].second;
      for (const auto& o : lightNeibours) {
        const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
        if (!wc.IsInWorld(nx, ny, nz) || InEdited(nx, nz)) continue;
        const int v = SunAt(nx, ny, nz);
        if (v == 0) continue;
        const uint32_t n = Pack(nx, ny, nz);
        if (v < level) {
          SetSun(nx, ny, nz, v, 0);
          dark.emplace_back(n, v);
        } else {
          lit.push_back(n);
        }
      }
    }
  }

  // A dark edited cell that lets light through takes it from its neighbours.
  void LetNeighboursIn() {
    ForEditedCells([&](int x, int y, int z) {
      if (SunAt(x, y, z) != 0 || !Lets(x, y, z)) return;
      for (const auto& o : lightNeibours) {
        const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
        if (wc.IsInWorld(nx, ny, nz) && !InEdited(nx, nz) && SunAt(nx, ny, nz) > 0) lit.push_back(Pack(nx, ny, nz));
      }
    });
  }

  void SpreadLight() {
    for (size_t next = 0; next < lit.size(); ++next) {
      const auto [x, y, z] = CellOf(lit[next]);
      const int level = SunAt(x, y, z);
      const bool sky = level == 15;
      // Sky cells below the surface a column dug open to the bottom keeps light
      // nothing sideways, as in a whole pass.
      if (sky && y < wc.LightSurface(x, z)) continue;
      if (level < 2) continue;
      for (size_t k = sky ? 2 : 0; k < lightNeibours.size(); ++k) {
        const auto& o = lightNeibours[k];
        const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
        if (!wc.IsInWorld(nx, ny, nz)) continue;
        const int v = SunAt(nx, ny, nz);
        if (v >= level - 1 || !Lets(nx, ny, nz)) continue;
        SetSun(nx, ny, nz, v, level - 1);
        lit.push_back(Pack(nx, ny, nz));
      }
    }
  }

  // The box of the cells whose levels differ now.
  map::CellBox ChangedBox() {
    map::CellBox box{1 << 20, 1 << 20, 1 << 20, -(1 << 20), -(1 << 20), -(1 << 20)};
    auto grow = [&](int x, int y, int z) {
      box = {std::min(box.x0, x),     std::min(box.y0, y),     std::min(box.z0, z),
             std::max(box.x1, x + 1), std::max(box.y1, y + 1), std::max(box.z1, z + 1)};
    };
    ForEditedCells([&](int x, int y, int z) {
      if (wc.LightLevels(x, y, z) != was[Slot(x, y, z)]) grow(x, y, z);
    });
    // A cell's first write holds the level it had.
    std::stable_sort(written.begin(), written.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < written.size(); ++i) {
      if (i > 0 && written[i].first == written[i - 1].first) continue;
      const auto [x, y, z] = CellOf(written[i].first);
      if (InEdited(x, z)) continue;
      if (SunAt(x, y, z) != written[i].second) grow(x, y, z);
    }
    if (box.empty()) return {0, 0, 0, 0, 0, 0};
    return box;
  }
};

map::CellBox WorldCubes::RelightColumns(const Box2& edited, const std::vector<uint8_t>& stops) {
  Relight relight(*this, edited, stops);
  relight.KeepLevels();
  const int lo[3] = {edited.x0, 0, edited.z0}, hi[3] = {edited.x1 + 1, sizeY, edited.z1 + 1};
  SkyPass(lo, hi, stops);
  relight.SortEditedCells();
  relight.TakeLightAway();
  relight.LetNeighboursIn();
  relight.SpreadLight();
  return relight.ChangedBox();
}

// Per column, from the top: full sun down to the first cell that stops light,
// which sets the column's light surface, and none below. Item light of the
// columns is cleared.
void WorldCubes::SkyPass(const int lo[3], const int hi[3], const std::vector<uint8_t>& stops) {
  const bool airStops = stops[0] != 0;
  // A row's cells as bits by x & 15; pairs of them as the byte of two nibbles.
  static constexpr uint8_t kPair[4] = {0x00, 0x0F, 0xF0, 0xFF};
  // Eight cells' bits as their four bytes, the first pair lowest.
  static constexpr auto kSpread = [] {
    std::array<uint32_t, 256> spread{};
    for (unsigned b = 0; b < 256; ++b)
      for (unsigned k = 0; k < 4; ++k) spread[b] |= uint32_t{kPair[(b >> (2 * k)) & 3]} << (8 * k);
    return spread;
  }();
  for (int cx = lo[0] >> 4; cx <= (hi[0] - 1) >> 4; ++cx)
    for (int cz = lo[2] >> 4; cz <= (hi[2] - 1) >> 4; ++cz) {
      const int x0 = std::max(lo[0], cx * 16), x1 = std::min(hi[0], cx * 16 + 16);
      const int z0 = std::max(lo[2], cz * 16), z1 = std::min(hi[2], cz * 16 + 16);
      const auto inBox = static_cast<uint16_t>(((1u << (x1 - x0)) - 1) << (x0 & 15));
      uint16_t open[16] = {};  // [z & 15]: the columns of the row not closed yet
      for (int z = z0; z < z1; ++z) open[z & 15] = inBox;
      const int columns = (x1 - x0) * (z1 - z0);
      int openColumns = columns;
      // Closes the columns `closing` of row z at height `surface`.
      auto close = [&](int z, unsigned closing, int surface) {
        for (; closing != 0; closing &= closing - 1) {
          LightSurface(cx * 16 + std::countr_zero(closing), z) = surface;
          --openColumns;
        }
      };
      for (int cy = (sizeY - 1) >> 4; cy >= 0; --cy) {
        const int y0 = cy * 16, y1 = std::min(sizeY, y0 + 16);
        for (LightData* layer : {&lightR, &lightG, &lightB})
          if (uint8_t* area = layer->AreaBytes(cx, cy, cz)) FillNibbles(area, x0, x1, y0, y1, z0, z1, 0);
        uint8_t* sun = sunLight.AreaBytes(cx, cy, cz);
        const map::Chunk* c = _cubegrid->chunk(cx, cy, cz);
        const bool allAir = !c || (!c->type && !c->data);
        if (allAir && airStops && openColumns > 0) {
          // Air that stops light closes every open column on this chunk's top row.
          for (int z = z0; z < z1; ++z) close(z, std::exchange(open[z & 15], uint16_t{0}), y1);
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
          for (int z = z0; z < z1; ++z) {
            uint16_t& row = open[z & 15];
            if (row != 0) {
              unsigned lets = 0;
              for (unsigned bits = row; bits != 0; bits &= bits - 1) {
                const int x = cx * 16 + std::countr_zero(bits);
                if (LetsLight(c, map::Chunk::Index(x, y, z), stops)) lets |= bits & (0u - bits);
              }
              close(z, row & ~lets, y + 1);
              row = static_cast<uint16_t>(lets);
            }
            // Sunlit where still open, dark elsewhere in the box.
            if (row != 0 && !sun) sun = sunLight.MakeArea(cx, cy, cz);
            if (!sun) continue;
            uint8_t* bytes = sun + Areas::ByteIndex(0, y, z);
            if constexpr (std::endian::native == std::endian::little) {
              if (inBox == 0xFFFF) {
                const uint64_t whole = kSpread[row & 0xFF] | uint64_t{kSpread[row >> 8]} << 32;
                std::memcpy(bytes, &whole, sizeof whole);
                continue;
              }
            }
            for (int p = 0; p < 8; ++p) {
              const uint8_t keep = kPair[(inBox >> (2 * p)) & 3];
              bytes[p] = static_cast<uint8_t>((bytes[p] & ~keep) | (kPair[(row >> (2 * p)) & 3] & keep));
            }
          }
      }
    }
}

void WorldCubes::SkyFromSurfaces(const int lo[3], const int hi[3], const Box2& kept,
                                 const std::vector<uint8_t>& stops) {
  auto isKept = [&](int x, int z) { return x >= kept.x0 && x < kept.x1 && z >= kept.z0 && z < kept.z1; };
  for (int cx = lo[0] >> 4; cx <= (hi[0] - 1) >> 4; ++cx)
    for (int cz = lo[2] >> 4; cz <= (hi[2] - 1) >> 4; ++cz) {
      const int x0 = std::max(lo[0], cx * 16), x1 = std::min(hi[0], cx * 16 + 16);
      const int z0 = std::max(lo[2], cz * 16), z1 = std::min(hi[2], cz * 16 + 16);
      // Each column's lowest sunlit row; kept columns are left out (-1).
      int top[16][16];  // [z & 15][x & 15]
      int lowest = sizeY, highest = 0;
      bool anyKept = false;
      bool wholeRow[16];  // all sixteen cells of the area's row are set here
      for (int z = z0; z < z1; ++z) {
        bool& whole = wholeRow[z & 15];
        whole = x0 == cx * 16 && x1 == x0 + 16;
        for (int x = x0; x < x1; ++x) {
          int& t = top[z & 15][x & 15];
          if (isKept(x, z)) {
            t = -1;
            anyKept = true;
            whole = false;
            continue;
          }
          const int s = LightSurface(x, z);
          const bool closed = s >= 1 && s <= sizeY &&
                              !LetsLight(_cubegrid->chunk(x >> 4, (s - 1) >> 4, z >> 4), map::Chunk::Index(x, s - 1, z), stops);
          t = closed ? s : 0;
          lowest = std::min(lowest, t);
          highest = std::max(highest, t);
        }
      }
      for (int cy = (sizeY - 1) >> 4; cy >= 0; --cy) {
        const int y0 = cy * 16, y1 = std::min(sizeY, y0 + 16);
        for (LightData* layer : {&lightR, &lightG, &lightB})
          if (uint8_t* area = layer->AreaBytes(cx, cy, cz)) FillNibbles(area, x0, x1, y0, y1, z0, z1, 0);
        uint8_t* sun = sunLight.AreaBytes(cx, cy, cz);
        if (!anyKept && y0 >= highest) {
          FillNibbles(sun ? sun : sunLight.MakeArea(cx, cy, cz), x0, x1, y0, y1, z0, z1, 15);
          continue;
        }
        if (!anyKept && y1 <= lowest) {
          if (sun) FillNibbles(sun, x0, x1, y0, y1, z0, z1, 0);
          continue;
        }
        // The area is made when a cell of it is sunlit, as the sky pass makes it.
        if (!sun && lowest >= y1) continue;
        if (!sun) sun = sunLight.MakeArea(cx, cy, cz);
        for (int y = y0; y < y1; ++y)
          for (int z = z0; z < z1; ++z) {
            uint8_t* row = sun + Areas::ByteIndex(0, y, z);
            const int* tops = top[z & 15];
            if (wholeRow[z & 15]) {
              for (int p = 0; p < 8; ++p)
                row[p] = static_cast<uint8_t>((y >= tops[2 * p] ? 0x0F : 0) | (y >= tops[2 * p + 1] ? 0xF0 : 0));
              continue;
            }
            // Two cells a byte: the even x in the low nibble, each kept as it is
            // where it is outside the box or a kept column.
            for (int x = x0 & ~1; x < x1; x += 2) {
              const bool even = x >= x0 && tops[x & 15] >= 0, odd = x + 1 < x1 && tops[(x + 1) & 15] >= 0;
              uint8_t& b = row[(x & 15) >> 1];
              const int low = even ? (y >= tops[x & 15] ? 0x0F : 0) : (b & 0x0F);
              const int high = odd ? (y >= tops[(x + 1) & 15] ? 0xF0 : 0) : (b & 0xF0);
              b = static_cast<uint8_t>(low | high);
            }
          }
      }
    }
}

// Sideways: every sunlit cell of a column that faces a darker neighbouring
// column lights it one level less, and so on, one level less per cell.
void WorldCubes::SpreadSun(const int lo[3], const int hi[3], const Box2& sweptBox, const std::vector<uint8_t>& stops,
                           const Box2* ring) {
  std::vector<uint32_t> queue;  // cells as x | y << 8 | z << 16 (world sizes are below 256)
  // Raises cell (x, y, z) of sun area `area` (made when absent) and chunk c to
  // level, unless it is as bright already or stops light.
  auto raise = [&](uint8_t*& area, const map::Chunk* c, int x, int y, int z, int level) {
    if ((area && Areas::NibbleIn(area, x, y, z) >= level) || !LetsLight(c, map::Chunk::Index(x, y, z), stops)) return;
    if (!area) area = sunLight.MakeArea(x >> 4, y >> 4, z >> 4);
    Areas::SetNibbleIn(area, x, y, z, level);
    queue.push_back(static_cast<uint32_t>(x | y << 8 | z << 16));
  };
  auto swept = [&](int x, int z) { return x >= sweptBox.x0 && x < sweptBox.x1 && z >= sweptBox.z0 && z < sweptBox.z1; };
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
        for (int y = surface; y < top;) {
          const int blockEnd = std::min(top, (y | 15) + 1);
          const map::Chunk* c = _cubegrid->chunk(nx >> 4, y >> 4, nz >> 4);
          uint8_t* area = sunLight.AreaBytes(nx >> 4, y >> 4, nz >> 4);
          for (; y < blockEnd; ++y) raise(area, c, nx, y, nz, 14);
        }
      }
    }
  if (ring) {
    // The cells of the swept columns around the box that the spread lit
    // spread on as they stand. Their sky cells act through the seeds above
    // (which reach only so far up an unswept column), and an unswept cell
    // spreads only once raised, as in a whole pass.
    auto spreadFrom = [&](int x, int z) {
      if (!swept(x, z)) return;
      for (int y = 0; y < sizeY; ++y) {
        const uint8_t level = sunLight.getInside(x, y, z);
        if (level >= 32 && level < 240) queue.push_back(static_cast<uint32_t>(x | y << 8 | z << 16));
      }
    };
    for (int x = ring->x0 - 1; x <= ring->x1; ++x) {
      spreadFrom(x, ring->z0 - 1);
      spreadFrom(x, ring->z1);
    }
    for (int z = ring->z0; z < ring->z1; ++z) {
      spreadFrom(ring->x0 - 1, z);
      spreadFrom(ring->x1, z);
    }
  }
  for (size_t next = 0; next < queue.size(); ++next) {
    const int x = queue[next] & 255, y = (queue[next] >> 8) & 255, z = queue[next] >> 16;
    const int level = Areas::NibbleIn(sunLight.AreaBytes(x >> 4, y >> 4, z >> 4), x, y, z) - 1;
    if (level <= 0) continue;
    for (const auto& o : lightNeibours) {
      const int nx = x + o[0], ny = y + o[1], nz = z + o[2];
      if (!IsInWorld(nx, ny, nz)) continue;
      uint8_t* area = sunLight.AreaBytes(nx >> 4, ny >> 4, nz >> 4);
      raise(area, _cubegrid->chunk(nx >> 4, ny >> 4, nz >> 4), nx, ny, nz, level);
    }
  }
}

namespace {

// A cell of the item light box: red, green and blue levels in bytes 0 to 2,
// kLetsLight in byte 3 for a world cell that lets light through.
constexpr uint32_t kLetsLight = 1u << 24;
constexpr uint32_t kChannelHighBits = 0x808080u;

// One item's spread over the box: the steps to the six neighbours, in the
// order of lightNeibours, and the first and last cell it raised.
struct ItemSpread {
  std::ptrdiff_t neighbours[6];
  uint32_t* first;
  uint32_t* last;
};

// Spreads a cell's item light to its six neighbours, one level less, and on
// from each neighbour it raised; depthLeft counts 16 per call from 256, and
// the call that reaches 0 spreads nothing.
void SpreadItemLight(uint32_t* cell, ItemSpread& spread, int depthLeft) {
  // Each channel less one, not below 0.
  const uint32_t v = *cell & 0xFFFFFFu;
  const uint32_t positive = ((v | kChannelHighBits) - 0x010101u) & kChannelHighBits;  // channels above 0
  const uint32_t lit = v - (positive >> 7);
  if (depthLeft < 1) return;
  for (std::ptrdiff_t o : spread.neighbours) {
    uint32_t& n = cell[o];
    if (!(n & kLetsLight)) continue;
    // Channels where the neighbour is darker than lit: (n + 128 - lit) has its high bit clear.
    const uint32_t darker = ~((n | kChannelHighBits) - lit) & kChannelHighBits;
    if (!darker) continue;
    const uint32_t take = (darker >> 7) * 0xFFu;
    n = (n & ~take) | (lit & take);
    spread.first = std::min(spread.first, &n);
    spread.last = std::max(spread.last, &n);
    SpreadItemLight(&n, spread, depthLeft - 16);
  }
}

}  // namespace

// LightItems' lamps and its box of cells: the cells the lamps reach with a
// ring of cells that let no light through, each the three colour levels and
// whether it lets light through.
struct WorldCubes::ItemLight {
  struct Lamp {
    int x, y, z;
    uint8_t rgb[3];
  };
  WorldCubes& wc;
  std::vector<Lamp> lamps;
  int lo[3], hi[3] = {0, 0, 0};
  int bx = 0, bz = 0;
  std::vector<uint32_t> box;
  LightData* layers[3];

  explicit ItemLight(WorldCubes& w) : wc(w), lo{w.sizeX, w.sizeY, w.sizeZ}, layers{&w.lightR, &w.lightG, &w.lightB} {}

  size_t At(int x, int y, int z) const {
    return static_cast<size_t>((x - lo[0] + 1) + bx * ((z - lo[2] + 1) + static_cast<size_t>(bz) * (y - lo[1] + 1)));
  }

  // Every item that gives light, in order, and the cells their spreads reach.
  void GatherLamps() {
    for (const auto& ref : wc.gameItems) {
      MapItemProps* item = ref.get();
      if (!item) continue;
      if (!GivesLight(*item)) continue;
      const engine::Color& c = item->lightColor;
      Vector3Int cell = Vector3Int::From(item->transform().position());
      if (!wc.IsInWorld(cell.x, cell.y, cell.z)) continue;  // map items lie in the world; one outside lights nothing
      lamps.push_back({cell.x, cell.y, cell.z, {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b)}});
      // A spread reaches 16 cells from its item at most.
      const int at[3] = {cell.x, cell.y, cell.z}, size[3] = {wc.sizeX, wc.sizeY, wc.sizeZ};
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], std::max(at[a] - 16, 0));
        hi[a] = std::max(hi[a], std::min(at[a] + 17, size[a]));
      }
    }
  }

  // The item light of the swept columns in the lamps' reach.
  void ClearSwept(const Box2& swept) {
    const int clo[3] = {std::max(lo[0], swept.x0), lo[1], std::max(lo[2], swept.z0)};
    const int chi[3] = {std::min(hi[0], swept.x1), hi[1], std::min(hi[2], swept.z1)};
    if (clo[0] < chi[0] && clo[2] < chi[2])
      ForEachArea(clo, chi, [&](int ax, int ay, int az, int x0, int x1, int y0, int y1, int z0, int z1) {
        for (LightData* layer : layers)
          if (uint8_t* area = layer->AreaBytes(ax, ay, az)) FillNibbles(area, x0, x1, y0, y1, z0, z1, 0);
      });
  }

  void FillBox(const std::vector<uint8_t>& stops) {
    bx = hi[0] - lo[0] + 2;
    bz = hi[2] - lo[2] + 2;
    const int by = hi[1] - lo[1] + 2;
    box.assign(static_cast<size_t>(bx) * by * bz, 0);
    ForEachArea(lo, hi, [&](int ax, int ay, int az, int x0, int x1, int y0, int y1, int z0, int z1) {
      const uint8_t* areas[3] = {layers[0]->AreaBytes(ax, ay, az), layers[1]->AreaBytes(ax, ay, az),
                                 layers[2]->AreaBytes(ax, ay, az)};
      const map::Chunk* c = wc._cubegrid->chunk(ax, ay, az);
      if ((!c || (!c->type && !c->data)) && !areas[0] && !areas[1] && !areas[2]) {
        // Dark air, or dark cells of type 0 that stop light.
        for (int y = y0; y < y1; ++y)
          for (int z = z0; z < z1; ++z) std::fill_n(&box[At(x0, y, z)], x1 - x0, stops[0] ? 0 : kLetsLight);
        return;
      }
      for (int y = y0; y < y1; ++y)
        for (int z = z0; z < z1; ++z)
          for (int x = x0; x < x1; ++x) {
            uint32_t v = LetsLight(c, map::Chunk::Index(x, y, z), stops) ? kLetsLight : 0;
            for (int k = 0; k < 3; ++k)
              if (areas[k]) v |= static_cast<uint32_t>(Areas::NibbleIn(areas[k], x, y, z)) << (8 * k);
            box[At(x, y, z)] = v;
          }
    });
  }

  // Each lamp's cell takes its colour, then it spreads; the first and last
  // cells changed come back.
  ItemSpread Spread() {
    const std::ptrdiff_t row = bx, layer = static_cast<std::ptrdiff_t>(bx) * bz;
    ItemSpread spread{{-layer, layer, 1, -1, row, -row}, box.data() + box.size(), box.data()};
    for (const Lamp& lamp : lamps) {
      uint32_t& cell = box[At(lamp.x, lamp.y, lamp.z)];
      cell &= kLetsLight;
      for (int k = 0; k < 3; ++k) cell |= static_cast<uint32_t>(lamp.rgb[k] >> 4) << (8 * k);
      spread.first = std::min(spread.first, &cell);
      spread.last = std::max(spread.last, &cell);
      SpreadItemLight(&cell, spread, 256);
    }
    return spread;
  }

  // Back only the layers of cells from the first cell changed to the last; an
  // area is made where a cell is lit.
  void WriteBack(const ItemSpread& spread) {
    const std::ptrdiff_t layer = static_cast<std::ptrdiff_t>(bx) * bz;
    auto layerOf = [&](const uint32_t* cell) { return lo[1] - 1 + static_cast<int>((cell - box.data()) / layer); };
    const int changedLo[3] = {lo[0], layerOf(spread.first), lo[2]};
    const int changedHi[3] = {hi[0], layerOf(spread.last) + 1, hi[2]};
    ForEachArea(changedLo, changedHi, [&](int ax, int ay, int az, int x0, int x1, int y0, int y1, int z0, int z1) {
      for (int k = 0; k < 3; ++k) {
        uint8_t* area = layers[k]->AreaBytes(ax, ay, az);
        if (!area) {
          bool lit = false;
          for (int y = y0; y < y1 && !lit; ++y)
            for (int z = z0; z < z1 && !lit; ++z)
              for (int x = x0; x < x1 && !lit; ++x) lit = (box[At(x, y, z)] >> (8 * k)) & 255;
          if (!lit) continue;
          area = layers[k]->MakeArea(ax, ay, az);
        }
        for (int y = y0; y < y1; ++y)
          for (int z = z0; z < z1; ++z)
            for (int x = x0; x < x1; ++x) Areas::SetNibbleIn(area, x, y, z, (box[At(x, y, z)] >> (8 * k)) & 15);
      }
    });
  }
};

// Item light, over every item of the world in order: the item's cell takes
// its colour, then it spreads.
void WorldCubes::LightItems(const std::vector<uint8_t>& stops, const Box2* clearSwept) {
  ItemLight light(*this);
  light.GatherLamps();
  if (light.lamps.empty()) return;
  if (clearSwept) light.ClearSwept(*clearSwept);
  light.FillBox(stops);
  light.WriteBack(light.Spread());
}

}  // namespace vexel
