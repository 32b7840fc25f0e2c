// libFuzzer target for the character's stream and property readers (built by
// scripts/fuzz). The input is turned into typed values, one kind byte then its
// payload, and read as a state record, a rejoin record and a property table;
// an accepted record must hold only finite positions and bounded texts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/value/Hashtable.h"
#include "engine/value/Value.h"
#include "game/net/PhotonStream.h"
#include "game/net/fuzz/FuzzBytes.h"
#include "game/player/PlayerProperties.h"
#include "game/player/PlayerStreams.h"

namespace {

using engine::Value;

using Reader = vexel::fuzz::FuzzBytes;

Value Next(Reader& r) {
  switch (r.Byte() % 8) {
    case 0: return Value(r.Byte());
    case 1: return Value(r.Raw<int16_t>());
    case 2: return Value(r.Raw<int32_t>());
    case 3: return Value(r.Raw<float>());
    case 4: {
      const float x = r.Raw<float>(), y = r.Raw<float>(), z = r.Raw<float>();
      return Value(engine::Vector3{x, y, z});
    }
    case 5: {
      std::string s(r.Byte() % 96, 'a');
      for (char& c : s) c = static_cast<char>(r.Byte());
      return Value(s);
    }
    case 6: return Value(engine::ShortArray(r.Byte() % 16, r.Raw<int16_t>()));
    default: return Value();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetEcho(false);
    return true;
  }();
  (void)quiet;
  Reader r{data, size};
  engine::ValueArray values;
  while (r.more() && values.size() < 64) values.push_back(Next(r));

  vexel::PhotonStream state(false, values);
  if (const auto s = vexel::ReadCharacterState(state)) {
    if (!engine::Vector3::IsFinite(s->position) || !engine::Vector3::IsFinite(s->moveDir)) std::abort();
    if (s->setup.size() > vexel::CharacterState::kMaxSetupLength) std::abort();
  }
  vexel::PhotonStream rejoin(false, values);
  if (const auto j = vexel::ReadRejoin(rejoin)) {
    for (const auto& slot : j->slots)
      if (slot.bullets < 0 || slot.clips < 0 || slot.count < 0) std::abort();
  }
  engine::Hashtable props;
  static const char* keys[] = {"t", "@p", "@f", "@d", "@h", "@s", "@c", "@a", "l", "r0"};
  for (size_t i = 0; i < values.size(); ++i) props.Set(Value(keys[i % 10]), values[i]);
  vexel::PlayerFacts facts;
  vexel::ReadPlayerKeys(props, facts);
  (void)vexel::TitulIdOf(facts.profileCustom);
  (void)vexel::RatingOf(props);
  vexel::ParseWeaponExp(facts.playerClothes);
  return 0;
}
