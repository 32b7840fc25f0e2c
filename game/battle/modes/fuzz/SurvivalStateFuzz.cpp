// libFuzzer target for survival's state as other players send it: the room
// keys' checks, a client taking a room table, and the supply car's health
// stream. The bytes are read as a small table of values; the first byte picks
// the path and the second the sender.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/battle/modes/AmmoCar.h"
#include "game/battle/modes/Survival.h"
#include "game/net/NetTesting.h"
#include "game/net/PeerMessages.h"
#include "game/net/PhotonStream.h"
#include "game/net/fuzz/FuzzBytes.h"

namespace {

using engine::Hashtable;
using engine::Value;

using Reader = vexel::fuzz::FuzzBytes;

Value ReadValue(Reader& r) {
  switch (r.Byte() % 7) {
    case 1: return Value(r.Int());
    case 2: return Value(static_cast<int32_t>(r.Byte() % 8) - 2);
    case 3: return Value(static_cast<double>(r.Int()) / 1000.0);
    case 4: return Value(static_cast<float>(r.Int()) / 100.0f);
    case 5: return Value(std::string(r.Byte() % 8, 'x'));
    case 6: return Value(static_cast<int16_t>(r.Int()));
    default: return Value();
  }
}

const char* const kKeys[] = {"state", "wave", "nextwave", "time", "other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::Log::SetEcho(false);
    vexel::InstallBattleLinks();
    vexel::Survival::RegisterRoomKeys();
    return true;
  }();
  (void)once;
  Reader r{data, size};
  vexel::testing::Client client;
  auto& bcs = client.world.Spawn("BattleController").AddComponent<vexel::BattleControllerScript>();
  bcs.set_enabled(false);
  bcs.gameType = vexel::GameType::survival;
  auto& mode = bcs.gameObject().AddComponent<vexel::Survival>();
  bcs.gameTypeController_ = &mode;
  Hashtable table;
  for (int n = r.Byte() % 6; n > 0; --n) table.Set(Value(kKeys[r.Byte() % std::size(kKeys)]), ReadValue(r));
  const uint8_t path = r.Byte() % 3;
  const int32_t sender = r.Byte() % 4;
  if (path == 0) {
    const vexel::MessageContext ctx{client.peer(), sender, false, 0, 0};
    vexel::PeerMessages::FilterProperties(vexel::PropertyTarget::Room, table, ctx);
  } else if (path == 1) {
    mode.UpdateState(table);
  } else {
    auto& car = vexel::AmmoCar::Build(client.world.Spawn("AmmoCar"), 50);
    engine::ValueArray values;
    for (int n = r.Byte() % 3; n > 0; --n) values.push_back(ReadValue(r));
    vexel::PhotonStream stream(false, std::move(values));
    car.OnPhotonSerializeView(stream, vexel::PhotonMessageInfo());
  }
  client.world.StepFrames(3);
  return 0;
}
