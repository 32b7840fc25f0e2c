#include "engine/render/ScreenCapture.h"

#include <png.h>

#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace engine {

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture() {
  ++captures_;
  return std::make_shared<Texture>("ScreenCapture", Screen::width(), Screen::height());
}

std::vector<uint8_t> ScreenCapture::CaptureScreenshotAsPng() {
  ++captures_;
  const int width = Screen::width() > 0 ? Screen::width() : 1, height = Screen::height() > 0 ? Screen::height() : 1;
  const std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  return EncodePng(width, height, pixels);
}

std::vector<uint8_t> ScreenCapture::EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
      rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
    Log::Error("ScreenCapture: the picture could not be encoded");
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) {
    Log::Error("ScreenCapture: the picture could not be encoded");
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace engine
