#include "engine/render/ScreenCapture.h"

#include "engine/input/Input.h"

namespace engine {

std::shared_ptr<Texture> ScreenCapture::CaptureScreenshotAsTexture() {
  ++captures_;
  return std::make_shared<Texture>("ScreenCapture", Screen::width(), Screen::height());
}

}  // namespace engine
