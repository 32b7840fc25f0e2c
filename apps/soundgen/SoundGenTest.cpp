/*
 * Makes every clip in memory and compares its WAV encoding with the file in the assets folder, so
 * a change to the synthesis fails until the files are written again.
 */
#include "engine/base/DataFolder.h"
#include "apps/soundgen/SoundGen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace vexel::soundgen {
namespace {

// The shipped files are what the tool makes now: same bytes, each one heard.
TEST(SoundGen, ShippedSoundsAreTheToolsOwnAndAudible) {
  const std::filesystem::path assets = engine::FindDataFolder(engine::AssetsPlaces());
  ASSERT_FALSE(assets.empty()) << "no assets folder";
  const auto made = AllSounds();
  std::set<std::string> names;
  for (const Sound& s : made) {
    // Names are compared without folder or extension, so the same name in two packs fails.
    EXPECT_TRUE(names.insert(std::filesystem::path(s.path).stem().string()).second) << "one bare name " << s.path;
    int peak = 0;
    for (int16_t v : s.pcm.samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 3000) << s.path;
    std::ifstream in(std::filesystem::path(assets) / "packs" / s.path, std::ios::binary);
    // A file that can't be opened reads as empty and so fails the comparison.
    std::vector<uint8_t> shipped((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(shipped, engine::EncodeWav(s.pcm)) << s.path << " (run vexel-soundgen)";
  }
}

}  // namespace
}  // namespace vexel::soundgen
