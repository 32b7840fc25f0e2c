// The client's decoder: any byte string decodes or is refused. Read with no
// registrations, what decodes encodes back to the same bytes (opaque customs
// included); read with a registered reader, nothing may crash either.
#include <cstdlib>

#include "sdk/realtime/wire/Messages.h"

namespace {
const sdk::realtime::TypeRegistry& WithVector() {
  static sdk::realtime::TypeRegistry* r = [] {
    auto* registry = new sdk::realtime::TypeRegistry();
    registry->Register(
        sdk::realtime::CustomTypeKey::Kind(engine::ValueType::Vector3), 86,
        [](sdk::realtime::StreamBuffer& out, const engine::Value& v) -> int16_t {
          const engine::Vector3& p = *v.TryGet<engine::Vector3>();
          out.WriteF32(p.x);
          out.WriteF32(p.y);
          out.WriteF32(p.z);
          return 12;
        },
        [](sdk::realtime::StreamBuffer& in, int16_t) {
          const float x = in.ReadF32(), y = in.ReadF32(), z = in.ReadF32();
          return engine::Value(engine::Vector3(x, y, z));
        });
    return registry;
  }();
  return *r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sdk::realtime::TypeRegistry empty;
  sdk::realtime::DecodeMessage({data, size}, WithVector());
  std::optional<sdk::realtime::Message> m = sdk::realtime::DecodeMessage({data, size}, empty);
  if (!m) return 0;
  const std::vector<uint8_t> again = sdk::realtime::EncodeMessage(*m, empty);
  std::optional<sdk::realtime::Message> m2 = sdk::realtime::DecodeMessage(again, empty);
  if (!m2 || sdk::realtime::EncodeMessage(*m2, empty) != again) std::abort();
  return 0;
}
