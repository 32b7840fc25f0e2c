// libFuzzer target for the custom-type readers of the room library as another
// player's bytes reach them: one framed value (tag, code, length, payload)
// read with every game type registered. What decodes must encode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/net/CompactValues.h"
#include "game/net/photon/CustomTypes.h"
#include "sdk/realtime/wire/ValueCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Log::SetEcho(false);
    vexel::Vector3i::Register();
    vexel::CustomTypes::Register();
    return true;
  }();
  (void)ready;
  using namespace sdk::realtime;
  StreamBuffer in(std::span<const uint8_t>(data, size));
  ValueReader reader(TypeRegistry::Global());
  std::optional<engine::Value> v = reader.Read(in);
  if (v) {
    StreamBuffer out;
    if (!ValueWriter(TypeRegistry::Global()).Write(out, *v)) std::abort();
  }
  return 0;
}
