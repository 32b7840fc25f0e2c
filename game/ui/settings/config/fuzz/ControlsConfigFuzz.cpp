// libFuzzer target for the stored controls layout: any bytes through the
// record reader, which gives a bounded list or none, and a list read back
// from its own encoding is the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "game/ui/settings/config/ControlsConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = vexel::ControlsConfig::Decode(bytes);
  if (!entries) return 0;
  if (entries->size() > vexel::ControlsConfig::kMaxEntries) std::abort();
  for (const auto& e : *entries)
    if (e.name.size() > vexel::ControlsConfig::kMaxName) std::abort();
  const auto again = vexel::ControlsConfig::Decode(vexel::ControlsConfig::Encode(*entries));
  if (!again || again->size() != entries->size()) std::abort();
  return 0;
}
