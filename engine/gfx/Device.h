#pragma once
// The drawing device: one OpenGL 3.3 core context, either of a window (SDL2)
// or off screen (EGL on Mesa's surfaceless platform, which needs no display),
// and its screen: the window's back buffer or a framebuffer of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine::gfx {

// A framebuffer of its own with colour and depth renderbuffers of one size.
// The context must be current when it is bound and when it is released.
class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer() { Release(); }
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;
  // Bound at this size (its buffers made again only when the size changes); its id.
  unsigned Bind(int width, int height);
  void Release();
  unsigned id() const { return framebuffer_; }

 private:
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

class Device {
 public:
  // Null, with the reason in `why`, when there is no OpenGL: no EGL library
  // of that name, no surfaceless platform or no 3.3 core context.
  static std::unique_ptr<Device> OpenOffscreen(std::string* why = nullptr, const char* eglLibrary = "libEGL.so.1");
  // A window of that size; null, with the reason in `why`, when there is none.
  static std::unique_ptr<Device> OpenWindow(const std::string& title, int width, int height,
                                            std::string* why = nullptr);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  bool windowed() const { return window_ != nullptr; }
  const std::string& rendererName() const { return renderer_; }
  // Makes the context current and binds the screen, resized to this size
  // (a window's is its own); returns its framebuffer.
  unsigned BindScreen(int width, int height);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  // The screen's last picture as 24-bit RGB rows from the top.
  bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgb);
  // Shows the window's back buffer; off screen it only finishes the frame.
  void Present();
  void MakeCurrent();
  // A window's full-screen mode (the desktop's size) or back to its own size.
  void SetFullScreen(bool on);
  SDL_Window* window() const { return window_; }

 private:
  Device() = default;
  bool Finish(std::string* why);  // loads the calls, names the driver
  SDL_Window* window_ = nullptr;
  void* sdlContext_ = nullptr;
  void* eglContext_ = nullptr;
  Framebuffer offscreen_;  // the screen off screen
  int width_ = 0, height_ = 0;
  std::string renderer_;
};

}  // namespace engine::gfx
