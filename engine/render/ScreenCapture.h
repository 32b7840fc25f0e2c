#pragma once
// The picture of the whole screen at the end of a frame, as a texture of the
// screen's size. Headless there are no pixels to read: the texture stands for
// the snapshot and each capture is counted.
#include <cstdint>
#include <memory>

#include "engine/render/Material.h"

namespace engine {

class ScreenCapture {
 public:
  // Call after the frame has been drawn (a routine's end-of-frame wait).
  static std::shared_ptr<Texture> CaptureScreenshotAsTexture();
  static int64_t captures() { return captures_; }

 private:
  static inline int64_t captures_ = 0;
};

}  // namespace engine
