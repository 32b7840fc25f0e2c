// The client's decoder: any byte string decodes or is refused. Read with no
// registrations, what decodes encodes back to the same bytes (opaque customs
// included); read with a registered reader, nothing may crash either. Under
// both, checking a value or a parameter without building it gives the
// decoder's verdict and failure text.
#include <cstdlib>

#include "sdk/realtime/wire/Messages.h"
#include "sdk/realtime/wire/ValueCodec.h"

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
    // Reads as a kind a table key may be, so that it can equal a plain key.
    registry->Register(
        sdk::realtime::CustomTypeKey::Kind(engine::ValueType::Vector2), 90,
        [](sdk::realtime::StreamBuffer&, const engine::Value&) -> int16_t { return 0; },
        [](sdk::realtime::StreamBuffer& in, int16_t) { return engine::Value(int32_t(in.ReadU32())); });
    return registry;
  }();
  return *r;
}
void CheckAgreesWithRead(std::span<const uint8_t> bytes, const sdk::realtime::TypeRegistry& registry) {
  using namespace sdk::realtime;
  StreamBuffer a = StreamBuffer::Borrow(bytes), b = StreamBuffer::Borrow(bytes);
  ValueReader read(registry), check(registry);
  const bool built = read.Read(a).has_value();
  if (check.Check(b) != built || check.error() != read.error() || (built && a.Position() != b.Position())) std::abort();
  for (const uint8_t key : {uint8_t(245), bytes.size() > 4 ? bytes[4] : uint8_t(0)}) {
    std::string fullError, checkedError;
    ParameterSpans fullSpans, checkedSpans;
    std::optional<Message> full = DecodeMessage(bytes, registry, &fullError, &fullSpans);
    std::optional<Message> checked = DecodeMessage(bytes, registry, &checkedError, checkedSpans, key);
    if (full.has_value() != checked.has_value() || fullError != checkedError) std::abort();
    if (!full) continue;
    if (fullSpans.size() != checkedSpans.size()) std::abort();
    for (size_t i = 0; i < fullSpans.size(); ++i) {
      if (fullSpans[i].key != checkedSpans[i].key || fullSpans[i].offset != checkedSpans[i].offset ||
          fullSpans[i].length != checkedSpans[i].length) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sdk::realtime::TypeRegistry empty;
  CheckAgreesWithRead({data, size}, WithVector());
  CheckAgreesWithRead({data, size}, empty);
  sdk::realtime::DecodeMessage({data, size}, WithVector());
  std::optional<sdk::realtime::Message> m = sdk::realtime::DecodeMessage({data, size}, empty);
  if (!m) return 0;
  const std::vector<uint8_t> again = sdk::realtime::EncodeMessage(*m, empty);
  std::optional<sdk::realtime::Message> m2 = sdk::realtime::DecodeMessage(again, empty);
  if (!m2 || sdk::realtime::EncodeMessage(*m2, empty) != again) std::abort();
  return 0;
}
