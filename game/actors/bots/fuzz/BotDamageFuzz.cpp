// libFuzzer target for the boxed damage message of a bot's character
// ("_ApplyDamageX"): four random values from a random member of the room go
// through the room's RPC dispatcher to the character this client drives as a
// bot, whose brain applies what the character's checks let through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/value/Hashtable.h"
#include "game/actors/bots/BotScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/CompactValues.h"
#include "game/net/NetTesting.h"
#include "game/player/PlayerLinks.h"
#include "game/player/PlayerScript.h"

namespace {

using engine::Value;
using engine::Vector3;

// Bytes as the four arguments: each a kind byte, then its payload.
class Args {
 public:
  Args(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  float F32() {
    uint32_t bits = static_cast<uint32_t>(U16()) | static_cast<uint32_t>(U16()) << 16;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  Value Next() {
    switch (U8() % 9) {
      case 0: return Value(static_cast<int16_t>(U16()));
      case 1: return Value(U8());
      case 2: return Value(static_cast<int32_t>(U16() | U16() << 16));
      case 3: return Value(Vector3(F32(), F32(), F32()));
      case 4: return Value::Custom(vexel::Vector3i(U16(), U16(), U16()));
      case 5: return Value(F32());
      case 6: return Value(std::string(U8() % 8, 'x'));
      case 7: return Value(engine::ValueArray{Value(static_cast<int16_t>(U16()))});
      default: return Value();
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class Battle : public vexel::PlayerBattleView {
 public:
  vexel::PlayerScript* characters[3] = {};
  vexel::CombatCharacter* FindPlayerById(int32_t id) const override { return Find(id); }
  vexel::Pawn* FindPawnById(int32_t id) const override { return Find(id); }
  vexel::PlayerScript* FindPlayerByPP(int32_t actor) const override { return Find(actor * 1000 + 1); }
  vexel::CombatCharacter* localPlayer() const override { return nullptr; }
  vexel::GameMode gameMode() const override { return vexel::GameMode::shooter; }
  vexel::PlayerPtr FindBot(const std::string&) const override { return nullptr; }

 private:
  vexel::PlayerScript* Find(int32_t id) const {
    for (vexel::PlayerScript* c : characters)
      if (c != nullptr && c->onlineId == id) return c;
    return nullptr;
  }
};

struct Room {
  vexel::testing::Client client;
  vexel::NetworkingPeerBase* peer = nullptr;
  Battle battle;
  vexel::PlayerScript* bot = nullptr;
  Room() {
    vexel::Vector3i::Register();
    peer = &vexel::testing::JoinedBarePeer();
    auto& catalogue = client.world.Spawn("catalogue").AddComponent<vexel::InventoryScript>();
    catalogue.weaponParams.clear();
    for (int i = 0; i < 2; ++i) {
      auto w = std::make_shared<vexel::WeaponParamsObj>();
      w->Damage = {40};
      w->weaponGroup = i == 0 ? vexel::WeaponGroup::melee : vexel::WeaponGroup::assault;
      catalogue.weaponParams.push_back(w);
    }
    catalogue.PrepareCatalogue();
    vexel::PlayerBattleView::current = &battle;
    // The bot's view is this client's (actor 1); the other two are the players of actors 2 and 3.
    int slot = 0;
    for (int id : {1002, 2001, 3001}) {
      auto& o = client.world.Spawn("character");
      o.AddComponent<vexel::PhotonView>().set_viewID(id);
      auto& c = o.AddComponent<vexel::PlayerScript>();
      c.onlineId = id;
      battle.characters[slot++] = &c;
    }
    bot = battle.characters[0];
    bot->viewType = 0;
    bot->bot = bot->checkIsBot = true;
    vexel::BotScript::Attach(*bot);
    client.world.Step();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Room* room = new Room();
  room->client.MakeCurrent();
  vexel::PlayerBattleView::current = &room->battle;
  vexel::PlayerScript& bot = *room->bot;
  bot.dead = false;
  bot.health = bot.maxHealth();
  Args a(data, size);
  const int32_t sender = 1 + a.U8() % 3;
  engine::ValueArray args;
  for (int i = 0; i < 4; ++i) args.push_back(a.Next());
  engine::Hashtable rpc;
  rpc.Set(Value(uint8_t{0}), Value(int32_t{1002}));
  rpc.Set(Value(uint8_t{2}), Value(int32_t{1000}));
  rpc.Set(Value(uint8_t{3}), Value(std::string("_ApplyDamageX")));
  rpc.Set(Value(uint8_t{4}), Value(args));
  room->peer->refusals = {};
  room->peer->rates.clear();
  const int before = bot.health;
  room->peer->ExecuteRpc(rpc, sender);
  // A message only hurts, and only its own sender's client may heal; a lethal one goes to the server.
  if (bot.health > before && sender != 1) std::abort();
  if (bot.health < 1 && !bot.dead) std::abort();
  room->client.world.Step();
  return 0;
}
