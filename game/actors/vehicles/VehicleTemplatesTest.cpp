// The vehicle templates of the built-in pack "Assets3", read as the client
// reads a downloaded pack: the car stands on its four wheel colliders, the
// turret has its platform, muzzles and bullet, and the holder lists both.
#include <gtest/gtest.h>

#include "engine/assets/AssetPack.h"
#include "engine/core/Template.h"
#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/actors/vehicles/AntiRollScript.h"
#include "game/actors/vehicles/SimpleCarScript.h"
#include "game/actors/vehicles/SimpleTurelScript.h"
#include "game/actors/vehicles/VehicleLinks.h"
#include "game/app/AssetHolders.h"
#include "game/app/BuiltInPackTesting.h"
#include "game/app/PackPrefab.h"
#include "game/combat/AutoDestroyScript.h"
#include "game/combat/BulletScript.h"
#include "game/combat/CombatLinks.h"
#include "game/combat/WeaponParts.h"
#include "game/net/PhotonView.h"

namespace vexel {
namespace {

using testing::BuiltInPack;

// The four installs come before the pack is read because templates are built from components
// registered by name. The holder is checked on its prototype, while the car and the turret are
// instantiated in a world with a floor, since wheel contact exists only there.
TEST(VehicleTemplates, ThePackCarriesACarOnFourWheelsAndATurretWithItsBullet) {
  PackPrefab::Install();
  InstallWeaponParts();
  InstallCombatLinks();
  InstallVehicles();
  engine::testing::World world;
  // Capturing starts before the pack is opened, so the last check covers the loading as well as
  // both instantiations.
  engine::LogCapture log;
  auto& floor = world.Spawn("floor");
  // A box one unit high centred at -0.5 has its top at height 0, the ground the car lands on.
  floor.transform().set_position({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>().set_size({100, 1, 100});
  std::shared_ptr<engine::AssetPack> pack = BuiltInPack("Assets3");
  ASSERT_TRUE(pack);

  auto holderTemplate = pack->LoadAsset<engine::Template>("Assets3");
  ASSERT_TRUE(holderTemplate);
  auto* holder = holderTemplate->Prototype().GetComponent<AssetsScript3>();
  ASSERT_NE(holder, nullptr);
  // An exact count, asserted because the entries are indexed below; photonObjects may hold more
  // than the two vehicles.
  ASSERT_EQ(holder->transportPrefabs.size(), 2u);
  // The pack's capture-the-flag effect comes with them.
  ASSERT_TRUE(holder->flagCapturedEffect);
  EXPECT_NE(holder->flagCapturedEffect->Prototype().GetComponent<engine::ParticleSystem>(), nullptr);
  EXPECT_EQ(holder->transportPrefabs[0].name(), "Car") << "every spawn point makes the first";
  EXPECT_EQ(holder->transportPrefabs[1].name(), "Turret");
  ASSERT_GE(holder->photonObjects.size(), 2u) << "both are made over the network by name";
  ASSERT_TRUE(holder->photonObjects[0] && holder->photonObjects[1]);
  EXPECT_EQ(holder->photonObjects[0]->name(), "Car");
  EXPECT_EQ(holder->photonObjects[1]->name(), "Turret");

  auto carTemplate = pack->LoadAsset<engine::Template>("Car");
  ASSERT_TRUE(carTemplate);
  engine::SceneObject* carObject = engine::Instantiate(*carTemplate, {0, 1, 0});
  ASSERT_NE(carObject, nullptr);
  // The car starts one unit up and needs time to drop and settle before its wheels can report the
  // ground.
  world.StepSeconds(2);
  auto* car = carObject->GetComponent<SimpleCarScript>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(carObject->tag(), "Transport");
  ASSERT_NE(carObject->GetComponent<PhotonView>(), nullptr);
  // One entry means the view observes the vehicle alone: neither the anti-roll bars nor a second
  // registration got in.
  EXPECT_EQ(carObject->GetComponent<PhotonView>()->ObservedComponents.size(), 1u);
  EXPECT_EQ(car->driversId.size(), 2u);
  for (int32_t seat : {0, 1}) EXPECT_NE(car->GetDriveTransform(seat), nullptr) << seat;
  ASSERT_EQ(car->wheelsPhys.size(), 4u);
  for (const auto& wheel : car->wheelsPhys) {
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(wheel->isGrounded());
  }
  // Indexed like wheelsPhys: wheels 0 and 1 roll freely, 2 and 3 are driven.
  EXPECT_EQ(car->isWheelDriven, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(car->wheelsModels.size(), 4u);
  EXPECT_TRUE(car->ruleGO);
  EXPECT_EQ(car->driverIsHidden(0), false);
  // Seat 0 drives and may not use his own weapon; seat 1 is a passenger and may.
  EXPECT_EQ(car->driverCanUseOwnWeapon(0), false);
  EXPECT_EQ(car->driverCanUseOwnWeapon(1), true);
  // The driver looks from behind and above; the passenger keeps his own view.
  ASSERT_EQ(car->driverCameraTransform.size(), 2u);
  ASSERT_TRUE(car->driverCameraTransform[0]);
  // Measured in the parent's space, so a negative z lies behind the seat's forward direction.
  EXPECT_EQ(car->driverCameraTransform[0]->localPosition().z, -6);
  EXPECT_FALSE(car->driverCameraTransform[1]);
  // Read after the drop, so the landing must not have cost any health.
  EXPECT_EQ(car->health(), 500);
  int bars = 0;
  // A bar counts only when both of its wheel references were resolved; one with a missing side
  // adds 0, and the sum falls short of 2.
  for (auto* bar : carObject->GetComponents<AntiRollScript>()) bars += bar->WheelL && bar->WheelR ? 1 : 0;
  EXPECT_EQ(bars, 2);

  auto turretTemplate = pack->LoadAsset<engine::Template>("Turret");
  ASSERT_TRUE(turretTemplate);
  engine::SceneObject* turretObject = engine::Instantiate(*turretTemplate, {5, 0, 0});
  // A single step is enough here: the checks below read references and settings, not a settled
  // pose.
  world.Step();
  auto* turret = turretObject->GetComponent<SimpleTurelScript>();
  ASSERT_NE(turret, nullptr);
  EXPECT_TRUE(turret->platform);
  EXPECT_EQ(turret->turrelGun.size(), 1u);
  // One gun with two muzzles, so the two lists differ in length and can't be paired by index.
  ASSERT_EQ(turret->turrelShoot.size(), 2u);
  for (const auto& muzzle : turret->turrelShoot) EXPECT_TRUE(muzzle);
  EXPECT_TRUE(turret->driverIsHidden(0));
  ASSERT_TRUE(turret->bulletPrefab);
  // Read from the prototype, so no bullet is spawned and its removal timer never matters to the
  // test.
  EXPECT_NE(turret->bulletPrefab->Prototype().GetComponent<BulletScript>(), nullptr);
  // Turrets make plain copies of their bullet: the copy removes itself.
  const auto* removal = turret->bulletPrefab->Prototype().GetComponent<AutoDestroyScript>();
  ASSERT_NE(removal, nullptr);
  EXPECT_FLOAT_EQ(removal->timeToDestroy, 0.5f);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Pack"));
}

}  // namespace
}  // namespace vexel
