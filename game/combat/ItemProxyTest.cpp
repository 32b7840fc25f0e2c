// A supply slot hands its content to a character through the car it was
// made under, in code and from a pack template; a slot on no car gives nothing.
#include "game/combat/ItemProxy.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetPack.h"
#include "engine/assets/PackTesting.h"
#include "engine/base/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "game/app/PackPrefab.h"
#include "game/app/pawn/Pawn.h"
#include "game/combat/CombatCharacter.h"
#include "game/combat/CombatLinks.h"

namespace vexel {
namespace {

// Derives from both bases because `FindCar` casts the SupplyCar it finds to a Component; without
// the Behaviour side the slot would keep no reference. It only records the calls, so a test can
// check which slot and character arrived.
class FakeCar : public engine::Behaviour, public SupplyCar {
 public:
  struct Use {
    ItemProxy* slot;
    CombatCharacter* ps;
  };
  std::vector<Use> uses;
  void ActivateSlot(ItemProxy& slot, CombatCharacter& ps) override { uses.push_back({&slot, &ps}); }
};

class FakeCharacter : public CombatCharacter {
 public:
  explicit FakeCharacter(Pawn& p) : p_(p) {}
  Pawn& pawn() override { return p_; }

 private:
  Pawn& p_;
};

// Member order matters: `body` is spawned from `world`, and `player` holds a reference to `body`,
// so each must be built after the one it uses.
class SupplySlots : public ::testing::Test {
 protected:
  engine::testing::World world;
  engine::LogCapture log;
  Pawn& body = world.Spawn("player").AddComponent<Pawn>();
  FakeCharacter player{body};
};

TEST_F(SupplySlots, ASlotAsksTheCarAboveItForTheCharacter) {
  auto& carObject = world.Spawn("car");
  auto& car = carObject.AddComponent<FakeCar>();
  // The rack puts a level between car and slot, so the search has to go past the direct parent.
  auto& rack = engine::SceneObject::Create("rack", &carObject.transform());
  auto& slotObject = engine::SceneObject::Create("slot", &rack.transform());
  auto& slot = slotObject.AddComponent<ItemProxy>();
  // Checked before `Activate`, so the car must already have been found when the slot woke and not
  // by the later retry.
  EXPECT_EQ(slot.car(), &car);
  slot.Activate(player);
  ASSERT_EQ(car.uses.size(), 1u);
  EXPECT_EQ(car.uses[0].slot, &slot);
  EXPECT_EQ(car.uses[0].ps, &player);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Activate"));

  log.Clear();
  auto& stray = world.Spawn("stray").AddComponent<ItemProxy>();
  stray.Activate(player);
  // Still the one use from before: the stray slot must not reach a car elsewhere in the world.
  EXPECT_EQ(car.uses.size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "on no supply car"));
}

TEST_F(SupplySlots, APackCarBuildsItsSlotsWithTheirKinds) {
  PackPrefab::Install();
  InstallCombatLinks();
  // Lets the "FakeCar" type named in the pack text below resolve to the test's own class.
  PackPrefab::RegisterType<FakeCar>("FakeCar");
  std::string error;
  auto archive = engine::PackArchive::Open(engine::testing::BuildPack({{"Car.prefab", engine::testing::Bytes(R"({
      "components": [{"type": "FakeCar"}],
      "children": [{"name": "Medkit", "components": [{"type": "ItemProxy", "fields": {"type": 0}}]},
                   {"name": "Mines", "components": [{"type": "ItemProxy", "fields": {"type": 3}}]}]})")}}),
                                           error);
  ASSERT_TRUE(archive) << error;
  auto pack = std::make_shared<engine::AssetPack>("Battle", std::move(*archive));
  auto made = pack->LoadAsset<engine::Template>("Car.prefab");
  ASSERT_TRUE(made);
  engine::SceneObject* car = engine::Instantiate(*made, engine::Vector3::zero);
  ASSERT_NE(car, nullptr);
  ItemProxy* mines = car->transform().Find("Mines")->gameObject().GetComponent<ItemProxy>();
  ASSERT_NE(mines, nullptr);
  // The stored 3 has to arrive as `mine`. This is the check that shows the field is read, since
  // the Medkit's 0 equals the default `health`.
  EXPECT_EQ(mines->type, ItemProxy::RespItemType::mine);
  EXPECT_EQ(car->transform().Find("Medkit")->gameObject().GetComponent<ItemProxy>()->type,
            ItemProxy::RespItemType::health);
  // Works whichever of car component and slot was built first, because `Activate` searches again
  // when waking found no car.
  mines->Activate(player);
  auto* fake = car->GetComponent<FakeCar>();
  ASSERT_EQ(fake->uses.size(), 1u);
  EXPECT_EQ(fake->uses[0].slot, mines);
}

}  // namespace
}  // namespace vexel
