#pragma once
// The stored layout of the touch controls, one record per screen aspect under
// "controls_{0}": base64 of a header and, per non-empty control in list order,
// its object name, position, alpha and scale (an older record has no header
// and only the positions). The controls editor writes it; the editor and the
// battle HUD read it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace vexel {

class ControlsConfig {
 public:
  static constexpr std::string_view CFGFORMAT = "controls_{0}";
  static constexpr uint32_t HEADER = 0xCFAA3BCD;
  // Far more controls than any screen has, and a name no object has.
  static constexpr size_t kMaxEntries = 64;
  static constexpr size_t kMaxName = 256;

  struct Entry {
    std::string name;
    int16_t x = 0, y = 0;
    std::optional<float> alpha, scale;  // not in the older format
  };

  // The key of a screen of that many pixels.
  static std::string Key(int width, int height);
  // The entries of a record's bytes, or nullopt with the reason for a bad one.
  static std::optional<std::vector<Entry>> Decode(std::string_view bytes, std::string* why = nullptr);
  static std::string Encode(const std::vector<Entry>& entries);

  // The layout stored for the current screen onto the controls; entry k is the
  // k-th non-empty control, applied only when the names match. Never fails to
  // the caller: a bad record logs "Bad read controls".
  static void Read(std::span<const engine::Ref<engine::ui::Sprite>> controls);
  static void Write(std::span<const engine::Ref<engine::ui::Sprite>> controls);
  // Forgets the layout of the current screen.
  static void Delete();
  // A position truncated toward zero, held to the 16-bit range.
  static int16_t ToShort(float v);
};

// The crosshair's stored keys and its colour text.
class SightMenu {
 public:
  static const std::vector<std::string>& SettingsKeys();
  // "{0};{1};{2}" of red, green and blue.
  static std::string ParseColorToString(const engine::Color& color);
  // Red, green and blue with alpha 0; the profile's crosshair colour (logged)
  // for text that does not start with three numbers.
  static engine::Color ParseColorFromString(std::string_view text);
  static std::optional<engine::Color> TryParseColor(std::string_view text);
};

}  // namespace vexel
