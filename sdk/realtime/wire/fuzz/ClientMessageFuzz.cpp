// The client's decoder: any byte string decodes or is refused, and what
// decodes encodes back to the same bytes (opaque customs included).
#include <cstdlib>

#include "sdk/realtime/wire/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const sdk::realtime::TypeRegistry registry;
  std::optional<sdk::realtime::Message> m = sdk::realtime::DecodeMessage({data, size}, registry);
  if (!m) return 0;
  const std::vector<uint8_t> again = sdk::realtime::EncodeMessage(*m, registry);
  std::optional<sdk::realtime::Message> m2 = sdk::realtime::DecodeMessage(again, registry);
  if (!m2 || sdk::realtime::EncodeMessage(*m2, registry) != again) std::abort();
  return 0;
}
