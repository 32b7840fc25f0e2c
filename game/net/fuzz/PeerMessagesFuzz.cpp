// libFuzzer target for what another player's messages reach once the room
// library has decoded them: the dispatcher's checks and the handlers of RPCs,
// view updates, instantiation, destruction and property writes. The bytes
// are read as a small tree of values (a tag byte per value, bounded counts
// and depth); the first byte picks the message and the second its sender.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "game/net/NetTesting.h"

namespace {

using engine::Hashtable;
using engine::Value;

// A cursor over the fuzzer's bytes, which it does not own. Past the end every byte reads as 0,
// which ReadValue takes as the tag of an empty value and as a count of zero, so an input cut off
// anywhere still yields a complete tree.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  // The bits are copied rather than converted, so four bytes can form any float, NaN and the
  // infinities included.
  float Float() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // The low part covers 0 to 65535 and the other adds 0, 1000, 2000 or 3000, so results run from 0
  // to 68535. A low part of 1 plus one thousand gives 1001, one of the view ids that Room spawns.
  int32_t Int() { return static_cast<int32_t>(uint32_t(Byte()) << 8 | Byte()) + 1000 * (Byte() % 4); }
};

// Depth limits containers only: at 0 an array or table comes out empty and its count byte is not
// read. The target starts at 4 and each container holds at most seven entries, so neither
// recursion nor size can run away.
Value ReadValue(Reader& r, int depth) {
  switch (r.Byte() % 12) {
    case 1:
      return Value(r.Byte() % 2 == 1);
    case 2:
      return Value(r.Byte());
    case 3:
      return Value(static_cast<int16_t>(r.Byte()));
    case 4:
      return Value(r.Int());
    case 5:
      return Value(r.Float());
    case 6: {
      std::string s(r.Byte() % 16, 'a');
      for (char& c : s) c = static_cast<char>(r.Byte());
      return Value(s);
    }
    case 7:
      return Value(engine::Vector3(r.Float(), r.Float(), r.Float()));
    case 8:
      return Value(engine::Quaternion(r.Float(), r.Float(), r.Float(), r.Float()));
    case 9: {
      engine::IntArray a(r.Byte() % 8);
      for (auto& v : a) v = r.Int();
      return Value(a);
    }
    case 10: {
      engine::ValueArray a;
      if (depth > 0)
        for (int n = r.Byte() % 8; n > 0; --n) a.push_back(ReadValue(r, depth - 1));
      return Value(a);
    }
    case 11: {
      Hashtable t;
      if (depth > 0)
        for (int n = r.Byte() % 8; n > 0; --n) {
          uint8_t k = r.Byte();
          // A key byte divisible by 3 becomes a one-letter string, any other a byte key: 3 gives
          // "d" and 13 gives byte 1.
          Value key =
              k % 3 == 0 ? Value(std::string(1, static_cast<char>('a' + k % 26))) : Value(static_cast<uint8_t>(k % 12));
          t.Set(key, ReadValue(r, depth - 1));
        }
      return Value(t);
    }
    default:
      return Value();
  }
}

struct Room {
  vexel::testing::Client client;
  vexel::NetworkingPeerBase* peer = nullptr;
  Room() {
    engine::Templates::Register("Cube", [](engine::SceneObject& root) {
      auto& view = root.AddComponent<vexel::PhotonView>();
      view.synchronization = vexel::ViewSynchronization::ReliableDeltaCompressed;
      view.ObservedComponents.emplace_back(&root.transform());
      root.AddComponent<vexel::testing::HitTarget>();
    });
    vexel::DizuvoNetwork::S().networkedTemplates.insert("Cube");
    peer = &vexel::testing::JoinedBarePeer();
    for (int id : {1001, 2001, 5}) {
      auto& view = client.SpawnView(id);
      view.synchronization = vexel::ViewSynchronization::ReliableDeltaCompressed;
      view.ObservedComponents.emplace_back(&view.transform());
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and kept for the whole run, so what one input does to the room is
  // still there for the next.
  static Room* room = new Room();
  Reader r{data, size};
  const uint8_t road = r.Byte();
  const int32_t sender = r.Byte() % 5;
  Value content = ReadValue(r, 4);
  vexel::NetworkingPeerBase& peer = *room->peer;
  // Refusals and rates start fresh for each input, so that those of earlier inputs do not carry
  // over.
  peer.refusals = {};
  peer.rates.clear();
  static constexpr uint8_t kCodes[] = {200, 201, 202, 204, 206};
  // The same byte picks the road by 7 and the event code by 5. A first byte of 12 goes to the room
  // properties (12 % 7 is 5), while 7 goes to the dispatcher with code 202 (7 % 5 is 2). Property
  // roads need a table at the root and do nothing with other content.
  switch (road % 7) {
    case 5:
      if (const Hashtable* t = content.TryGet<Hashtable>()) peer.ReceiveRoomProperties(sender, *t);
      break;
    case 6:
      if (const Hashtable* t = content.TryGet<Hashtable>()) peer.ReceivePlayerProperties(1 + road % 3, sender, *t);
      break;
    default:
      vexel::PeerMessages::DispatchEvent(kCodes[road % 5], content, {peer, sender});
  }
  room->client.world.Step();  // destroyed objects go at the end of the frame
  return 0;
}
