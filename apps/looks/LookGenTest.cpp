// The shipped block looks are the generator's, and show what their blocks are.
#include "engine/base/DataFolder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apps/looks/LookGen.h"
#include "engine/render/ScreenCapture.h"

namespace vexel::looks {
namespace {

// Gives no bytes when the data folder is not found, and none when the file cannot be opened, since
// the stream is then at its end from the start.
std::vector<uint8_t> Shipped(const std::string& name) {
  const std::filesystem::path root = engine::FindDataFolder(engine::AssetsPlaces());
  if (root.empty()) return {};
  std::ifstream in(root / "blocks" / (name + ".png"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LookGen, TheShippedFilesAreTheGeneratorsPixels) {
  for (const Picture& p : AllPictures()) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // A picture that fails to decode ends the test here, while the checks below it let the
    // remaining pictures be compared.
    ASSERT_TRUE(engine::ScreenCapture::DecodePng(Shipped(p.name), width, height, rgba))
        << p.name << ".png is missing or broken: run vexel-looks";
    EXPECT_EQ(width, p.width) << p.name;
    EXPECT_EQ(height, p.height) << p.name;
    EXPECT_TRUE(rgba == p.rgba) << p.name << ".png differs from the generator: run vexel-looks";
  }
}

// The mean colour of a block type's tile.
struct Mean {
  float r = 0, g = 0, b = 0, a = 0;
};
// Channels are on the 0 to 255 scale. The sums stay below 65536, which a float holds exactly, so
// an opaque tile averages to exactly 255.
Mean TileMean(const Picture& atlas, int tile) {
  Mean m;
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const size_t i = (static_cast<size_t>(tile / 8 * kTile + y) * kAtlasSide + static_cast<size_t>(tile % 8 * kTile + x)) * 4;
      m.r += atlas.rgba[i], m.g += atlas.rgba[i + 1], m.b += atlas.rgba[i + 2], m.a += atlas.rgba[i + 3];
    }
  const float n = kTile * kTile;
  return {m.r / n, m.g / n, m.b / n, m.a / n};
}

TEST(LookGen, TilesShowTheirBlocks) {
  const auto all = AllPictures();
  const Picture& solid = all[0];
  const Mean grass = TileMean(solid, 3), stone = TileMean(solid, 1), dirt = TileMean(solid, 2);
  EXPECT_GT(grass.g, grass.r + 30) << "grass is green";
  EXPECT_LT(std::abs(stone.r - stone.b), 12) << "stone is grey";
  EXPECT_GT(dirt.r, dirt.b + 40) << "dirt is brown";
  EXPECT_EQ(stone.a, 255) << "solid blocks are opaque";
  // Block 70 is tile 6 of the second atlas. Its 60 border pixels have alpha 242, 21 glint pixels
  // 153 and the other 175 have 71, a mean of about 118.
  const Mean glass = TileMean(all[1], 70 - 64);
  EXPECT_LT(glass.a, 140) << "glass lets light through";
  const Picture& water = all[3];
  EXPECT_EQ(water.name, "water");
  // Reads the first pixel alone: bytes 0, 2 and 3 are its red, blue and alpha.
  EXPECT_GT(water.rgba[2], water.rgba[0]) << "water is blue";
  EXPECT_LT(water.rgba[3], 200) << "water is see-through";
  EXPECT_EQ(LookOfBlock(128), Look::none) << "water has no tile of the atlas";
}

}  // namespace
}  // namespace vexel::looks
