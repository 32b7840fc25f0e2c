// Battle items in an offline world: where a placed item lands (on a wall
// within reach, else a fixed step ahead), the floor item's room check, and
// the grenade throw's speed and damage record.
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/CombatTesting.h"
#include "game/combat/ItemPropsScript.h"
#include "game/combat/MagicItem.h"
#include "game/combat/NetGrenadeScript.h"

namespace vexel {
namespace {

using engine::Quaternion;
using engine::Value;
using engine::Vector3;
using testing::CombatWorld;

// A placed object: records who placed it.
class Placed : public engine::Behaviour {
 public:
  engine::Ref<Pawn> owner;
  void SetOwner(const engine::Ref<Pawn>& p) { owner = p; }
  ENGINE_MESSAGES_INLINE(Placed, SetOwner)
};

class BattleItems : public ::testing::Test {
 protected:
  void SetUp() override {
    player = &w.Pawn<testing::FakeCharacter>("player", {10, 1, 10}, 1001);
    ASSERT_TRUE(DizuvoNetwork::CreateRoom("items"));  // the offline room
    engine::Templates::Register("Items/Turret", [](engine::SceneObject& o) {
      o.AddComponent<PhotonView>();
      o.AddComponent<Placed>();
    });
    engine::Templates::Register("Frag", [](engine::SceneObject& o) {
      o.AddComponent<PhotonView>();
      o.AddComponent<engine::Rigidbody>().set_useGravity(false);
      auto& g = o.AddComponent<NetGrenadeScript>();
      g.detonateTime = 100;
      g._inAirTorque = false;
    });
  }
  template <class T>
  T& Item(ItemPlaceType place, const char* name = "Items/Turret") {
    auto& o = w.client.world.Spawn(name);
    o.transform().set_position({0, 50, 0});
    o.AddComponent<ItemPropsScript>().placeType = place;
    auto& item = o.AddComponent<T>();
    item.resourceName = name;
    return item;
  }

  CombatWorld w;
  testing::FakeCharacter* player = nullptr;
};

TEST_F(BattleItems, AWallItemSticksWithinReachElseLiesAFixedStepAhead) {
  struct Case {
    const char* what;
    bool self;   // MagicThis places its own template
    float wall;  // z of the wall's face; 0: none
    Vector3 at;
  } cases[] = {
      {"no surface within reach", false, 0, {10, 1, 10.5f}},
      {"its own template, no surface", true, 0, {10, 1, 11}},
      {"a surface within reach", false, 10.8f, {10, 2.3f, 10.8f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneObject* wall = nullptr;
    if (c.wall > 0) wall = &w.Box("wall", {10, 2, c.wall + 0.25f}, {4, 4, 0.5f});
    w.client.world.Step();
    engine::Physics::SyncTransforms();
    MagicItem& item = c.self ? Item<MagicThis>(ItemPlaceType::onAnyCube) : Item<MagicItem>(ItemPlaceType::onAnyCube);
    engine::SceneObject* made = item.Use(*player);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), c.at);
    EXPECT_EQ(made->tag(), "ThisPlayerItem");
    EXPECT_EQ(made->GetComponent<Placed>()->owner.get(), player);
    if (c.wall > 0)
      EXPECT_EQ(made->transform().forward(), Vector3(0, 0, -1)) << "facing away from the wall";
    else
      EXPECT_EQ(made->transform().rotation(), Quaternion::identity);
    engine::Object::Destroy(made);
    engine::Object::Destroy(&item.gameObject());
    if (wall != nullptr) engine::Object::Destroy(wall);
    w.client.world.Step();
  }
}

TEST_F(BattleItems, AFloorItemIsRefusedWhenSomethingStandsInItsRoom) {
  MagicThis& item = Item<MagicThis>(ItemPlaceType::onFloor);
  w.client.world.Step();
  engine::Physics::SyncTransforms();
  EXPECT_TRUE(item.canUse(*player));
  auto& crate = w.Box("crate", {10, 2, 11}, {0.5f, 0.5f, 0.5f});
  w.client.world.Step();
  engine::Physics::SyncTransforms();
  EXPECT_FALSE(item.canUse(*player));
  crate.transform().set_position({10, 2, 13});
  w.client.world.Step();
  engine::Physics::SyncTransforms();
  EXPECT_TRUE(item.canUse(*player)) << "beyond the capsule";
}

TEST_F(BattleItems, ALevelThrowLeavesAtAboutSixteenPointEightWithTheThrowersRecord) {
  auto& o = w.client.world.Spawn("grenade item");
  auto& item = o.AddComponent<MagicGrenade>();
  item.grenadeGO = engine::Templates::Find("Frag");
  item.damage = 180.7f;
  item._itemId = 4;
  player->team = 1;
  engine::SceneObject* made = item.Use(*player);
  ASSERT_NE(made, nullptr);
  auto* g = made->GetComponent<NetGrenadeScript>();
  ASSERT_TRUE(g->dm.has_value());
  EXPECT_EQ(g->dm->damage, 180);
  EXPECT_EQ(g->dm->id_killer, 1001);
  EXPECT_EQ(g->dm->weaponType, -3);
  EXPECT_EQ(g->dm->team, 1);
  const engine::ValueArray* data = PhotonView::Get(*made)->instantiationData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(*data, (engine::ValueArray{Value(int32_t{1001}), Value(int16_t{4})}));
  w.client.world.Step();
  const Vector3 v = made->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_NEAR(v.magnitude(), 16.77f, 0.05f);
  EXPECT_NEAR(v.y, 7.5f, 0.05f);
}

}  // namespace
}  // namespace vexel
