// libFuzzer target for the PNG reader textures load pictures through: what
// decodes has the size it says and encodes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> png(data, data + size);
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!engine::ScreenCapture::DecodePng(png, width, height, rgba)) return 0;
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    std::abort();
  if (static_cast<size_t>(width) * static_cast<size_t>(height) <= 4096 &&
      engine::ScreenCapture::EncodePngRgba(width, height, rgba).empty())
    std::abort();
  return 0;
}
