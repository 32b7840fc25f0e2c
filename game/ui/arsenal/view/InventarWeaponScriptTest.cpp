/*
 * Checks the turning weapon model in a bare engine world: a request made before the pack waits for
 * it, the holder turns in place, and a number without a model clears the display. A second case
 * checks that a room gets a single spot. The model comes from the shared resource manager, so the
 * first test clears its preset at the end.
 */
#include "game/ui/arsenal/view/InventarWeaponScript.h"

#include <gtest/gtest.h>

#include "engine/core/Testing.h"
#include "engine/core/Transform.h"
#include "game/app/AssetHolders.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"

namespace vexel {
namespace {

TEST(InventarWeaponScript, WaitsForTheWeaponPackThenTurnsTheModelOnItsHolder) {
  engine::testing::World world;
  ResourceManager& rm = *Vexel::RM;
  rm.charWeaponsGO.Preset(3, std::make_shared<engine::Template>("rifle", nullptr));
  engine::SceneObject& stand = world.Spawn("stand");
  stand.transform().set_position({5, 0, 0});
  auto& script = stand.AddComponent<InventarWeaponScript>();
  engine::SceneObject& holder = world.Spawn("holder");
  holder.transform().set_position({1, 2, 3});
  script.weaponHolder = &holder;
  world.Step();
  EXPECT_TRUE(script.initialized);

  script.SetNewWeapon(3);  // no weapon pack yet: remembered
  EXPECT_EQ(script._numWeapon, 3);
  EXPECT_EQ(script.weapon.get(), nullptr);
  // The component has to exist before the message goes out, since onAssetsLoaded does nothing
  // while Vexel::ASS6 is null.
  world.Spawn("Assets6").AddComponent<AssetsScript6>();
  Vexel::SendMonoMessage("onAssetsLoaded", {engine::Value(std::string("Assets6"))});
  ASSERT_NE(script.weapon.get(), nullptr);
  EXPECT_EQ(script.weapon->transform().parent(), &holder.transform());
  EXPECT_EQ(script.weapon->transform().localPosition(), engine::Vector3(0, 0, 0));

  // One radian a second about the holder's own pivot.
  const float before = holder.transform().eulerAngles().y;
  world.StepSeconds(0.5);
  // Half a second at one radian a second is 0.5 rad, or 28.6479 degrees.
  EXPECT_NEAR(holder.transform().eulerAngles().y - before, 28.6479f, 0.01f);
  EXPECT_EQ(holder.transform().position(), engine::Vector3(1, 2, 3));

  // A number outside the weapon models shows nothing; the old model goes.
  script.SetNewWeapon(-1);
  // The -1 call has already removed the rifle, so this one runs with nothing to destroy and tries
  // the upper side of the range check.
  script.SetNewWeapon(999);
  world.Step();
  EXPECT_EQ(script.weapon.get(), nullptr);
  EXPECT_EQ(holder.transform().childCount(), 0);
  rm.charWeaponsGO.Clear();
}

TEST(InventarWeaponScript, IsPlacedOnceInARoomWithItsHolderBeneathIt) {
  engine::testing::World world;
  engine::SceneObject& room = world.Spawn("camera");
  InventarWeaponScript& script = InventarWeaponScript::PlaceIn(room);
  ASSERT_TRUE(script.weaponHolder);
  EXPECT_EQ(script.transform().parent(), &room.transform());
  EXPECT_EQ(script.weaponHolder->transform().parent(), &script.transform());
  // Hiding the room first shows that the lookup also finds inactive objects; the single child
  // confirms that no second spot was made.
  room.SetActive(false);
  EXPECT_EQ(&InventarWeaponScript::PlaceIn(room), &script);
  EXPECT_EQ(room.transform().childCount(), 1);
}

}  // namespace
}  // namespace vexel
