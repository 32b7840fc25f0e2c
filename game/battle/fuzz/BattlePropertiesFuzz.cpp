// libFuzzer target for what other players' property writes and room events
// reach in the match controller: the battle keys' checks, the clock stamp
// and the team event. The bytes are read as a small table of values; the
// first byte picks the path and the second the sender.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/net/NetTesting.h"
#include "game/net/PeerMessages.h"
#include "game/net/fuzz/FuzzBytes.h"

namespace {

using engine::Hashtable;
using engine::Value;

using Reader = vexel::fuzz::FuzzBytes;

Value ReadValue(Reader& r) {
  switch (r.Byte() % 7) {
    case 1: return Value(r.Int());
    case 2: return Value(static_cast<int16_t>(r.Int()));
    case 3: return Value(static_cast<int64_t>(r.Int()) << (r.Byte() % 32));
    case 4: {
      std::string s(r.Byte() % 40, ';');
      for (char& c : s) c = static_cast<char>(r.Byte());
      return Value(s);
    }
    case 5: {
      engine::ShortArray a(r.Byte() % 16);
      for (auto& v : a) v = static_cast<int16_t>(r.Int());
      return Value(a);
    }
    case 6: return Value(r.Byte() % 2 == 1);
    default: return Value();
  }
}

const char* const kKeys[] = {"t", "t0", "fi", "@s", "@c", "sig", "!t", "!et", "m", "other"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    engine::Log::SetEcho(false);
    vexel::InstallBattleLinks();
    return true;
  }();
  (void)once;
  Reader r{data, size};
  vexel::testing::Client client;
  auto& bcs = client.world.Spawn("BattleController").AddComponent<vexel::BattleControllerScript>();
  Hashtable table;
  for (int n = r.Byte() % 6; n > 0; --n) table.Set(Value(kKeys[r.Byte() % std::size(kKeys)]), ReadValue(r));
  const uint8_t path = r.Byte() % 3;
  const int32_t sender = r.Byte() % 4;
  if (path == 0) {
    const vexel::MessageContext ctx{client.peer(), sender, false, 0, sender};
    vexel::PeerMessages::FilterProperties(r.Byte() % 2 ? vexel::PropertyTarget::Room : vexel::PropertyTarget::Player,
                                          table, ctx);
  } else if (path == 1) {
    bcs.HandleTimePropertyChanged(table);
  } else {
    bcs.OnEvent(r.Byte(), ReadValue(r), sender);
  }
  client.world.StepFrames(3);
  return 0;
}
