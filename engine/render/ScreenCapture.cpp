/*
 * Turns the screen's pixels into a texture or a PNG, and converts between PNG files and raw rows
 * through libpng's simplified API. Both captures go through ReadScreen, which always yields a
 * usable size, with black pixels when the device gives none. Raw rows run from the top, while
 * textures hold theirs from the bottom, so only the texture path flips them.
 */
#include "engine/render/ScreenCapture.h"

#include <png.h>

#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// The screen's picture from the device; false, with a black one of the screen's size, without one.
bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgb) {
  // The callback's answer counts only if the buffer matches its size exactly, as the capture code
  // indexes it without further checks: 2 x 2 needs 12 bytes.
  if (ScreenCapture::readScreen && ScreenCapture::readScreen(width, height, rgb) && width > 0 && height > 0 &&
      rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return true;
  // At least one pixel each way, so that the texture and the encoder get a valid size.
  width = Screen::width() > 0 ? Screen::width() : 1;
  height = Screen::height() > 0 ? Screen::height() : 1;
  rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  return false;
}

}  // namespace

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture() {
  ++captures_;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const bool drawn = ReadScreen(width, height, rgb);
  auto texture = std::make_shared<Texture>("ScreenCapture", width, height);
  if (!drawn) return texture;  // nothing to hold: it stands for the black frame
  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)  // rows from the bottom, as textures hold them
    for (int x = 0; x < width; ++x) {
      // Texture row y comes from screen row height - 1 - y. In a 2 x 2 picture, x = 1, y = 0 reads
      // from byte (1 * 2 + 1) * 3 = 9.
      const uint8_t* p = &rgb[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = {p[0], p[1], p[2], 255};
    }
  texture->SetPixels32(std::move(pixels));
  return texture;
}

std::vector<uint8_t> ScreenCapture::CaptureScreenshotAsPng() {
  ++captures_;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  ReadScreen(width, height, rgb);
  return EncodePng(width, height, rgb);
}

// 64 MB of RGBA at most: a file's header may claim any size.
constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 24;

bool ScreenCapture::DecodePng(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
  // Checked from the header, before memory is reserved for pixels. The side limit alone would let
  // 2^28 pixels through; 4096 x 4096 is exactly 2^24 and still passes.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384 ||
      uint64_t{image.width} * image.height > kMaxDecodedPixels) {
    // The begun read holds libpng state that finishing would release, so leaving early has to free
    // it.
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  rgba.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    rgba.clear();
    return false;
  }
  // The size is written only on success; a failed call leaves the caller's width and height alone.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

namespace {

std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& pixels, int channels) {
  // The exact length matters because libpng reads height * width * channels bytes from a bare
  // pointer. The sign tests come first, since a negative size would turn huge in the cast.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels))
    return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes the file. A row
  // stride of 0 means tightly packed rows, top row first.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    Log::Error("ScreenCapture: the picture could not be encoded");
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
    Log::Error("ScreenCapture: the picture could not be encoded");
    return {};
  }
  // Keeps just the bytes the second call reports as written.
  out.resize(size);
  return out;
}

}  // namespace

std::vector<uint8_t> ScreenCapture::EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  return Encode(width, height, rgb, 3);
}

std::vector<uint8_t> ScreenCapture::EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba) {
  return Encode(width, height, rgba, 4);
}

}  // namespace engine
