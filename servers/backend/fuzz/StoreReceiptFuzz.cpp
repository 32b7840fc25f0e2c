// Store receipts as a player's purchase report (903) brings them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "servers/backend/StoreReceipt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)servers::backend::ReadStoreReceipt(text, "fuzz-store-key");
  return 0;
}
