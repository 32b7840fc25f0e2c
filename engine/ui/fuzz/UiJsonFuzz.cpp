// libFuzzer target for the UI toolkit's atlas and font files: the first byte
// picks the reader (even: atlas, odd: font), the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/ui/Atlas.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    if (auto font = engine::ui::Font::Parse(text, "fuzz")) (void)font->glyphs.size();
  } else {
    if (auto atlas = engine::ui::Atlas::Parse(text, "fuzz")) (void)atlas->sprites.size();
  }
  return 0;
}
