/*
 * Reads PNG bytes held in memory through libpng's simplified API, either for the header's
 * dimensions alone or for the full pixel data.
 */
#include "engine/assets/PngImage.h"

#include <png.h>

#include <cstring>

namespace engine {

std::optional<RgbaImage> PngSize(std::span<const uint8_t> bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  RgbaImage out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  png_image_free(&image);
  return out;
}

std::optional<RgbaImage> DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // Multiplied in 64 bits, since two large 32-bit sides could wrap to a small product, and checked
  // before the pixel buffer is sized from it.
  const int64_t pixels = static_cast<int64_t>(image.width) * image.height;
  if (pixels <= 0 || pixels > maxPixels) {
    png_image_free(&image);
    return std::nullopt;
  }
  // The row stride below is computed from this format, so it must be set first: a picture 2 pixels
  // wide gets a stride of 8.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  out.pixels.resize(static_cast<size_t>(pixels) * 4);
  // A negative row stride writes the bottom row first.
  const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), -stride, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace engine
