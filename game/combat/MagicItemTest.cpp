// Battle items in an offline world: where a placed item lands (on a wall
// within reach, else a fixed step ahead), the floor item's room check, and
// the grenade throw's speed and damage record.
#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/pawn/DamageMessage.h"
#include "game/combat/AreaDamage.h"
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

// An offline room with one player at (10, 1, 10) whose id is 1001. The expected positions and ids
// in the tests follow from these values.
class BattleItems : public ::testing::Test {
 protected:
  void SetUp() override {
    player = &w.Pawn<testing::FakeCharacter>("player", {10, 1, 10}, 1001);
    ASSERT_TRUE(DizuvoNetwork::CreateRoom("items"));  // the offline room
    engine::Templates::Register("Items/Turret", [](engine::SceneObject& o) {
      o.AddComponent<PhotonView>();
      o.AddComponent<Placed>();
    });
    // Gravity, air torque and an early detonation are ruled out, so the velocity read after a step
    // comes from the throw alone.
    engine::Templates::Register("Frag", [](engine::SceneObject& o) {
      o.AddComponent<PhotonView>();
      o.AddComponent<engine::Rigidbody>().set_useGravity(false);
      auto& g = o.AddComponent<NetGrenadeScript>();
      g.detonateTime = 100;
      g._inAirTorque = false;
    });
  }
  // The item's object is named after the template because MagicThis places by object name and
  // MagicItem by `resourceName`; one name serves both.
  template <class T>
  T& Item(ItemPlaceType place, const char* name = "Items/Turret") {
    auto& o = w.client.world.Spawn(name);
    // Far above the player, which keeps the item out of the aim ray and shows that placement is
    // measured from the player and not from the item.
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
  // The expected z tells the paths apart: 10.5 is MagicItem's half step, 11 is MagicThis's full
  // unit, and 10.8 is the wall's face. The height of 2.3 in the last case comes from the aim ray,
  // whereas the fallbacks keep the body's height of 1.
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
    // The box is 0.5 deep, so its centre lies 0.25 behind the face: a face at 10.8 needs a centre
    // at 11.05.
    if (c.wall > 0) wall = &w.Box("wall", {10, 2, c.wall + 0.25f}, {4, 4, 0.5f});
    w.client.world.Step();
    // The raycast in `Use` must see the wall just added.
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
    // Object, item and wall all go before the next case, so that none of them can stop its ray.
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
  // The crate spans 1.75 to 2.25 in height around z = 11. The capsule's axis runs from (10, 1.5,
  // 11) to (10, 2.5, 11), straight through it.
  auto& crate = w.Box("crate", {10, 2, 11}, {0.5f, 0.5f, 0.5f});
  w.client.world.Step();
  engine::Physics::SyncTransforms();
  EXPECT_FALSE(item.canUse(*player));
  // The crate's near face is now at z = 12.75, while the capsule reaches only to 11.4.
  crate.transform().set_position({10, 2, 13});
  w.client.world.Step();
  engine::Physics::SyncTransforms();
  EXPECT_TRUE(item.canUse(*player)) << "beyond the capsule";
}

// `Prepare` is not called; damage and item id are set directly, so the test needs no catalogue
// entry.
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
  // 180.7 loses its fraction in the cast to a whole number.
  EXPECT_EQ(g->dm->damage, 180);
  EXPECT_EQ(g->dm->id_killer, 1001);
  // The code for the default `damageType`, Grenade.
  EXPECT_EQ(g->dm->weaponType, -3);
  EXPECT_EQ(g->dm->team, 1);
  const engine::ValueArray* data = PhotonView::Get(*made)->instantiationData();
  ASSERT_NE(data, nullptr);
  // The types matter as well as the values: the thrower's id is sent with 32 bits and the item id
  // with 16.
  EXPECT_EQ(*data, (engine::ValueArray{Value(int32_t{1001}), Value(int16_t{4})}));
  w.client.world.Step();
  const Vector3 v = made->GetComponent<engine::Rigidbody>()->velocity();
  // A level aim (0, 0, 1) with an upward share of 0.5 gives (0, 0.5, 1), and times 15 that is (0,
  // 7.5, 15), whose length is about 16.77. The mass cancels out.
  EXPECT_NEAR(v.magnitude(), 16.77f, 0.05f);
  EXPECT_NEAR(v.y, 7.5f, 0.05f);
}

// The blast at (10, 1.5, 10) is about 1.1 from `near` and about 4 from `far`, with the default
// radius of 2. The player is closest of all at 0.5, so only the matching id can spare it.
TEST_F(BattleItems, AFreezeBlastStopsWhatIsInRangeButSparesTheCharacterThatSetItOff) {
  auto& near = w.Pawn("near", {11, 1, 10}, 2001);  // another character, inside the radius
  auto& far = w.Pawn("far", {14, 1, 10}, 3001);
  auto& blast = w.client.world.Spawn("freeze");
  blast.transform().set_position({10, 1.5f, 10});
  auto& freeze = blast.AddComponent<MagicFreezeScript>();
  freeze.freezeTime = 4.5f;
  DamageMessage dm;
  dm.id_killer = 1001;
  dm.team = 1;
  // Sent before the first step, since `Start` reads the killer and team when it runs.
  blast.SendMessage("SetDamageParam", Value::Custom(dm), engine::SendMessageOptions::RequireReceiver);
  engine::Physics::SyncTransforms();
  w.client.world.Step();
  EXPECT_TRUE(player->freezes.empty()) << "the one who set it off";
  ASSERT_EQ(near.freezes.size(), 1u);
  // The team from the damage record and the changed freeze time must both reach the target.
  EXPECT_EQ(near.freezes[0], (FreezeStruct{1, 4.5f}));
  EXPECT_TRUE(far.freezes.empty()) << "beyond the radius of 2";
}

TEST_F(BattleItems, ANetworkPlacerMakesItsObjectOnlyOnItsPlayersClientAndGoesEverywhere) {
  // Without a local player `Start` would place nothing for either id, and the first half would
  // pass for the wrong reason.
  w.battle.local = player;
  auto placer = [&](int32_t id) -> engine::SceneObject& {
    auto& o = w.client.world.Spawn("placer");
    auto& inst = o.AddComponent<MagicNetworkInst>();
    inst.resourceName = "Items/Turret";
    o.SendMessage("SetParameters", Value(id), engine::SendMessageOptions::RequireReceiver);
    o.SendMessage("SetParametersPos", Value(Vector3(5, 1, 5)), engine::SendMessageOptions::RequireReceiver);
    o.SendMessage("SetParametersPoint", Value(Vector3(9, 1, 5)), engine::SendMessageOptions::RequireReceiver);
    return o;
  };
  engine::Ref<engine::SceneObject> other(&placer(2002));
  // The steps let `Start` run and the destruction it asks for take effect before the reference is
  // checked.
  w.client.world.Step();
  w.client.world.Step();
  EXPECT_FALSE(other) << "removes itself";
  EXPECT_TRUE(w.client.world.world().FindObjectsOfType<Placed>().empty()) << "another player's: nothing placed";

  // The same placer with the local player's id: only this difference may lead to a placed object.
  engine::Ref<engine::SceneObject> own(&placer(1001));
  w.client.world.Step();
  w.client.world.Step();
  EXPECT_FALSE(own);
  const std::vector<Placed*> made = w.client.world.world().FindObjectsOfType<Placed>();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->transform().position(), Vector3(5, 1, 5));
  // From (5, 1, 5) to (9, 1, 5) the look is (4, 0, 0), which is +x as a unit direction.
  EXPECT_EQ(made[0]->transform().forward(), Vector3(1, 0, 0)) << "looking toward the aim point";
  EXPECT_EQ(made[0]->owner.get(), player);
}

}  // namespace
}  // namespace vexel
