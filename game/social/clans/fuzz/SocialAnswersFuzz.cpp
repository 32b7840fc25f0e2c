// libFuzzer target for the clan, friend and statistics answers (built by
// scripts/fuzz). The first byte picks the reader, fed the rest: 0 a clan
// answer (832) on a clan screen, 1 the members' profiles (906) on it, 2 the
// join requests (8332), 3 the statistics answer (200), 4 the friend list (905).
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/data/DataTesting.h"
#include "game/social/clans/ClanMenu.h"
#include "game/social/clans/RequestTab.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vexel::testing::Profile* profile = new vexel::testing::Profile();
  static vexel::ClanMenu* screen = &vexel::ClanMenu::Fill<vexel::ClanMenu>(profile->world.Spawn("clan"));
  static vexel::RequestTab* requests = screen->tabs[2]->GetComponent<vexel::RequestTab>();
  static vexel::ObjectsHolderScript* root = [] {
    auto& r = profile->world.Spawn("root").AddComponent<vexel::ObjectsHolderScript>();
    r.friends.emplace();
    return &r;
  }();
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0: screen->onLoaded(rest); break;
    case 1: screen->cbLoadProfiles906(rest); break;
    case 2:
      requests->onReqUpdate(rest);
      if (requests->items().size() > 1000) requests->set_items({});
      break;
    case 3:
      (void)profile->gps->ReadStatistics(nlohmann::json::parse(rest, nullptr, false), profile->gps->GetLocalStatistic());
      break;
    case 4:
      root->onFriendsIds905(rest);
      if (root->friends->size() > 1000) root->friends->clear();
      break;
  }
  return 0;
}
