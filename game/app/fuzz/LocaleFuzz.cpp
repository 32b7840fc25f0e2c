// libFuzzer target for locale tables: the input is a table's bytes; after the
// load, a few lookups of plain, slot and indexed keys.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/base/Log.h"
#include "game/app/Localize.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vexel::LocalizeUtils::load(std::span<const uint8_t>(data, size));
  for (const char* key : {"ok", "server_error", "weaponNames[3]", "gameTypeStr[2]", "k[99999999999]", "x", "a[1"})
    (void)vexel::Localize::T(key);
  (void)vexel::Localize::Format("link_error", "e");
  (void)vexel::Localize::TT("weaponNames");
  vexel::Localize::Reset();
  return 0;
}
