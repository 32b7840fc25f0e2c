// Quick-slot texts, weapon setups and item counts as a client sends them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "servers/backend/ProfileRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace servers::backend;
  if (auto slots = ParseQuickSlots(text)) (void)WriteQuickSlots(*slots);
  (void)ParseSetup(text);
  (void)ListInt(text, 3);
  (void)ParseItemCounts(text, 16);
  if (auto v = DecodeServerCode(text)) (void)EncodeServerCode(*v, 2);
  return 0;
}
