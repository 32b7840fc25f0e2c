/*
 * Checks doors and the lift as items spawned into a small test world. Spawn registers a template
 * under an item number, has the world create the item and returns its door script. The door tests
 * then drive it by activation, message, direct call or blow, and read back the stored state, the
 * leaf yaw and the sound counters. The lift test steps physics frames and watches how the
 * characters' move changes.
 */
#include "game/world/DoorScript.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/world/LiftScript.h"
#include "game/world/MapObjectTesting.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::MapObjectWorld;

float Yaw(const engine::Ref<engine::SceneObject>& leaf) {
  float y = leaf->transform().localEulerAngles().y;
  // Brings angles into the range about -180 to 180: 270 becomes -90. The half degree of margin
  // keeps a closed right leaf at 180 from flipping to -180 through rounding.
  return y > 180.5f ? y - 360 : y;
}

struct DoorTest : ::testing::Test {
  // Static, so the captureless sound templates can count into them; they outlive a single test, so
  // a test that reads them resets them first.
  static inline int opened = 0, closed = 0;
  MapObjectWorld w;
  int made = 0;

  template <class Door>
  Door& Spawn(int item) {
    // The template must be in the table before CreateGameItem is called with its number.
    CubeGen::ASS->gameItemsGO[static_cast<size_t>(item)] =
        std::make_shared<engine::Template>("door", [](engine::SceneObject& root) {
          root.AddComponent<MapItemProps>();
          auto& d = root.AddComponent<Door>();
          auto leaf = [&root](const char* name) { return &engine::SceneObject::Create(name, &root.transform()); };
          if constexpr (std::is_same_v<Door, DoorScript>) {
            d.door = leaf("leaf");
          } else {
            d.doorLeft = leaf("left");
            d.doorRight = leaf("right");
          }
          d.soundOpen = std::make_shared<engine::Template>("open", [](engine::SceneObject&) { ++opened; });
          d.soundClose = std::make_shared<engine::Template>("close", [](engine::SceneObject&) { ++closed; });
        });
    // Each further door goes one cell along z, so no two share a cell or an item id.
    w.cubes->CreateGameItem(item, 0, 10, 2, 10 + made, 0, WorldCubes::ItemId(10, 2, 10 + made));
    ++made;
    return *w.cubes->gameItems.back()->template GetComponent<Door>();
  }
};

TEST_F(DoorTest, ActivatingOpensAwayFromTheCharacterAndClosesOpenDoors) {
  auto& door = Spawn<DoorScript>(20);
  auto& ps = testing::SpawnCharacter(w, {12, 2, 10});
  door.Activate(ps);
  EXPECT_EQ(door.IPS->state, 1);
  EXPECT_FLOAT_EQ(Yaw(door.door), -90);
  door.Activate(ps);  // open: closes whichever side
  EXPECT_EQ(door.IPS->state, 0);
  EXPECT_FLOAT_EQ(Yaw(door.door), 0);
  ps.transform().set_position({10, 2, 14});  // in the door's own plane
  door.Activate(ps);
  EXPECT_EQ(door.IPS->state, 2);
  EXPECT_FLOAT_EQ(Yaw(door.door), 90);
  ASSERT_EQ(w.battle.hubImpl.itemStates.size(), 3u);
  EXPECT_EQ(w.battle.hubImpl.itemStates[0], (std::pair{WorldCubes::ItemId(10, 2, 10), 1}));
  // The side is taken in the door's own axes.
  door.Activate(ps);
  // After half a turn, the character 2 cells along world +x lies at -2 on the door's own x axis,
  // so the same spot that gave state 1 now gives 2.
  door.transform().set_localEulerAngles({0, 180, 0});
  ps.transform().set_position({12, 2, 10});
  door.Activate(ps);
  EXPECT_EQ(door.IPS->state, 2);
}

TEST_F(DoorTest, DoubleDoorYawsAndStatesOutsideTheTable) {
  auto& door = Spawn<DoorDoubleScript>(21);
  const struct {
    int state;
    float left, right;
  } table[] = {{1, -90, -90}, {2, 90, 90}, {0, 0, 180}};
  for (const auto& row : table) {
    door.gameObject().SendMessage("ChangeItemState", engine::Value(row.state));
    EXPECT_FLOAT_EQ(Yaw(door.doorLeft), row.left) << row.state;
    EXPECT_FLOAT_EQ(Yaw(door.doorRight), row.right) << row.state;  // 270 reads as -90
  }
  door.ChangeItemState(7);  // stored, turns nothing
  EXPECT_EQ(door.IPS->state, 7);
  EXPECT_FLOAT_EQ(Yaw(door.doorRight), 180);
  // With one leaf gone the state is still stored, but the remaining leaf must not turn alone.
  door.doorLeft = nullptr;
  door.ChangeItemState(1);
  EXPECT_EQ(door.IPS->state, 1);
  EXPECT_FLOAT_EQ(Yaw(door.doorRight), 180);
}

TEST_F(DoorTest, SoundsOnlyAfterTheFirstFiveSeconds) {
  auto& door = Spawn<DoorScript>(20);
  opened = closed = 0;
  door.ChangeItemState(1);
  EXPECT_EQ(opened, 0);
  // Just past the silent period, which still includes 5 seconds exactly.
  w.world.StepSeconds(5.1);
  door.ChangeItemState(1);
  door.ChangeItemState(0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(DoorTest, MonsterBlowMovesTheDoorOneTimeInStrength) {
  auto& door = Spawn<DoorScript>(20);
  door.Init();
  engine::Random::InitState(5);
  int moves = 0;
  for (int i = 0; i < 2000; ++i) {
    const int before = door.IPS->state;
    // A blow that gets through always changes the state, from 0 to 2 on this side or from open to
    // 0, so counting changes counts the moves.
    door.MonsterHit({8, 2, 10});
    moves += door.IPS->state != before;
  }
  // 2000 blows at the default strength of 10 give about 200 moves.
  EXPECT_NEAR(moves, 200, 50);
  door.doorStrength = 1;
  const int before = door.IPS->state;
  for (int i = 0; i < 100; ++i) door.MonsterHit({8, 2, 10});
  EXPECT_EQ(door.IPS->state, before);
}

// Through the physics trigger of a lift built from its area record.
TEST(LiftScript, PushesOnlyTheOwnCharacterWhileOn) {
  MapObjectWorld w;
  CubeGen::ASS->gameItemsGO[112] = std::make_shared<engine::Template>("lift", [](engine::SceneObject& root) {
    root.AddComponent<MapItemProps>();
    root.AddComponent<LiftScript>();
  });
  w.cubes->CreateGameItem(112, 0, 4, 1, 4, 0, WorldCubes::ItemId(4, 1, 4));
  auto& lift = *w.cubes->gameItems.back()->GetComponent<LiftScript>();
  lift.SetParameters({4, 1, 4, 5, 4, 5, 2, 0, 1, 0, 0, 0, 0, 0, 3});
  auto& own = testing::SpawnCharacter(w, {4.5f, 2, 4.5f});
  // Stands in the lift's column like the own character, so its layer and not being the battle's
  // player set it apart.
  auto& other = testing::SpawnCharacter(w, {4.5f, 3, 4.5f}, MapCharacter::kOtherPlayerLayer);
  auto& outside = testing::SpawnCharacter(w, {9, 2, 9});
  w.battle.player = &own;
  w.world.StepFrames(5);
  EXPECT_GT(own.move.y, 15 * 0.02f * 2);
  EXPECT_EQ(other.move.y, 0);
  EXPECT_EQ(outside.move.y, 0);
  // Switched to status 2: the lift stays on for its particles but pushes nothing.
  w.battle.player = &own;
  const float before = own.move.y;
  // Same record except for the ninth value, which goes from 1 to 2.
  lift.UpdateParameters({4, 1, 4, 5, 4, 5, 2, 0, 2, 0, 0, 0, 0, 0, 3});
  w.world.StepFrames(5);
  EXPECT_EQ(own.move.y, before);
}

}  // namespace
}  // namespace vexel
