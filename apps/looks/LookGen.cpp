/*
 * Paints the block atlases and the liquid textures pixel by pixel, in code. AllPictures drives it:
 * for each atlas tile, BlockOfTile gives the block number, LookOfBlock the pattern that number
 * wears, and PutTile fills the square from TilePixel. A pattern is arithmetic on the pixel's place
 * plus hashed noise, and nothing is remembered between pixels, so the order of painting does not
 * matter. Changing a constant here changes bytes that the tests compare with the shipped files.
 */
#include "apps/looks/LookGen.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vexel::looks {

namespace {

struct Rgba {
  float r, g, b, a = 1;
};

// Unsigned arithmetic wraps by definition, so the overflow in these products is harmless. The last
// shift folds the high bits into the low sixteen, which are the ones Noise keeps.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// 0..1, the same on every machine.
float Noise(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xFFFF) / 65535.0f;
}

// The result may pass 1 (Byte clamps it later); alpha is left as it was.
Rgba Shade(Rgba c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A colour of hue `h` (0..1) at a middle lightness, for the dyed families.
Rgba Hue(float h) {
  // Each channel is the same wave, shifted by a third, and stays within 0.15 to 0.85. For h = 0
  // red has t = 0 and gets 0.85, while green (t = 4) and blue (t = 2) get 0.15. The fmod lets
  // callers pass hues above 1.
  auto channel = [h](float offset) {
    const float t = std::fmod(h + offset, 1.0f) * 6;
    return std::clamp(std::abs(t - 3) - 1, 0.0f, 1.0f) * 0.7f + 0.15f;
  };
  return {channel(0), channel(2.0f / 3), channel(1.0f / 3)};
}

// The pixel (x, y) of a tile of `look`; `variant` tells apart the block types that share it.
Rgba TilePixel(Look look, int x, int y, int variant) {
  const uint32_t seed = static_cast<uint32_t>(variant) * 31u + static_cast<uint32_t>(look);
  const float n = Noise(x, y, seed), edge = (x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1) ? 1.0f : 0.0f;
  switch (look) {
    case Look::none: return {0, 0, 0, 0};
    case Look::stone: return Shade({0.5f, 0.5f, 0.52f}, 0.8f + 0.3f * n);
    case Look::dirt: return Shade({0.45f, 0.3f, 0.18f}, 0.75f + 0.35f * n);
    // The row factor scales the noise alone, so every third row has a weaker grain over the same
    // 0.75 base.
    case Look::grass: return Shade({0.3f, 0.62f, 0.2f}, 0.75f + 0.35f * n * (y % 3 == 0 ? 0.6f : 1));
    case Look::sand: return Shade({0.86f, 0.8f, 0.56f}, 0.9f + 0.12f * n);
    case Look::planks: return Shade({0.68f, 0.5f, 0.3f}, (y % 4 == 3 ? 0.6f : 0.9f) + 0.12f * n);
    case Look::brick: {
      // Courses are four rows high, the last row being mortar. Upright joints fall at x = 7 and 15
      // in even courses and, shifted by four, at 3 and 11 in odd ones.
      const bool mortar = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
      return mortar ? Rgba{0.75f, 0.73f, 0.7f} : Shade({0.66f, 0.24f, 0.18f}, 0.85f + 0.2f * n);
    }
    case Look::glass: {
      const Rgba tint = variant == 0 ? Rgba{0.75f, 0.9f, 0.95f} : Hue(static_cast<float>(variant) / 11.0f);
      if (edge > 0) return {tint.r * 0.8f, tint.g * 0.8f, tint.b * 0.8f, 0.95f};
      const bool glint = x == y + 3 || x == y + 4;
      return {tint.r, tint.g, tint.b, glint ? 0.6f : 0.28f};
    }
    case Look::metal: {
      const Rgba base = Shade({0.62f, 0.66f, 0.7f}, 0.92f + 0.08f * n + 0.02f * static_cast<float>(variant % 3));
      const bool rivet = (x == 2 || x == kTile - 3) && (y == 2 || y == kTile - 3);
      return rivet ? Rgba{0.85f, 0.87f, 0.9f} : edge > 0 ? Shade(base, 0.7f) : base;
    }
    case Look::log: return Shade({0.42f, 0.3f, 0.18f}, (x % 5 == 0 ? 0.65f : 0.95f) + 0.1f * n);
    case Look::cobble: {
      // Sampling at x / 4, y / 4 gives a whole 4 x 4 cell one brightness.
      const float cell = Noise(x / 4, y / 4, seed + 7);
      return Shade({0.48f, 0.48f, 0.48f}, (x % 4 == 0 || y % 4 == 0 ? 0.6f : 0.8f) + 0.3f * cell);
    }
    case Look::concrete: return Shade(Hue(static_cast<float>(variant) / 13.0f), 0.55f + 0.1f * n);
    case Look::tiles: return ((x / 4 + y / 4) % 2 ? Rgba{0.9f, 0.9f, 0.88f} : Rgba{0.25f, 0.27f, 0.3f});
    case Look::ore:
      return n > 0.9f ? Hue(static_cast<float>(variant) / 7.0f) : Shade({0.5f, 0.5f, 0.52f}, 0.8f + 0.2f * n);
    case Look::wool: return Shade(Hue(static_cast<float>(variant) / 9.0f), 0.9f + 0.15f * n);
    case Look::leaves: return n > 0.82f ? Rgba{0, 0, 0, 0} : Shade({0.2f, 0.5f, 0.15f}, 0.7f + 0.4f * n);
    case Look::magma: return Shade({0.9f, 0.35f, 0.08f}, 0.6f + 0.5f * n);
  }
  return {1, 0, 1};
}

// Clamping comes first because a shaded colour can exceed 1, which would wrap in the cast.
uint8_t Byte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

void PutTile(Picture& p, int tile, Look look, int variant) {
  // Tile 10 is in column 2 of row 1, so its corner is at left 32, top 16.
  const int left = tile % 8 * kTile, top = tile / 8 * kTile;
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const Rgba c = TilePixel(look, x, y, variant);
      uint8_t* px = &p.rgba[(static_cast<size_t>(top + y) * kAtlasSide + static_cast<size_t>(left + x)) * 4];
      px[0] = Byte(c.r), px[1] = Byte(c.g), px[2] = Byte(c.b), px[3] = Byte(c.a);
    }
}

// The block types each atlas tile stands for, as the default block table numbers them.
int BlockOfTile(int atlas, int tile) {
  // Tile 0 of the first atlas yields block 0, which Atlas skips just like -1, leaving those pixels
  // transparent.
  if (atlas == 0) return tile;
  if (atlas == 1) return 64 + tile;
  if (tile >= 2 && tile <= 25) return 128 + tile;  // 130 to 153
  if (tile >= 26 && tile <= 46) return 75 + tile - 26;
  return tile == 47 ? 256 : -1;
}

Picture Atlas(int atlas) {
  Picture p{"cubes" + std::to_string(atlas), kAtlasSide, kAtlasSide,
            std::vector<uint8_t>(static_cast<size_t>(kAtlasSide) * kAtlasSide * 4, 0)};
  for (int tile = 0; tile < 64; ++tile) {
    const int block = BlockOfTile(atlas, tile);
    if (block > 0) PutTile(p, tile, LookOfBlock(block), block);
  }
  return p;
}

// A whole texture of one liquid, seamless along both axes.
Picture Liquid(const char* name, Rgba base, float alpha) {
  Picture p{name, kTile, kTile, std::vector<uint8_t>(static_cast<size_t>(kTile) * kTile * 4)};
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      // The step is an eighth of a turn, so the wave repeats every 8 pixels in x and every 4 in y.
      // Both divide kTile, which is what makes the wave meet itself at the borders.
      const float wave = 0.5f + 0.5f * std::sin(static_cast<float>(x + 2 * y) * 0.7853982f);
      const Rgba c = Shade(base, 0.85f + 0.2f * wave + 0.05f * Noise(x, y, 99));
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * kTile + static_cast<size_t>(x)) * 4];
      px[0] = Byte(c.r), px[1] = Byte(c.g), px[2] = Byte(c.b), px[3] = Byte(alpha);
    }
  return p;
}

}  // namespace

Look LookOfBlock(int type) {
  switch (type) {
    case 1: return Look::stone;
    case 2: return Look::dirt;
    case 3: return Look::grass;
    case 4: return Look::sand;
    case 5: return Look::planks;
    case 6: return Look::brick;
    case 256: return Look::magma;
    default: break;
  }
  if (type >= 64 && type <= 74) return Look::glass;
  // Must stay ahead of the modulo below, which needs a positive type. 256 has already been
  // answered by the switch.
  if (type <= 0 || type == 128 || type == 129 || type > 256) return Look::none;
  static constexpr std::array<Look, 9> kFamilies = {Look::metal, Look::log, Look::cobble, Look::concrete,
                                                    Look::tiles, Look::ore, Look::wool, Look::leaves, Look::planks};
  // Type 130 gives 130 % 9 = 4, tiles. Reordering or resizing the array changes the look of nearly
  // every block numbered from 7 up.
  return kFamilies[static_cast<size_t>(type) % kFamilies.size()];
}

std::vector<Picture> AllPictures() {
  // The tests pick pictures by index, the water being number 3, so new ones belong at the end.
  std::vector<Picture> all = {Atlas(0), Atlas(1), Atlas(2)};
  all.push_back(Liquid("water", {0.2f, 0.45f, 0.8f}, 0.62f));
  all.push_back(Liquid("lava", {0.95f, 0.4f, 0.08f}, 1.0f));
  return all;
}

}  // namespace vexel::looks
