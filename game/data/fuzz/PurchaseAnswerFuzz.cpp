// libFuzzer target for the answers that change balances and ownership (built by
// scripts/fuzz). The first byte picks the reader; signed answers are signed here
// so that the reading behind the check is reached: 0 item, 1 weapon, 2 clothes
// and 3 VIP purchase answers ("^" fields, check and time added), 4 the special
// item answer (check appended), 5 an inventory state "cx", 6 a grant list, 7 a
// statistics answer (JSON), 8 a task table, 9 a pack answer (JSON).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/AuxFunc.h"
#include "game/backend/ServerScript.h"
#include "game/data/DataTesting.h"

namespace {

struct Fixture {
  vexel::testing::Profile profile;
  vexel::ServerScript* ss = &profile.gps->gameObject().AddComponent<vexel::ServerScript>();
  Fixture() {
    ss->phpSecret = "a2ae9ef7b3b0fd9bd084c87e93d5df8b";
    profile.gps->playerId = 1001;
  }
};

std::string SignA(std::string_view fields) {
  std::string text = "1001";
  size_t start = 0, index = 0;
  for (size_t i = 0; i <= fields.size(); ++i)
    if (i == fields.size() || fields[i] == '^') {
      if (index++ >= 2) text.append(fields.substr(start, i - start));
      start = i + 1;
    }
  const std::string time = "1735776000";
  return std::string(fields) + "^" + vexel::AuxFunc::GetMD5(text + time + "a2ae9ef7b3b0fd9bd084c87e93d5df8b") + "^" + time;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* f = new Fixture();
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  vexel::InventoryScript& is = *f->profile.is;
  vexel::GameParamsScript& gps = *f->profile.gps;
  switch (data[0] % 10) {
    case 0: is.BuyItemDone(SignA(rest)); break;
    case 1: is.BuyWeaponDone(SignA(rest)); break;
    case 2: is.BuyClothesDone(SignA(rest)); break;
    case 3: is.onBuyVIP(SignA(rest)); break;
    case 4: is.BuySpecItemDone(rest + vexel::AuxFunc::GetMD5("1001" + rest + "a2ae9ef7b3b0fd9bd084c87e93d5df8b")); break;
    case 5: is.ParseCXAnswer(rest); break;
    case 6: is.giveMultiple(vexel::FastInventar::ParseMultiple(rest, true), false); break;
    case 7: (void)gps.ReadStatistics(nlohmann::json::parse(rest, nullptr, false), gps.GetLocalStatistic()); break;
    case 8: gps.ReadTasks(std::span<const std::uint8_t>(data + 1, size - 1)); break;
    case 9: is.CbBuyPackDone(rest); break;
  }
  return 0;
}
