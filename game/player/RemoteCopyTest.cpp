// A remote copy between state records: a death flag older than the last
// respawn, the snap of a copy that fell through the floor, and the second of
// prediction after the last record.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerScript.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;

struct Copy {
  engine::testing::World world;
  PlayerScript* character = nullptr;
  explicit Copy(Vector3 at) {
    engine::SceneObject& o = world.Spawn("copy");
    o.transform().set_position(at);
    character = &o.AddComponent<PlayerScript>();
    world.Step(0.02f);  // its start
  }
  // A record stamped at `time` seconds of server time.
  void Receive(Vector3 position, Vector3 move, uint8_t flags = 0, double time = 10.0) {
    engine::ValueArray record{Value(flags),       Value(position),   Value(move),
                              Value(int16_t{0}),  Value(uint8_t{90}), Value(int16_t{100}),
                              Value(std::string("-")), Value(1.0f)};
    PhotonStream stream(false, std::move(record));
    PhotonMessageInfo info;
    info.timeInt = static_cast<int32_t>(time * 1000);
    character->ReadState(stream, info);
  }
};

TEST(RemoteCopy, ADeathFlagStampedBeforeTheLastRespawnIsIgnored) {
  Copy c({0, 1, 0});
  c.character->respawnTimeStamp = 20.0;
  c.Receive({0, 1, 0}, {}, CharacterState::kDead, 19.5);
  EXPECT_FALSE(c.character->dead);
  c.Receive({0, 1, 0}, {}, CharacterState::kDead, 20.5);
  EXPECT_TRUE(c.character->dead);
  c.Receive({0, 1, 0}, {}, 0, 21.0);
  EXPECT_TRUE(c.character->dead) << "only a respawn revives";
}

TEST(RemoteCopy, OnlyACopyThatFellThroughTheFloorIsSnappedUp) {
  struct Case {
    Vector3 at, target;
    bool snapped;
  } cases[] = {
      {{0, 1, 0}, {0, 11, 0}, true},   // fell 10 units: snapped in the record's frame
      {{0, 11, 0}, {0, 1, 0}, false},  // above its target: smoothed only
      {{0, 1, 0}, {10, 2, 0}, false},  // displaced sideways
      {{0, 1, 0}, {0, 2.5f, 0}, false},  // within the teleport distance
  };
  for (const Case& k : cases) {
    Copy c(k.at);
    c.Receive(k.target, {});
    c.world.Step(0.005f);  // the record arrived within this frame
    const bool at = Vector3::Distance(c.character->transform().position(), k.target) < 0.01f;
    EXPECT_EQ(at, k.snapped) << k.target.x << "," << k.target.y;
  }
}

TEST(RemoteCopy, ACopyPredictsForOneSecondThenHalts) {
  Copy c({0, 1, 0});
  c.Receive({0, 1, 0}, {0, 0, 2});  // 2 units/s, within a standing copy's limit
  EXPECT_NEAR(c.character->moveDir.z, 2.0f, 1e-4f);
  for (int i = 0; i < 25; ++i) c.world.Step(0.02f);
  const float half = c.character->correctPlayerPos.z;
  EXPECT_NEAR(half, 1.0f, 0.05f) << "the target moves with the last velocity";
  for (int i = 0; i < 50; ++i) c.world.Step(0.02f);
  const float halted = c.character->correctPlayerPos.z;
  EXPECT_NEAR(halted, 2.0f, 0.05f) << "one second of prediction";
  for (int i = 0; i < 25; ++i) c.world.Step(0.02f);
  EXPECT_EQ(c.character->correctPlayerPos.z, halted) << "then the target stays";
  EXPECT_NEAR(c.character->transform().position().z, halted, 0.2f) << "and the copy closes on it";
}

}  // namespace
}  // namespace vexel
