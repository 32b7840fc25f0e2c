#pragma once
// The engine's drawing: a device and the scene's renderer over it, installed
// as the reader of the screen (ScreenCapture) and of render textures. Without
// OpenGL there is none, and the client runs on undrawn.
#include <memory>
#include <string>

namespace engine::gfx {

class Device;
class SceneRenderer;
class WindowEvents;

class Gfx {
 public:
  // Off screen, needing no display. Null without OpenGL, said in one log line.
  static std::unique_ptr<Gfx> OpenOffscreen();
  // In a window of that size; null, logged, when there is none.
  static std::unique_ptr<Gfx> OpenWindow(const std::string& title, int width, int height);
  // Takes a device already open; null when its programs do not build.
  static std::unique_ptr<Gfx> Over(std::unique_ptr<Device> device);
  ~Gfx();
  Gfx(const Gfx&) = delete;
  Gfx& operator=(const Gfx&) = delete;

  // The current world's cameras, drawn now.
  void DrawFrame();
  // A window's events since the last call into the input; false once it was
  // closed. DrawFrame calls it; off screen there are none.
  bool PumpEvents();
  bool closed() const { return closed_; }
  WindowEvents& events() { return *events_; }
  // DrawFrame unless this frame of the current world was drawn already.
  void DrawFrameOnce();
  // The screen's picture as a PNG file; false (logged) when it cannot be written.
  bool SavePng(const std::string& path);
  Device& device() { return *device_; }
  SceneRenderer& renderer() { return *renderer_; }

 private:
  Gfx() = default;
  std::unique_ptr<Device> device_;
  std::unique_ptr<SceneRenderer> renderer_;
  std::unique_ptr<WindowEvents> events_;
  bool closed_ = false;
  int drawnFrame_ = -1;
  const void* drawnWorld_ = nullptr;
};

}  // namespace engine::gfx
