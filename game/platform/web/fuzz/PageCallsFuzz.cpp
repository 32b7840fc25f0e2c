// libFuzzer target for what the hosting page sends the browser platform: the
// first byte picks the launch parameters (read against a fixed allow-list)
// or the mission number of "OnMissionDone"; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/platform/web/PlatformWeb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  vexel::WebSettings settings;
  settings.backendHosts = "http://127.0.0.1;https://api.example";
  if (data[0] % 2 == 0)
    (void)vexel::PlatformWeb::ReadLaunchParameters(text, settings);
  else
    (void)vexel::PlatformWeb::MissionNumber(text);
  return 0;
}
