// libFuzzer target for the battle chat's text: any bytes through the line
// filters and the wrapper, which must leave no line break, variation
// selector or character beyond the basic plane, and wrap into a number of
// lines bounded by the text's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Utf.h"
#include "engine/ui/Font.h"
#include "game/ui/battle/HUDChat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  if (size == 0) return 0;
  const int width = 40 + data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string clean = vexel::HUDChat::RemoveInvalidCharacters(text);
  for (char32_t c : engine::DecodeUtf8(clean))
    if (c > 0xFFFF || c == U'\n' || c == U'\r' || (c >= 0xFE00 && c <= 0xFE0F)) std::abort();
  if (vexel::HUDChat::RemoveInvalidCharactersAndSpaces(text).find(' ') != std::string::npos) std::abort();
  static const auto font = engine::ui::Font::Fixed(20, 10);
  engine::ui::text::Settings settings;
  settings.font = font.get();
  settings.finalSize = 20;
  settings.regionWidth = static_cast<float>(width);
  settings.regionHeight = 1000000.0f;
  const auto lines = vexel::HUDChat::WrapParagraph(clean, settings);
  if (lines.empty() || lines.size() > 2 * clean.size() + 1) std::abort();
  return 0;
}
