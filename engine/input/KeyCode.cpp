/*
 * Translates between key names and key codes in both directions. Each direction first scans one
 * shared table of spelled-out names, then falls back to the rule that a printable ASCII character
 * is its own name and its own code. The data is constant and built at compile time, so no set-up
 * call is needed, and the names handed out stay valid for the whole run.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {
namespace {

struct NamedKey {
  std::string_view name;
  KeyCode code;
};

// Names must be lower case, because lookup lowers only the text it is given. Space and Delete need
// rows since the printable range leaves out 32 and 127. Brackets keep "[1]" on the keypad apart
// from "1" in the top row; likewise "enter" is the keypad key and "return" the main one.
constexpr std::array kNamed{
    NamedKey{"backspace", KeyCode::Backspace},     NamedKey{"tab", KeyCode::Tab},
    NamedKey{"clear", KeyCode::Clear},             NamedKey{"return", KeyCode::Return},
    NamedKey{"pause", KeyCode::Pause},             NamedKey{"escape", KeyCode::Escape},
    NamedKey{"space", KeyCode::Space},             NamedKey{"delete", KeyCode::Delete},
    NamedKey{"[0]", KeyCode::Keypad0},             NamedKey{"[1]", KeyCode::Keypad1},
    NamedKey{"[2]", KeyCode::Keypad2},             NamedKey{"[3]", KeyCode::Keypad3},
    NamedKey{"[4]", KeyCode::Keypad4},             NamedKey{"[5]", KeyCode::Keypad5},
    NamedKey{"[6]", KeyCode::Keypad6},             NamedKey{"[7]", KeyCode::Keypad7},
    NamedKey{"[8]", KeyCode::Keypad8},             NamedKey{"[9]", KeyCode::Keypad9},
    NamedKey{"[.]", KeyCode::KeypadPeriod},        NamedKey{"[/]", KeyCode::KeypadDivide},
    NamedKey{"[*]", KeyCode::KeypadMultiply},      NamedKey{"[-]", KeyCode::KeypadMinus},
    NamedKey{"[+]", KeyCode::KeypadPlus},          NamedKey{"enter", KeyCode::KeypadEnter},
    NamedKey{"equals", KeyCode::KeypadEquals},     NamedKey{"up", KeyCode::UpArrow},
    NamedKey{"down", KeyCode::DownArrow},          NamedKey{"right", KeyCode::RightArrow},
    NamedKey{"left", KeyCode::LeftArrow},          NamedKey{"insert", KeyCode::Insert},
    NamedKey{"home", KeyCode::Home},               NamedKey{"end", KeyCode::End},
    NamedKey{"page up", KeyCode::PageUp},          NamedKey{"page down", KeyCode::PageDown},
    NamedKey{"f1", KeyCode::F1},                   NamedKey{"f2", KeyCode::F2},
    NamedKey{"f3", KeyCode::F3},                   NamedKey{"f4", KeyCode::F4},
    NamedKey{"f5", KeyCode::F5},                   NamedKey{"f6", KeyCode::F6},
    NamedKey{"f7", KeyCode::F7},                   NamedKey{"f8", KeyCode::F8},
    NamedKey{"f9", KeyCode::F9},                   NamedKey{"f10", KeyCode::F10},
    NamedKey{"f11", KeyCode::F11},                 NamedKey{"f12", KeyCode::F12},
    NamedKey{"f13", KeyCode::F13},                 NamedKey{"f14", KeyCode::F14},
    NamedKey{"f15", KeyCode::F15},                 NamedKey{"numlock", KeyCode::Numlock},
    NamedKey{"caps lock", KeyCode::CapsLock},      NamedKey{"scroll lock", KeyCode::ScrollLock},
    NamedKey{"right shift", KeyCode::RightShift},  NamedKey{"left shift", KeyCode::LeftShift},
    NamedKey{"right ctrl", KeyCode::RightControl}, NamedKey{"left ctrl", KeyCode::LeftControl},
    NamedKey{"right alt", KeyCode::RightAlt},      NamedKey{"left alt", KeyCode::LeftAlt},
    NamedKey{"right cmd", KeyCode::RightCommand},  NamedKey{"left cmd", KeyCode::LeftCommand},
    NamedKey{"mouse 0", KeyCode::Mouse0},          NamedKey{"mouse 1", KeyCode::Mouse1},
    NamedKey{"mouse 2", KeyCode::Mouse2},          NamedKey{"mouse 3", KeyCode::Mouse3},
    NamedKey{"mouse 4", KeyCode::Mouse4},          NamedKey{"mouse 5", KeyCode::Mouse5},
    NamedKey{"mouse 6", KeyCode::Mouse6},
};

// Single printable characters name themselves ("a", "1", ";").
constexpr bool IsPrintableCode(int c) { return c > 32 && c < 127 && !(c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  std::string lower(name);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // above 127 can be where char is signed.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const NamedKey& k : kNamed)
    if (k.name == lower) return k.code;
  // A character without an enumerator still gives its ASCII code: "%" yields 37.
  if (lower.size() == 1 && IsPrintableCode(static_cast<unsigned char>(lower[0])))
    return static_cast<KeyCode>(static_cast<unsigned char>(lower[0]));
  return std::nullopt;
}

std::string_view KeyName(KeyCode code) {
  for (const NamedKey& k : kNamed)
    if (k.code == code) return k.name;
  // Static, so the returned view outlives the call. Slot i holds character i, so a view of length
  // 1 at slot 47 reads "/"; it is not null-terminated, as slot 48 follows directly.
  static constexpr auto kChars = [] {
    std::array<char, 128> chars{};
    for (int i = 0; i < 128; ++i) chars[i] = static_cast<char>(i);
    return chars;
  }();
  int c = static_cast<int>(code);
  // Also guards the index: only 33 to 126 pass, so negative or large codes never reach the array.
  if (IsPrintableCode(c)) return std::string_view(&kChars[c], 1);
  // Covers KeyCode::None and codes without a name; KeyCodeFromName does not accept "none" back.
  return "none";
}

}  // namespace engine
