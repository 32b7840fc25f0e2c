#pragma once
// PNG pictures decoded to RGBA pixels, bottom row first, as textures hold them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // 4 bytes a pixel, bottom row first, rows left to right
};

// The picture's size from its header; nullopt when the bytes are no PNG.
std::optional<RgbaImage> PngSize(std::span<const uint8_t> bytes);
// The whole picture (a missing alpha channel reads as 255); nullopt when it
// does not decode or has more than maxPixels pixels.
std::optional<RgbaImage> DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels);

}  // namespace engine
