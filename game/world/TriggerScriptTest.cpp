#include "game/world/TriggerScript.h"

#include <gtest/gtest.h>

#include "engine/core/MessagesTable.h"
#include "engine/render/Renderer.h"
#include "game/world/MapObjectTesting.h"
#include "game/world/VexelStream.h"

namespace vexel {
namespace {

using engine::Vector3;
using testing::MapObjectWorld;

// Counts the visual states a trigger sends to its own object.
class StateProbe : public engine::Behaviour {
 public:
  std::vector<int32_t> states;
  void SetState(int32_t s) { states.push_back(s); }
  ENGINE_MESSAGES_INLINE(StateProbe, SetState)
};

class ExitProbe : public engine::Behaviour {
 public:
  int reached = 0;
  void TriggerExitReached() { ++reached; }
  ENGINE_MESSAGES_INLINE(ExitProbe, TriggerExitReached)
};

struct TriggerTest : ::testing::Test {
  MapObjectWorld w;
  testing::FakeCharacter* player = nullptr;

  void SetUp() override {
    player = &testing::SpawnCharacter(w, {20, 2, 20});
    w.battle.player = player;
    w.world.StepSeconds(1);  // past the first lock-out
  }
  // x1 y1 z1 x2 y2 z2 type mat status state sound prop1 prop2 prop3 id: a closed door.
  ActionAreaScript& Door(int id) {
    auto& door = *testing::SpawnArea(w).GetComponent<ActionAreaScript>();
    door.SetParameters({4, 2, 4, 4, 4, 4, 0, 1, 0, 0, 0, 0, 0, 0, id});
    return door;
  }
  TriggerScript& Trigger(int x, TriggerType type, int id, int cond = 1) {
    auto& t = testing::SpawnTrigger(w, x, 2, 10);
    t.SetParameters(x, 2, 10, static_cast<int>(type), 0, 0, cond, 0, id);
    return t;
  }
};

TEST_F(TriggerTest, RecordIsNineBytesAndKeepsItsCell) {
  auto& t = testing::SpawnTrigger(w, 3, 2, 5);
  VexelStream in(std::vector<uint8_t>{9, 8, 7, 0, 1, 4, 3, 10, 66});
  t.LoadMap(in);
  EXPECT_EQ((std::array{t.x, t.y, t.z}), (std::array{9, 8, 7}));  // not the item's cell
  EXPECT_EQ(t.id, 66);
  EXPECT_TRUE(t.cond1_near && t.cond1_press && !t.cond1_damage);
  EXPECT_TRUE(!t.cond2_red && t.cond2_green && !t.cond2_blue && t.cond2_gold);
  t.Init();  // a record's cell stays
  EXPECT_EQ(t.x, 9);
  VexelStream out;
  t.SaveMap(out);
  EXPECT_EQ(out.ToArray(), (std::vector<uint8_t>{9, 8, 7, 0, 1, 4, 3, 10, 66}));
}

// Standing in an on_off trigger wired to a door toggles the door every 0.5 s.
TEST_F(TriggerTest, StandingInANearTriggerTogglesItsDoorEveryHalfSecond) {
  auto& door = Door(5);
  auto& t = Trigger(10, TriggerType::on_off, 1);
  auto& probe = t.gameObject().AddComponent<StateProbe>();
  testing::SpawnWire(w, 1, 0, TriggerTargetType::AA, 5);
  ASSERT_EQ(t.wires.size(), 1u);
  player->transform().set_position({10, 2, 10});
  w.world.StepFrames(3);  // enters, fires; the wire plays on the next frame
  EXPECT_EQ(door.status, 1);
  w.world.StepSeconds(0.4);
  EXPECT_EQ(door.status, 1);  // locked out
  w.world.StepSeconds(0.15);
  EXPECT_EQ(door.status, 0);
  w.world.StepSeconds(0.5);
  EXPECT_EQ(door.status, 1);
  // The same visual state each time: 1 - state.
  ASSERT_GE(probe.states.size(), 3u);
  for (int32_t s : probe.states) EXPECT_EQ(s, 1);
  // Leaving stops it.
  player->transform().set_position({20, 2, 20});
  w.world.StepSeconds(1.2);
  const int32_t status = door.status;
  w.world.StepSeconds(1.2);
  EXPECT_EQ(door.status, status);
}

TEST_F(TriggerTest, OtherCharactersKeysAndDeadCharactersDoNotFire) {
  auto& door = Door(5);
  auto& t = Trigger(10, TriggerType::on, 1);
  testing::SpawnWire(w, 1, 0, TriggerTargetType::AA, 5);
  testing::SpawnCharacter(w, {10, 2, 10}, MapCharacter::kOtherPlayerLayer);
  w.world.StepSeconds(0.6);
  EXPECT_EQ(door.status, 0);
  player->keys = false;
  player->transform().set_position({10, 2, 10});
  w.world.StepSeconds(0.6);
  EXPECT_EQ(door.status, 0);
  player->keys = true;
  player->isDead = true;
  w.world.StepSeconds(0.6);
  EXPECT_EQ(door.status, 0);
  player->isDead = false;
  w.world.StepSeconds(0.1);
  EXPECT_EQ(door.status, 1);
  // Without the near bit standing there does nothing.
  t.cond1_near = false;
  door.status = 0;
  w.world.StepSeconds(0.6);
  EXPECT_EQ(door.status, 0);
}

TEST_F(TriggerTest, WireDelayIsInFifthsOfASecond) {
  auto& door = Door(5);
  auto& t = Trigger(10, TriggerType::on, 1, 0);
  testing::SpawnWire(w, 1, 10, TriggerTargetType::AA, 5);
  t.gameObject().SendMessage("Command_On");
  w.world.StepSeconds(1.9);
  EXPECT_EQ(door.status, 0);
  w.world.StepSeconds(0.2);
  EXPECT_EQ(door.status, 1);
  // Fired again within 0.5 s of the last firing: ignored.
  w.world.StepSeconds(2.2);
  t.Command_On();
  door.status = 0;
  w.world.StepSeconds(0.2);
  t.Command_Toggle();
  w.world.StepSeconds(2.2);
  EXPECT_EQ(door.status, 1);
}

// Wires from one trigger to another fire it with no character.
TEST_F(TriggerTest, WireToAnExitTriggerShowsTheTextButEndsNothing) {
  auto& controller = w.world.Spawn("battle").AddComponent<ExitProbe>();
  w.battle.object = &controller.gameObject();
  auto& first = Trigger(10, TriggerType::on, 1, 0);
  Trigger(14, TriggerType::exit, 2, 0);
  testing::SpawnWire(w, 1, 0, TriggerTargetType::trigger, 2);
  first.Command_On();
  w.world.StepFrames(2);
  EXPECT_EQ(controller.reached, 0);
  ASSERT_EQ(w.battle.messages.size(), 1u);
  // Fired by a living character it ends the match.
  auto& exit = Trigger(16, TriggerType::exit, 3);
  player->transform().set_position({16, 2, 10});
  w.world.StepFrames(2);
  EXPECT_EQ(controller.reached, 1);
  EXPECT_EQ(exit.state, 0);
}

TEST_F(TriggerTest, LoopOfTriggersStopsAtTheLockOutUnlessItsWaitsAreLonger) {
  for (auto [delay, keepsFiring] : {std::pair{1, false}, std::pair{3, true}}) {
    auto& a = Trigger(10, TriggerType::on_off, 1, 0);
    auto& b = Trigger(12, TriggerType::on_off, 2, 0);
    auto& probeA = a.gameObject().AddComponent<StateProbe>();
    testing::SpawnWire(w, 1, delay, TriggerTargetType::trigger, 2);
    testing::SpawnWire(w, 2, delay, TriggerTargetType::trigger, 1);
    a.Command_Toggle();
    w.world.StepSeconds(5);
    if (keepsFiring) EXPECT_GE(probeA.states.size(), 4u);
    else EXPECT_EQ(probeA.states.size(), 1u);
    engine::Object::Destroy(&a.gameObject());
    engine::Object::Destroy(&b.gameObject());
    w.world.Step();
  }
}

TEST_F(TriggerTest, TeleportTriggerSendsTheCharacterToItsWiredCell) {
  auto& door = Door(5);
  auto& t = Trigger(10, TriggerType::teleport, 1);
  testing::SpawnWire(w, 1, 0, TriggerTargetType::coords, 30, 4, 2);
  testing::SpawnWire(w, 1, 0, TriggerTargetType::AA, 5);  // a teleport's wire to an area sends nothing
  t.Command_On();  // no character yet: nothing to send
  w.world.StepSeconds(0.6);
  EXPECT_TRUE(player->teleports.empty());
  player->transform().set_position({10, 2, 10});
  w.world.StepFrames(3);
  ASSERT_EQ(player->teleports.size(), 1u);
  EXPECT_EQ(player->teleports[0].first, Vector3(30, 4, 2));
  EXPECT_EQ(door.status, 0);
}

TEST_F(TriggerTest, AnimationPlaysItsClipsWithTheOnceFlagsCrossed) {
  auto& t = Trigger(10, TriggerType::on_off, 1, 0);
  auto& anim = t.gameObject().AddComponent<engine::Animation>();
  anim.AddClip(std::make_shared<engine::AnimationClip>("open", 5.0f), "open");
  anim.AddClip(std::make_shared<engine::AnimationClip>("close", 5.0f), "close");
  auto& look = t.gameObject().AddComponent<TriggerAnimation>();
  look.animationON = "open";
  look.animationOFF = "close";
  look.onceEnter = true;  // limits the off-clip
  auto plays = [&](int32_t state) {
    anim.Stop();
    look.SetState(state);
    return anim.IsPlaying(state ? "open" : "close");
  };
  EXPECT_TRUE(plays(1));
  EXPECT_TRUE(plays(1));  // the on-clip at every entry
  EXPECT_TRUE(plays(0));
  EXPECT_FALSE(plays(0));  // the off-clip once
  look.onceExit = true;
  EXPECT_FALSE(plays(1));
  // Firing sends the visual state to it.
  look.onceExit = false;
  anim.Stop();
  t.Command_Toggle();
  EXPECT_TRUE(anim.IsPlaying("open"));
}

TEST_F(TriggerTest, ChangeMaterialFollowsTheVisualState) {
  auto& t = Trigger(10, TriggerType::off, 1, 0);
  t.gameObject().AddComponent<engine::MeshRenderer>();
  auto& look = t.gameObject().AddComponent<TriggerChangeMaterial>();
  look.onMaterial = std::make_shared<engine::Material>("on");
  look.offMaterial = std::make_shared<engine::Material>("off");
  t.Command_On();
  EXPECT_EQ(t.GetComponent<engine::Renderer>()->sharedMaterial(), look.offMaterial);
  w.world.StepSeconds(0.6);
  t.type = TriggerType::on;
  t.Command_On();
  EXPECT_EQ(t.GetComponent<engine::Renderer>()->sharedMaterial(), look.onMaterial);
}

}  // namespace
}  // namespace vexel
