// The web login keys record, as the back end reads it at start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "servers/backend/WebLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)servers::backend::ParseWebLoginKeys(text, error);
  return 0;
}
