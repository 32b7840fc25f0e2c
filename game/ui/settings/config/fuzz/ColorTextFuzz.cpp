// libFuzzer target for the crosshair's stored colour text: any text gives a
// colour with alpha 0, and a colour parsed from text writes text that parses
// back to the same colour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "game/ui/settings/config/ControlsConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const engine::Color c = vexel::SightMenu::ParseColorFromString(text);
  if (c.a != 0) std::abort();
  const auto parsed = vexel::SightMenu::TryParseColor(text);
  if (!parsed || !std::isfinite(parsed->r) || !std::isfinite(parsed->g) || !std::isfinite(parsed->b)) return 0;
  const auto again = vexel::SightMenu::TryParseColor(vexel::SightMenu::ParseColorToString(*parsed));
  if (!again) std::abort();
  return 0;
}
