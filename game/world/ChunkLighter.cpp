#include "game/world/ChunkLighter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/Mathf.h"
#include "game/world/GeometryGenerator.h"
#include "game/world/WorldCubes.h"

namespace vexel {

using engine::Color32;
using engine::Vector3;
using map::Cut;
using map::Up;

namespace {

uint8_t Channel(float coloured, float sun, float tint) {
  return static_cast<uint8_t>(std::min(coloured + sun * tint, 255.0f));
}

// Nearest whole number, halves to the even one: Mathf::RoundToInt, inline
// for the values light meets (|f| below 2^23; anything else goes there).
inline int Round(float f) {
  const float size = std::fabs(f);
  if (size < 4194304.0f) {
    // Added to 1.5 * 2^23 (even), f lands where floats are whole numbers and
    // rounds to the nearest, halves to the even one; taking it off is exact.
    constexpr float kShift = 12582912.0f;
    return static_cast<int>((f + kShift) - kShift);
  }
  if (!(size < 8388608.0f)) return engine::Mathf::RoundToInt(f);
  const float below = std::floor(f);
  const double fraction = static_cast<double>(f) - below;  // exact in double
  const int i = static_cast<int>(below);
  return fraction < 0.5 ? i : fraction > 0.5 ? i + 1 : i + (i & 1);
}

// Round of four floats at once (the lanes of `f`), as Round gives each:
// the vector conversion rounds to the nearest, halves to the even one, as
// the shift does, wherever the shift serves; elsewhere lane by lane.
inline std::array<int, 4> Round4(const std::array<float, 4>& f) {
#if defined(__SSE2__)
  const __m128 v = _mm_loadu_ps(f.data());
  const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), _mm_set1_ps(4194304.0f));
  if (_mm_movemask_ps(small) == 15) {
    std::array<int, 4> r;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r.data()), _mm_cvtps_epi32(v));
    return r;
  }
#endif
  return {Round(f[0]), Round(f[1]), Round(f[2]), Round(f[3])};
}

// A whole number small enough that it and its neighbours round to themselves.
inline bool Whole(float f) { return std::fabs(f) < 4194304.0f && static_cast<float>(static_cast<int>(f)) == f; }

// Round of the three coordinates into `at[0..2]`; whether all three are Whole.
inline bool RoundWhole(const Vector3& p, std::array<int, 4>& at) {
#if defined(__SSE2__)
  const __m128 v = _mm_setr_ps(p.x, p.y, p.z, 0.0f);
  const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), v), _mm_set1_ps(4194304.0f));
  if (_mm_movemask_ps(small) == 15) {
    // Below 2^22 the conversion rounds as Round does and a whole number comes back unchanged.
    const __m128i r = _mm_cvtps_epi32(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at.data()), r);
    return _mm_movemask_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(r), v)) == 15;
  }
#endif
  at = Round4({p.x, p.y, p.z, 0.0f});
  return Whole(p.x) && Whole(p.y) && Whole(p.z);
}

// x / 255 for every byte.
constexpr std::array<float, 256> kUnit = [] {
  std::array<float, 256> u{};
  for (int i = 0; i < 256; ++i) u[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
  return u;
}();

// Round for 0 <= f < 2^23, where f minus its whole part is exact.
constexpr int RoundPositive(float f) {
  const int i = static_cast<int>(f);
  const float fraction = f - static_cast<float>(i);
  return fraction < 0.5f ? i : fraction > 0.5f ? i + 1 : i + (i & 1);
}

// One channel of a corner from three samples: the mean (by 0.33, as the light
// always had it) in 0..1, as a byte.
constexpr uint8_t Mix(uint8_t x, uint8_t y, uint8_t z) {
  const float v = (kUnit[x] + kUnit[y] + kUnit[z]) * 0.33f;
  return static_cast<uint8_t>(RoundPositive(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Samples always have alpha 255.
constexpr uint8_t kCornerAlpha = Mix(255, 255, 255);

// The sums of three bytes whose mix the sum alone cannot tell: rounding
// tells their triples apart (mixing is checked for every triple by a test).
constexpr std::array<int, 2> kUntoldSums = {50, 250};

// Mix of three bytes by their sum: the same for every three bytes of one sum
// but the untold ones. Mix never gives 255, which marks those.
constexpr uint8_t kSumNotEnough = 255;
constexpr std::array<uint8_t, 766> kMixOfSum = [] {
  std::array<uint8_t, 766> m{};
  for (int s = 0; s < 766; ++s) {
    const int x = std::min(s, 255), y = std::min(s - x, 255), z = s - x - y;
    m[static_cast<size_t>(s)] = s == kUntoldSums[0] || s == kUntoldSums[1] ? kSumNotEnough
                                                     : Mix(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                                           static_cast<uint8_t>(z));
  }
  return m;
}();

inline uint8_t MixBySum(uint8_t x, uint8_t y, uint8_t z) {
  const uint8_t m = kMixOfSum[static_cast<size_t>(x + y + z)];
  return m != kSumNotEnough ? m : Mix(x, y, z);
}

inline Color32 CornerOfSamples(Color32 a, Color32 b, Color32 c) {
  return {MixBySum(a.r, b.r, c.r), MixBySum(a.g, b.g, c.g), MixBySum(a.b, b.b, c.b), kCornerAlpha};
}

// A corner from its edge neighbours along A and B and the diagonal one, each
// a sample's three channels in 16 bits apiece (as Table::sunOnly holds them).
inline Color32 CornerOfWords(uint64_t alongA, uint64_t alongB, uint64_t diagonal) {
  const uint64_t sum = alongA + alongB + diagonal;
  auto channel = [&](int ch) {
    const uint8_t m = kMixOfSum[(sum >> (16 * ch)) & 0xFFFF];
    if (m != kSumNotEnough) return m;
    auto byte = [ch](uint64_t v) { return static_cast<uint8_t>(v >> (16 * ch)); };
    return Mix(byte(alongA), byte(alongB), byte(diagonal));
  };
  return Color32{channel(0), channel(1), channel(2), kCornerAlpha};
}

#if defined(__SSE2__)
// Four corners' channels from their sums (16-bit lanes: r, g, b and a zero
// per corner, corners 0 and 1 in `first`, 2 and 3 in `second`): the table of
// sums is (33 s + 50) / 100 rounded down for every sum it can tell, which
// the multiply by 5243 / 2^19 gives exactly below 2^15. False (nothing
// written) where a sum is one the sum alone cannot tell.
inline bool MixSums(__m128i first, __m128i second, Color32* out) {
  const __m128i u0 = _mm_set1_epi16(kUntoldSums[0]), u1 = _mm_set1_epi16(kUntoldSums[1]);
  const __m128i untold = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(first, u0), _mm_cmpeq_epi16(first, u1)),
                                      _mm_or_si128(_mm_cmpeq_epi16(second, u0), _mm_cmpeq_epi16(second, u1)));
  if (_mm_movemask_epi8(untold) != 0) return false;
  auto mix = [](__m128i sums) {
    // Half of the divisor 100 added first: rounded down, the nearest.
    const __m128i scaled = _mm_add_epi16(_mm_mullo_epi16(sums, _mm_set1_epi16(33)), _mm_set1_epi16(50));
    return _mm_srli_epi16(_mm_mulhi_epu16(scaled, _mm_set1_epi16(5243)), 3);
  };
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(kCornerAlpha) << 24));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_packus_epi16(mix(first), mix(second)), alpha));
  return true;
}
#endif

// Stands in for an absent area of a layer: every level 0.
alignas(16) constexpr std::array<uint8_t, 2048> kNoArea{};

// The sixteen cells of one area row (its eight bytes in each layer) as packed levels.
void CopyAreaRow(const std::array<const uint8_t*, 4>& area, int rowByte, uint16_t* out) {
#if defined(__SSE2__)
  __m128i bytes[4];
  for (size_t layer = 0; layer < 4; ++layer)
    bytes[layer] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(area[layer] + rowByte));
  const __m128i low = _mm_set1_epi8(0x0F), high = _mm_set1_epi8(static_cast<char>(0xF0));
  // Even cells in the low nibbles, odd ones in the high: sun and red in one
  // byte, green and blue in the next, for each cell.
  const __m128i sunRedEven = _mm_or_si128(_mm_and_si128(bytes[0], low), _mm_slli_epi16(_mm_and_si128(bytes[1], low), 4));
  const __m128i greenBlueEven =
      _mm_or_si128(_mm_and_si128(bytes[2], low), _mm_slli_epi16(_mm_and_si128(bytes[3], low), 4));
  const __m128i sunRedOdd = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(bytes[0], 4), low), _mm_and_si128(bytes[1], high));
  const __m128i greenBlueOdd =
      _mm_or_si128(_mm_and_si128(_mm_srli_epi16(bytes[2], 4), low), _mm_and_si128(bytes[3], high));
  const __m128i even = _mm_unpacklo_epi8(sunRedEven, greenBlueEven), odd = _mm_unpacklo_epi8(sunRedOdd, greenBlueOdd);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(even, odd));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi16(even, odd));
#else
  for (int x = 0; x < 16; ++x) {
    const int byte = rowByte + (x >> 1), shift = (x & 1) * 4;
    out[x] = static_cast<uint16_t>(((area[0][byte] >> shift) & 15) | ((area[1][byte] >> shift) & 15) << 4 |
                                   ((area[2][byte] >> shift) & 15) << 8 | ((area[3][byte] >> shift) & 15) << 12);
  }
#endif
}

// CopyAreaRow where only the sun layer has an area: its nibbles widened.
void CopyAreaRowSun(const uint8_t* sun, int rowByte, uint16_t* out) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(sun + rowByte));
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i cells = _mm_unpacklo_epi8(_mm_and_si128(bytes, low), _mm_and_si128(_mm_srli_epi16(bytes, 4), low));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(cells, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(cells, _mm_setzero_si128()));
#else
  for (int x = 0; x < 16; ++x) out[x] = static_cast<uint16_t>((sun[rowByte + (x >> 1)] >> ((x & 1) * 4)) & 15);
#endif
}

// Cells from..to - 1 of one area row, x within the area: even cells in the
// low nibbles, odd ones in the high.
void CopyAreaCells(const std::array<const uint8_t*, 4>& area, int rowByte, int from, int to, uint16_t* out) {
  const uint8_t *a0 = area[0] + rowByte, *a1 = area[1] + rowByte, *a2 = area[2] + rowByte, *a3 = area[3] + rowByte;
  auto low = [&](int b) {
    return static_cast<uint16_t>((a0[b] & 15) | (a1[b] & 15) << 4 | (a2[b] & 15) << 8 | (a3[b] & 15) << 12);
  };
  auto high = [&](int b) {
    return static_cast<uint16_t>(a0[b] >> 4 | (a1[b] & 0xF0) | (a2[b] & 0xF0) << 4 | (a3[b] & 0xF0) << 8);
  };
  int x = from & 15;
  const int end = x + (to - from);
  if (x & 1) *out++ = high(x++ >> 1);
  for (; x + 1 < end; x += 2) {
    *out++ = low(x >> 1);
    *out++ = high(x >> 1);
  }
  if (x < end) *out = low(x >> 1);
}

}  // namespace

uint8_t ChunkLighter::CornerChannel(uint8_t x, uint8_t y, uint8_t z) {
#if defined(__SSE2__)
  // As Corners mixes: the sum in the first lane.
  std::array<Color32, 4> out;
  const __m128i sum = _mm_cvtsi32_si128(x + y + z);
  if (MixSums(sum, _mm_setzero_si128(), out.data())) return out[0].r;
  return Mix(x, y, z);
#else
  return MixBySum(x, y, z);
#endif
}

uint8_t ChunkLighter::CornerChannelInFloats(uint8_t x, uint8_t y, uint8_t z) { return Mix(x, y, z); }

void ChunkLighter::Set(const WorldCubes* world, int quality, const engine::Color& sun) {
  world_ = world;
  if (quality == quality_ && sun.r == sun_.r && sun.g == sun_.g && sun.b == sun_.b) return;
  quality_ = quality;
  sun_ = sun;
  tables_.clear();
  tables_.reserve(kTables);
  axis_.fill(nullptr);
  recent_.fill(nullptr);
  plain_ = nullptr;
}

ChunkLighter::Table& ChunkLighter::Make(float toSun, bool turned) {
  if (tables_.size() == kTables) {
    // Kept tables are pointed at; all go at once.
    tables_.clear();
    axis_.fill(nullptr);
    recent_.fill(nullptr);
    plain_ = nullptr;
  }
  Table& t = tables_.emplace_back();
  t.toSun = toSun;
  t.turned = turned;
  for (int sun = 0; sun < 16; ++sun) {
    float s = static_cast<float>(sun << 4);
    if (turned) s = std::clamp(s + toSun * s * 0.1f, 0.0f, 255.0f);
    for (int coloured = 0; coloured < 16; ++coloured) {
      const float c = static_cast<float>(coloured << 4);
      t.channels[0][static_cast<size_t>(sun)][static_cast<size_t>(coloured)] = Channel(c, s, sun_.r);
      t.channels[1][static_cast<size_t>(sun)][static_cast<size_t>(coloured)] = Channel(c, s, sun_.g);
      t.channels[2][static_cast<size_t>(sun)][static_cast<size_t>(coloured)] = Channel(c, s, sun_.b);
    }
  }
  for (uint16_t sun = 0; sun < 16; ++sun) t.sunOnly[sun] = Packed(sun, t);
  return t;
}

ChunkLighter::Table& ChunkLighter::TableFor(float toSun) {
  // The lowest quality does not turn the sun: one table serves every face.
  const bool turned = quality_ > 0;
  if (!turned) toSun = 0;
  auto fits = [&](const Table* t) { return t && t->turned == turned && t->toSun == toSun; };
  // Faces of many directions take turns: a slot per direction's bits.
  Table*& slot = recent_[RecentSlot(toSun)];
  if (fits(slot)) return *slot;
  for (Table& t : tables_)
    if (fits(&t)) return *(slot = &t);
  Table& t = Make(toSun, turned);
  recent_[RecentSlot(toSun)] = &t;  // Make may have cleared the slots
  return t;
}

const ChunkLighter::Table& ChunkLighter::Plain() {
  if (!plain_) plain_ = &Make(0, false);
  return *plain_;
}

uint16_t ChunkLighter::WorldLevels(int x, int y, int z) const {
  if (!world_ || !world_->IsInWorld(x, y, z)) return 0;
  const auto l = world_->LightLevels(x, y, z);
  return static_cast<uint16_t>(l[0] | l[1] << 4 | l[2] << 8 | l[3] << 12);
}

inline uint16_t ChunkLighter::Levels(int x, int y, int z) const {
  return InSnapshot(x, y, z) ? levels_[Index(x, y, z)] : WorldLevels(x, y, z);
}

void ChunkLighter::Snapshot(const map::CellBox& box) {
  Release();
  if (!world_ || box.empty()) return;
  const WorldCubes& w = *world_;
  const map::CellBox cut = {std::max(box.x0, 0),     std::max(box.y0, 0),     std::max(box.z0, 0),
                            std::min(box.x1, w.sizeX), std::min(box.y1, w.sizeY), std::min(box.z1, w.sizeZ)};
  if (cut.empty()) return;
  ox_ = cut.x0 - 1;
  oy_ = cut.y0 - 1;
  oz_ = cut.z0 - 1;
  const int nx = cut.x1 - cut.x0 + 2, ny = cut.y1 - cut.y0 + 2, nz = cut.z1 - cut.z0 + 2;
  const size_t cells = static_cast<size_t>(nx) * ny * nz;
  // After a box far larger than the tallest column's, the buffer goes back to this one's.
  if (levels_.size() < cells)
    levels_.resize(cells);
  else if (levels_.size() > 2 * std::max(cells, kCellsKept))
    levels_ = std::vector<uint16_t>(cells);
  uint16_t* const all = levels_.data();
  const int x0 = std::max(ox_, 0), x1 = std::min(ox_ + nx, w.sizeX);
  const int y0 = std::max(oy_, 0), y1 = std::min(oy_ + ny, w.sizeY);
  const int z0 = std::max(oz_, 0), z1 = std::min(oz_ + nz, w.sizeZ);
  // The border outside the world stays 0; every other cell is written below.
  if (x0 != ox_ || y0 != oy_ || z0 != oz_ || x1 != ox_ + nx || y1 != oy_ + ny || z1 != oz_ + nz)
    std::fill(all, all + cells, uint16_t{0});
  const size_t rowStep = static_cast<size_t>(nx), planeStep = static_cast<size_t>(nx) * nz;
  auto bytes = [](const LightData& layer, int ax, int ay, int az) {
    const uint8_t* a = layer.AreaBytes(ax, ay, az);
    return a ? a : kNoArea.data();
  };
  // Area by area: the rows of the box inside one area, the cells of a row in it.
  for (int ya = y0; ya < y1; ya = (ya | 15) + 1)
    for (int za = z0; za < z1; za = (za | 15) + 1)
      for (int xa = x0; xa < x1; xa = (xa | 15) + 1) {
        const int ax = xa >> 4, ay = ya >> 4, az = za >> 4;
        const int yb = std::min(y1, (ya | 15) + 1), zb = std::min(z1, (za | 15) + 1), xb = std::min(x1, (xa | 15) + 1);
        const std::array<const uint8_t*, 4> area = {bytes(w.sunLight, ax, ay, az), bytes(w.lightR, ax, ay, az),
                                                    bytes(w.lightG, ax, ay, az), bytes(w.lightB, ax, ay, az)};
        const bool any = area[0] != kNoArea.data() || area[1] != kNoArea.data() || area[2] != kNoArea.data() ||
                         area[3] != kNoArea.data();
        // Most areas hold sunlight alone: no coloured light to merge in.
        const bool sunAlone = area[1] == kNoArea.data() && area[2] == kNoArea.data() && area[3] == kNoArea.data();
        const bool whole = (xa & 15) == 0 && xb - xa == 16;
        const size_t width = static_cast<size_t>(xb - xa);
        // The block's first row in the copy, a plane further each y.
        uint16_t* const first = all + static_cast<size_t>(ya - oy_) * planeStep +
                                static_cast<size_t>(za - oz_) * rowStep + static_cast<size_t>(xa - ox_);
        for (int y = ya; y < yb; ++y) {
          uint16_t* out = first + static_cast<size_t>(y - ya) * planeStep;
          int rowByte = detail::NibbleAreas::ByteIndex(0, y, za);
          if (!any) {
            for (int z = za; z < zb; ++z, out += rowStep) std::fill(out, out + width, uint16_t{0});
          } else if (whole && sunAlone) {
            for (int z = za; z < zb; ++z, out += rowStep, rowByte += 8) CopyAreaRowSun(area[0], rowByte, out);
          } else if (whole) {
            for (int z = za; z < zb; ++z, out += rowStep, rowByte += 8) CopyAreaRow(area, rowByte, out);
          } else if (width == 1 && sunAlone) {
            const uint8_t* a0 = area[0] + ((xa & 15) >> 1);
            const int shift = (xa & 1) * 4;
            for (int z = za; z < zb; ++z, out += rowStep, rowByte += 8)
              *out = static_cast<uint16_t>((a0[rowByte] >> shift) & 15);
          } else if (width == 1) {
            // A border column: one nibble of one byte per row and layer, the
            // high ones for odd cells.
            const uint8_t *a0 = area[0] + ((xa & 15) >> 1), *a1 = area[1] + ((xa & 15) >> 1),
                          *a2 = area[2] + ((xa & 15) >> 1), *a3 = area[3] + ((xa & 15) >> 1);
            if (xa & 1) {
              for (int z = za; z < zb; ++z, out += rowStep, rowByte += 8)
                *out = static_cast<uint16_t>(a0[rowByte] >> 4 | (a1[rowByte] & 0xF0) | (a2[rowByte] & 0xF0) << 4 |
                                             (a3[rowByte] & 0xF0) << 8);
            } else {
              for (int z = za; z < zb; ++z, out += rowStep, rowByte += 8)
                *out = static_cast<uint16_t>((a0[rowByte] & 15) | (a1[rowByte] & 15) << 4 | (a2[rowByte] & 15) << 8 |
                                             (a3[rowByte] & 15) << 12);
            }
          } else {
            for (int z = za; z < zb; ++z, out += rowStep, rowByte += 8) CopyAreaCells(area, rowByte, xa, xb, out);
          }
        }
      }
  nx_ = nx;
  ny_ = ny;
  nz_ = nz;
  PrepareFaceSlots();
}

Color32 ChunkLighter::Flat(const Vector3& pos, const Vector3& normal) { return FlatHere(pos, normal); }

inline ChunkLighter::Table& ChunkLighter::FlatTable(float toSun) {
  // TableFor's first look, here: most flat-lit faces find their table in it.
  const bool turned = quality_ > 0;
  const float key = turned ? toSun : 0;
  Table* table = recent_[RecentSlot(key)];
  if (!table || table->turned != turned || table->toSun != key) table = &TableFor(toSun);
  return *table;
}

inline Color32 ChunkLighter::FlatHere(const Vector3& pos, const Vector3& normal) {
  const std::array<int, 4> at = Round4({pos.x, pos.y, pos.z, 0.0f});
  const Table& table = FlatTable(-Vector3::Dot(sunDef, normal));
  return Light(Levels(at[0], at[1], at[2]), table);
}

inline bool ChunkLighter::CubeFaceLevels(const std::array<int, 4>& at, size_t slot,
                                         std::array<uint16_t, 9>& level) const {
  if (nx_ == 0) return false;
  const int x = at[0] - ox_, y = at[1] - oy_, z = at[2] - oz_;
  const FaceSlot& f = faceSlots_[slot];
  if (static_cast<unsigned>(x - f.lo[0]) >= f.span[0] || static_cast<unsigned>(y - f.lo[1]) >= f.span[1] ||
      static_cast<unsigned>(z - f.lo[2]) >= f.span[2])
    return false;
  const uint16_t* c = levels_.data() + Index(x + ox_, y + oy_, z + oz_);
  for (size_t k = 0; k < 9; ++k) level[k] = c[f.offsets[k]];
  return true;
}

void ChunkLighter::PrepareFaceSlots() {
  const std::array<int, 3> n = {nx_, ny_, nz_};
  const std::array<ptrdiff_t, 3> step = {1, static_cast<ptrdiff_t>(nx_) * nz_, nx_};
  // Per axis of the normal: the face axes A and B.
  constexpr std::array<std::array<size_t, 2>, 3> kFaceAxes = {{{1, 2}, {2, 0}, {1, 0}}};
  for (size_t slot = 0; slot < faceSlots_.size(); ++slot) {
    const size_t axis = slot / 2;
    const ptrdiff_t sa = step[kFaceAxes[axis][0]], sb = (slot & 1 ? 1 : -1) * step[kFaceAxes[axis][1]];
    FaceSlot& f = faceSlots_[slot];
    for (size_t d = 0; d < 3; ++d) {
      // The front cell one in from the copy's faces along both face axes.
      const bool along = d == axis;
      f.lo[d] = along ? 0 : 1;
      f.span[d] = static_cast<unsigned>(std::max(along ? n[d] : n[d] - 2, 0));
    }
    for (ptrdiff_t da = 0; da < 3; ++da)
      for (ptrdiff_t db = 0; db < 3; ++db) f.offsets[static_cast<size_t>(3 * da + db)] = (da - 1) * sa + (db - 1) * sb;
  }
}

namespace {

// A smoothly lit face's axes: A along axis a (positive), B along axis b with
// sign bs, for a normal along `axis`; false for a slanted face.
struct FaceAxes {
  int a, b, axis;
  float bs;
};
inline bool AxesOf(const Vector3& normal, FaceAxes& f) {
  if (std::fabs(normal.x) == 1.0f)
    f = {1, 2, 0, normal.x};
  else if (std::fabs(normal.y) == 1.0f)
    f = {2, 0, 1, normal.y};
  else if (std::fabs(normal.z) == 1.0f)
    f = {1, 0, 2, -normal.z};
  else
    return false;
  return true;
}

}  // namespace

const std::array<Color32, 4>& ChunkLighter::Smooth(const Vector3& pos, const Vector3& normal) {
  FaceAxes axes;
  if (!AxesOf(normal, axes)) {
    // A slanted face of a shaped block: one sample for every corner.
    const Color32 c = FlatHere(pos, normal);
    corners_.fill(CornerOfSamples(c, c, c));
    return corners_;
  }
  const int a = axes.a, b = axes.b, axis = axes.axis;
  const float bs = axes.bs;
  const float toSun = -Vector3::Dot(sunDef, normal);
  const size_t slot = static_cast<size_t>(2 * axis + (bs > 0 ? 1 : 0));
  Table* table = SlotTable(slot, toSun);

  // The eight cells around the front cell in the face's plane:
  // level[3 da + db] is pos + (da - 1) A + (db - 1) B, never pos itself.
  std::array<uint16_t, 9> level;
  std::array<int, 4> whole;
  if (!(RoundWhole(pos, whole) && CubeFaceLevels(whole, slot, level))) {
    std::array<int, 3> at, ra, rb;
    const std::array<float, 3> p = {pos.x, pos.y, pos.z};
    at = {whole[0], whole[1], whole[2]};
    const float pa = p[static_cast<size_t>(a)], pb = p[static_cast<size_t>(b)];
    const std::array<int, 4> apart = Round4({pa - 1.0f, pa + 1.0f, pb - 1.0f, pb + 1.0f});
    ra = {apart[0], at[static_cast<size_t>(a)], apart[1]};
    rb = {apart[2], at[static_cast<size_t>(b)], apart[3]};
    // Along B / bs: the corners' B sides swap when bs is negative.
    if (bs < 0) std::swap(rb[0], rb[2]);
    // Rounding keeps order: the least and greatest of ra and rb are their ends.
    const std::array<int, 3> o = {ox_, oy_, oz_}, size = {nx_, ny_, nz_};
    auto inside = [&](size_t axis, int v) {
      return static_cast<unsigned>(v - o[axis]) < static_cast<unsigned>(size[axis]);
    };
    const size_t ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (inside(0, at[0]) && inside(1, at[1]) && inside(2, at[2]) && inside(ua, ra[0]) && inside(ua, ra[2]) &&
        inside(ub, rb[0]) && inside(ub, rb[2])) {
      // All nine in the copy: steps from the front cell.
      const std::array<ptrdiff_t, 3> step = {1, static_cast<ptrdiff_t>(nx_) * nz_, nx_};
      const uint16_t* c = levels_.data() + Index(at[0], at[1], at[2]);
      const std::array<ptrdiff_t, 3> da = {(ra[0] - at[ua]) * step[ua], 0, (ra[2] - at[ua]) * step[ua]};
      const std::array<ptrdiff_t, 3> db = {(rb[0] - at[ub]) * step[ub], (rb[1] - at[ub]) * step[ub],
                                           (rb[2] - at[ub]) * step[ub]};
      for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) level[3 * i + j] = c[da[i] + db[j]];
    } else {
      for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) {
          std::array<int, 3> c = at;
          c[ua] = ra[i];
          c[ub] = rb[j];
          level[3 * i + j] = Levels(c[0], c[1], c[2]);
        }
    }
  }
  return Corners(level, *table);
}

// Inlined into both callers: a call a face costs more than its body's alike path.
[[gnu::always_inline]] inline const std::array<Color32, 4>& ChunkLighter::Corners(std::array<uint16_t, 9>& level,
                                                                                  Table& t) {
  Table* table = &t;
  // Samples of sun alone, most of a terrain's: each corner from the table of its three levels.
  if (SunCorners(*table, table->corners.get(), level[0], level[1], level[2], level[3], level[5], level[6], level[7],
                 level[8], corners_.data()))
    return corners_;
  level[4] = level[0];  // the front cell itself takes no part
  const uint16_t first = level[0];
#if defined(__SSE2__)
  // Eight levels against the first in one compare, the ninth on its own.
  const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(level.data()));
  const bool alike = _mm_movemask_epi8(_mm_cmpeq_epi16(eight, _mm_set1_epi16(static_cast<short>(first)))) == 0xFFFF &&
                     level[8] == first;
#else
  bool alike = true;
  for (uint16_t l : level) alike &= l == first;
#endif
  if (alike) {
    // Most faces of a lit terrain: every corner the same.
    if (table->lastLevels != first) {
      const Color32 c = Light(first, *table);
      table->lastLevels = first;
      table->lastCorner = CornerOfSamples(c, c, c);
    }
    corners_.fill(table->lastCorner);
    return corners_;
  }
  // Three channels of a sample in one word, 16 bits each, so that one add
  // sums a corner's three samples channel by channel; w as level.
  std::array<uint64_t, 9> w;
  w[4] = 0;  // the front cell: not read
  for (size_t k : {0, 1, 2, 3, 5, 6, 7, 8}) w[k] = level[k] < 16 ? table->sunOnly[level[k]] : Packed(level[k], *table);
#if defined(__SSE2__)
  // Corners 0 (-, -), 1 (+, -), 2 (+, +), 3 (-, +) along A and B: their edge
  // neighbours along A and B and the diagonal one, summed two corners a vector.
  // Channels stay below 2^16 in their sums: whole-word adds.
  auto two = [](uint64_t low, uint64_t high) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
  };
  if (MixSums(two(w[1] + w[3] + w[0], w[7] + w[3] + w[6]), two(w[7] + w[5] + w[8], w[1] + w[5] + w[2]),
              corners_.data()))
    return corners_;
#endif
  // Corners 0 (-, -), 1 (+, -), 2 (+, +), 3 (-, +) along A and B.
  corners_[0] = CornerOfWords(w[1], w[3], w[0]);
  corners_[1] = CornerOfWords(w[7], w[3], w[6]);
  corners_[2] = CornerOfWords(w[7], w[5], w[8]);
  corners_[3] = CornerOfWords(w[1], w[5], w[2]);
  return corners_;
}

uint32_t ChunkLighter::SunCorner(Table& table, size_t levels) {
  const Color32 c =
      CornerOfWords(table.sunOnly[levels & 15u], table.sunOnly[(levels >> 4) & 15u], table.sunOnly[levels >> 8]);
  uint32_t word;
  std::memcpy(&word, &c, sizeof(word));
  table.corners[levels] = word;
  return word;
}

size_t ChunkLighter::LightSolid(std::span<const Vector3> v, std::span<const Vector3> n,
                                std::span<const int32_t> tri, const Vector3& origin, std::span<Color32> colours) {
  return Walk(v, n, tri, 0, tri.size(), origin, colours);
}

bool ChunkLighter::LightFaces(std::span<const uint32_t> faces, int faceVerts, int faceIndexes, bool whole,
                              const Vector3& faceOrigin, std::span<const Vector3> v, std::span<const Vector3> n,
                              std::span<const int32_t> tri, const Vector3& origin, std::span<Color32> colours,
                              size_t* reach) {
  const bool sameOrigin = faceOrigin.x == origin.x && faceOrigin.y == origin.y && faceOrigin.z == origin.z;
  if (quality_ == 0 || !whole || !sameOrigin || faceVerts < 0 || faceIndexes < 0 ||
      static_cast<size_t>(faceVerts) > std::min({v.size(), n.size(), colours.size()}) ||
      static_cast<size_t>(faceIndexes) > tri.size())
    return false;
  // Per side: the face slot, its table's turn to the sun, the front cell's
  // direction, the range of cells whose faces read the copy only (coordinates
  // plus `bias` below `span`; none without a copy), the copy offset of their
  // front cell from the cell's own coordinates and the steps along the
  // face's axes A and B (the stores of colours could be to any member, so
  // the loop reads its own copies).
  struct Side {
    size_t slot;
    float toSun;
    int dx, dy, dz;
    std::array<int, 3> bias;
    std::array<unsigned, 3> span;
    ptrdiff_t front;
  };
  static constexpr std::array<size_t, 6> kSlotOfSide = {3, 2, 4, 5, 1, 0};
  const ptrdiff_t stepY = static_cast<ptrdiff_t>(nx_) * nz_, stepZ = nx_;
  const bool copied = nx_ != 0;
  const ptrdiff_t origin0 = ox_ + oy_ * stepY + oz_ * stepZ;
  std::array<Side, 6> sides;
  for (size_t s = 0; s < 6; ++s) {
    const Vector3& normal = map::GeometryGenerator::normalsSide[s];
    const int dx = map::GeometryGenerator::neighborX[s], dy = map::GeometryGenerator::neighborY[s],
              dz = map::GeometryGenerator::neighborZ[s];
    const FaceSlot& f = faceSlots_[kSlotOfSide[s]];
    Side& sd = sides[s];
    sd = {kSlotOfSide[s], -Vector3::Dot(sunDef, normal), dx, dy, dz,
          {dx - ox_ - f.lo[0], dy - oy_ - f.lo[1], dz - oz_ - f.lo[2]}, f.span,
          dx + dy * stepY + dz * stepZ - origin0};
    if (!copied) sd.span = {};
    sideRuns_[s] = {sd.slot, sd.toSun, f.offsets[7], f.offsets[5]};
  }
  // Shaped cells from their learnt faces where the copy holds them and every
  // sum the walk forms stays exact or far from a half way.
  const bool shapes = copied && std::fabs(origin.x) < 1024.0f && std::fabs(origin.y) < 1024.0f &&
                      std::fabs(origin.z) < 1024.0f;
  size_t vertex = 0, index = 0, relied = 0;
  if (sideFaces_.empty()) sideFaces_.resize(6 * kSideRun);
  for (size_t side = 0; side < 6; ++side) sideEnd_[side] = sideFaces_.data() + side * kSideRun;
  for (size_t e = 0, blockEnd = 0; e < faces.size(); ++e) {
    if (e >= blockEnd) {
      LightSideRuns(colours);
      blockEnd = e + kSideBlock;
    }
    const uint32_t entry = faces[e];
    const uint32_t side = entry & 255u;
    if (side == map::GeometryGenerator::Faces::kShapedCell) {
      if (faces.size() - e < 4) return false;
      const uint32_t verts = faces[e + 1], indexes = faces[e + 2], shape = faces[e + 3];
      e += 3;
      if (verts > static_cast<size_t>(faceVerts) - vertex) return false;
      size_t walked = 0;
      if (!(shapes && LightShape(entry, verts, indexes, shape, vertex, index, v, n, tri, origin, colours, walked)))
        walked = Walk(v, n, tri, index, index + indexes, origin, colours);
      if (walked != 0) relied = walked;
      vertex += verts;
      index += indexes;
      continue;
    }
    if (side >= 6 || vertex + 4 > static_cast<size_t>(faceVerts)) return false;
    const Side& sd = sides[side];
    // The cell of a plain cube face; its front cell one step along the side,
    // as the vertices' sum LightSolid forms gives it, exact in whole numbers.
    const int cx = static_cast<int>(entry >> 24), cy = static_cast<int>((entry >> 16) & 255u),
              cz = static_cast<int>((entry >> 8) & 255u);
    if (static_cast<unsigned>(cx + sd.bias[0]) < sd.span[0] && static_cast<unsigned>(cy + sd.bias[1]) < sd.span[1] &&
        static_cast<unsigned>(cz + sd.bias[2]) < sd.span[2]) {
      // Lit below with the other faces of its side: its vertex and its front cell in the copy.
      const auto front = static_cast<uint64_t>(cx + cy * stepY + cz * stepZ + sd.front);
      *sideEnd_[side]++ = static_cast<uint64_t>(vertex) << 32 | front;
    } else {
      const auto& c =
          Smooth(Vector3(static_cast<float>(cx + sd.dx), static_cast<float>(cy + sd.dy), static_cast<float>(cz + sd.dz)),
                 map::GeometryGenerator::normalsSide[side]);
      std::memcpy(colours.data() + vertex, c.data(), sizeof(c));
    }
    vertex += 4;
    index += 6;
    relied = index - 1;
  }
  LightSideRuns(colours);
  if (reach) *reach = relied;
  return true;
}

void ChunkLighter::LightSideRuns(std::span<Color32> colours) {
  const uint16_t* const levels = levels_.data();
  for (size_t side = 0; side < 6; ++side) {
    uint64_t* const run = sideFaces_.data() + side * kSideRun;
    if (sideEnd_[side] == run) continue;
    const ptrdiff_t sa = sideRuns_[side].sa, sb = sideRuns_[side].sb;
    // Taken here: shaped cells and faces lit the long way may have swapped the slot's table.
    Table& table = *SlotTable(sideRuns_[side].slot, sideRuns_[side].toSun);
    const uint32_t* const known = table.corners.get();
    const uint64_t* const end = sideEnd_[side];
    for (const uint64_t* f = run; f != end; ++f) {
      const uint64_t face = *f;
      // The rows of the front cell's plane along B, before, at and after it along A.
      const uint16_t* const at = levels + (face & 0xFFFFFFFFu);
      const uint16_t *const before = at - sa, *const after = at + sa;
      Color32* const out = colours.data() + (face >> 32);
      const unsigned l0 = before[-sb], l1 = before[0], l2 = before[sb], l3 = at[-sb], l5 = at[sb], l6 = after[-sb],
                     l7 = after[0], l8 = after[sb];
      if ((l0 | l1 | l2 | l3 | l5 | l6 | l7 | l8) < 16) {
        // Samples of sun alone: corners 0 (-, -), 1 (+, -), 2 (+, +), 3 (-, +)
        // by their levels along A, along B and diagonal, as SunCorners takes them.
        const uint32_t c0 = known[l1 | l3 << 4 | l0 << 8], c1 = known[l7 | l3 << 4 | l6 << 8],
                       c2 = known[l7 | l5 << 4 | l8 << 8], c3 = known[l1 | l5 << 4 | l2 << 8];
        if (c0 != 0 && c1 != 0 && c2 != 0 && c3 != 0) {
          const uint64_t words[2] = {c0 | static_cast<uint64_t>(c1) << 32, c2 | static_cast<uint64_t>(c3) << 32};
          std::memcpy(static_cast<void*>(out), words, sizeof(words));
          continue;
        }
      }
      LightSideFace(at, sa, sb, table, out);
    }
    sideEnd_[side] = run;
  }
}

void ChunkLighter::LightSideFace(const uint16_t* at, ptrdiff_t sa, ptrdiff_t sb, Table& table, Color32* out) {
  const uint16_t *const before = at - sa, *const after = at + sa;
  std::array<uint16_t, 9> level = {before[-sb], before[0], before[sb], at[-sb], 0, at[sb],
                                   after[-sb],  after[0],  after[sb]};
  std::memcpy(static_cast<void*>(out), Corners(level, table).data(), sizeof(corners_));
}

namespace {

// A multiple of 2^-10 below 8 in size: sums of a few such and of whole
// numbers below 2^10 are exact in floats.
bool Fine(float f) {
  const float scaled = f * 1024.0f;
  return std::fabs(f) < 8.0f && std::floor(scaled) == scaled;
}

// Far enough from every half way between whole numbers that float sums
// which miss the exact value by less than 2^-11 round as it does.
bool ClearOfHalves(double x) { return std::fabs(x - std::floor(x) - 0.5) > 1.0 / 256; }

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Whether t[k] == first + rel[k] for every k below count.
bool SameIndexes(const int32_t* t, const int32_t* rel, size_t count, int32_t first) {
  size_t k = 0;
#if defined(__SSE2__)
  const __m128i f = _mm_set1_epi32(first);
  __m128i differ = _mm_setzero_si128();
  for (; k + 4 <= count; k += 4)
    differ = _mm_or_si128(differ, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k)),
                                                _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rel + k)), f)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) != 0xFFFF) return false;
#endif
  bool same = true;
  for (; k < count; ++k) same &= t[k] == first + rel[k];
  return same;
}

double PointCoord(const float* points, int32_t i, size_t axis) {
  return static_cast<double>(points[3 * static_cast<size_t>(i) + axis]);
}

double NormalCoord(const Vector3& q, size_t axis) {
  return static_cast<double>(axis == 0 ? q.x : axis == 1 ? q.y : q.z);
}

}  // namespace

// The indexes from the cell's first vertex and the points less `base`; false
// when one reaches past the shape or past the cell.
bool ChunkLighter::ReadShapePoints(ShapeLight& s, const Vector3* v, const Vector3* n, const int32_t* tri, size_t vertex,
                                   const Vector3& base) {
  const size_t verts = s.verts, indexes = s.indexes;
  s.rel.resize(indexes);
  for (size_t k = 0; k < indexes; ++k) {
    const int64_t r = static_cast<int64_t>(tri[k]) - static_cast<int64_t>(vertex);
    if (r < 0 || r >= static_cast<int64_t>(verts)) return false;
    s.rel[k] = static_cast<int32_t>(r);
  }
  s.points.resize(3 * verts);
  s.normals.assign(n, n + verts);
  s.exact = true;
  for (size_t i = 0; i < verts; ++i) {
    const Vector3 p = v[i] - base;
    if (!(std::fabs(p.x) < 8.0f && std::fabs(p.y) < 8.0f && std::fabs(p.z) < 8.0f)) return false;
    const Vector3 back = base + p;
    s.exact &= Fine(p.x) && Fine(p.y) && Fine(p.z) && Bits(back.x) == Bits(v[i].x) && Bits(back.y) == Bits(v[i].y) &&
               Bits(back.z) == Bits(v[i].z);
    s.points[3 * i] = p.x, s.points[3 * i + 1] = p.y, s.points[3 * i + 2] = p.z;
    const Vector3& q = n[i];
    if (!(std::fabs(q.x) <= 2.0f && std::fabs(q.y) <= 2.0f && std::fabs(q.z) <= 2.0f)) return false;
  }
  return true;
}

// A face whose middle `d` rounds clear of every half way: its one cell noted.
bool ChunkLighter::FlatFace(ShapeLight& s, ShapeLight::Face& f, const std::array<double, 3>& d) {
  std::array<int8_t, 3> c;
  for (size_t k = 0; k < 3; ++k) {
    if (!ClearOfHalves(d[k])) return false;
    c[k] = static_cast<int8_t>(std::floor(d[k] + 0.5));
  }
  f.cells = static_cast<uint32_t>(s.cells.size());
  s.cells.push_back(c);
  return true;
}

// Per parity case of the tie axes (in axis order): the front cell and its
// neighbours along each axis as the rounding of the walk's sums gives them;
// halves go to the even cell.
void ChunkLighter::AxisQuadCells(ShapeLight& s, const ShapeLight::Face& f, const std::array<double, 3>& d, size_t a,
                                 size_t b, float bs) {
  const unsigned cases = 1u << std::popcount(static_cast<unsigned>(f.ties));
  for (unsigned c = 0; c < cases; ++c) {
    std::array<int, 3> at, minus, plus;
    unsigned bit = 0;
    for (size_t k = 0; k < 3; ++k) {
      if (f.ties & (1u << k)) {
        const int q = static_cast<int>((c >> bit++) & 1u), lo = f.floor[k];
        at[k] = lo + q, minus[k] = lo - q, plus[k] = lo + 2 - q;
      } else {
        at[k] = static_cast<int>(std::floor(d[k] + 0.5)), minus[k] = at[k] - 1, plus[k] = at[k] + 1;
      }
    }
    std::array<int, 3> rb = {minus[b], at[b], plus[b]};
    if (bs < 0) std::swap(rb[0], rb[2]);
    const std::array<int, 3> ra = {minus[a], at[a], plus[a]};
    for (size_t i = 0; i < 3; ++i)
      for (size_t k = 0; k < 3; ++k) {
        std::array<int, 3> cell = at;
        cell[a] = ra[i];
        cell[b] = rb[k];
        s.cells.push_back({static_cast<int8_t>(cell[0]), static_cast<int8_t>(cell[1]), static_cast<int8_t>(cell[2])});
      }
  }
}

// The quad of corners e and h: an axis quad, a flat one or one walked.
void ChunkLighter::LearnQuad(ShapeLight& s, ShapeLight::Face& f, int32_t e, int32_t h) {
  const Vector3& ne = s.normals[static_cast<size_t>(e)];
  std::array<double, 3> d;
  const bool exact = s.exact && Fine(ne.x) && Fine(ne.y) && Fine(ne.z);
  for (size_t k = 0; k < 3; ++k)
    d[k] = (PointCoord(s.points.data(), e, k) + PointCoord(s.points.data(), h, k) + NormalCoord(ne, k)) * 0.5;
  FaceAxes axes;
  if (!AxesOf(ne, axes)) {
    f.kind = FlatFace(s, f, d) ? ShapeLight::kFlatQuad : ShapeLight::kWalkQuad;
    return;
  }
  const auto a = static_cast<size_t>(axes.a), b = static_cast<size_t>(axes.b);
  f.kind = ShapeLight::kAxisQuad;
  f.slot = static_cast<uint8_t>(2 * axes.axis + (axes.bs > 0 ? 1 : 0));
  for (size_t k = 0; k < 3; ++k) {
    const double below = std::floor(d[k]);
    f.floor[k] = static_cast<int8_t>(below);
    if (exact && d[k] - below == 0.5)
      f.ties = static_cast<uint8_t>(f.ties | 1u << k);
    else if (!exact && !ClearOfHalves(d[k]))
      f.kind = ShapeLight::kWalkQuad;
  }
  if (f.kind == ShapeLight::kWalkQuad) return;
  f.cells = static_cast<uint32_t>(s.cells.size());
  AxisQuadCells(s, f, d, a, b, axes.bs);
}

// The walk's own split into quads and triangles, none reaching past the cell;
// false when the indexes split otherwise.
bool ChunkLighter::SplitShapeFaces(ShapeLight& s) {
  const size_t indexes = s.indexes;
  s.faces.clear();
  s.cells.clear();
  s.looksPast = false;
  for (size_t j = 0; j < indexes;) {
    if (j + 3 > indexes) return false;
    const int32_t e = s.rel[j], g = s.rel[j + 1], h = s.rel[j + 2];
    if (e == g) return false;
    ShapeLight::Face f;
    f.at = static_cast<uint32_t>(j);
    const Vector3& ne = s.normals[static_cast<size_t>(e)];
    f.toSun = -Vector3::Dot(sunDef, ne);
    if (j + 3 < indexes && s.rel[j + 3] == h) {
      if (j + 6 > indexes) return false;
      LearnQuad(s, f, e, h);
      j += 6;
    } else {
      s.looksPast = j + 3 == indexes;
      std::array<double, 3> d;
      const float* points = s.points.data();
      for (size_t k = 0; k < 3; ++k)
        d[k] = (PointCoord(points, e, k) + PointCoord(points, g, k) + PointCoord(points, h, k)) / 3.0 +
               NormalCoord(ne, k) * static_cast<double>(0.05f);
      f.kind = FlatFace(s, f, d) ? ShapeLight::kFlatTriangle : ShapeLight::kWalkTriangle;
      j += 3;
    }
    s.faces.push_back(f);
  }
  return true;
}

// Axis quads that a side's run lights as it lights plain faces.
void ChunkLighter::TakeSideQuads(ShapeLight& s) {
  const size_t verts = s.verts;
  std::vector<uint8_t> uses(verts);
  for (int32_t r : s.rel) uses[static_cast<size_t>(r)] = static_cast<uint8_t>(std::min(uses[static_cast<size_t>(r)] + 1, 255));
  static constexpr std::array<uint8_t, 6> kSideOfSlot = {5, 4, 1, 0, 2, 3};
  s.sideQuads.clear();
  std::erase_if(s.faces, [&](const ShapeLight::Face& f) {
    if (f.kind != ShapeLight::kAxisQuad || f.ties != 0) return false;
    const int32_t* q = s.rel.data() + f.at;
    const int32_t k = q[0];
    const size_t u = static_cast<size_t>(k);
    if (q[1] != k + 1 || q[2] != k + 2 || q[3] != k + 2 || q[4] != k + 3 || q[5] != k || u + 3 >= verts ||
        uses[u] != 2 || uses[u + 1] != 1 || uses[u + 2] != 2 || uses[u + 3] != 1)
      return false;
    const uint8_t side = kSideOfSlot[f.slot];
    if (f.toSun != -Vector3::Dot(sunDef, map::GeometryGenerator::normalsSide[side])) return false;
    s.sideQuads.push_back({static_cast<uint32_t>(k), f.cells + 4, side});
    return true;
  });
}

void ChunkLighter::BoundShapeCells(ShapeLight& s) {
  s.lo = s.hi = {};
  if (!s.cells.empty()) s.lo = s.hi = {s.cells[0][0], s.cells[0][1], s.cells[0][2]};
  for (const auto& c : s.cells)
    for (size_t k = 0; k < 3; ++k) {
      s.lo[k] = std::min<int>(s.lo[k], c[k]);
      s.hi[k] = std::max<int>(s.hi[k], c[k]);
    }
}

void ChunkLighter::LearnShape(ShapeLight& s, const Vector3* v, const Vector3* n, const int32_t* tri, size_t vertex,
                              const Vector3& base) {
  using State = ShapeLight::State;
  s.state = State::kWalk;
  const size_t verts = s.verts, indexes = s.indexes;
  // At most what learning this shape holds (a quad's six indexes read up to
  // 72 cells, a face per three), within the budget of all of them.
  const size_t bytes = indexes * (sizeof(int32_t) + sizeof(ShapeLight::Face) / 3 +
                                  12 * (sizeof(std::array<int8_t, 3>) + sizeof(ptrdiff_t))) +
                       verts * 2 * sizeof(Vector3);
  if (verts == 0 || verts > kShapeVerts || indexes > kShapeIndexes || learntBytes_ + bytes > kLearntBytes) return;
  learntBytes_ += bytes;
  if (!ReadShapePoints(s, v, n, tri, vertex, base) || !SplitShapeFaces(s) || s.faces.empty()) return;
  s.lastAt = s.faces.back().at;
  TakeSideQuads(s);
  BoundShapeCells(s);
  s.stepY = s.stepZ = -1;
  s.state = State::kUsable;
}

bool ChunkLighter::LightShape(uint32_t entry, uint32_t verts, uint32_t indexes, uint32_t shape, size_t vertex,
                              size_t index, std::span<const Vector3> v, std::span<const Vector3> n,
                              std::span<const int32_t> tri, const Vector3& origin, std::span<Color32> colours,
                              size_t& reach) {
  const uint32_t code = shape & 0xFFFFu, mask = shape >> 16;
  if (mask >= 64 || (code << 6 | mask) >= kShapeKeys || indexes > tri.size() - std::min(index, tri.size())) return false;
  const size_t key = code << 6 | mask;
  const std::array<int, 3> cell = {static_cast<int>(entry >> 24), static_cast<int>((entry >> 16) & 255u),
                                   static_cast<int>((entry >> 8) & 255u)};
  // Every cell the faces read lies in the copy.
  const std::array<int, 3> o = {ox_, oy_, oz_}, size = {nx_, ny_, nz_};
  if (shapes_.size() <= key) shapes_.resize(key + 1);
  if (!shapes_[key]) shapes_[key] = std::make_unique<ShapeLight>();
  ShapeLight& s = *shapes_[key];
  if (s.state == ShapeLight::State::kWalk) return false;
  const Vector3 base(static_cast<float>(cell[0]) - origin.x, static_cast<float>(cell[1]) - origin.y,
                     static_cast<float>(cell[2]) - origin.z);
  if (s.state == ShapeLight::State::kUnknown) {
    s.verts = verts;
    s.indexes = indexes;
    LearnShape(s, v.data() + vertex, n.data() + vertex, tri.data() + index, vertex, base);
    if (s.state != ShapeLight::State::kUsable) return false;
  }
  if (s.verts != verts || s.indexes != indexes) return false;
  for (size_t k = 0; k < 3; ++k)
    if (cell[k] + s.lo[k] < o[k] || cell[k] + s.hi[k] >= o[k] + size[k]) return false;
  // The cell's vertices and normals are its shape's, as the pass wrote them:
  // trusted as a plain face's are. Its indexes, which the walk of its faces
  // follows, are checked.
  const int32_t* const t = tri.data() + index;
  if (!SameIndexes(t, s.rel.data(), indexes, static_cast<int32_t>(vertex))) return false;
  // A last triangle the walk would take for a quad with the next cell's indexes.
  const size_t last = index + s.lastAt;
  if (s.looksPast && last + 5 < tri.size() && tri[last + 3] == tri[last + 2]) return false;
  const ptrdiff_t stepY = static_cast<ptrdiff_t>(nx_) * nz_, stepZ = nx_;
  if (s.stepY != stepY || s.stepZ != stepZ) {
    s.offsets.resize(s.cells.size());
    for (size_t i = 0; i < s.cells.size(); ++i)
      s.offsets[i] = s.cells[i][0] + s.cells[i][1] * stepY + s.cells[i][2] * stepZ;
    s.stepY = stepY;
    s.stepZ = stepZ;
  }
  const uint16_t* const levels = levels_.data();
  const ptrdiff_t home = (cell[0] - ox_) + (cell[1] - oy_) * stepY + (cell[2] - oz_) * stepZ;
  for (const ShapeLight::SideQuad& q : s.sideQuads)
    DeferSide(q.side, static_cast<uint64_t>(vertex + q.vertex) << 32 | static_cast<uint64_t>(home + s.offsets[q.cell]),
              colours);
  for (const ShapeLight::Face& f : s.faces) {
    const int32_t* const q = t + f.at;
    const auto E = static_cast<size_t>(q[0]), G = static_cast<size_t>(q[1]), H = static_cast<size_t>(q[2]);
    if (f.kind == ShapeLight::kWalkQuad || f.kind == ShapeLight::kWalkTriangle) {
      const Vector3& nE = s.normals[static_cast<size_t>(s.rel[f.at])];
      if (f.kind == ShapeLight::kWalkQuad)
        WalkQuad(v, nE, tri, index + f.at, origin, colours);
      else
        WalkTriangle(v, nE, tri, index + f.at, origin, colours);
    } else if (f.kind == ShapeLight::kAxisQuad) {
      unsigned c = 0, bit = 0;
      for (size_t k = 0; k < 3; ++k)
        if (f.ties & (1u << k)) c |= static_cast<unsigned>((cell[k] + f.floor[k]) & 1) << bit++;
      const ptrdiff_t* off = s.offsets.data() + f.cells + 9 * c;
      std::array<uint16_t, 9> level;
      for (size_t k = 0; k < 9; ++k) level[k] = levels[home + off[k]];
      const auto& corner = Corners(level, *SlotTable(f.slot, f.toSun));
      colours[E] = corner[0];
      colours[G] = corner[1];
      colours[H] = corner[2];
      colours[static_cast<size_t>(q[3])] = corner[2];
      colours[static_cast<size_t>(q[4])] = corner[3];
      colours[static_cast<size_t>(q[5])] = corner[0];
    } else {
      const Color32 c = Light(levels[home + s.offsets[f.cells]], FlatTable(f.toSun));
      if (f.kind == ShapeLight::kFlatTriangle) {
        colours[E] = colours[G] = colours[H] = c;
      } else {
        const Color32 mixed = CornerOfSamples(c, c, c);
        for (size_t k = 0; k < 6; ++k) colours[static_cast<size_t>(q[k])] = mixed;
      }
    }
  }
  reach = last + 5;
  return true;
}

inline void ChunkLighter::WalkQuad(std::span<const Vector3> v, const Vector3& nE, std::span<const int32_t> tri, size_t j,
                                   const Vector3& origin, std::span<Color32> colours) {
  const auto E = static_cast<size_t>(tri[j]), G = static_cast<size_t>(tri[j + 1]), H = static_cast<size_t>(tri[j + 2]);
  // A quad: its front cell is half a unit in front of its middle.
  const Vector3 pos = (v[E] + v[H] + nE) * 0.5f + origin;
  if (quality_ == 0) {
    const Color32 c = Flat(pos, nE);
    for (size_t k = 0; k < 6; ++k) colours[static_cast<size_t>(tri[j + k])] = c;
    return;
  }
  const auto& c = Smooth(pos, nE);
  colours[E] = c[0];
  colours[G] = c[1];
  colours[H] = c[2];
  colours[static_cast<size_t>(tri[j + 3])] = c[2];
  colours[static_cast<size_t>(tri[j + 4])] = c[3];
  colours[static_cast<size_t>(tri[j + 5])] = c[0];
}

inline void ChunkLighter::WalkTriangle(std::span<const Vector3> v, const Vector3& nE, std::span<const int32_t> tri,
                                       size_t j, const Vector3& origin, std::span<Color32> colours) {
  const auto E = static_cast<size_t>(tri[j]), G = static_cast<size_t>(tri[j + 1]), H = static_cast<size_t>(tri[j + 2]);
  const Vector3 pos = (v[E] + v[G] + v[H]) / 3.0f + nE * 0.05f + origin;
  colours[E] = colours[G] = colours[H] = FlatHere(pos, nE);
}

size_t ChunkLighter::Walk(std::span<const Vector3> v, std::span<const Vector3> n, std::span<const int32_t> tri,
                          size_t from, size_t to, const Vector3& origin, std::span<Color32> colours) {
  auto normalOf = [&](int32_t i) { return static_cast<size_t>(i) < n.size() ? n[static_cast<size_t>(i)] : Vector3(); };
  const size_t count = tri.size();
  size_t j = from, reach = 0;
  while (j + 2 < count && j < to) {
    const int32_t e = tri[j], g = tri[j + 1], hh = tri[j + 2];
    if (e == g) break;  // the zeroed tail: no faces after it
    reach = j + 5;
    const Vector3 nE = normalOf(e);
    if (j + 5 < count && tri[j + 3] == hh) {
      WalkQuad(v, nE, tri, j, origin, colours);
      j += 6;
    } else {
      WalkTriangle(v, nE, tri, j, origin, colours);
      j += 3;
    }
  }
  return reach;
}

void ChunkLighter::LightTransparent(std::span<const Vector3> vertices, std::span<const Vector3> normals, size_t used,
                                    const Vector3& origin, std::span<Color32> colours) {
  const Table& t = Plain();
  used = std::min({used, vertices.size(), normals.size(), colours.size()});
  for (size_t i = 0; i < used; ++i) {
    const Vector3 p = vertices[i] + origin, n = normals[i];
    const int x = Cut(p.x + 0.5f + n.x), y = Up(p.y + 0.5f + n.y), z = Cut(p.z + 0.5f + n.z);
    if (!world_->IsInWorld(x, y, z)) continue;  // keeps its colour
    colours[i] = Light(Levels(x, y, z), t);
  }
}

void ChunkLighter::LightWater(std::span<const Vector3> v, std::span<const Vector3> n, size_t used,
                              const Vector3& origin, std::span<Color32> colours) {
  const Table& t = Plain();
  used = std::min({used, v.size(), n.size(), colours.size()});
  for (size_t e = 0; e + 5 < used; e += 6) {
    // Sun from the cell nearest the face's middle, colour from the one it lies in.
    const Vector3 pos = (n[e] + v[e] + v[e + 2]) * 0.5f + origin;
    const uint16_t sun = Levels(Round(pos.x), Round(pos.y), Round(pos.z)) & 15u;
    const uint16_t colour = Levels(Cut(pos.x), Cut(pos.y), Cut(pos.z)) & 0xFFF0u;
    const Color32 c = Light(static_cast<uint16_t>(sun | colour), t);
    std::fill(colours.begin() + static_cast<ptrdiff_t>(e), colours.begin() + static_cast<ptrdiff_t>(e + 6), c);
  }
}

}  // namespace vexel
