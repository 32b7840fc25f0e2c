/*
 * Exercises the tutorial actors in a stepped world with an offline room and a real controller. The
 * fixture sets up the global services and restores them afterwards; its helpers make targets, send
 * hits as messages and walk a body through a trigger zone. The tests then read the actors' state
 * and the controller's kill count.
 */
#include "game/progression/tutorial/TutorialActors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "engine/anim/Animation.h"
#include "engine/core/Testing.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/app/Localize.h"
#include "game/combat/ActiveGrenades.h"
#include "game/data/InventoryScript.h"
#include "game/data/WeaponParamsObj.h"
#include "game/net/DizuvoNetwork.h"
#include "game/net/PhotonView.h"
#include "game/progression/tutorial/TutorialController.h"
#include "game/ui/battle/TutorialHudView.h"

namespace vexel {
namespace {

// An offline room for one with the tutorial's controller (no HUD), and
// weapons 0–5 of which 5 fires rockets.
class TutorialScene : public ::testing::Test {
 protected:
  engine::testing::World world;
  // The process id keeps test processes running side by side from opening the same file.
  std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("vexel-tutorial-scene-" + std::to_string(::getpid()) + ".sqlite");
  TutorialController* controller = nullptr;
  int views = 0;

  TutorialScene() {
    engine::Prefs::Open(prefs.string());
    // The source hands out a null view, so the controller runs without a HUD.
    TutorialHudView::source() = [] { return static_cast<TutorialHudView*>(nullptr); };
    DizuvoNetwork::set_offlineMode(true);
    EXPECT_TRUE(DizuvoNetwork::CreateRoom("tutorial"));
    auto* is = &world.Spawn("Data").AddComponent<InventoryScript>();
    // Emptied first so that the index in the list is the weapon id the hits use; only entry 5 gets
    // the rocket group.
    is->weaponParams.clear();
    for (int i = 0; i < 6; ++i) is->weaponParams.push_back(std::make_shared<WeaponParamsObj>());
    is->weaponParams[5]->bulletGroup = BulletGroup::rockets;
    controller = &world.Spawn("Tutorial").AddComponent<TutorialController>();
    world.StepFrames(2);
  }
  // Undoes the process-wide state the constructor set, and the texts a test loaded, so that
  // nothing carries over into the next test. The room is left before offline mode ends.
  ~TutorialScene() override {
    DizuvoNetwork::Disconnect();
    DizuvoNetwork::set_offlineMode(false);
    TutorialHudView::source() = nullptr;
    Localize::Reset();
    engine::Prefs::Close();
    // With an error code the removal reports failure instead of throwing, which would end the
    // process from a destructor.
    std::error_code ignored;
    std::filesystem::remove(prefs, ignored);
  }

  TutorialPawn& Pawn(const char* name) {
    auto& o = world.Spawn(name);
    // Gives each target of a test its own view id: 101, 102 and so on.
    o.AddComponent<PhotonView>().set_viewID(100 + ++views);
    auto& pawn = o.AddComponent<TutorialPawn>();
    world.Step();
    return pawn;
  }
  // `height` is the y of the hit point and decides between a body and a head hit. The damage goes
  // by message name, so the receiving side's dispatch is covered as well.
  static void Hit(TutorialPawn& pawn, int16_t weapon, int16_t damage, float height) {
    DamageMessage dm;
    dm.weaponType = weapon;
    dm.damage = damage;
    dm.damagePos = {0, height, 0};
    dm.id_killer = -1;
    pawn.gameObject().SendMessage("ApplyDamage", engine::Value::Custom(dm));
  }
  engine::Rigidbody& Mover(engine::Vector3 at) {
    auto& o = world.Spawn("player");
    o.transform().set_position(at);
    o.AddComponent<engine::BoxCollider>().set_size({0.5f, 0.5f, 0.5f});
    auto& body = o.AddComponent<engine::Rigidbody>();
    // Kinematic, so the body stays where the test puts it instead of falling.
    body.set_isKinematic(true);
    return body;
  }
  engine::SceneObject& Zone() {
    auto& o = world.Spawn("zone");
    auto& box = o.AddComponent<engine::BoxCollider>();
    // Reaches 1 unit from the centre on each axis. A mover at x = 6 spans 5.75 to 6.25 and is well
    // outside; at the origin it is fully inside.
    box.set_size({2, 2, 2});
    box.set_isTrigger(true);
    return o;
  }
  // The mover walks into the zone and out again.
  void WalkThrough(engine::Rigidbody& mover) {
    mover.transform().set_position({0, 0, 0});
    // Physics has to step at each position, or the jump in and out would go unnoticed.
    world.StepFrames(2);
    mover.transform().set_position({6, 0, 0});
    world.StepFrames(2);
  }
};

TEST_F(TutorialScene, RocketsBringATargetDownAtOnceAndHeadHitsCountDouble) {
  struct Case {
    int16_t weapon, damage;
    float height;
    bool down;
  };
  // With 100 health, 60 damage leaves a target standing at 40, while a doubled 60 makes 120 and
  // fells it. The heights 0.5 and 1.0 lie on either side of the head height.
  const Case cases[] = {
      {5, 1, 0.2f, true},     // a rocket: 999 whatever the message says
      {0, 60, 1.0f, true},    // above the head height: double
      {0, 60, 0.5f, false},
      {-3, 60, 1.0f, true},   // a special source is no weapon id, so never a rocket
      {-3, 60, 0.5f, false},
      {99, 60, 0.5f, false},  // no such weapon
  };
  for (const Case& c : cases) {
    // A new target for each case, so damage from an earlier row cannot add up.
    TutorialPawn& pawn = Pawn("target");
    Hit(pawn, c.weapon, c.damage, c.height);
    world.Step();
    EXPECT_EQ(pawn.dead, c.down) << c.weapon << " " << c.damage << " at " << c.height;
  }
  // One for each row that expects a fall: the rocket and the two head hits.
  EXPECT_EQ(controller->_kills, 3);
}

// A live grenade as the list shows it.
struct FakeGrenade : ActiveGrenadeView {
  float radius = 10;
  int32_t ItemId() const override { return 1; }
  engine::Vector3 Position() const override { return {}; }
  float ExplosionRadius() const override { return radius; }
  void SetExplosionRadius(float r) override { radius = r; }
};

// The radius is raised by the target's own update, so the first step, taken without a target, must
// leave it at 10. The second grenade joins the list after the target exists and is picked up on
// the next step.
TEST_F(TutorialScene, EveryLiveGrenadeReachesAnyDistanceWhileATargetStands) {
  FakeGrenade before, thrown;
  ActiveGrenades::Grenades = {{&before}};
  world.Step();
  EXPECT_EQ(before.radius, 10.0f) << "no target yet";
  Pawn("target");
  ActiveGrenades::Grenades.push_back({&thrown});
  world.Step();
  EXPECT_EQ(before.radius, std::numeric_limits<float>::max());
  EXPECT_EQ(thrown.radius, std::numeric_limits<float>::max());
  // The list is static and points at grenades on this test's stack, so it must be emptied before
  // they go away.
  ActiveGrenades::Clear();
}

TEST_F(TutorialScene, AKillCounterFiresOnceItsTargetsAreDownAndAgainAfterTheyStandUp) {
  TutorialPawn& a = Pawn("a");
  TutorialPawn& b = Pawn("b");
  TutorialPawn& other = Pawn("other");
  auto& counter = world.Spawn("counter").AddComponent<TutorialKill>();
  counter.kills = {engine::Ref<TutorialPawn>(a), engine::Ref<TutorialPawn>(b)};
  int fired = 0;
  counter.onKilledNear = {[&fired] { ++fired; }};
  // All three targets report to the counter, but `other` is not in its `kills`, so its fall must
  // be turned away there.
  for (TutorialPawn* p : {&a, &b, &other}) p->onTrigger = {[&counter] { counter.KilledNearPawn(); }};
  // `other` is left out here, so ResetKillObj stands up just the two counted targets.
  controller->targets = {engine::Ref<TutorialPawn>(a), engine::Ref<TutorialPawn>(b)};

  Hit(other, 5, 1, 0);
  Hit(a, 5, 1, 0);
  Hit(a, 5, 1, 0);  // already down: nothing
  EXPECT_EQ(fired, 0);
  Hit(b, 5, 1, 0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(counter.nnKilledNear, 2);
  // The streak counts falls of `other`, `a` and `b`, but not the second hit on `a`; the counter
  // stands at 2 because it ignores `other`.
  EXPECT_EQ(controller->_kills, 3);
  EXPECT_FALSE(TutorialPawn::current);

  world.StepFrames(300);  // a tutorial target does not stand up by itself
  EXPECT_TRUE(a.dead);
  controller->ResetKillObj(0, false);
  EXPECT_FALSE(a.dead);
  EXPECT_EQ(a.health, 100);
  // A head hit of 60 counts as 120 against the restored 100 health. This third counted fall is
  // past the list's two entries, so the callback fires again.
  Hit(a, 0, 60, 1.0f);
  EXPECT_EQ(fired, 2);  // past the list's length every counted fall fires again

  // A counter on an inactive object ignores falls: `b` goes down once more and the count stays at
  // 3.
  counter.gameObject().SetActive(false);
  controller->ResetKillObj(0, false);
  Hit(b, 5, 1, 0);
  EXPECT_EQ(counter.nnKilledNear, 3);
}

TEST_F(TutorialScene, AnActivatorSwitchesObjectsWhenTheyWalkIn) {
  // The one-time zone and the repeating one go through the same two walks.
  for (bool once : {true, false}) {
    engine::SceneObject& zone = Zone();
    auto& activator = zone.AddComponent<TutorialActivator>();
    activator.once = once;
    auto& on = world.Spawn("on");
    on.SetActive(false);
    auto& off = world.Spawn("off");
    activator.goToActivate = {engine::Ref<engine::SceneObject>(on)};
    activator.goToDisable = {engine::Ref<engine::SceneObject>(off)};
    std::vector<int> calls;
    activator.onTrigger = {[&calls] { calls.push_back(1); }, [&calls] { calls.push_back(2); }};
    engine::Rigidbody& mover = Mover({6, 0, 0});
    world.StepFrames(2);

    WalkThrough(mover);
    EXPECT_TRUE(on.activeSelf());
    EXPECT_FALSE(off.activeSelf());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // Switched off again so that the second walk shows whether the zone fired: it comes back on
    // only when `once` is false.
    on.SetActive(false);
    WalkThrough(mover);
    EXPECT_EQ(on.activeSelf(), !once) << once;
    // One firing makes two calls, so two walks give 2 for the one-time zone and 4 for the
    // repeating one.
    EXPECT_EQ(calls.size(), once ? 2u : 4u);
    // Both passes use the same place, so the old zone and mover must be gone before the next pair
    // appears.
    engine::Object::Destroy(&zone);
    engine::Object::Destroy(&mover.gameObject());
    world.Step();
  }
}

TEST_F(TutorialScene, ATextTriggerWritesTheLabelOnceWithoutShowingIt) {
  // The second row maps the key that `locale` names to the text expected on the label.
  LocalizeUtils::load("lang\nui_tut_door;Open the door\n");
  engine::SceneObject& zone = Zone();
  auto& text = zone.AddComponent<TutorialText>();
  text.locale = "ui_tut_door";
  text.once = true;
  engine::ui::Label& label = *controller->tutorialUI->label;
  controller->ShowText("ui_tutorial1");
  controller->ShowText("");  // faded out
  engine::Rigidbody& mover = Mover({6, 0, 0});
  world.StepFrames(2);
  WalkThrough(mover);
  EXPECT_EQ(label.text(), "Open the door");
  // The trigger changes the text but not the visibility: the label faded out above stays at alpha
  // 0.
  EXPECT_EQ(label.alpha(), 0.0f);
  EXPECT_FALSE(text.enabled());
  // A different text makes any further write visible. With the trigger disabled, neither a direct
  // call nor another walk may replace it.
  label.set_text("other");
  text.ShowText();
  WalkThrough(mover);
  EXPECT_EQ(label.text(), "other");
}

TEST_F(TutorialScene, ADoorPlaysItsChildsAnimation) {
  auto& door = world.Spawn("door").AddComponent<TutorialDoor>();
  // The animation sits on a child, not on the door itself, so Activate has to search below its own
  // object.
  auto& animation = engine::SceneObject::Create("leaf", &door.transform()).AddComponent<engine::Animation>();
  animation.clip = std::make_shared<engine::AnimationClip>("open", 2.0f);
  animation.AddClip(animation.clip, "open");
  // Without this the clip could start by itself, and the check after the message would prove
  // nothing about Activate.
  animation.playAutomatically = false;
  world.Step();
  EXPECT_FALSE(animation.isPlaying());
  door.gameObject().SendMessage("Activate");
  EXPECT_TRUE(animation.IsPlaying("open"));
}

}  // namespace
}  // namespace vexel
