#pragma once
// Test fixture: a world with the shipped catalogue and a fresh profile on one root
// object, the profile's tables sized.
#include "engine/core/Testing.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponSkins.h"

namespace vexel::testing {

struct Profile {
  engine::testing::World world;
  InventoryScript* is = nullptr;
  GameParamsScript* gps = nullptr;

  Profile() {
    engine::SceneObject& root = world.Spawn("root");
    InstallDataLinks();
    is = &root.AddComponent<InventoryScript>();
    gps = &root.AddComponent<GameParamsScript>();
    gps->Init();
  }
  WeaponParamsObj& weapon(int id) { return *is->weaponParams.at(static_cast<size_t>(id)); }
  WSkinDescObj& skin(int id) { return *WeaponSkins::Get(id); }
  // The registry id of a catalogue record by asset name; -1 when none.
  int skinId(std::string_view name) const {
    for (const auto& s : is->weaponSkins)
      if (s->name == name) return s->id;
    return -1;
  }
};

}  // namespace vexel::testing
