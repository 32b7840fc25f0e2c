/*
 * Opens an OpenGL 3.3 core context by one of two routes, EGL without a surface or an SDL window,
 * and offers one screen to bind, read back and present. Both routes end alike: with the context
 * current, gl::Load fetches the calls through that route's lookup and Finish checks the version.
 * Afterwards the context field that is set, or the window, tells the routes apart. The shared EGL
 * display and SDL's video live in function statics, so later devices reuse them.
 */
#include "engine/gfx/Device.h"

#include <dlfcn.h>

#include <algorithm>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/gfx/Gl.h"
#include "engine/gfx/SdlSystem.h"

namespace engine::gfx {

namespace {

// The EGL library and its display, opened once and kept for the process:
// terminating the display unloads Mesa's driver, whose leftovers would then
// read as leaks of unknown code.
struct Egl {
  // True only once the display is initialised and desktop OpenGL is bound; until then `why` holds
  // the reason and the pointers below may be null.
  bool ok = false;
  std::string why;
  EGLDisplay display = EGL_NO_DISPLAY;
  PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
  PFNEGLBINDAPIPROC bindApi = nullptr;
  PFNEGLCREATECONTEXTPROC createContext = nullptr;
  PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
  PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
  PFNEGLGETERRORPROC getError = nullptr;
};

// Each failure returns early with ok still false and a reason in `why`. On success the library
// handle stays open, which keeps the function pointers valid for the life of the process.
Egl OpenEgl(const char* library) {
  Egl egl;
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    egl.why = std::string("no ") + library;
    return egl;
  }
  egl.getProcAddress = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(dlsym(handle, "eglGetProcAddress"));
  auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(handle, "eglInitialize"));
  egl.bindApi = reinterpret_cast<PFNEGLBINDAPIPROC>(dlsym(handle, "eglBindAPI"));
  egl.createContext = reinterpret_cast<PFNEGLCREATECONTEXTPROC>(dlsym(handle, "eglCreateContext"));
  egl.destroyContext = reinterpret_cast<PFNEGLDESTROYCONTEXTPROC>(dlsym(handle, "eglDestroyContext"));
  egl.makeCurrent = reinterpret_cast<PFNEGLMAKECURRENTPROC>(dlsym(handle, "eglMakeCurrent"));
  egl.getError = reinterpret_cast<PFNEGLGETERRORPROC>(dlsym(handle, "eglGetError"));
  // The platform display call belongs to an extension, so it is asked of eglGetProcAddress instead
  // of dlsym; that pointer has to be resolved first.
  auto platformDisplay = egl.getProcAddress ? reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
                                                  egl.getProcAddress("eglGetPlatformDisplayEXT"))
                                            : nullptr;
  if (!initialize || !egl.bindApi || !egl.createContext || !egl.makeCurrent || !platformDisplay) {
    egl.why = std::string(library) + " lacks the surfaceless platform";
    return egl;
  }
  egl.display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (egl.display == EGL_NO_DISPLAY || !initialize(egl.display, &major, &minor)) {
    egl.why = "no surfaceless EGL display";
    return egl;
  }
  // EGL starts out with OpenGL ES as its API, so without this bind createContext would not make a
  // desktop context.
  egl.ok = egl.bindApi(EGL_OPENGL_API) == EGL_TRUE;
  if (!egl.ok) egl.why = "EGL has no desktop OpenGL";
  return egl;
}

// The library name counts only on the first call; later calls get the same Egl back, even when
// that first attempt failed.
Egl& SharedEgl(const char* library) {
  static Egl egl = OpenEgl(library);
  return egl;
}

Egl* current = nullptr;  // the one whose proc addresses the loader reads

// Needs `current` set, which OpenOffscreen does just before it calls gl::Load.
void* EglLookup(const char* name) { return reinterpret_cast<void*>(current->getProcAddress(name)); }
void* SdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

std::unique_ptr<Device> Device::OpenOffscreen(std::string* why, const char* eglLibrary) {
  // Another library name is a test's: it is tried without touching the shared one.
  static const std::string kShared = "libEGL.so.1";
  Egl* egl = nullptr;
  Egl other;
  if (kShared == eglLibrary) {
    egl = &SharedEgl(eglLibrary);
  } else {
    other = OpenEgl(eglLibrary);
    egl = &other;
  }
  if (!egl->ok) {
    if (why) *why = egl->why;
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // Neither a config nor a surface is given: pictures go to the renderbuffers of offscreen_, so
  // the context needs no default framebuffer.
  EGLContext context = egl->createContext(egl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT || !egl->makeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    if (why) *why = "no OpenGL 3.3 core context without a surface";
    if (context != EGL_NO_CONTEXT) egl->destroyContext(egl->display, context);
    return nullptr;
  }
  std::unique_ptr<Device> device(new Device());
  device->eglContext_ = context;
  current = egl;
  if (!gl::Load(&EglLookup, nullptr) || !device->Finish(why)) {
    // The context is unbound and destroyed by hand, and the field cleared, so that the Device
    // destructor running on return does not destroy it a second time.
    egl->makeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    egl->destroyContext(egl->display, context);
    device->eglContext_ = nullptr;
    // Finish writes its own reason when the version is too low; a `why` that is still empty means
    // gl::Load failed.
    if (why && why->empty()) *why = "the driver lacks OpenGL 3.3 core calls";
    return nullptr;
  }
  return device;
}

// SDL's video and its OpenGL library, started once and kept for the process,
// for the same reason as the EGL display.
static bool SdlVideo(std::string* why) {
  static std::string failed;
  // The lambda runs once, on the first call. A failure is kept in `failed`, so later calls report
  // the same reason without trying SDL again.
  static const bool up = [] {
    if (!AcquireSdl(SDL_INIT_VIDEO, &failed)) return false;
    if (SDL_GL_LoadLibrary(nullptr) == 0) return true;
    failed = SDL_GetError();
    return false;
  }();
  if (!up && why) *why = failed;
  return up;
}

std::unique_ptr<Device> Device::OpenWindow(const std::string& title, int width, int height, std::string* why) {
  if (!SdlVideo(why)) return nullptr;
  std::unique_ptr<Device> device(new Device());
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  device->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (device->window_) device->sdlContext_ = SDL_GL_CreateContext(device->window_);
  // Covers both failures: without a window no context is tried, and sdlContext_ stays null.
  if (!device->sdlContext_) {
    if (why) *why = SDL_GetError();
    return nullptr;  // the destructor gives the window and SDL back
  }
  // Asks for presents in step with the display. The result is ignored, so a driver that refuses
  // still gives a usable window.
  SDL_GL_SetSwapInterval(1);
  if (!gl::Load(&SdlLookup, nullptr) || !device->Finish(why)) return nullptr;
  return device;
}

// Runs after gl::Load, since it already uses the loaded calls. Major and minor start at 0, so a
// context that does not know these queries is refused too. For example 3.2 fails on the minor
// number, while 4.0 passes because minor is compared only when major is 3.
bool Device::Finish(std::string* why) {
  const auto* name = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  renderer_ = name ? name : "?";
  GLint major = 0, minor = 0;
  gl::GetIntegerv(GL_MAJOR_VERSION, &major);
  gl::GetIntegerv(GL_MINOR_VERSION, &minor);
  if (major < 3 || (major == 3 && minor < 3)) {
    if (why) *why = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " is below 3.3";
    return false;
  }
  return true;
}

// The order matters: the framebuffer is released while its context is current, then the context
// goes, then the window it belongs to. offscreen_ is destroyed after this body and calls Release
// again, which by then finds no id and makes no GL call.
Device::~Device() {
  if (eglContext_ || sdlContext_) {
    MakeCurrent();
    offscreen_.Release();
  }
  if (eglContext_) {
    Egl& egl = SharedEgl("libEGL.so.1");
    egl.makeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    egl.destroyContext(egl.display, eglContext_);
  }
  if (sdlContext_) SDL_GL_DeleteContext(sdlContext_);
  if (window_) SDL_DestroyWindow(window_);
}

// Does nothing when the device has no context, as after a failed opening.
void Device::MakeCurrent() {
  if (eglContext_) {
    Egl& egl = SharedEgl("libEGL.so.1");
    egl.makeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext_);
  } else if (sdlContext_) {
    SDL_GL_MakeCurrent(window_, sdlContext_);
  }
}

void Device::SetFullScreen(bool on) {
  if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("gfx: full screen not switched: ") + SDL_GetError());
}

// A window ignores the size passed in and takes its drawable size in pixels, with framebuffer 0.
// Off screen each side is held to 1..16384, so 0 x 20000 becomes 1 x 16384. Either way width_ and
// height_ keep the size that ReadScreen uses later.
unsigned Device::BindScreen(int width, int height) {
  MakeCurrent();
  if (window_) {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return 0;
  }
  width = width > 0 ? std::min(width, 16384) : 1;
  height = height > 0 ? std::min(height, 16384) : 1;
  width_ = width;
  height_ = height;
  return offscreen_.Bind(width, height);
}

// The ids are made on first use, when a context is sure to be needed. The stored size starts at 0
// x 0, so the first bind with a real size always allocates storage; later binds of the same size
// only bind. A new size replaces the storage, and with it the old picture.
unsigned Framebuffer::Bind(int width, int height) {
  if (!framebuffer_) {
    gl::GenFramebuffers(1, &framebuffer_);
    gl::GenRenderbuffers(1, &colour_);
    gl::GenRenderbuffers(1, &depth_);
  }
  if (width != width_ || height != height_) {
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return framebuffer_;
}

// Can be called repeatedly. Ids and size go back to 0, so a later Bind starts afresh with new ids
// and new storage.
void Framebuffer::Release() {
  if (!framebuffer_) return;
  gl::DeleteFramebuffers(1, &framebuffer_);
  gl::DeleteRenderbuffers(1, &colour_);
  gl::DeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

// False until BindScreen has set a size; the outputs are then left untouched.
bool Device::ReadScreen(int& width, int& height, std::vector<uint8_t>& rgb) {
  if (width_ <= 0 || height_ <= 0) return false;
  MakeCurrent();
  gl::BindFramebuffer(GL_FRAMEBUFFER, window_ ? 0 : offscreen_.id());
  if (window_) gl::ReadBuffer(GL_FRONT);  // the frame last shown
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  // Rows are packed without padding to match the buffer. At width 5 a row is 15 bytes; the default
  // alignment of 4 would make it 16 and write past the end.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  width = width_;
  height = height_;
  const size_t row = static_cast<size_t>(width_) * 3;
  rgb.resize(bottomUp.size());
  // OpenGL returns the bottom row first, so the rows are reversed: at height 3, output row 0 comes
  // from row 2, and row 2 from row 0.
  for (int y = 0; y < height_; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row, &rgb[static_cast<size_t>(y) * row]);
  return true;
}

// Off screen there is nothing to swap, so it waits until the driver has completed the drawing.
void Device::Present() {
  if (window_)
    SDL_GL_SwapWindow(window_);
  else
    gl::Finish();
}

}  // namespace engine::gfx
