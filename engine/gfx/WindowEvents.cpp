/*
 * Translates SDL events into calls on the engine's input system and world. Feed takes one event
 * with the window's size and returns false only for SDL_QUIT; it numbers touches through Finger
 * and hands window events to Window. FollowKeyboard is called apart from the events and switches
 * SDL's text input to match the engine's keyboard. Finger numbers, the minimised state and the
 * text input state are kept between calls.
 */
#include "engine/gfx/WindowEvents.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/TouchScreenKeyboard.h"

namespace engine::gfx {

namespace {

// The engine's key for an SDL key; None for keys it has no name for.
KeyCode KeyOf(SDL_Keycode key) {
  // SDL's codes for letters and digits are their ASCII values, so the cast relies on KeyCode using
  // the same ones, such as 97 for A.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return static_cast<KeyCode>(key);
  // Carries the distance from F1 over, so F3 is KeyCode::F1 + 2; both enums must number these keys
  // without gaps.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

// Takes the last character (not byte) off UTF-8 text.
void EraseLast(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
  // The loop has removed the trailing bytes and this takes the lead byte. For C3 A9, A9 goes in
  // the loop and C3 here; an ASCII character loses just this one byte.
  if (!text.empty()) text.pop_back();
}

// SDL counts middle as 2 and right as 3, the engine right as 1 and middle as 2. Feed drops the -1
// of other buttons.
int ButtonOf(uint8_t button) { return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1 : button == SDL_BUTTON_MIDDLE ? 2 : -1; }

}  // namespace

// A finger keeps its number until it lifts. One that is unknown and not just going down gets -1.
int WindowEvents::Finger(int64_t sdlFinger, bool began) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  if (!began) return -1;
  int id = 0;  // the smallest free one, as a phone numbers its fingers
  // With 0 and 2 in use, 0 is found taken, then 1 is free and the break leaves id there before it
  // is raised again.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [_, used] : fingers_) taken = taken || used == id;
    if (!taken) break;
  }
  return fingers_[sdlFinger] = id;
}

bool WindowEvents::Feed(const SDL_Event& e, int width, int height) {
  InputSystem& input = Input::System();
  // Window pixels run down from the top; the engine's up from the bottom.
  const auto at = [&](int x, int y) { return Vector2(static_cast<float>(x), static_cast<float>(height - y)); };
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id. The finger cases handle them, so
      // taking both would count a touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // A captured mouse turns the view; the pointer stays where it was.
      if (SDL_GetRelativeMouseMode())
        input.MoveCapturedMouse(Vector2(static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)));
      else
        input.SetMousePosition(at(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonOf(e.button.button);
      if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
      // The position goes in before the button, so the press or release happens where the event
      // did.
      if (!SDL_GetRelativeMouseMode()) input.SetMousePosition(at(e.button.x, e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) input.PressMouseButton(button);
      else input.ReleaseMouseButton(button);
      break;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) input.ScrollMouse(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int finger = Finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (finger < 0 || !std::isfinite(e.tfinger.x) || !std::isfinite(e.tfinger.y)) break;
      // SDL gives touches as fractions of the window, with y running down. In 800 by 600, (0.25,
      // 0.25) becomes (200, 450).
      const Vector2 p(e.tfinger.x * static_cast<float>(width), (1 - e.tfinger.y) * static_cast<float>(height));
      if (e.type == SDL_FINGERDOWN) input.BeginTouch(finger, p);
      else if (e.type == SDL_FINGERMOTION) input.MoveTouch(finger, p);
      else {
        input.EndTouch(finger);
        // Frees the number for the next finger that goes down.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode key = KeyOf(e.key.keysym.sym);
      const bool down = e.type == SDL_KEYDOWN;
      // Repeats do not press the key again, but they still reach the typing below, so a held
      // Backspace goes on erasing.
      if (key != KeyCode::None && !e.key.repeat) down ? input.PressKey(key) : input.ReleaseKey(key);
      if (!down) break;
      // Erasing and returning are typed as well, as the input fields read them.
      const bool keyboard = input.keyboard() && input.keyboard()->active();
      // SDL sends no text event for these keys, so their effect on text is made here: an active
      // keyboard is submitted, cancelled or shortened, otherwise the character is typed.
      if (key == KeyCode::Return) keyboard ? input.SubmitKeyboard() : input.TypeText("\n");
      else if (key == KeyCode::Escape && keyboard) input.CancelKeyboard();
      else if (key == KeyCode::Backspace && keyboard) EraseLast(input.keyboard()->text);
      else if (key == KeyCode::Backspace) input.TypeText("\b");
      break;
    }
    case SDL_TEXTINPUT: {
      // The length is bounded by the event's fixed array, so the read cannot run past it.
      const std::string text(e.text.text, strnlen(e.text.text, sizeof(e.text.text)));
      if (input.keyboard() && input.keyboard()->active()) input.TypeOnKeyboard(text);
      else input.TypeText(text);
      break;
    }
    case SDL_WINDOWEVENT:
      Window(e.window.event, e.window.data1, e.window.data2);
      break;
    default: break;
  }
  return true;
}

void WindowEvents::Window(uint8_t event, int width, int height) {
  InputSystem& input = Input::System();
  World& world = World::Get();
  switch (event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: input.SetScreenSize(width, height); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The keys held now are released elsewhere, out of this window's sight.
      input.ReleaseAll();
      world.SendApplicationFocus(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: world.SendApplicationFocus(true); break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // The flag makes the pause go out once, even if the event comes twice.
      if (!minimised_) world.SendApplicationPause(true);
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      // These events also come without a minimise before them, as when a maximised window is
      // restored; only one that follows a pause resumes the world.
      if (minimised_) world.SendApplicationPause(false);
      minimised_ = false;
      break;
    default: break;
  }
}

void WindowEvents::FollowKeyboard() {
  const auto keyboard = Input::System().keyboard();
  const bool open = keyboard && keyboard->active();
  // SDL is called only when the state changes, so this can run as often as the caller likes.
  if (open == textInput_) return;
  textInput_ = open;
  open ? SDL_StartTextInput() : SDL_StopTextInput();
}

}  // namespace engine::gfx
