#pragma once
// The client's window as a part of its world's frame: at the end of every
// frame it follows the cursor lock (the mouse captured in relative mode) and
// the full-screen choice and the game's clipboard, draws the scene and the UI, presents, and feeds the
// window's events into the input for the next frame. Closing the window asks
// the world to quit.
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine::gfx {

class Gfx;

class GameWindow final : public WorldSystem {
 public:
  explicit GameWindow(World& world);
  ~GameWindow() override;

  // Opens the window of that size and sets the screen and display the game
  // reads; false (logged) without one.
  bool Open(const std::string& title, int width, int height);
  bool open() const { return gfx_ != nullptr; }
  Gfx* gfx() { return gfx_.get(); }
  // The mouse is captured now.
  bool captured() const { return captured_; }

  void EndOfFrame() override;
  // What the desktop's clipboard holds; empty without one.
  static std::string DesktopClipboard();

 private:
  void FollowCursorAndScreen();
  World& world_;
  std::unique_ptr<Gfx> gfx_;
  bool captured_ = false;
  bool fullScreen_ = false;
  std::string copied_;  // the clipboard as last handed to the desktop
};

}  // namespace engine::gfx
