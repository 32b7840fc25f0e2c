#pragma once
// The picture of the whole screen at the end of a frame, as a texture of the
// screen's size, read from the drawing device. Without one there are no
// pixels to read: the frame is black. Each capture is counted.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Material.h"

namespace engine {

class ScreenCapture {
 public:
  // Call after the frame has been drawn (a routine's end-of-frame wait).
  static std::shared_ptr<Texture> CaptureScreenshotAsTexture();
  // The screen's pixels, 24-bit RGB rows from the top, encoded as PNG.
  // Without a drawing device the frame is black. Call after the frame has been drawn.
  static std::vector<uint8_t> CaptureScreenshotAsPng();
  static int64_t captures() { return captures_; }
  // 24-bit RGB rows from the top as a PNG file; empty when the sizes do not fit.
  static std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
  // The same of 32-bit RGBA rows from the top.
  static std::vector<uint8_t> EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba);
  // A PNG file as 32-bit RGBA rows from the top; false for anything that does
  // not decode, is larger than 16384 pixels a side or holds more than 2^24 pixels.
  static bool DecodePng(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgba);

  // Installed by the drawing device: the screen's picture as 24-bit RGB rows
  // from the top, and its size; false when there is none.
  static inline std::function<bool(int& width, int& height, std::vector<uint8_t>& rgb)> readScreen;

 private:
  static inline int64_t captures_ = 0;
};

}  // namespace engine
