// libFuzzer target for the links the app is opened with: any text through the
// reader, which must give no action or a bounded one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "game/ui/frame/DeepLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto link = vexel::DeepLink::Read(text)) {
    if (link->squadCode.size() > vexel::DeepLink::kMaxSquadCode || link->roomName.size() > vexel::DeepLink::kMaxRoomName)
      std::abort();
  }
  return 0;
}
