#pragma once
// Test fixture: the battle scene's UI root made by the one builder on a
// 1000 × 600 screen, with an app root, a profile, a catalogue of three
// weapons and a match controller outside any room whose own player is made
// on demand.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/input/Input.h"
#include "engine/ui/UITesting.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"
#include "game/battle/BattleControllerScript.h"
#include "game/battle/testing/TestPlayers.h"
#include "game/combat/ActiveGrenades.h"
#include "game/combat/WeaponScript.h"
#include "game/data/GameParamsScript.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/NetTesting.h"
#include "game/ui/battle/BattleUiBuilder.h"
#include "game/ui/battle/UIHUD.h"
#include "game/ui/frame/Plex2UI.h"

namespace vexel::testing {

struct HudWorld {
  Client client;
  engine::testing::World& world = client.world;
  ObjectsHolderScript* oh = nullptr;
  GameParamsScript* gps = nullptr;
  InventoryScript* is = nullptr;
  BattleControllerScript* bcs = nullptr;
  Plex2UI* ui = nullptr;
  UIHUD* hud = nullptr;

  HudWorld() {
    engine::Input::System().SetScreenSize(1000, 600);
    ObjectsHolderScript::links() = {};
    oh = &world.Spawn("ObjectsHolder").AddComponent<ObjectsHolderScript>();
    engine::SceneObject& data = world.Spawn("data");
    is = &data.AddComponent<InventoryScript>();
    gps = &data.AddComponent<GameParamsScript>();
    Vexel::Register(Vexel::GPS, gps);
    bcs = &world.Spawn("BattleController").AddComponent<BattleControllerScript>();
    Vexel::Register(Vexel::BCS, bcs);
    ui = &BattleUiBuilder::Build();
    hud = BattleUiBuilder::hudOf(*ui);
    bcs->hud = hud;
    world.Step();
    // After the catalogue's start: 0 a rifle with an icon, 1 a knife without
    // ammunition, 2 a gun without icon.
    is->weaponParams.clear();
    for (auto [icon, bullets, type] : {std::tuple{"bullet_1", 1, 1}, std::tuple{"", 0, 0}, std::tuple{"", 1, 9}}) {
      auto w = std::make_shared<WeaponParamsObj>();
      w->hudicon = icon;
      w->UsingBullets = bullets;
      w->BulletsType = type;
      is->weaponParams.push_back(w);
    }
  }
  ~HudWorld() {
    ActiveGrenades::Grenades.clear();  // a test's own grenades
    Vexel::Unregister(Vexel::BCS, bcs);
    ObjectsHolderScript::links() = {};
  }

  PlayerScript& Own(int32_t team = -1) {
    PlayerScript& ps = SpawnCharacter(world, client.peer(), "me", client.peer().LocalPlayer->ID(), team);
    bcs->ps = &ps;
    world.Step();  // its start: it becomes the viewer and the HUD begins its game
    return ps;
  }
  WeaponScript& InHand(PlayerScript& ps, int32_t id, int32_t clips, int32_t bullets) {
    WeaponScript& w = world.Spawn("weapon").AddComponent<WeaponScript>();
    w.clips = clips;
    w.bullets = bullets;
    ps.weaponGOScript = &w;
    ps.currentWeapon_ = id;
    return w;
  }
  engine::SceneObject& Object(std::string_view name) { return *engine::ui::testing::FindByName(ui->gameObject(), name); }
  bool Shown(std::string_view name) {
    engine::SceneObject* o = engine::ui::testing::FindByName(ui->gameObject(), name);
    return o && o->activeInHierarchy();
  }
  static bool Active(const engine::SceneObject* o) { return o && o->activeSelf(); }
  template <class T>
  static bool Active(const engine::Ref<T>& c) { return c && c->gameObject().activeSelf(); }
};

}  // namespace vexel::testing
