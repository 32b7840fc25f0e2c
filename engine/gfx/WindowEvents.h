#pragma once
// The window's events into the current world's input: mouse moves, buttons
// and wheel; each touch as one finger (SDL's mouse made from a touch is left
// out); keys; typed text, which goes to the on-screen keyboard while one is
// open (the window's text input is on only then); the window's new size; its
// focus and minimising as the application's focus and pause; a captured
// mouse's movement as look, not as the pointer.
#include <cstdint>
#include <map>

union SDL_Event;

namespace engine::gfx {

class WindowEvents {
 public:
  // False for the window's close (quit).
  bool Feed(const SDL_Event& event, int windowWidth, int windowHeight);
  // Text input follows whether the on-screen keyboard is open.
  void FollowKeyboard();

 private:
  int Finger(int64_t sdlFinger, bool began);
  void Window(uint8_t event, int width, int height);
  bool minimised_ = false;
  std::map<int64_t, int> fingers_;
  bool textInput_ = false;
};

}  // namespace engine::gfx
