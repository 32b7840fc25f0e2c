/*
 * Connects lower-level tables and settings objects to the live profile, server script, skin
 * registry and catalogue by storing callbacks in them. Callbacks that need the profile or the
 * server fetch Vexel::GPS or Vexel::SS again on each call and fall back to a neutral value, or to
 * the device clock, while it is null. The skin, mission, task and server-code callbacks pass their
 * arguments straight on. The catalogue is different: its address is stored once, during
 * installation.
 */
#include "game/data/DataLinks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "game/app/GUIConsole.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/PlayerConfig.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "game/backend/ServerScript.h"
#include "game/data/CatalogueResources.h"
#include "game/data/FastInventar.h"
#include "game/data/GameParamsScript.h"
#include "game/data/MissionBox.h"
#include "game/data/RatingConfigObj.h"
#include "game/data/SeasonConfigObj.h"
#include "game/data/TaskBox.h"
#include "game/data/WeaponSkins.h"

namespace vexel {

namespace {

// A balance from an answer's number: whole, within the int range; NaN is 0.
int Balance(double value) {
  // NaN has to go first: comparisons with it are false, so std::clamp would return it unchanged,
  // and converting NaN to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // The limits are applied while the value is still a double, which holds both int limits exactly,
  // so the cast stays in range: 3e9 becomes 2147483647 and -2.7 becomes -2.
  return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}

}  // namespace

// Vexel::RM must already be set, because the last statement writes through it. GPS may still be
// null, as in the Profile fixture, which calls this before it adds the GameParamsScript.
void InstallDataLinks() {
  PlayerConfig::SetSource([]() -> PlayerConfig* {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? &gps->playerConfig : nullptr;
  });
  RatingConfigObj::SetSource([]() -> RatingConfigObj* {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? &gps->RatingConfig : nullptr;
  });
  SeasonConfigObj::SetBattlepassCheck([] {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr && gps->IsBattlepassBought();
  });

  ObjectsHolderLinks& root = ObjectsHolderScript::links();
  root.builtInMaps = []() -> std::vector<BuiltInMap>* {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? &gps->builtInMaps : nullptr;
  };
  root.playerLevelIndex = [] {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? gps->playerLevelIndex : 0;
  };
  root.levelMaxAvail = [] {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? gps->levelMaxAvail : 0;
  };
  root.setMoney = [](double value) {
    if (GameParamsScript* gps = Vexel::GPS.get()) gps->playerMoney = Balance(value);
  };
  root.updateMission = [](int id, int score) { data::MissionBox::updateMission(id, score); };
  root.updateTask = [](int id, int score) { data::TaskBox::updateTask(id, score); };

  FastInventarLinks& items = FastInventar::links();
  items.internSkin = [](std::string_view code) { return WeaponSkins::Intern(code); };
  items.isStattrackSkin = [](int skinId) { return WeaponSkins::IsStattrackSkin(skinId); };
  items.customCodeById = [](int skinId) { return WeaponSkins::GetCustomCodeById(skinId); };
  // Without a profile the end time is 0, a moment in 1970, so FastInventar::GetSpecItemEndTime
  // treats the item as expired and extends it from now.
  items.specItemEndTime = [](int specItemId) -> double {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? gps->SpecItem(specItemId) : 0;
  };
  items.decodeServerCode = [](std::string_view code) { return ServerScript::DecodeServerCode(code); };
  // Both branches give seconds since the Unix epoch, so callers can compare the result with stored
  // end times whichever clock answered.
  items.serverUnixTime = []() -> double {
    ServerScript* ss = Vexel::SS.get();
    return ss != nullptr ? ss->UnixTime()
                         : std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };

  GUIConsoleLinks& console = GUIConsole::links();
  console.playerId = [] {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? gps->playerId : 0;
  };
  console.playerName = [] {
    GameParamsScript* gps = Vexel::GPS.get();
    return gps != nullptr ? gps->playerName() : std::string();
  };

  Vexel::RM->catalogue = &CatalogueResources::Instance();
}

}  // namespace vexel
