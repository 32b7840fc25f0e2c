// libFuzzer target for the dress string reader: other players send the text
// (property "@c", the squad's "dress", statistics) and it is read field by field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "game/ui/arsenal/dressing/DressString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::SetEcho(false), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  vexel::DressString d = vexel::DressString::Read(text, 40, 300);
  if (d.skin < 0 || d.skin >= 40 || d.clothes.size() > 8) __builtin_trap();
  for (int id : d.clothes)
    if (id < -1 || id >= 300) __builtin_trap();
  return 0;
}
