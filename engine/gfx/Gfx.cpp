/*
 * Joins a device, a scene renderer and the window's events, and draws at most one picture per
 * frame on demand. Both ways of opening go through Over, which also installs the hooks that let
 * screen capture and textures read pixels back. The hooks reach the latest instance through the
 * `installed` pointer, which the destructor clears.
 */
#include "engine/gfx/Gfx.h"

#include <SDL.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/WindowEvents.h"
#include "engine/gfx/SceneRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ScreenCapture.h"

namespace engine::gfx {

namespace {
Gfx* installed = nullptr;  // the one the screen and render textures are read from
}

std::unique_ptr<Gfx> Gfx::OpenOffscreen() {
  std::string why;
  auto device = Device::OpenOffscreen(&why);
  if (!device) {
    Log::Warning("gfx: no OpenGL (" + why + "): nothing is drawn");
    return nullptr;
  }
  return Over(std::move(device));
}

std::unique_ptr<Gfx> Gfx::OpenWindow(const std::string& title, int width, int height) {
  std::string why;
  auto device = Device::OpenWindow(title, width, height, &why);
  if (!device) {
    Log::Warning("gfx: no window with OpenGL (" + why + "): nothing is drawn");
    return nullptr;
  }
  return Over(std::move(device));
}

// The context is made current before the renderer is built on it. A renderer that is not ok
// returns null before anything is installed, so hooks of an earlier instance stay in place.
std::unique_ptr<Gfx> Gfx::Over(std::unique_ptr<Device> device) {
  if (!device) return nullptr;
  std::unique_ptr<Gfx> gfx(new Gfx());
  gfx->device_ = std::move(device);
  gfx->device_->MakeCurrent();
  gfx->renderer_ = std::make_unique<SceneRenderer>(*gfx->device_);
  gfx->events_ = std::make_unique<WindowEvents>();
  if (!gfx->renderer_->ok()) return nullptr;
  Log::Info("gfx: drawing with " + gfx->device_->rendererName() + (gfx->device_->windowed() ? " in a window" : " off screen"));
  installed = gfx.get();
  // The hook captures nothing and looks up `installed` when called. Drawing first ensures that the
  // picture belongs to the current frame.
  ScreenCapture::readScreen = [](int& width, int& height, std::vector<uint8_t>& rgb) {
    if (!installed) return false;
    installed->DrawFrameOnce();
    return installed->device_->ReadScreen(width, height, rgb);
  };
  Texture::readTarget = [](const Texture& texture, std::vector<Color32>& out) {
    return installed && installed->renderer_->ReadTarget(texture, out);
  };
  return gfx;
}

Gfx::~Gfx() {
  // Only the instance that owns the hooks removes them; an older one that was replaced must leave
  // the newer one's alone.
  if (installed == this) {
    installed = nullptr;
    ScreenCapture::readScreen = nullptr;
    Texture::readTarget = nullptr;
  }
  // The renderer refers to the device, so it goes first, whatever the order of the members.
  renderer_.reset();
}

bool Gfx::PumpEvents() {
  if (!device_->windowed()) return !closed_;
  events_->FollowKeyboard();
  SDL_Event event;
  // The queue is emptied even after a closing event, and closed_ is never set back.
  while (SDL_PollEvent(&event))
    if (!events_->Feed(event, device_->screenWidth(), device_->screenHeight())) closed_ = true;
  return !closed_;
}

void Gfx::DrawFrame() {
  PumpEvents();
  renderer_->DrawFrame();
  drawnFrame_ = Time::frameCount();
  drawnWorld_ = &World::Get();
}

void Gfx::DrawFrameOnce() {
  // The frame number alone is not enough: two worlds can both be at frame 5, and the second would
  // get the first one's picture.
  if (drawnFrame_ != Time::frameCount() || drawnWorld_ != &World::Get()) DrawFrame();
}

bool Gfx::SavePng(const std::string& path) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  DrawFrameOnce();
  // A failed read gives an empty vector, which the test below reports in the same way as a failed
  // write.
  const std::vector<uint8_t> png =
      device_->ReadScreen(width, height, rgb) ? ScreenCapture::EncodePng(width, height, rgb) : std::vector<uint8_t>{};
  std::ofstream out(path, std::ios::binary);
  if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
    Log::Error("gfx: the picture could not be written to " + path);
    return false;
  }
  return true;
}

}  // namespace engine::gfx
