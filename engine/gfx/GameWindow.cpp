/*
 * Ties a window to the world's frame: Open creates the drawing side and tells the input system
 * about the screen, and EndOfFrame then applies the game's wishes, draws and handles closing. The
 * fields captured_, fullScreen_ and copied_ remember what was last applied, so SDL is called only
 * on a change.
 */
#include "engine/gfx/GameWindow.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/gfx/Device.h"
#include "engine/gfx/Gfx.h"
#include "engine/input/Input.h"

namespace engine::gfx {

GameWindow::GameWindow(World& world) : world_(world) {}

GameWindow::~GameWindow() {
  // Relative mode belongs to SDL as a whole, not to this window, so it must be given back here.
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool GameWindow::Open(const std::string& title, int width, int height) {
  gfx_ = Gfx::OpenWindow(title, width, height);
  if (!gfx_) return false;
  InputSystem& input = world_.GetSystem<InputSystem>();
  // The drawable can have more pixels than the requested size on a high-density display; the input
  // gets the pixel size.
  int drawableWidth = width, drawableHeight = height;
  SDL_GL_GetDrawableSize(gfx_->device().window(), &drawableWidth, &drawableHeight);
  input.SetScreenSize(drawableWidth, drawableHeight);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(gfx_->device().window());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
    input.SetDisplay(mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60);
  float dpi = 0;
  if (display >= 0 && SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) == 0 && dpi > 0) input.SetDpi(dpi);
  input.SetMousePresent(true);
  fullScreen_ = input.fullScreen;
  if (fullScreen_) gfx_->device().SetFullScreen(true);
  return true;
}

void GameWindow::FollowCursorAndScreen() {
  InputSystem& input = world_.GetSystem<InputSystem>();
  // Captured only while the game locks the cursor and the window has the focus;
  // a captured mouse turns the view and is no pointer for the UI.
  const bool capture = input.cursorLock == CursorLockMode::Locked && Application::isFocused;
  // captured_ changes only when SDL agrees, so a refused switch is tried again next frame.
  if (capture != captured_ && SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE) == 0) {
    captured_ = capture;
    input.SetMousePresent(!capture);
  }
  if (input.fullScreen != fullScreen_) {
    fullScreen_ = input.fullScreen;
    gfx_->device().SetFullScreen(fullScreen_);
  }
  // What the game copied reaches the desktop's clipboard.
  if (Application::systemCopyBuffer != copied_) {
    // Noted before the attempt, so a failing clipboard is logged once per copied text and not
    // every frame.
    copied_ = Application::systemCopyBuffer;
    if (SDL_SetClipboardText(copied_.c_str()) != 0) Log::Warning(std::string("gfx: no clipboard: ") + SDL_GetError());
  }
}

std::string GameWindow::DesktopClipboard() {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocated the text, so it must be freed by SDL after the copy.
  SDL_free(text);
  return out;
}

void GameWindow::EndOfFrame() {
  if (!gfx_) return;
  FollowCursorAndScreen();
  gfx_->DrawFrame();  // the window's events first, then the picture
  if (gfx_->closed()) {
    Log::Info("gfx: the window was closed");
    world_.Quit();
  }
}

}  // namespace engine::gfx
