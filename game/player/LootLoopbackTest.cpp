// A map's loot point between two characters through the room server on
// 127.0.0.1: a character touching the lying model picks it up with the pick-up
// button; of two touching at once only the first relayed picker is healed;
// ammunition tops up the held weapons and a lying weapon is taken in hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Renderer.h"
#include "game/player/testing/PlayerTesting.h"
#include "game/world/LootTesting.h"

namespace vexel {
namespace {

using namespace player_testing;

constexpr int kSpectator = 17;

// A lying model, which falls to the floor, and a trigger box about it that
// reaches both players (at x = z = 2 and x = z = 6).
std::shared_ptr<engine::Template> Model() {
  return std::make_shared<engine::Template>("model", [](engine::SceneObject& root) {
    root.AddComponent<engine::MeshRenderer>();
    root.AddComponent<engine::BoxCollider>().set_size({0.4f, 0.4f, 0.4f});
    auto& box = engine::SceneObject::Create("grip", &root.transform()).AddComponent<engine::BoxCollider>();
    box.set_size({6, 2, 6});
    box.set_isTrigger(true);
  });
}

class Loot : public ArmedCharacters {
 protected:
  void SetUp() override {
    engine::LayerMask::SetLayerName(kSpectator, "Spectator");
    ArmedCharacters::SetUp();
    // After the installs, which give the pack's models.
    auto& l = RespLootPoint::links();
    l.itemCount = [] { return 20; };
    l.weaponCount = [] { return 16; };
    l.itemModel = [](int) { return Model(); };
    l.weaponModel = [](int) { return Model(); };
    l.pickupAmount = [this](int w) { return catalogue->weaponParams[static_cast<size_t>(w)]->puckupAmount; };
    // A floor on both clients, so that the players stand on their own motors.
    for (Player* p : {a.get(), b.get()}) {
      p->MakeCurrent();
      auto& floor = p->world.Spawn("floor");
      floor.transform().set_position({4, -0.5f, 4});
      floor.AddComponent<engine::BoxCollider>().set_size({40, 1, 40});
    }
    for (PlayerScript* p : {alice, bobs}) p->_characterMotor->set_enabled(true);
    PumpFor(500);  // they land
    for (int i = 0; i < 2; ++i) {
      Player& p = i == 0 ? *a : *b;
      p.MakeCurrent();
      points[i] = &testing::SpawnLootPoint(p.world, {4, 0.5f, 4});
    }
  }
  void TearDown() override {
    RespLootPoint::links() = {};
    engine::LayerMask::SetLayerName(kSpectator, "");
    ArmedCharacters::TearDown();
  }
  // The master fills its point; the other client shows it too.
  void Fill(int32_t type, int32_t number) {
    a->MakeCurrent();
    points[0]->DropFI(FastInventar(type, number));
    ASSERT_TRUE(PumpUntil([&] { return points[1]->lootGO() != nullptr; }));
  }
  bool Touches(Player& p, PlayerScript& who, int i) {
    p.MakeCurrent();
    return who.activity() == PlayerScript::PlayerActivity::Pickup &&
           who.touchPickupItem() == static_cast<IWorldPickup*>(points[i]);
  }
  bool Emptied() {
    a->MakeCurrent();
    const bool onA = points[0]->lootGO() == nullptr;
    b->MakeCurrent();
    return onA && points[1]->lootGO() == nullptr;
  }
  RespLootPoint* points[2] = {};
};

TEST_F(Loot, TwoPlayersTouchAHealthPackAndOnlyTheFirstRelayedPickerIsHealed) {
  Fill(3, RespLootPoint::kHealthPack);
  for (PlayerScript* p : {alice, bobs}) {
    (p == alice ? *a : *b).MakeCurrent();
    p->health = 50;
    p->damageTaken = p->maxHealth() - 50;
  }
  ASSERT_TRUE(PumpUntil([&] { return Touches(*a, *alice, 0) && Touches(*b, *bobs, 1); }));
  a->MakeCurrent();
  alice->PickupItemTrigger();
  b->MakeCurrent();
  bobs->PickupItemTrigger();
  ASSERT_TRUE(PumpUntil([&] { return Emptied(); }));
  PumpFor(300);
  a->MakeCurrent();
  const int aliceHealth = alice->health;
  b->MakeCurrent();
  const int bobHealth = bobs->health;
  const int healed = std::min(150, alice->maxHealth());
  EXPECT_TRUE((aliceHealth == healed && bobHealth == 50) || (aliceHealth == 50 && bobHealth == healed))
      << "one picker, healed up to the most: " << aliceHealth << " and " << bobHealth;
  // The master's next update carries the empty point to the other client.
  ASSERT_TRUE(PumpUntil([&] {
    b->MakeCurrent();
    return static_cast<int32_t>(points[1]->fi().Type) == RespLootPoint::kEmptyOnWire;
  }));
  EXPECT_FALSE(points[1]->canPickup(*bobs));
}

TEST_F(Loot, AmmunitionTopsUpTheHeldWeaponsAndALyingWeaponIsTakenInHand) {
  WeaponParamsObj& rifle = *catalogue->weaponParams[kRifle];
  rifle.puckupAmount = 30;
  rifle.maxAmount = 100;
  catalogue->weaponParams[kPistol]->puckupAmount = 20;
  a->MakeCurrent();
  alice->GetNewWeapon(kRifle, 60, 25, std::vector<int>{4, -1, -1, -1, -1, -1, -1}, false, true, true);
  ASSERT_NE(alice->currentWeapon(), nullptr);
  WeaponScript& held = *alice->currentWeapon();

  Fill(3, 12);
  ASSERT_TRUE(PumpUntil([&] { return Touches(*a, *alice, 0); }));
  a->MakeCurrent();
  alice->PickupItemTrigger();
  ASSERT_TRUE(PumpUntil([&] { return Emptied(); }));
  EXPECT_EQ(held.bullets, 90);

  Fill(4, kPistol);
  ASSERT_TRUE(PumpUntil([&] { return Touches(*a, *alice, 0); }));
  a->MakeCurrent();
  alice->PickupItemTrigger();
  ASSERT_TRUE(PumpUntil([&] { return Emptied(); }));
  a->MakeCurrent();
  ASSERT_NE(alice->currentWeapon(), nullptr);
  EXPECT_EQ(alice->currentWeapon()->weaponId, kPistol) << "switched to the new weapon";
  EXPECT_EQ(alice->currentWeapon()->bullets, 20);
  b->MakeCurrent();
  EXPECT_NE(bobs->currentWeapon() != nullptr ? bobs->currentWeapon()->weaponId : -1, kPistol);
}

}  // namespace
}  // namespace vexel
