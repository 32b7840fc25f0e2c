// libFuzzer target for the SmartFox peer's payload decoder as another player's
// bytes reach it: values are read one after another until the bytes end or a
// value is malformed; each decoded value must encode and decode to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "game/net/smartfox/SimpleFoxSerialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  using vexel::SimpleFoxSerialize;
  sdk::smartfox::ByteArray in(std::span<const uint8_t>(data, size));
  while (in.BytesAvailable() > 0) {
    std::optional<engine::Value> v = SimpleFoxSerialize::Deserialize(in);
    if (!v) break;
    sdk::smartfox::ByteArray out;
    SimpleFoxSerialize::Serialize(out, *v);
    sdk::smartfox::ByteArray again(out.Bytes());
    std::optional<engine::Value> back = SimpleFoxSerialize::Deserialize(again);
    // NaN floats compare unequal, so only the bytes are compared.
    sdk::smartfox::ByteArray twice;
    if (!back) std::abort();
    SimpleFoxSerialize::Serialize(twice, *back);
    if (twice.Bytes() != out.Bytes()) std::abort();
  }
  return 0;
}
