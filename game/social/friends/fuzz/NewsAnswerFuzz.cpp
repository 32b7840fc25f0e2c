// The news answer as the back end may send it: any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/social/friends/NewsDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const vexel::NewsEntry& e : vexel::NewsDialog::ReadAnswer(text)) vexel::NewsDialog::ParseDate(e.dt);
  vexel::NewsDialog::ParseDate(text);
  return 0;
}
