// libFuzzer target for the server-code text and the server's date texts. The
// first byte gives the group width (0-16) and the server's time-zone offset;
// the rest is the code or date text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Testing.h"
#include "game/backend/ServerScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vexel::ServerScript;
  static engine::testing::World world;
  static ServerScript& ss = world.Spawn("ss").AddComponent<ServerScript>();
  if (size == 0) return 0;
  const int width = data[0] % 17;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  int value = ServerScript::DecodeServerCode(text);
  std::vector<int> groups = ServerScript::DecodeServerCode(text, width);
  (void)ServerScript::GetServerCode(std::span<const int>(groups), width);
  // A number written and read back is itself.
  if (value >= 0 && ServerScript::DecodeServerCode(ServerScript::GetServerCode(value, width)) != value)
    __builtin_trap();
  ss.offsetServetTime = (static_cast<int>(data[0]) - 128) * 900;
  (void)ss.ParseServerTimezone(text);
  return 0;
}
