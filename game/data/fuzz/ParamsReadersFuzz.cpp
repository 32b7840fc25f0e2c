// libFuzzer target for the readers of the parameters answer's merged table:
// the input is the table as JSON; the first byte picks the price reader, the
// profile reader with the player record, or the older positional price list.
// They run against the shipped catalogue and a sized profile, so every index
// of the answer meets the real tables, with a platform that takes every key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "game/data/DataTesting.h"
#include "game/data/LoadParamsHost.h"
#include "game/data/LoadParamsScript.h"

namespace {

struct QuietHost : vexel::LoadParamsHost {
  vexel::LoginIdentity Identity() override { return {}; }
  void InitPayments() override {}
  bool isPriceReady() override { return true; }
  void LoadScene(std::string_view) override {}
  int DeviceRAM() override { return 4096; }
  void OpenTutorialRoom() override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vexel::testing::Profile* profile = new vexel::testing::Profile();
  static vexel::LoadParamsScript& lps = profile->world.Spawn("loading").AddComponent<vexel::LoadParamsScript>();
  static QuietHost host;
  lps.host = &host;
  if (size == 0) return 0;
  auto table = engine::ParseJson(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!table) return 0;
  switch (data[0] % 3) {
    case 0: lps._parsePrice(*table); break;
    case 1: lps._parseProfile(*table); break;
    default: vexel::LoadParamsScript::parseLegacyPrice(*table); break;
  }
  return 0;
}
