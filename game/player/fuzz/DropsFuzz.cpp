// libFuzzer target for what other players send with drops, gifts and placed
// objects (built by scripts/fuzz): the input becomes typed values, one kind
// byte then its payload, read as a packed gift list, as "WeaponDrop"
// instantiation data and as a placed object's data. What is accepted must
// hold within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/value/Value.h"
#include "game/combat/PlacedItem.h"
#include "game/combat/WeaponWorld.h"
#include "game/data/InventoryScript.h"
#include "game/data/ItemDescObj.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/CompactValues.h"
#include "game/net/NetTesting.h"
#include "game/net/fuzz/FuzzBytes.h"
#include "game/player/PlayerGifts.h"

namespace {

using engine::Value;
using Reader = vexel::fuzz::FuzzBytes;

Value Next(Reader& r) {
  switch (r.Byte() % 8) {
    case 0: return Value(r.Raw<int16_t>());
    case 1: return Value(static_cast<int32_t>(r.Byte() % 2 == 0 ? r.Byte() % 24 : r.Int()));
    case 2: return Value(r.Raw<float>());
    case 3: {
      std::string s;
      for (int n = r.Byte() % 80; n > 0 && r.more(); --n) s.push_back(static_cast<char>(r.Byte()));
      return Value(s);
    }
    case 4: return Value::Custom(vexel::Vector3s(r.Raw<int16_t>(), r.Raw<int16_t>(), r.Raw<int16_t>()));
    case 5: return Value(static_cast<int16_t>(r.Byte() % 4));
    case 6: return Value("-");
    default: return Value();
  }
}

struct Catalogue {
  vexel::testing::Client client;
  Catalogue() {
    vexel::Vector3i::Register();
    auto& c = client.world.Spawn("catalogue").AddComponent<vexel::InventoryScript>();
    c.weaponParams.clear();
    for (int i = 0; i < 16; ++i) {
      auto w = std::make_shared<vexel::WeaponParamsObj>();
      w->clipSize = {30};
      w->maxAmount = 120;
      c.weaponParams.push_back(w);
    }
    c.itemDesc = {std::make_shared<vexel::ItemDescObj>(), std::make_shared<vexel::ItemDescObj>()};
    c.PrepareCatalogue();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Catalogue* catalogue = new Catalogue();
  catalogue->client.MakeCurrent();
  Reader r{data, size};
  engine::ValueArray values;
  while (r.more() && values.size() < 40) values.push_back(Next(r));

  if (const auto gifts = vexel::GiftList::Read(values)) {
    const size_t n = gifts->items ? gifts->entries.size() : gifts->weapons.size();
    if (n > static_cast<size_t>(vexel::GiftList::kMaxEntries)) std::abort();
    for (const vexel::FastInventarCnt& e : gifts->entries)
      if (e.fi.Type != vexel::InventarType::items || e.fi.Num < 0 || e.fi.Num > 1 || e.cnt < 1) std::abort();
    for (int32_t w : gifts->weapons)
      if (w < 0 || w >= 16) std::abort();
  }
  if (const auto drop = vexel::WeaponWorld::ParseData(values)) {
    if (drop->weaponId < 0 || drop->weaponId >= 16 || drop->bullets < 0 || drop->bullets > 120 || drop->clips < 0 ||
        drop->clips > 30 || drop->setup.size() > 64)
      std::abort();
    if (drop->direction && !(drop->direction->magnitude() <= 1.01f)) std::abort();
  }
  // No battle: no character is driven by anyone, so nothing may pass.
  if (vexel::PlacedItem::ValidData(values, 2, &catalogue->client.peer())) std::abort();
  return 0;
}
