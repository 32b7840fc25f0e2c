// libFuzzer target for the bomb mode's round state as other players write
// it: the room keys' checks and the round end a change applies. The bytes
// are read as a small table of values; the first byte picks the path and
// the second the sender.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/BombController.h"
#include "game/net/NetTesting.h"
#include "game/net/PeerMessages.h"
#include "game/net/fuzz/FuzzBytes.h"

namespace {

using engine::Hashtable;
using engine::Value;

using Reader = vexel::fuzz::FuzzBytes;

Value ReadValue(Reader& r) {
  switch (r.Byte() % 6) {
    case 1: return Value(r.Int());
    case 2: return Value(static_cast<int32_t>(r.Byte() % 8) - 2);
    case 3: return Value(static_cast<double>(r.Int()) / 1000.0);
    case 4: return Value(std::string(r.Byte() % 8, 'x'));
    case 5: return Value(static_cast<int16_t>(r.Int()));
    default: return Value();
  }
}

const char* const kKeys[] = {"@rnd", "@rndw", "@endt", "endRoundTime", "!sqn", "!t", "!et", "other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::Log::SetEcho(false);
    vexel::InstallBattleLinks();
    vexel::BombController::RegisterRoomKeys();
    return true;
  }();
  (void)once;
  Reader r{data, size};
  vexel::testing::Client client;
  auto& bcs = client.world.Spawn("BattleController").AddComponent<vexel::BattleControllerScript>();
  bcs.set_enabled(false);
  bcs.gameType = vexel::GameType::bomb;
  auto& mode = bcs.gameObject().AddComponent<vexel::BombController>();
  bcs.gameTypeController_ = &mode;
  Hashtable table;
  for (int n = r.Byte() % 6; n > 0; --n) table.Set(Value(kKeys[r.Byte() % std::size(kKeys)]), ReadValue(r));
  const uint8_t path = r.Byte() % 2;
  const int32_t sender = r.Byte() % 4;
  if (path == 0) {
    const vexel::MessageContext ctx{client.peer(), sender, false, 0, 0};
    vexel::PeerMessages::FilterProperties(vexel::PropertyTarget::Room, table, ctx);
  } else {
    bcs.set_gameProcess(static_cast<vexel::GameProcess>(r.Byte() % 4));
    mode.UpdateStateV2(table);
  }
  client.world.StepFrames(3);
  return 0;
}
