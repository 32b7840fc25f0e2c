/*
 * Stands up enough of the game for a map object to run in a test without networking.
 * MapObjectWorld publishes its assets, cube container and controller through static pointers, so
 * the spawn helpers and the code under test find them there. A command sent to the hub is first
 * logged and then carried out at once on the matching object, while calls on the character only
 * leave records behind. The MapObjectWorld has to exist before SpawnArea or SpawnTrigger is
 * called, since both write their template into the published assets.
 */
#pragma once
// A small world for the map objects' tests: block assets, a sized world
// container, a profile, a battle controller whose hub applies area commands
// and door changes on this client as the networking hub does, and a character
// that records what the map does to it.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/app/Vexel.h"
#include "game/data/DataLinks.h"
#include "game/data/GameParamsScript.h"
#include "game/world/ActionAreaScript.h"
#include "game/world/BattleWorldView.h"
#include "game/world/CubeGen.h"
#include "game/world/MapBattleHub.h"
#include "game/world/MapCharacter.h"
#include "game/world/WorldCubes.h"
#include "game/world/WorldTesting.h"

namespace vexel::testing {

// Tests set the plain fields to choose what map code is told, and read the vectors to see what it
// did, in call order. By default it is a living character owned by this client.
class FakeCharacter : public MapCharacter {
 public:
  bool isDead = false;
  int32_t view = 0;
  bool mine = true;
  int32_t id = 7;
  int32_t weapon = 0;
  bool keys = true;
  engine::Vector3 move;
  std::vector<std::pair<engine::Vector3, engine::Vector3>> teleports;
  std::vector<std::pair<engine::Vector3, float>> pushes;
  std::vector<DamageMessage> damages;
  // GetNewWeapon fills this by position, so the field order must stay that of its arguments;
  // swapping two fields of one type would still compile and mislabel the records.
  struct NewWeapon {
    int32_t weaponId, bullets, clips;
    bool drop, local, switchTo;
  };
  std::vector<NewWeapon> newWeapons;

  bool dead() const override { return isDead; }
  int32_t viewType() const override { return view; }
  bool isMine() const override { return mine; }
  int32_t onlineId() const override { return id; }
  int32_t currentWeapon() const override { return weapon; }
  // Hands out a reference, so whatever map code writes to the direction shows up in `move`.
  engine::Vector3& moveDir() override { return move; }
  void TeleportTo(const engine::Vector3& p, const engine::Vector3& e) override { teleports.emplace_back(p, e); }
  void JumperPush(const engine::Vector3& d, float f) override { pushes.emplace_back(d, f); }
  // The four flags are ignored; `keys` alone decides the answer.
  bool HaveKeys(bool, bool, bool, bool) override { return keys; }
  void ApplyDamage(const DamageMessage& d) override { damages.push_back(d); }
  void GetNewWeapon(int32_t w, int32_t b, int32_t c, bool drop, bool local, bool sw) override {
    newWeapons.push_back({w, b, c, drop, local, sw});
  }
  std::vector<std::pair<int32_t, int32_t>> healths;  // group, amount
  std::vector<std::array<int32_t, 4>> restores;
  void GiveHealth(int32_t group, int32_t amount) override { healths.emplace_back(group, amount); }
  void RestoreBullets(const std::array<int32_t, 4>& a) override { restores.push_back(a); }
  std::vector<engine::Vector3> respawns;
  // Stores the position as a value, so the record stays readable after the place has moved or
  // gone.
  void SurvivalRespawn(engine::Transform& place) override { respawns.push_back(place.position()); }
};

class FakeHub : public MapBattleHub {
 public:
  std::vector<AAParameters> sent;
  std::vector<std::pair<int32_t, int32_t>> itemStates;
  // While this is null the hub only records; MapObjectWorld points it at its cubes.
  WorldCubes* world = nullptr;

  void SetAAParameters(const AAParameters& p, int32_t) override {
    sent.push_back(p);
    // Element 14 of the parameters is the id the area is looked up by. An id that matches no area
    // leaves just the record, and an object that is found must carry an ActionAreaScript.
    if (engine::SceneObject* area = world ? world->FindAAGO(p[14]) : nullptr)
      area->GetComponent<ActionAreaScript>()->UpdateParameters(p);
  }
  void ChangeItemState(int32_t id, int32_t state) override {
    itemStates.emplace_back(id, state);
    // Goes by message name, so the hub needs no knowledge of which script on the item handles the
    // state.
    if (engine::SceneObject* item = world ? world->FindObject(id) : nullptr)
      item->SendMessage("ChangeItemState", engine::Value(state), engine::SendMessageOptions::RequireReceiver);
  }
};

class FakeBattleController : public BattleWorldView {
 public:
  FakeHub hubImpl;
  MapCharacter* player = nullptr;
  engine::SceneObject* object = nullptr;
  std::vector<std::string> messages;
  int saves = 0;

  engine::Transform* battleCamera() const override { return nullptr; }
  GameMode gameMode() const override { return GameMode::shooter; }
  bool localPlayerTeam(int32_t&) const override { return false; }
  MapCharacter* localPlayer() const override { return player; }
  // The interface's const accessor has to give out a hub that can be changed, hence the cast on
  // the member.
  MapBattleHub* hub() const override { return const_cast<FakeHub*>(&hubImpl); }
  engine::SceneObject* controllerObject() const override { return object; }
  void printMessage(const std::string& text, const engine::Color&) override { messages.push_back(text); }
  void addSave() override { ++saves; }
};

inline std::shared_ptr<engine::Template> SliceTemplate() {
  return std::make_shared<engine::Template>("slice", [](engine::SceneObject& root) {
    root.AddComponent<engine::MeshFilter>();
    root.AddComponent<engine::MeshRenderer>();
    root.AddComponent<engine::MeshCollider>();
  });
}

// Keep one alive at a time and leave it in place: the static pointers refer to this instance's
// members, and the destructor sets them to null whichever instance set them last. `battle.player`
// and `battle.object` stay null until a test assigns them.
struct MapObjectWorld {
  engine::testing::World world;
  WorldCubes* cubes = nullptr;
  FakeBattleController battle;

  explicit MapObjectWorld(int size = 32) {
    CubeGen::ASS = MakeAssets();
    cubes = &world.Spawn("WorldCubes").AddComponent<WorldCubes>();
    cubes->Init(size, size, size);
    CubeGen::WCS = cubes;
    battle.hubImpl.world = cubes;
    BattleWorldView::current = &battle;
    InstallDataLinks();
    world.Spawn("profile").AddComponent<GameParamsScript>();
  }
  ~MapObjectWorld() {
    // The destructor body runs before the members are destroyed, so the pointers are cleared while
    // the battle and the cubes still exist.
    BattleWorldView::current = nullptr;
    CubeGen::WCS = nullptr;
    CubeGen::ASS = nullptr;
  }
};

}  // namespace vexel::testing

namespace vexel::testing {

// An area item as the templates make it: item properties, the area and its slice template.
inline engine::SceneObject& SpawnArea(MapObjectWorld& w, int item = 110) {
  auto& assets = *CubeGen::ASS;
  // Grows the table only when the slot is lacking: item 110 needs at least 111 entries. Any
  // template already in the slot is replaced.
  if (assets.gameItemsGO.size() <= static_cast<size_t>(item)) assets.gameItemsGO.resize(static_cast<size_t>(item) + 1);
  assets.gameItemsGO[static_cast<size_t>(item)] = std::make_shared<engine::Template>("area", [](engine::SceneObject& r) {
    r.AddComponent<MapItemProps>();
    r.AddComponent<ActionAreaScript>().AAsimplePrefab = SliceTemplate();
  });
  // The id is the number of items present before the call, so the first item in a fresh world gets
  // 0. The return below relies on the new item being the last in the list.
  w.cubes->CreateGameItem(item, 0, 0, 0, 0, 0, static_cast<int>(w.cubes->gameItems.size()));
  return w.cubes->gameItems.back()->gameObject();
}

// A character on a kinematic body with a small box, placed at `pos`, on the
// layer given (this client's own player by default).
inline FakeCharacter& SpawnCharacter(engine::testing::World& world, engine::Vector3 pos,
                                     int layer = MapCharacter::kOwnPlayerLayer, const char* tag = "Player") {
  engine::SceneObject& o = world.Spawn("character");
  o.transform().set_position(pos);
  o.set_layer(layer);
  o.set_tag(tag);
  o.AddComponent<engine::BoxCollider>().set_size(engine::Vector3(0.5f, 0.5f, 0.5f));
  // Kinematic, so gravity and contacts do not shift the character from where the test puts it.
  o.AddComponent<engine::Rigidbody>().set_isKinematic(true);
  return o.AddComponent<FakeCharacter>();
}
// Does not make the character the local player; a test that needs one sets `battle.player` itself.
inline FakeCharacter& SpawnCharacter(MapObjectWorld& w, engine::Vector3 pos, int layer = MapCharacter::kOwnPlayerLayer,
                                     const char* tag = "Player") {
  return SpawnCharacter(w.world, pos, layer, tag);
}

}  // namespace vexel::testing

#include "game/world/TriggerScript.h"

namespace vexel::testing {

// A trigger item at a cell, with a 2-unit trigger box round it.
inline TriggerScript& SpawnTrigger(MapObjectWorld& w, int x, int y, int z, int item = 117) {
  auto& assets = *CubeGen::ASS;
  if (assets.gameItemsGO.size() <= static_cast<size_t>(item)) assets.gameItemsGO.resize(static_cast<size_t>(item) + 1);
  assets.gameItemsGO[static_cast<size_t>(item)] =
      std::make_shared<engine::Template>("trigger", [](engine::SceneObject& r) {
        r.AddComponent<MapItemProps>();
        r.AddComponent<TriggerScript>();
        auto& box = r.AddComponent<engine::BoxCollider>();
        // A box centred on the item reaches 1 unit each way, so SpawnCharacter's box of half size
        // 0.25 overlaps it up to 1.25 units from the centre along an axis.
        box.set_size(engine::Vector3(2, 2, 2));
        box.set_isTrigger(true);
      });
  // The id is derived from the cell here, not from a running count as in SpawnArea.
  w.cubes->CreateGameItem(item, 0, x, y, z, 0, WorldCubes::ItemId(x, y, z));
  return *w.cubes->gameItems.back()->GetComponent<TriggerScript>();
}

inline WireScript& SpawnWire(MapObjectWorld& w, int trigger, int delay, TriggerTargetType kind, int xt, int yt = 0,
                             int zt = 0) {
  auto& wire = w.world.Spawn("wire").AddComponent<WireScript>();
  // The trigger number is passed as its low byte and the rest: 300 becomes 44 and 1, as 1 * 256 +
  // 44 = 300.
  wire.SetParameters(trigger & 0xFF, trigger >> 8, delay, static_cast<int>(kind), xt, yt, zt, 0);
  return wire;
}

}  // namespace vexel::testing
