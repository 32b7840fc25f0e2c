// libFuzzer target for the profile data read from answers and peers (built by
// scripts/fuzz). The first byte picks the reader: 0 the profile's weapon-skin,
// kill-counter and unlock objects, 1 the quick slots' short form of another
// player, 2 a skin code, 3 to 8 the meta-game tables (offers, packs, clans,
// missions, tasks, characters), each fed the rest as JSON.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/data/DataTesting.h"
#include "game/data/Clans.h"
#include "game/data/MissionBox.h"
#include "game/data/OfferBox.h"
#include "game/data/PackBox.h"
#include "game/data/PlayerChars.h"
#include "game/data/TaskBox.h"
#include "game/data/WeaponUpgrade.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vexel::testing::Profile* profile = new vexel::testing::Profile();
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0]) {
    case 0: {
      const nlohmann::json j = nlohmann::json::parse(rest, nullptr, false);
      vexel::WeaponSkins::Parse(j);
      vexel::WeaponUpgrade::Parse(j);
      vexel::ItemUnlock::Parse(j);
      vexel::WeaponUpgrade::killcnt.clear();  // one answer's counters at a time
      break;
    }
    case 1: {
      std::vector<std::int16_t> shorts(rest.size() / 2);
      for (size_t i = 0; i < shorts.size(); ++i)
        shorts[i] = static_cast<std::int16_t>(static_cast<uint8_t>(rest[2 * i]) | (static_cast<uint8_t>(rest[2 * i + 1]) << 8));
      (void)vexel::GameParamsScript::FastInventarFromShort(shorts);
      break;
    }
    case 3: vexel::OfferBox::init(nlohmann::json::parse(rest, nullptr, false), 1'800'000'000); break;
    case 4:
      vexel::PackBox::parse(nlohmann::json::parse(rest, nullptr, false));
      (void)vexel::PackBox::list(nullptr, true);
      (void)vexel::PackBox::SelectBlackMarketPacks();
      break;
    case 5: {
      const nlohmann::json j = nlohmann::json::parse(rest, nullptr, false);
      (void)vexel::data::Clans::parse(j);
      (void)vexel::data::Clans::parseMembers(j);
      (void)vexel::data::Clans::parseWars(j);
      (void)vexel::data::Clans::parseXRef(j);
      vexel::data::Clans::Reset();
      break;
    }
    case 6:
      vexel::data::MissionBox::parse(nlohmann::json::parse(rest, nullptr, false));
      vexel::data::MissionBox::updateMissions();
      for (const auto& m : vexel::data::MissionBox::missions) (void)vexel::data::MissionBox::GetMissionDesc(m);
      break;
    case 7:
      vexel::data::TaskBox::parse(nlohmann::json::parse(rest, nullptr, false));
      for (const auto& t : vexel::data::TaskBox::tasks) (void)t->isFinished();
      break;
    case 8: vexel::PlayerChars::parse(nlohmann::json::parse(rest, nullptr, false)); break;
    default: {
      const int id = vexel::WeaponSkins::Intern(rest);
      (void)vexel::WeaponSkins::GetBaseSkinid(id);
      (void)vexel::WeaponSkins::IsStattrackSkin(id);
      break;
    }
  }
  (void)profile;
  return 0;
}
