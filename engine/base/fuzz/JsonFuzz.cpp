// libFuzzer target for the bounded JSON reader every outside JSON text goes
// through. The first byte picks comments on or off; a value that parses must
// write out and read back (writing recurses, so the depth bound must hold).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string why;
  auto parsed = engine::ParseJson(text, &why, {.comments = (data[0] & 1) != 0});
  if (!parsed) return 0;
  // What was read writes out (recursively) and reads back within the bound.
  if (!engine::ParseJson(parsed->dump())) std::abort();
  return 0;
}
