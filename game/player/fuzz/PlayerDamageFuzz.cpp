// libFuzzer target for the character's damage and death messages as another
// player sends them: random argument arrays go through the room's RPC
// dispatcher (its sender and argument rules) to three characters, ours and
// two others'. The first byte picks the message, the second the sender and
// the view; the rest is read as typed values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Hashtable.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/CompactValues.h"
#include "game/net/NetTesting.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"

namespace {

using engine::Hashtable;
using engine::Value;
using engine::Vector3;

// A forward cursor over the input that cannot run off its end: once the bytes are used up, Byte
// gives 0 without moving, so the multi-byte readers built on it finish with zeros and a short
// input still makes a whole message.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool more() const { return pos < size; }
  uint8_t Byte() { return pos < size ? data[pos++] : 0; }
  // The first byte is the most significant and the bits are copied as they are, so 3F 80 00 00
  // gives 1.0 and other patterns give NaN or infinity, which the handlers must withstand.
  float Float() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  int16_t Short() { return static_cast<int16_t>(uint16_t(Byte()) << 8 | Byte()); }
  // Mostly ids of the room's views, sometimes anything.
  int32_t Id() {
    // Traced: k = 0 gives 1001, k = 4 gives 2001, k = 1 gives -2001. Only k % 4 == 3 leaves the
    // room's ids and their negatives for free bytes.
    const uint8_t k = Byte();
    if (k % 4 == 3) return static_cast<int32_t>(uint32_t(Byte()) << 24 | uint32_t(Byte()) << 16 | Short());
    return (k % 2 == 0 ? 1 : -1) * ((1 + k % 3) * 1000 + 1);
  }
};

// Kind 0 falls to the default and gives an empty value, so exhausted input reads as empty values.
// The depth bounds the recursion: from 2, arrays nest three deep and the innermost stay empty.
Value ReadValue(Reader& r, int depth) {
  switch (r.Byte() % 11) {
    case 1: return Value(r.Byte() % 2 == 1);
    case 2: return Value(r.Byte());
    case 3: return Value(r.Short());
    case 4: return Value(r.Id());
    case 5: return Value(r.Float());
    case 6: return Value(Vector3(r.Float(), r.Float(), r.Float()));
    case 7: return Value(engine::Vector2(r.Float(), r.Float()));
    case 8: return Value::Custom(vexel::Vector3i(static_cast<uint16_t>(r.Short()), static_cast<uint16_t>(r.Short()),
                                                 static_cast<uint16_t>(r.Short())));
    case 9: {
      vexel::Vector5b v;
      for (int i = 0; i < 5; ++i) v.Set(i, static_cast<int8_t>(r.Byte()));
      return Value::Custom(v);
    }
    case 10: {
      engine::ValueArray a;
      if (depth > 0)
        for (int n = r.Byte() % 4; n > 0; --n) a.push_back(ReadValue(r, depth - 1));
      return Value(a);
    }
    default: return Value();
  }
}

class Battle : public vexel::PlayerBattleView {
 public:
  std::map<int32_t, vexel::PlayerScript*> byId;
  vexel::CombatCharacter* FindPlayerById(int32_t id) const override {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  vexel::Pawn* FindPawnById(int32_t id) const override {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
  // Views are numbered actor * 1000 + 1, so actor 2 resolves to 2001. The final check divides by
  // 1000 to go back, and both must change together.
  vexel::PlayerScript* FindPlayerByPP(int32_t actor) const override {
    auto it = byId.find(actor * 1000 + 1);
    return it == byId.end() ? nullptr : it->second;
  }
  vexel::CombatCharacter* localPlayer() const override { return FindPlayerById(1001); }
  vexel::GameMode gameMode() const override { return vexel::GameMode::shooter; }
  vexel::PlayerPtr FindBot(const std::string&) const override { return nullptr; }
};

struct Room {
  vexel::testing::Client client;
  vexel::NetworkingPeerBase* peer = nullptr;
  Battle battle;
  std::map<int32_t, vexel::PlayerScript*> characters;
  // Runs once per process. The catalogue is filled before PrepareCatalogue, and the battle view is
  // installed before the characters are added.
  Room() {
    vexel::Vector3i::Register();
    peer = &vexel::testing::JoinedBarePeer();
    auto& catalogue = client.world.Spawn("catalogue").AddComponent<vexel::InventoryScript>();
    catalogue.weaponParams.clear();
    catalogue.weaponSkins.clear();
    // The three weapons differ in what the rules can look at: 0 fires fast, 1 has the longer
    // DeltaShot of 0.5, and 2 is melee.
    for (int i = 0; i < 3; ++i) {
      auto w = std::make_shared<vexel::WeaponParamsObj>();
      w->Damage = {30};
      w->Distance = w->fatalDistance = 50;
      w->DeltaShot = i == 1 ? 0.5f : 0.1f;
      w->weaponGroup = i == 2 ? vexel::WeaponGroup::melee : vexel::WeaponGroup::assault;
      catalogue.weaponParams.push_back(w);
    }
    catalogue.PrepareCatalogue();
    vexel::PlayerBattleView::current = &battle;
    for (int id : {1001, 2001, 3001}) {
      auto& o = client.world.Spawn("character");
      auto& view = o.AddComponent<vexel::PhotonView>();
      view.set_viewID(id);
      auto& c = o.AddComponent<vexel::PlayerScript>();
      c.onlineId = id;
      battle.byId[id] = &c;
      characters[id] = &c;
    }
  }
  // The room outlives each input, so what a message did to a character is undone here. Without
  // zeroing damageTaken, the cap would be measured over many messages instead of one.
  void Reset() {
    for (auto& [id, c] : characters) {
      c->dead = false;
      c->damageTaken = 0;
      c->health = c->maxHealth();
      c->respawnTimeStamp = 0;
      c->LocalDamage.clear();
      c->OnDieEvent.clear();
    }
  }
};

const char* const kMethods[] = {"_ApplyDamage0", "_ApplyDamage",        "_ApplyDamage2", "_ApplyDamageX",
                                "_ApplyDamage3", "AccurateApplyDamage", "_TraceDamage",  "_SendReliablePosRot",
                                "_ApplyFlash",   "SendDieViaServer"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Room* room = new Room();
  room->client.MakeCurrent();
  vexel::PlayerBattleView::current = &room->battle;
  room->Reset();
  Reader r{data, size};
  const uint8_t pick = r.Byte();
  const uint8_t who = r.Byte();
  // One byte gives both choices: who = 5 means sender 3 (5 % 3 = 2) and view 2001 (5 / 3 = 1), so
  // a sender may address its own character or another's.
  const int32_t sender = 1 + who % 3;
  const int32_t viewId = (1 + (who / 3) % 3) * 1000 + 1;
  engine::ValueArray args;
  for (int n = r.Byte() % 7; n > 0 && r.more(); --n) args.push_back(ReadValue(r, 2));
  Hashtable rpc;
  rpc.Set(Value(uint8_t{0}), Value(viewId));
  rpc.Set(Value(uint8_t{2}), Value(static_cast<int32_t>(r.Short()) * 1000));
  // The modulus equals the length of kMethods; a name added there is reached only if it grows too.
  rpc.Set(Value(uint8_t{3}), Value(std::string(kMethods[pick % 10])));
  rpc.Set(Value(uint8_t{4}), Value(args));
  vexel::NetworkingPeerBase& peer = *room->peer;
  // The peer is kept between inputs as well, so its refusals and rates are emptied to keep an
  // input's result independent of those before it.
  peer.refusals = {};
  peer.rates.clear();
  peer.ExecuteRpc(rpc, sender);
  // One message: never above its source's cap, and healing only from the victim's own client.
  for (auto& [id, c] : room->characters) {
    if (c->damageTaken > 10 * c->maxHealth()) std::abort();
    // Negative damageTaken means healing: for character 2001, 2001 / 1000 is 2, so only sender 2
    // may cause it. The abort is what makes libFuzzer report the input.
    if (c->damageTaken < 0 && sender != id / 1000) std::abort();
  }
  // Stepping after the checks runs the frame work the message left behind, without letting it
  // alter the figures just checked.
  room->client.world.Step();
  return 0;
}
