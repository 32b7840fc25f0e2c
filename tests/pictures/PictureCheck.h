#pragma once
// Pictures drawn off screen against their references in this folder: a pixel
// differs when a channel is more than 24 off, and at most 2 % may differ. The
// picture taken is written beside the test's temporary files when it fails;
// VEXEL_UPDATE_PICTURES=1 writes the reference anew instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/render/ScreenCapture.h"

namespace vexel::pictures {

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The screen as drawn last (rows from the top, RGB).
struct Screen {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

inline Screen Read(engine::gfx::Gfx& gfx) {
  Screen s;
  EXPECT_TRUE(gfx.device().ReadScreen(s.width, s.height, s.rgb));
  return s;
}

// Compares the screen with `name`.png of this folder.
inline void ExpectLooksLike(const Screen& s, const std::string& name) {
  const std::filesystem::path reference = std::filesystem::path(VEXEL_TESTS_DIR) / (name + ".png");
  const std::vector<uint8_t> png = engine::ScreenCapture::EncodePng(s.width, s.height, s.rgb);
  if (std::getenv("VEXEL_UPDATE_PICTURES")) {
    WriteFile(reference, png);
    GTEST_SKIP() << "wrote " << reference;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(engine::ScreenCapture::DecodePng(ReadFile(reference), width, height, rgba)) << reference;
  ASSERT_EQ(width, s.width) << name;
  ASSERT_EQ(height, s.height) << name;
  size_t differing = 0;
  for (size_t i = 0; i < s.rgb.size() / 3; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::abs(static_cast<int>(s.rgb[i * 3 + c]) - static_cast<int>(rgba[i * 4 + c])) > 24) {
        ++differing;
        break;
      }
  const std::string taken = ::testing::TempDir() + name + "-taken.png";
  if (differing * 50 > s.rgb.size() / 3) WriteFile(taken, png);
  EXPECT_LE(differing * 50, s.rgb.size() / 3) << name << ": " << differing << " pixels differ; the picture taken is " << taken;
}

}  // namespace vexel::pictures
