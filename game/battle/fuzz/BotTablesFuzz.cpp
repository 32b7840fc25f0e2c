// libFuzzer target for the bot tables other clients send: a room "bot@" key
// with its property table, and the same table in a spawn message through the
// battle message hub. The first bytes pick the user id, the sender and the path.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/BattleLinks.h"
#include "game/net/NetTesting.h"
#include "game/net/NetworkObject.h"
#include "game/net/PeerMessages.h"
#include "game/net/fuzz/FuzzBytes.h"

namespace {

using engine::Hashtable;
using engine::Value;

using Reader = vexel::fuzz::FuzzBytes;

// The length is one byte modulo `most`, so it stays below it: with 14 the longest text has 13
// characters. The filler is overwritten byte by byte.
std::string ReadText(Reader& r, size_t most) {
  std::string s(r.Byte() % most, ';');
  for (char& c : s) c = static_cast<char>(r.Byte());
  return s;
}

// Tables may hold tables, and depth bounds the recursion: tables are built at depths 0 to 2, and
// at depth 3 the same choice gives an empty value.
Value ReadValue(Reader& r, int depth) {
  switch (r.Byte() % 8) {
    case 1: return Value(r.Int());
    case 2: return Value(static_cast<int16_t>(r.Int()));
    case 3: return Value(ReadText(r, 40));
    case 4: return Value(r.Byte() % 2 == 1);
    case 5: return Value(static_cast<uint8_t>(r.Byte()));
    case 6: {
      if (depth > 2) return Value();
      Hashtable t;
      for (int n = r.Byte() % 4; n > 0; --n) t.Set(Value(ReadText(r, 6)), ReadValue(r, depth + 1));
      return Value(t);
    }
    case 7: return Value(static_cast<double>(r.Int()));
    default: return Value();
  }
}

// Keys are picked from a fixed list, so the input does not have to spell one to get past the key
// checks.
const char* const kKeys[] = {"r0", "l", "@w", "@s", "@c", "t", "@a", "@d", "@f", "@h", "@k", "x"};

Hashtable ReadTable(Reader& r) {
  Hashtable table;
  // Up to 8 entries; a key drawn twice keeps its last value, so the table can be smaller than the
  // count.
  for (int n = r.Byte() % 9; n > 0; --n) table.Set(Value(kKeys[r.Byte() % std::size(kKeys)]), ReadValue(r, 0));
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The links are shared by the whole process, so they are installed once and not for each input.
  // The fixed names keep runs repeatable.
  static bool once = [] {
    engine::Log::SetEcho(false);
    vexel::InstallBattleLinks();
    vexel::BattleControllerScript::links().botNames = [] { return std::vector<std::string>{"Ash", "Birch", "Cedar"}; };
    return true;
  }();
  (void)once;
  Reader r{data, size};
  vexel::testing::Client client;
  // Actors 2 and 3 are added as players, while the sender below is any number from 0 to 3.
  for (int32_t actor : {2, 3}) client.peer().mActors[actor] = std::make_shared<vexel::PhotonPlayer>(false, actor, "p");
  auto& bcs = client.world.Spawn("BattleController").AddComponent<vexel::BattleControllerScript>();
  vexel::Vexel::Register(vexel::Vexel::BCS, &bcs);
  bcs.NO = std::make_unique<vexel::NetworkObject>(bcs.hubHost());
  const int32_t viewId = r.Int();
  // Half of the inputs use the negated view id as user id, the same pairing the spawn messages
  // below carry; the rest use free text.
  const std::string userId = r.Byte() % 2 ? std::to_string(-viewId) : ReadText(r, 14);
  const int32_t sender = r.Byte() % 4;
  const Hashtable table = ReadTable(r);
  switch (r.Byte() % 3) {
    case 0: {
      Hashtable changes{{Value("bot@" + userId), Value(table)}};
      // The filter works on the changes before the controller sees them, so the controller gets
      // them as the filter leaves them.
      vexel::PeerMessages::FilterProperties(vexel::PropertyTarget::Room, changes, vexel::MessageContext{client.peer(), sender});
      bcs.BotPropertiesChanged(changes);
      break;
    }
    case 1:
      // The method is looked up by name because the hub's calls carry an index; without one,
      // nothing is sent.
      if (auto index = bcs.NO->IndexOf("_SpawnBot"))
        bcs.NO->ExecuteRpc(engine::ValueArray{Value(*index), Value(engine::ValueArray{Value(-viewId), Value(table), Value(viewId)})},
                           sender);
      break;
    default:
      // This variant also carries a name, which may be a value of any type ReadValue makes.
      if (auto index = bcs.NO->IndexOf("_SpawnBotName"))
        bcs.NO->ExecuteRpc(engine::ValueArray{Value(*index), Value(engine::ValueArray{Value(-viewId), ReadValue(r, 0), Value(table),
                                                                                   Value(viewId)})},
                           sender);
      break;
  }
  // Runs a few frames so that work left by the message happens while the world still exists.
  client.world.StepFrames(3);
  // The controller lives in this input's client, so the global registration must go before the
  // client does.
  vexel::Vexel::Unregister(vexel::Vexel::BCS, &bcs);
  return 0;
}
