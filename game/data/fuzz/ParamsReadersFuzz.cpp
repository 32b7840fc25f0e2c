// libFuzzer target for the readers of the parameters answer's merged table:
// the input is the table as JSON; the first byte picks the price reader (even)
// or the profile reader with the player record (odd). Both run against the
// shipped catalogue and a sized profile, so every index of the answer meets
// the real tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/data/DataTesting.h"
#include "game/data/LoadParamsScript.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vexel::testing::Profile* profile = new vexel::testing::Profile();
  static vexel::LoadParamsScript& lps = profile->world.Spawn("loading").AddComponent<vexel::LoadParamsScript>();
  if (size == 0) return 0;
  auto table = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!table) return 0;
  if (data[0] % 2 == 0)
    lps._parsePrice(*table);
  else
    lps._parseProfile(*table);
  return 0;
}
