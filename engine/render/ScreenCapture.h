#pragma once
// The picture of the whole screen at the end of a frame, as a texture of the
// screen's size. Headless there are no pixels to read: the texture stands for
// the snapshot and each capture is counted.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Material.h"

namespace engine {

class ScreenCapture {
 public:
  // Call after the frame has been drawn (a routine's end-of-frame wait).
  static std::shared_ptr<Texture> CaptureScreenshotAsTexture();
  // The screen's pixels, 24-bit RGB rows from the top, encoded as PNG.
  // Headless the frame is black. Call after the frame has been drawn.
  static std::vector<uint8_t> CaptureScreenshotAsPng();
  static int64_t captures() { return captures_; }
  // 24-bit RGB rows from the top as a PNG file; empty when the sizes do not fit.
  static std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

 private:
  static inline int64_t captures_ = 0;
};

}  // namespace engine
