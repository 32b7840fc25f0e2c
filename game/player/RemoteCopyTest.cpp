// A remote copy between state records: a death flag older than the last
// respawn, the snap of a copy that fell through the floor, and the second of
// prediction after the last record.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Testing.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/net/PhotonStream.h"
#include "game/player/PlayerScript.h"
#include "game/player/testing/PlayerTesting.h"

namespace vexel {
namespace {

using engine::Value;
using engine::Vector3;

struct Copy {
  engine::testing::World world;
  player_testing::FakeBattle battle;  // its gravity, for a body copy
  PlayerScript* character = nullptr;
  // `body`: on a floor, with a capsule and the body animator's parameters.
  explicit Copy(Vector3 at, bool body = false) {
    if (body) {
      PlayerBattleView::current = &battle;
      auto& floor = world.Spawn("floor");
      floor.transform().set_position({0, -0.5f, 0});
      floor.AddComponent<engine::BoxCollider>().set_size({40, 1, 40});
    }
    engine::SceneObject& o = world.Spawn("copy");
    o.transform().set_position(at);
    if (body) {
      o.AddComponent<engine::CharacterController>();
      auto controller = std::make_shared<engine::AnimatorController>();
      using T = engine::AnimatorControllerParameterType;
      for (auto [name, type] : {std::pair{"Grounded", T::Bool}, {"IsJump", T::Trigger}, {"Jump", T::Float},
                                {"Speed", T::Float}, {"X", T::Float}, {"Z", T::Float}, {"IsCrouching", T::Bool}})
        controller->parameters.push_back({name, type, 0, 0, type == T::Bool});
      engine::AnimatorControllerLayer layer;
      for (const char* name : {"Ground", "Air"}) {
        engine::AnimatorState state;
        state.name = name;
        layer.states.push_back(state);
      }
      engine::AnimatorStateTransition toAir;
      toAir.destinationState = "Air";
      toAir.conditions = {{engine::AnimatorConditionMode::If, "IsJump"}};
      toAir.duration = 0;
      layer.anyStateTransitions.push_back(toAir);
      controller->layers.push_back(layer);
      o.AddComponent<engine::Animator>().set_runtimeAnimatorController(controller);
    }
    character = &o.AddComponent<PlayerScript>();
    world.Step(0.02f);  // its start
  }
  ~Copy() {
    if (PlayerBattleView::current == &battle) PlayerBattleView::current = nullptr;
  }
  // Frames in which the owner's stream keeps arriving, so the copy keeps predicting.
  void Stream(int frames, const std::function<void()>& each = {}) {
    for (int i = 0; i < frames; ++i) {
      character->lastUpdateTime = engine::Time::time();
      world.Step(0.02f);
      if (each) each();
    }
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

// A running copy whose owner's records stopped coming trails it further: a
// place is near by its speed over the record's age too, up to a bound; a copy
// that stood still gains nothing.
TEST(RemoteCopy, ThePlaceAllowanceGrowsWithTheSpeedTimesTheAgeOfTheLastRecordUpToABound) {
  struct Case {
    float speed, away, seconds;
    bool near;
  } cases[] = {
      {8, 10, 0, true},                         // within the reach, the body and a second's run
      {8, 20, 0, false},                        // beyond them, the record fresh
      {8, 18, 1, true},                         // a second old: a second at its speed more
      {8, 30, 2.5f, true}, {8, 50, 10, false},  // the age counts only so far
      {0, 18, 1, false},                        // standing, it sent nothing new: it is where it was
  };
  for (const Case& k : cases) {
    Copy c({0, 1, 0});
    c.character->viewType = 1;
    c.Receive({0, 1, 0}, {});
    c.character->moveDir = {0, 0, k.speed};  // running off sideways
    for (int i = 0; i < static_cast<int>(k.seconds * 50); ++i) c.world.Step(0.02f);
    EXPECT_EQ(c.character->WasNear({k.away, 1, 0}, 1.5f), k.near)
        << k.speed << " units/s, " << k.away << " units, " << k.seconds << " s";
  }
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

// A copy jumps by its owner's input code, leaves the ground as the owner's
// stream lifts it, shows the air once the in-air time is over, and lands;
// running, its blend follows the way it moves.
TEST(RemoteCopy, TheBodyAnimatorFollowsTheJumpTheAirAndTheRun) {
  Copy c({0, 0.1f, 0}, true);
  auto* anim = c.character->gameObject().GetComponent<engine::Animator>();
  c.Stream(10);
  ASSERT_TRUE(c.character->grounded);
  EXPECT_TRUE(anim->GetBool("Grounded"));
  const Vector3 ground = c.character->transform().position();
  constexpr int32_t kJump = 16;
  PhotonMessageInfo info;
  c.character->_RcvInput(kJump, info);
  c.world.Step(0.02f);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Air")) << "the jump trigger";
  bool airborne = false, shownInAir = false;
  c.Stream(75, [&] {
    c.Receive(ground + Vector3(0, 3, 0), {});
    airborne = airborne || !c.character->grounded;
    shownInAir = shownInAir || !anim->GetBool("Grounded");
  });
  EXPECT_TRUE(airborne);
  EXPECT_TRUE(shownInAir) << "the animator is told it is off the ground";
  EXPECT_NE(anim->GetFloat("Jump"), 0.0f);
  c.character->_RcvInput(0, info);
  c.Stream(75, [&] { c.Receive(ground, {}); });
  EXPECT_TRUE(c.character->grounded);
  EXPECT_TRUE(anim->GetBool("Grounded")) << "landed";
  EXPECT_EQ(anim->GetFloat("Jump"), 0.0f);
  Vector3 at = ground;
  c.Stream(50, [&] {
    at.z += 4 * 0.02f;
    c.Receive(at, {0, 0, 4});
  });
  EXPECT_GT(anim->GetFloat("Speed"), 1.0f);
  EXPECT_GT(anim->GetFloat("Z"), 1.0f) << "the blend moves toward the forward run";
  EXPECT_NEAR(anim->GetFloat("X"), 0.0f, 0.2f);
}

}  // namespace
}  // namespace vexel
